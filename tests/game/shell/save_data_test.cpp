/*
 * Exercises the three save files, game.cfg, game.rkg and game.sys, from a first start with none of
 * them present to saves that cannot be written. A typical test fills a global record, calls a load
 * or save function, then compares the record, the bytes on disk and the captured log. The records
 * are globals and outlive a test, so a value from an earlier one can still be there unless it is
 * overwritten. The first two files are compared as plain bytes, while valid game.sys contents pass
 * through the scrambled-file functions.
 */
#include "game/shell/save_data.h"

#include <sys/stat.h>

#include <cstring>

#include "engine/scrambled.h"
#include "shell_fixture.h"

namespace {

std::vector<u8> Raw(const void* p, size_t n) { return std::vector<u8>((const u8*)p, (const u8*)p + n); }

// Stores v low byte first, as the expected files hold it. The vector is not grown, so at + 4 must
// not exceed its size.
void PutU32(std::vector<u8>& b, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (u8)(v >> (8 * i));
}

using SaveData = SaveFolderTest;

TEST_F(SaveData, SaveFolderIsMadeInTheDocumentsFolder) {
  // "<documents>/榧灯/テスク" on disk.
  EXPECT_EQ(folder_, docs_ + "/\xE6\xA6\xA7\xE7\x81\xAF/\xE3\x83\x86\xE3\x82\xB9\xE3\x82\xAF");
  struct stat st;
  ASSERT_EQ(stat(folder_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // In the game the folder name stays Shift-JIS.
  std::string sf = SaveFolder;
  // The last 12 bytes are a separator, two two-byte characters, a separator and three two-byte
  // characters: 1 + 4 + 1 + 6.
  EXPECT_EQ(sf.substr(sf.size() - 12), "\\\x9E\xD0\x93\x94\\\x83\x65\x83\x58\x83\x4E");
  // A second start finds the folders in place.
  ApplicationInfoInit();
  // The fixture clears the log after its own call, so these two lines come from the second start
  // alone.
  EXPECT_EQ(log_,
            "-------------------------->> ApplicationInfo Init start <<--------------------------\n"
            "-------------------------->> ApplicationInfo Init orver <<--------------------------\n");
  EXPECT_EQ(gViewSize.screenHeight, 480);
  EXPECT_EQ(gViewSize.viewWidth, 360);
  EXPECT_EQ(gViewSize.viewHeight, 480);
}

TEST_F(SaveData, FirstStartWritesTheDefaultFiles) {
  memset(&gConfigRecord, 0x77, sizeof gConfigRecord);
  // Starting from zero makes a byte that the defaults leave alone appear as 0 in the expected
  // file.
  ConfigRecord zero = {};
  gConfigRecord = zero;
  ConfigDataSetDefaults(&gConfigRecord);
  // With no file in the folder, a load writes out the record in memory. That is why the log below
  // has only "saved" lines, and why the defaults are set before the load.
  ConfigDataLoad();
  RankingDataSetDefaults(&gRankingData);
  RankingDataLoad();
  memset(&gSystemData, 0, sizeof gSystemData);
  SystemDataInit();
  EXPECT_EQ(log_,
            "●コンフィグファイルを保存しました。\n"
            "●ランキングデータを保存しました。\n"
            "-------------------------->> SystemData Init start <<--------------------------\n"
            "●システムデータを保存しました。\n"
            "-------------------------->> SystemData Init orver <<--------------------------\n");

  const std::vector<u8> cfg = {
      0, 1, 1, 0, 0, 1, 1, 0,  // screen, colour and sound switches
      8, 0, 8, 0, 0, 0, 0, 0,  // music and effect levels, language, aspect
      0, 0, 0, 0, 0, 0, 0, 0,  // pad block head
      0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0,
      0, 0, 0, 0,              // hyper type
      1, 1, 0, 0,              // option, skit
  };
  EXPECT_EQ(Bytes("game.cfg"), cfg);

  std::vector<u8> rkg = Bytes("game.rkg");
  ASSERT_EQ(rkg.size(), 3040u);
  std::vector<u8> expected(3040, 0);
  for (int t = 0; t < 4; ++t) {
    for (int r = 0; r < 10; ++r) {
      // The file is 320 bytes of best scores, 40 rows of 44 bytes and 80 entries of 12 bytes: 320
      // + 1760 + 960 = 3040. Row 0 of table 1 therefore starts at 320 + 10 * 44 = 760.
      size_t row = 320 + (size_t)(t * 10 + r) * 44;
      PutU32(expected, row, (u32)(1000 - 100 * r));
      // The seven name values of a default row all hold the row number, which lets the insert test
      // recognise a row after it has moved.
      for (int k = 0; k < 7; ++k) PutU32(expected, row + 4 + 4 * k, (u32)r);
      PutU32(expected, row + 32, 51);
      PutU32(expected, row + 36, 70);
      PutU32(expected, row + 40, 63);
    }
    // Only the last of an entry's three values is non-zero. For t = 0, s = 0 it lies at 2080 + 2 *
    // 4 = 2088, and for the last entry at 3036, the final four bytes of the file.
    for (int s = 0; s < 20; ++s) PutU32(expected, 2080 + ((size_t)(t * 20 + s) * 3 + 2) * 4, 6);
  }
  EXPECT_EQ(rkg, expected);

  ASSERT_EQ(Bytes("game.sys").size(), 432u);
  std::vector<u8> payload(424);
  // The 432 bytes on disk are an 8-byte header and a 424-byte payload.
  ASSERT_EQ(ReadScrambledFile(GamePath("game.sys").c_str(), payload.data(), 424, nullptr), 1u);
  std::vector<u8> sys(424, 0);
  // The first two stages are open on three of the four difficulties, at 20 bytes per difficulty.
  for (int d = 0; d < 3; ++d) sys[d * 20 + 0] = sys[d * 20 + 1] = 1;
  for (int set = 0; set < 4; ++set) {
    PutU32(sys, 164 + set * 12, 51);
    PutU32(sys, 168 + set * 12, 70);
    PutU32(sys, 172 + set * 12, 63);
  }
  // The weapons used by the default loadouts must also be unlocked.
  sys[216 + 51] = sys[216 + 63] = sys[216 + 70] = 1;
  EXPECT_EQ(payload, sys);
  // No stage of the fourth difficulty is open.
  for (int s = 0; s < 20; ++s) EXPECT_EQ(gSystemData.stageOpen[3][s], 0);
}

TEST_F(SaveData, ShortConfigSetsOnlyTheBytesItHolds) {
  ConfigRecord file = {};
  ConfigDataSetDefaults(&file);
  file.fullScreen = 1;
  file.soundEffectsOff = 1;
  file.bgmLevel = 3;
  file.seLevel = 4;
  file.aspect = 2;
  file.padButton[0] = 9;
  file.padButton[1] = 0x0A0B;
  // Thirty bytes end in the middle of the four-byte value at offset 28, so a load that copied only
  // whole fields would fail here.
  std::vector<u8> bytes = Raw(&file, 30);
  Write("game.cfg", bytes);
  ConfigDataSetDefaults(&gConfigRecord);
  ConfigRecord defaults = gConfigRecord;
  ConfigDataLoad();
  EXPECT_EQ(log_, "●コンフィグファイルを読み込みました。\n");
  std::vector<u8> now = Raw(&gConfigRecord, 60);
  EXPECT_EQ(std::vector<u8>(now.begin(), now.begin() + 30), bytes);
  std::vector<u8> def = Raw(&defaults, 60);
  // From byte 30 on, the record must still hold what was there before the load.
  EXPECT_EQ(std::vector<u8>(now.begin() + 30, now.end()), std::vector<u8>(def.begin() + 30, def.end()));
  EXPECT_EQ(Bytes("game.cfg").size(), 30u);  // not written back
}

TEST_F(SaveData, VolumeLevelsFromTheFileStayInTheTable) {
  struct Case {
    i16 in, out;
  } cases[] = {{-3, 0}, {0, 0}, {10, 10}, {11, 10}, {32767, 10}};
  for (const Case& c : cases) {
    ConfigRecord file = {};
    ConfigDataSetDefaults(&file);
    file.bgmLevel = c.in;
    file.seLevel = c.in;
    Write("game.cfg", Raw(&file, 60));
    ConfigDataLoad();
    EXPECT_EQ(gConfigRecord.bgmLevel, c.out) << c.in;
    EXPECT_EQ(gConfigRecord.seLevel, c.out) << c.in;
  }
}

TEST_F(SaveData, RankingInsertPlacesNewScoresAboveEqualOnes) {
  // The first seven values go to the row's name and the last three to its weapons, hence the 28
  // and 12 bytes compared below.
  const u32 fields[10] = {10, 11, 12, 13, 14, 15, 16, 51, 70, 63};
  struct Case {
    int score;
    int place;  // -1: stored nowhere
  } cases[] = {{700, 3}, {5000, 0}, {99, -1}, {100, 9}, {150, 9}, {-5, -1}};
  for (const Case& c : cases) {
    RankingDataSetDefaults(&gRankingData);
    RankingData before = gRankingData;
    RankingInsert(1, c.score, fields);
    const RankingRow* rows = gRankingData.ranking[1];
    if (c.place < 0) {
      EXPECT_EQ(memcmp(&before, &gRankingData, sizeof before), 0) << c.score;
      continue;
    }
    EXPECT_EQ(rows[c.place].score, c.score);
    EXPECT_EQ(memcmp(rows[c.place].name, fields, 28), 0);
    EXPECT_EQ(memcmp(rows[c.place].weapon, fields + 7, 12), 0);
    for (int r = 0; r < c.place; ++r) EXPECT_EQ(rows[r].score, 1000 - 100 * r) << c.score;
    // Rows below the new one have moved down by one and the old last row is gone. After inserting
    // 700 at place 3, row 4 holds 1000 - 100 * 3 = 700, the former row 3.
    for (int r = c.place + 1; r < 10; ++r) EXPECT_EQ(rows[r].score, 1000 - 100 * (r - 1)) << c.score;
    // The other tables are not touched.
    EXPECT_EQ(memcmp(before.ranking[0], gRankingData.ranking[0], sizeof before.ranking[0]), 0);
    EXPECT_EQ(memcmp(before.ranking[2], gRankingData.ranking[2], sizeof before.ranking[2]), 0);
  }
  // Row 3 of 700 moved to row 4 by an equal score.
  RankingDataSetDefaults(&gRankingData);
  RankingInsert(0, 700, fields);
  EXPECT_EQ(gRankingData.ranking[0][4].score, 700);
  EXPECT_EQ(gRankingData.ranking[0][4].name[0], 3u);
  // A table number outside the four is ignored.
  RankingData before = gRankingData;
  RankingInsert(4, 9999, fields);
  RankingInsert(-1, 9999, fields);
  EXPECT_EQ(memcmp(&before, &gRankingData, sizeof before), 0);
}

TEST_F(SaveData, SystemDataRoundTrip) {
  SystemDataSetDefaults();
  gSystemData.stageCleared[2][5] = 1;
  gSystemData.matchUnlocked = 1;
  gSystemData.loadout[3][1] = 88;
  gSystemData.loadoutSet = 3;
  gSystemData.weaponUnlocked[194] = 1;
  gSystemData.openingSeen = 1;
  gSystemData.resultCount = 123456;
  SystemData saved = gSystemData;
  SystemDataSave();
  EXPECT_EQ(log_, "●システムデータを保存しました。\n");
  EXPECT_EQ(Bytes("game.sys").size(), 432u);
  // Wiping the record ensures that the comparison below sees what came from the file.
  memset(&gSystemData, 0, sizeof gSystemData);
  log_.clear();
  SystemDataLoad();
  EXPECT_EQ(log_, "●システムデータを読み込みました。\n");
  EXPECT_EQ(memcmp(&saved, &gSystemData, sizeof saved), 0);
}

TEST_F(SaveData, Version10FileIsConvertedAndRewritten) {
  std::vector<u8> old(360, 0);
  for (int s = 0; s < 4; ++s) old[80 + 1 * 20 + s] = 1;  // stages 0-3 cleared on NORMAL
  old[160] = 1;
  old[161] = 1;
  old[162] = 0;
  // Twelve different numbers, 60 to 71, reveal a loadout entry that lands in the wrong set or
  // position.
  for (int i = 0; i < 12; ++i) PutU32(old, 164 + 4 * i, (u32)(60 + i));
  PutU32(old, 212, 2);
  // The old layout has 129 weapons against 195 in the new one, so the fields behind the list sit
  // at lower offsets here: byte 346 comes back as reserved412, 353 as openingSeen and 356 as
  // resultCount.
  for (int a = 0; a < 129; ++a) old[216 + a] = 1;
  old[346] = 7;
  old[353] = 1;
  PutU32(old, 356, 42);
  ASSERT_EQ(WriteScrambledFile(GamePath("game.sys").c_str(), old.data(), 360, nullptr), 1u);
  ASSERT_EQ(Bytes("game.sys").size(), 368u);
  memset(&gSystemData, 0, sizeof gSystemData);
  // Weapons 129 to 194 do not exist in the old file. Presetting them to 1 proves that the
  // conversion clears them.
  memset(gSystemData.weaponUnlocked, 1, sizeof gSystemData.weaponUnlocked);
  SystemDataInit();
  EXPECT_EQ(log_,
            "-------------------------->> SystemData Init start <<--------------------------\n"
            "●システムデータver1.0→ver1.1へコンバートしました。\n"
            "●システムデータを保存しました。\n"
            "-------------------------->> SystemData Init orver <<--------------------------\n");
  const SystemData& s = gSystemData;
  for (int d = 0; d < 4; ++d) {
    for (int i = 0; i < 20; ++i) {
      bool cleared = d == 1 && i < 4;
      EXPECT_EQ(s.stageCleared[d][i], cleared ? 1 : 0) << d << " " << i;
      // The old file has no stage marked open, so the conversion opens the cleared stages and the
      // first two of every difficulty. This includes the fourth, which the defaults leave closed.
      EXPECT_EQ(s.stageOpen[d][i], (cleared || i < 2) ? 1 : 0) << d << " " << i;
    }
  }
  EXPECT_EQ(s.matchUnlocked, 1);
  EXPECT_EQ(s.weaponEditUnlocked, 1);
  EXPECT_EQ(s.fourthDifficultyUnlocked, 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(s.loadout[i / 3][i % 3], (u32)(60 + i));
  EXPECT_EQ(s.loadoutSet, 2u);
  for (int a = 0; a < 195; ++a) EXPECT_EQ(s.weaponUnlocked[a], a < 129 ? 1 : 0) << a;
  EXPECT_EQ(s.reserved412, 7);
  EXPECT_EQ(s.openingSeen, 1);
  EXPECT_EQ(s.resultCount, 42u);
  EXPECT_EQ(Bytes("game.sys").size(), 432u);
}

TEST_F(SaveData, UnusableSystemFilesGiveTheDefaults) {
  // Size and stored length are right here, so the magic alone must cause the rejection.
  std::vector<u8> wrongMagic(432, 0);
  memcpy(wrongMagic.data(), "LSX", 4);
  PutU32(wrongMagic, 4, 424);
  // This one has the size of an old file and the right magic, but its header claims 424 bytes
  // where 360 follow.
  std::vector<u8> wrongLength(368, 0);
  memcpy(wrongLength.data(), "LSD", 4);
  PutU32(wrongLength, 4, 424);
  struct Case {
    const char* what;
    std::vector<u8> file;
  } cases[] = {{"other size", std::vector<u8>(100, 1)},
               {"432 bytes, wrong magic", wrongMagic},
               {"368 bytes, wrong stored length", wrongLength},
               {"empty", {}}};
  for (const Case& c : cases) {
    Write("game.sys", c.file);
    // The filler shows that the defaults replace what was in memory.
    memset(&gSystemData, 0x11, sizeof gSystemData);
    log_.clear();
    SystemDataInit();
    EXPECT_NE(log_.find("●システムデータを保存しました。\n"), std::string::npos) << c.what;
    EXPECT_EQ(log_.find("読み込み"), std::string::npos) << c.what;
    EXPECT_EQ(gSystemData.stageOpen[0][1], 1) << c.what;
    EXPECT_EQ(gSystemData.stageOpen[3][0], 0) << c.what;
    EXPECT_EQ(gSystemData.loadout[2][2], 63u) << c.what;
    EXPECT_EQ(Bytes("game.sys").size(), 432u) << c.what;
  }
}

TEST_F(SaveData, LoadoutNumbersFromTheFileStayInRange) {
  SystemDataSetDefaults();
  // Valid weapon numbers are 0 to 194. An invalid one falls back to the default of its own
  // position, 51 for the first and 63 for the third, while 194 is kept. A set number of 4 becomes
  // 0.
  gSystemData.loadout[0][0] = 195;
  gSystemData.loadout[1][2] = 0xFFFFFFFF;
  gSystemData.loadout[2][1] = 194;
  gSystemData.loadoutSet = 4;
  ASSERT_EQ(WriteScrambledFile(GamePath("game.sys").c_str(), (const u8*)&gSystemData, 424, nullptr), 1u);
  SystemDataLoad();
  EXPECT_EQ(gSystemData.loadout[0][0], 51u);
  EXPECT_EQ(gSystemData.loadout[1][2], 63u);
  EXPECT_EQ(gSystemData.loadout[2][1], 194u);
  EXPECT_EQ(gSystemData.loadoutSet, 0u);
}

TEST_F(SaveData, FailedSavesKeepThePreviousFiles) {
  ConfigDataSetDefaults(&gConfigRecord);
  ConfigDataSave();
  RankingDataSetDefaults(&gRankingData);
  RankingDataSave();
  SystemDataSetDefaults();
  SystemDataSave();
  const std::vector<u8> cfg = Bytes("game.cfg"), rkg = Bytes("game.rkg"), sys = Bytes("game.sys");
  // A folder where the new file would be written stands for a disk that refuses the write.
  for (const char* blocker : {"game.cfg.new", "game.rkg.new", "game.sys.new"})
    ASSERT_EQ(mkdir(Native(blocker).c_str(), 0755), 0);
  // Each record now differs from its file, so a save that did get through would change the bytes
  // compared below.
  gConfigRecord.fullScreen = 1;
  gRankingData.bestScore[0][0] = 5;
  gSystemData.openingSeen = 1;
  log_.clear();
  ConfigDataSave();
  RankingDataSave();
  SystemDataSave();
  EXPECT_EQ(log_,
            "▲コンフィグファイルの保存に失敗しました。\n"
            "▲ランキングデータの保存に失敗しました。\n"
            "▲システムデータの保存に失敗しました。\n");
  EXPECT_EQ(Bytes("game.cfg"), cfg);
  EXPECT_EQ(Bytes("game.rkg"), rkg);
  EXPECT_EQ(Bytes("game.sys"), sys);
  EXPECT_EQ(gConfigRecord.fullScreen, 1);  // the record in memory is kept
}

TEST_F(SaveData, WritesThatDoNotGoThroughAreNotReportedAsSaved) {
  ConfigDataSetDefaults(&gConfigRecord);
  ConfigDataSave();
  SystemDataSetDefaults();
  SystemDataSave();
  const std::vector<u8> cfg = Bytes("game.cfg"), sys = Bytes("game.sys");
  // The new files land on a device that takes the open and refuses the bytes.
  ASSERT_EQ(symlink("/dev/full", Native("game.cfg.new").c_str()), 0);
  // For files this small, buffered output may report the error only at the flush or close, so a
  // successful open and write call do not prove a save.
  ASSERT_EQ(symlink("/dev/full", Native("game.sys.new").c_str()), 0);
  gConfigRecord.aspect = 2;
  gSystemData.resultCount = 9;
  log_.clear();
  ConfigDataSave();
  SystemDataSave();
  EXPECT_EQ(log_, "▲コンフィグファイルの保存に失敗しました。\n▲システムデータの保存に失敗しました。\n");
  EXPECT_EQ(Bytes("game.cfg"), cfg);
  EXPECT_EQ(Bytes("game.sys"), sys);
}

TEST_F(SaveData, MissingFolderLogsEveryFailure) {
  std::string keep = SaveFolder;
  // Each load finds no file and tries to write one, which fails as well. The log therefore shows
  // save failures, and the records must still be usable.
  strcpy(SaveFolder, (keep + "\\no such folder").c_str());
  ConfigDataSetDefaults(&gConfigRecord);
  ConfigDataLoad();
  RankingDataSetDefaults(&gRankingData);
  RankingDataLoad();
  SystemDataLoad();
  // SaveFolder is global, so it is put back before the checks.
  strcpy(SaveFolder, keep.c_str());
  EXPECT_EQ(log_,
            "▲コンフィグファイルの保存に失敗しました。\n"
            "▲ランキングデータの保存に失敗しました。\n"
            "▲システムデータの保存に失敗しました。\n");
  EXPECT_EQ(gConfigRecord.bgmLevel, 8);
  EXPECT_EQ(gSystemData.stageOpen[0][0], 1);
}

}  // namespace
