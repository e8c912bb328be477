/*
 * Tests the replay record end to end: filling it by hand or from sampled input, saving it to a
 * file, refusing damaged files, listing a folder of them, and reading the words back frame by
 * frame. The tests share one global record, gReplayRecord, which the fixture resets for each test
 * by starting a new run after the menu and config are set. Stage input goes in between
 * ReplayBeginStage and ReplayEndStage, and a save then writes header, words and a readable
 * summary. Loads are compared with the record that was saved, so a change to the file's layout
 * shows up here as a difference in bytes.
 */
#include "game/shell/replay.h"

#include <sys/stat.h>

#include <cstring>

#include "engine/input_device.h"
#include "game/player/action_table.h"
#include "game/shell/game_scene.h"
#include "game/shell/main_loop.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "shell_fixture.h"

namespace {

// Stands in for the clock in the summary, so that files saved at different moments can be compared
// byte for byte. It ends in a newline, the way ctime gives it.
const char* const kTime = "Sun Dec 20 12:00:00 2026\n";

class ReplayTest : public SaveFolderTest {
 protected:
  // The order matters: the base makes the save folder before the replay folder goes inside it, and
  // SetupPlay comes last because it reads the menu selection and the config. The three weapon
  // names belong to the loadout 51, 70, 63, and the summary test expects them in its text.
  void SetUp() override {
    SaveFolderTest::SetUp();
    ASSERT_EQ(mkdir(Native("replay").c_str(), 0755), 0);
    ReplaySetSummaryTimeForTest(kTime);
    strcpy(WeaponRecordTable[51].displayName, "RIFLE");
    strcpy(WeaponRecordTable[70].displayName, "MISSILE");
    strcpy(WeaponRecordTable[63].displayName, "SWORD");
    ConfigDataSetDefaults(&gConfigRecord);
    gMenuSelection = MenuSelection{0, 0, 1, 3, 0, 0, {51, 70, 63}};
    SetupPlay(1);
  }
  void TearDown() override {
    ReplaySetSummaryTimeForTest(nullptr);
    SaveFolderTest::TearDown();
  }
  // Path within the save folder, as the helpers Bytes, Write and Native take it. Number 7 gives
  // replay/tesk007.rpl.
  std::string ReplayName(int n) {
    char b[32];
    snprintf(b, sizeof b, "replay/tesk%03d.rpl", n);
    return b;
  }
  // The same file as ReplayName(n), but in the form the game's own calls take: the save folder's
  // name, then backslashes.
  std::string GameReplayPath(int n) {
    char b[16];
    snprintf(b, sizeof b, "%03d", n);
    return std::string(SaveFolder) + "\\replay\\tesk" + b + ".rpl";
  }
  // A story stage 3 run of five frames.
  void RecordStage3() {
    ReplayBeginStage(3, 4321);
    for (InputMask w : {0, 16, 16 | 8, 1024, 0}) ReplayRecordWord(3, (InputMask)w);
    ReplayEndStage(3, 12345);
    // Name and rank are written straight into the header. Letters are stored as numbers: 26 prints
    // as a capital A, 1 as b, 2 as c and 73 as a blank, so this name reads Abc and four blanks.
    // Rank 2 prints as B.
    ReplayHeader& h = gReplayRecord.header;
    const u32 name[7] = {26, 1, 2, 73, 73, 73, 73};
    memcpy(h.playerName, name, sizeof name);
    h.rank[3] = 2;
  }
};

TEST_F(ReplayTest, SetupPlayStartsANewRunOrTakesTheRecordedSettings) {
  ReplayHeader& h = gReplayRecord.header;
  EXPECT_EQ(h.magic, 8001u);
  EXPECT_EQ(h.version, 1100u);
  EXPECT_EQ(h.difficulty, 1u);
  EXPECT_EQ(h.optionByte, 1);
  EXPECT_EQ(gPlayState.stage, 3u);
  EXPECT_EQ(gPlayState.option, 1);
  // A new run copies the menu's loadout to all 20 stages, not just the start stage.
  for (u32 s = 0; s < 20; ++s) EXPECT_EQ(h.loadout[s][1], 70u);
  RecordStage3();
  // An arcade continue keeps the replay.
  gMenuSelection.startStage = 4;
  SetupPlay(0);
  EXPECT_EQ(gReplayRecord.log.words[3].size(), 5u);
  // Playback takes difficulty, mode, hyper type, option byte and the start stage's loadout.
  h.difficulty = 2;
  h.mode = 1;
  h.hyperType = 1;
  h.optionByte = 0;
  h.loadout[3][0] = 99;
  // Config and menu now disagree with the record, hyper type 0 against 1 and first weapon 51
  // against 99, so a playback that took either from them would fail below.
  gConfigRecord.hyperType = 0;
  gMenuSelection = MenuSelection{0, 1, 0, 3, 1, 0, {51, 70, 63}};
  SetupPlay(1);  // the new-run flag means nothing in playback
  EXPECT_EQ(gPlayState.difficulty, 2u);
  EXPECT_EQ(gPlayState.mode, 1u);
  EXPECT_EQ(gPlayState.hyperType, 1u);
  EXPECT_EQ(gPlayState.option, 0);
  EXPECT_EQ(gPlayState.replayKind, 1u);
  EXPECT_EQ(gPlayState.hideHud, 1);
  EXPECT_EQ(gMenuSelection.loadout[0], 99u);
  EXPECT_EQ(gReplayRecord.log.words[3].size(), 5u);
  // A live new run empties every stage.
  gMenuSelection.replayKind = 0;
  SetupPlay(1);
  EXPECT_TRUE(gReplayRecord.log.words[3].empty());
  EXPECT_EQ(h.inputCount[3], 0u);
  EXPECT_EQ(h.playerName[0], 26u);  // the name is left as it was
}

std::string Dashes() { return std::string(75, '-'); }

TEST_F(ReplayTest, SavedFileHoldsHeaderWordsAndSummary) {
  RecordStage3();
  std::string path = GameReplayPath(0);
  ASSERT_TRUE(ReplaySave(path.c_str(), &gReplayRecord.header, &gReplayRecord.log));
  std::vector<u8> file = Bytes(ReplayName(0));
  ASSERT_GE(file.size(), 636u + 10);
  // Builds each number from single bytes, lowest first, so the check pins the order in the file
  // whatever the header struct looks like in memory.
  auto u32At = [&](size_t at) { return (u32)file[at] | (u32)file[at + 1] << 8 | (u32)file[at + 2] << 16 | (u32)file[at + 3] << 24; };
  EXPECT_EQ(u32At(0), 8001u);
  EXPECT_EQ(u32At(4), 1100u);
  EXPECT_EQ(u32At(8), 26u);
  EXPECT_EQ(u32At(36), 0u);     // story
  EXPECT_EQ(u32At(40), 1u);     // NORMAL
  EXPECT_EQ(file[48], 1);       // option byte
  // The played flags take one byte a stage, 20 in all, which is why the next array starts at 56 +
  // 20 = 76.
  EXPECT_EQ(file[56 + 3], 1);   // played
  // From here come four arrays of 20 four-byte numbers, 80 bytes apart: word counts, scores, ranks
  // and seeds. Stage 3 is at 3 * 4 = 12 in each.
  EXPECT_EQ(u32At(76 + 12), 5u);
  EXPECT_EQ(u32At(156 + 12), 12345u);
  EXPECT_EQ(u32At(236 + 12), 2u);
  EXPECT_EQ(u32At(316 + 12), 4321u);
  // A loadout is three numbers, 12 bytes a stage, so stage 3 starts at 36. Twenty of them end the
  // header at 396 + 240 = 636.
  EXPECT_EQ(u32At(396 + 36), 51u);
  // Two bytes a word, low byte first: 16 | 8 is 24, 0 and 1024 is 0, 4. Stages without words take
  // no room, so stage 3's five words follow the header directly.
  const std::vector<u8> words = {0, 0, 16, 0, 24, 0, 0, 4, 0, 0};
  EXPECT_EQ(std::vector<u8>(file.begin() + 636, file.begin() + 646), words);
  std::string text(file.begin() + 646, file.end());
  EXPECT_EQ(text, "\r\n" + Dashes() + "\r\n"
                  "■Version:\tテスク  ver 1.1\r\n"
                  "■Time:\t\tSun Dec 20 12:00:00 2026\r\n\r\n"
                  "-FILE INFO.\r\n"
                  "■Name:\t\tＡｂｃ　　　　\r\n"
                  "■GameMode:\tＳＴＯＲＹ\r\n"
                  "■HyperType:\tＳＴＡＮＤＡＲＤ\r\n"
                  "■Difficulty:\tＮＯＲＭＡＬ\r\n"
                  "■WeaponMain:\t[ RIFLE\t]\r\n"
                  "■WeaponSub:\t[ MISSILE\t]\r\n"
                  "■WeaponSpecial:[ SWORD\t]\r\n"
                  "\r\n-PLAY LIST.\r\n"
                  "■ST 03.\t  12345 Point Rank.Ｂ\r\n"
                  "\r\n" + Dashes() +
                  "※注意　：このファイルを保存し直すとデータが破損する場合があります。\r\n"
                  "　　　　　テキストエディタ等による編集は行わないでください。\r\n");

  // Read back into a different record.
  ReplayHeader h = {};
  ReplayInputLog log;
  // A leftover word in a stage the file has no input for: the load must empty that stage too, not
  // only fill stage 3.
  log.words[7].push_back(1);
  ASSERT_TRUE(ReplayLoad(&h, path.c_str(), &log));
  EXPECT_EQ(memcmp(&h, &gReplayRecord.header, sizeof h), 0);
  for (u32 s = 0; s < 20; ++s) EXPECT_EQ(log.words[s], gReplayRecord.log.words[s]) << s;
}

TEST_F(ReplayTest, SummaryOfMatchAndArcadeRuns) {
  // Works on a copy, so the odd values below never reach the shared record. Only stages with a
  // word count are listed, here 12 and 18.
  ReplayHeader h = gReplayRecord.header;
  h.mode = 2;
  h.difficulty = 3;
  h.hyperType = 1;
  h.inputCount[12] = 9;
  h.score[12] = 754;
  h.rank[12] = 0;
  h.inputCount[18] = 1;
  h.score[18] = 59;
  h.rank[18] = 6;
  std::string t = ReplaySummaryText(h);
  EXPECT_NE(t.find("■Difficulty:\tＳＰＡＣＩＡＬ\r\n"), std::string::npos);
  EXPECT_NE(t.find("■HyperType:\tＡＤＶＡＮＣＥＤ\r\n"), std::string::npos);
  // In a match the score prints as minutes and seconds: 754 is 12 * 60 + 34, so 12:34.
  EXPECT_NE(t.find("-PLAY LIST.\r\n■vs Mira.\t12:34 Rank.Ｓ\r\n■vs Morane.\t00:59 Rank.Ｆ\r\n\r\n"), std::string::npos);
  EXPECT_EQ(t.find("TotalScore"), std::string::npos);
  h.mode = 1;
  h.totalScore = 98765;
  t = ReplaySummaryText(h);
  EXPECT_NE(t.find("■GameMode:\tＡＲＣＡＤＥ\r\n■HyperType:\tＡＤＶＡＮＣＥＤ\r\n■Difficulty:\tＳＰＡＣＩＡＬ\r\n■TotalScore:\t   98765 Point\r\n"), std::string::npos);
  EXPECT_NE(t.find("■vs Mira.\t    754 Point Rank.Ｓ\r\n"), std::string::npos);
  // Numbers that name nothing print nothing instead of reading past a table.
  h.mode = 7;
  h.difficulty = 9;
  h.hyperType = 4;
  // The weapon lines come from stage 0's loadout, even though stages 12 and 18 are the ones
  // listed.
  h.loadout[0][0] = 4000;
  h.playerName[0] = 500;
  h.rank[12] = 77;
  t = ReplaySummaryText(h);
  EXPECT_NE(t.find("■GameMode:\t\r\n■HyperType:\t\r\n■Difficulty:\t\r\n"), std::string::npos);
  EXPECT_NE(t.find("■WeaponMain:\t[ \t]\r\n"), std::string::npos);
}

TEST_F(ReplayTest, FreeNameSearch) {
  // The marker text shows whether the search wrote to the buffer; when no number is free it must
  // leave it alone.
  char path[kSavePathSize] = "untouched";
  Write(ReplayName(0), {1});
  Write(ReplayName(2), {1});
  // With 0 and 2 taken the search returns the gap at 1, not the number after the highest.
  EXPECT_EQ(ReplayFindFreeName(path), 1);
  EXPECT_EQ(std::string(path), GameReplayPath(1));
  for (int n = 0; n < 100; ++n) Write(ReplayName(n), {1});
  strcpy(path, "untouched");
  EXPECT_EQ(ReplayFindFreeName(path), -1);
  EXPECT_STREQ(path, "untouched");
  Write(ReplayName(99), {});
  PlatformFileRemove(GameReplayPath(57).c_str());
  EXPECT_EQ(ReplayFindFreeName(path), 57);
  EXPECT_EQ(std::string(path).substr(std::string(path).size() - 19), "\\replay\\tesk057.rpl");
}

TEST_F(ReplayTest, UnusableFilesAreRefusedAndTheRecordKept) {
  RecordStage3();
  std::string path = GameReplayPath(0);
  ASSERT_TRUE(ReplaySave(path.c_str(), &gReplayRecord.header, &gReplayRecord.log));
  const std::vector<u8> good = Bytes(ReplayName(0));
  // A copy of the good file with the four bytes at one offset replaced, low byte first, so each
  // case differs from a loadable file in one field.
  auto patched = [&](size_t at, u32 v) {
    std::vector<u8> b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = (u8)(v >> (8 * i));
    return b;
  };
  const size_t wordsEnd = 636 + 10;
  // The limits sit one past the last accepted value. For the tighter count case, if 600 bytes
  // followed the words, 300 more words would fit and 301 must be refused. The loadout and rank
  // cases patch stages 2 and 0, which hold no recording, so unplayed stages are checked as well.
  struct Case {
    const char* what;
    std::vector<u8> file;
  } cases[] = {
      {"wrong magic", patched(0, 8002)},
      {"wrong version", patched(4, 1000)},
      {"counts beyond the file", patched(76 + 4 * 5, 0x40000000)},
      {"counts just beyond the file", patched(76 + 4 * 4, (u32)(good.size() - wordsEnd) / 2 + 1)},
      {"loadout outside the weapons", patched(396 + 12 * 2 + 4, 195)},
      {"difficulty past the fourth", patched(40, 4)},
      {"mode past match", patched(36, 3)},
      {"name letter past the blank", patched(8 + 4 * 6, 74)},
      {"rank past F", patched(236, 7)},
      {"header cut short", std::vector<u8>(good.begin(), good.begin() + 600)},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    Write(ReplayName(1), c.file);
    ReplayHeader h;
    // Filled with a pattern so that any write by a refused load shows: an untouched magic reads
    // 0x5A5A5A5A.
    memset(&h, 0x5A, sizeof h);
    ReplayInputLog log;
    log.words[2] = {7, 7};
    EXPECT_FALSE(ReplayLoad(&h, GameReplayPath(1).c_str(), &log)) << c.what;
    EXPECT_EQ(h.magic, 0x5A5A5A5Au) << c.what;
    EXPECT_EQ(log.words[2].size(), 2u) << c.what;
  }
  // Counts that just fit (the summary after the words counts as room) are read.
  Write(ReplayName(1), patched(76 + 4 * 4, (u32)(good.size() - wordsEnd) / 2));
  ReplayHeader h;
  ReplayInputLog log;
  EXPECT_TRUE(ReplayLoad(&h, GameReplayPath(1).c_str(), &log));
  EXPECT_FALSE(ReplayLoad(&h, GameReplayPath(50).c_str(), &log));  // missing file
}

TEST_F(ReplayTest, ListShowsAtMostAHundredValidFiles) {
  RecordStage3();
  ASSERT_TRUE(ReplaySave(GameReplayPath(0).c_str(), &gReplayRecord.header, &gReplayRecord.log));
  const std::vector<u8> good = Bytes(ReplayName(0));
  std::vector<u8> bad = good;
  // 8001 is 0x1F41, so changing its low byte from 0x41 to 0x42 makes the magic 8002.
  bad[0] = 0x42;
  Write("replay/other.rpl", bad);
  Write("replay/notes.txt", good);
  // Both lists start with three stale entries, which the load must replace rather than add to.
  std::vector<ReplayHeader> headers(3);
  std::vector<ReplayPath> paths(3);
  ReplayListLoad(&headers, &paths);
  ASSERT_EQ(headers.size(), 1u);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(std::string(paths[0].path), GameReplayPath(0));
  EXPECT_EQ(headers[0].score[3], 12345u);
  // With tesk000 this makes 101 valid files. The capital extension must match too, and other.rpl,
  // which sorts ahead of these, must not use up one of the hundred places.
  for (int n = 1; n < 101; ++n) Write("replay/r" + std::to_string(1000 + n) + ".RPL", good);
  ReplayListLoad(&headers, &paths);
  EXPECT_EQ(headers.size(), 100u);
  EXPECT_EQ(paths.size(), 100u);
  // Listed in name order: r1001 to r1100 come first, so tesk000, the 101st, is left out.
  EXPECT_NE(std::string(paths[99].path).find("r1100"), std::string::npos);
  for (const ReplayPath& p : paths) EXPECT_EQ(std::string(p.path).find("tesk000"), std::string::npos);
}

TEST_F(ReplayTest, FailedSaveKeepsTheOldReplay) {
  RecordStage3();
  std::string path = GameReplayPath(0);
  ASSERT_TRUE(ReplaySave(path.c_str(), &gReplayRecord.header, &gReplayRecord.log));
  const std::vector<u8> before = Bytes(ReplayName(0));
  // The save needs the replay's name plus .new for itself, so a directory standing there makes it
  // fail before the old file is touched.
  ASSERT_EQ(mkdir(Native(ReplayName(0) + ".new").c_str(), 0755), 0);
  // One more word than the saved file holds, so a save that went through would change its bytes.
  gReplayRecord.log.words[3].push_back(99);
  EXPECT_FALSE(ReplaySave(path.c_str(), &gReplayRecord.header, &gReplayRecord.log));
  EXPECT_EQ(Bytes(ReplayName(0)), before);
  std::string missing = std::string(SaveFolder) + "\\none\\tesk000.rpl";
  EXPECT_FALSE(ReplaySave(missing.c_str(), &gReplayRecord.header, &gReplayRecord.log));
}

// A scripted run sampled from the keys and the pad, recorded, saved, loaded and played back.
TEST_F(ReplayTest, RecordedRunPlaysBackFrameForFrame) {
  PlatformHeadlessClearKeys();
  PlatformHeadlessPad pad{};
  pad.info.nameSjis = "pad";
  pad.info.buttons = 16;
  pad.info.axes = {{PlatformAxisKind::X, -65535, 65535}, {PlatformAxisKind::Y, -65535, 65535}};
  // In DirectInput's convention a hat value of 0 points up, so the zeroed pad needs its hats
  // centred or it would not be at rest.
  for (uint32_t& v : pad.state.pov) v = kPlatformPovCentred;
  PlatformHeadlessSetPads({pad});
  PlatformHeadlessFailJoystickInit(false);
  InitDirectInput(0);
  // Key codes: the four arrows (up, down, left, right), then Z, X, A, V, S, C and T.
  gKeyBordOption = KeyBordOption{0x26, 0x28, 0x25, 0x27, 0x5A, 0x58, 0x41, 0x56, 0x53, 0x43, 0x54, 60536, 0};

  struct Frame {
    u32 key;       // held key, 0 for none
    i32 padX;
    u8 padButton;  // pad button 3 (dash) held
  } script[] = {{0, 0, 0}, {'Z', 0, 0}, {'Z', 65535, 0}, {0, 65535, 1}, {0x26, 0, 1},
                {0x26, -65535, 0}, {'T', 0, 0}, {0, 0, 0}, {'C', 0, 0}, {'S', 0, 1}};
  ReplayBeginStage(5, 777);
  std::vector<InputMask> live;
  std::vector<std::string> liveStates;
  // InputUpdateStates works on what the frame before left here, so live play and playback must
  // both start from zero and see the words in the same order.
  InputState st = {};
  for (const Frame& f : script) {
    PlatformHeadlessClearKeys();
    if (f.key) PlatformHeadlessSetKey(f.key, true);
    PlatformHeadlessPads()[0].state.axis[0] = f.padX;
    PlatformHeadlessPads()[0].state.button[3] = f.padButton ? 0x80 : 0;
    InputMask m;
    InputReadMask(&m, 0, 0);
    ReplayRecordWord(5, m);
    live.push_back(m);
    InputUpdateStates(&st, &m);
    std::string s;
    for (u32 v : st.state) s += std::to_string(v);
    liveStates.push_back(s);
  }
  PlatformHeadlessClearKeys();
  // The devices are gone before playback begins, so the words checked below cannot come from the
  // keys or the pad.
  DestroyDirectInput();
  PlatformHeadlessSetPads({});
  ReplayEndStage(5, 5000);
  // Each word adds up the bits held in that frame: Z is 16 and right is 8, giving 24; right with
  // the pad's dash is 8 + 128 = 136; up with left is 1 + 4 = 5; S with dash is 512 + 128 = 640.
  EXPECT_EQ(live, (std::vector<InputMask>{0, 16, 24, 136, 129, 5, 1024, 0, 256, 640}));

  ASSERT_TRUE(ReplaySave(GameReplayPath(0).c_str(), &gReplayRecord.header, &gReplayRecord.log));
  ASSERT_TRUE(ReplaySave(GameReplayPath(1).c_str(), &gReplayRecord.header, &gReplayRecord.log));
  EXPECT_EQ(Bytes(ReplayName(0)), Bytes(ReplayName(1)));

  ReplayRecord saved = gReplayRecord;
  // Emptied first, so that everything played back below was read from the file.
  gReplayRecord = ReplayRecord{};
  ASSERT_TRUE(ReplayLoad(&gReplayRecord.header, GameReplayPath(0).c_str(), &gReplayRecord.log));
  EXPECT_EQ(gReplayRecord.header.seed[5], 777u);
  InputState pst = {};
  for (u32 frame = 0; frame < live.size(); ++frame) {
    InputMask m = ReplayPlaybackWord(5, frame);
    EXPECT_EQ(m, live[frame]) << frame;
    InputUpdateStates(&pst, &m);
    std::string s;
    for (u32 v : pst.state) s += std::to_string(v);
    EXPECT_EQ(s, liveStates[frame]) << frame;
  }
  // Past the recording the word is empty.
  EXPECT_EQ(ReplayPlaybackWord(5, (u32)live.size()), 0);
  EXPECT_EQ(ReplayPlaybackWord(5, 100000), 0);
  // Stage 25 is outside the 20 stages and must give the empty word rather than index the log.
  EXPECT_EQ(ReplayPlaybackWord(25, 0), 0);
  // Saving the loaded record again gives the same file.
  ASSERT_TRUE(ReplaySave(GameReplayPath(2).c_str(), &gReplayRecord.header, &gReplayRecord.log));
  EXPECT_EQ(Bytes(ReplayName(2)), Bytes(ReplayName(0)));
  (void)saved;
}

}  // namespace
