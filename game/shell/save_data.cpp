/*
 * Keeps the three save files, game.cfg, game.rkg and game.sys, in step with the global records
 * gConfigRecord, gRankingData and gSystemData. ApplicationInfoInit has to run first, because it
 * fills SaveFolder, from which SavePath builds every file name. Configuration and ranking are
 * stored as raw memory, the system data through the scrambled file functions. Saves go to a .new
 * file that then replaces the old one, and a load that finds no file writes one from the record in
 * memory or from defaults.
 */
#include "game/shell/save_data.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/app_frame.h"
#include "engine/scrambled.h"
#include "game/player/action_table.h"
#include "platform/path.h"
#include "platform/window.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the save files are stored as the records lie in memory");

char SaveFolder[kSavePathSize];
ViewSizeWords gViewSize;
ConfigRecord gConfigRecord;
RankingData gRankingData;
SystemData gSystemData;

namespace {

// SystemDataSetDefaults repeats these three numbers in its unlock test, so change both places
// together or the default loadout would hold locked weapons.
const u32 kDefaultLoadout[3] = {51, 70, 63};

// Writes a new file beside the old one and moves it over only once it is complete, so a failed
// or interrupted save leaves the previous file readable.
bool WriteFileReplacing(const char* path, const void* data, size_t size) {
  std::string temp = std::string(path) + ".new";
  FILE* f = PlatformFileOpen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(data, 1, size, f) == size;
  // The last buffered bytes may be written only by fclose, so its result decides whether the old
  // file may be replaced.
  if (fclose(f) != 0) ok = false;
  if (ok) ok = PlatformFileRename(temp.c_str(), path);
  if (!ok) PlatformFileRemove(temp.c_str());
  return ok;
}

// Reads up to size bytes over the record; false when the file cannot be opened.
bool ReadRawRecord(const char* path, void* record, size_t size) {
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return false;
  size_t got = fread(record, 1, size, f);
  (void)got;  // a short file overwrites only the bytes it holds
  fclose(f);
  return true;
}

}  // namespace

// The out buffer must have room for kSavePathSize bytes.
void SavePath(char* out, const char* name) {
  // A path cut short would name another file: an empty one names none.
  int n = snprintf(out, kSavePathSize, "%s\\%s", SaveFolder, name);
  if (n < 0 || (size_t)n >= kSavePathSize) out[0] = 0;
}

// ---------------------------------------------------------------------------------------------
// Save folder.

void SaveFolderCreate(const char* name) {
  // Without a save folder yet, a sub-folder would land at the root of the file system.
  if (SaveFolder[0] == 0) return;
  // The extra 64 bytes leave room for a short folder name behind a SaveFolder of full length.
  char path[kSavePathSize + 64];
  snprintf(path, sizeof path, "%s\\%s", SaveFolder, name);
  PlatformCreateDirectory(path);
}

void ApplicationInfoInit() {
  WriteLog("-------------------------->> ApplicationInfo Init start <<--------------------------\n");
  int desktopWidth = 640, desktopHeight = 480, bpp = 0;
  PlatformDesktopMode(&desktopWidth, &desktopHeight, &bpp);
  // Guards the division below when the desktop reports no usable height.
  if (desktopHeight <= 0) desktopHeight = 480;
  // The width is scaled to a height of 480 in the desktop's proportions: 1920 by 1080 gives 853.
  // The product is formed in 64 bits so that it cannot overflow.
  gViewSize.screenWidth = (i32)((i64)desktopWidth * 480 / desktopHeight);
  gViewSize.screenHeight = 480;
  gViewSize.viewWidth = 360;
  gViewSize.viewHeight = 480;

  std::string documents = PlatformGetDocumentsFolder();
  char first[kSavePathSize];
  char second[kSavePathSize];
  int n1 = snprintf(first, sizeof first, "%s\\榧灯", documents.c_str());
  int n2 = snprintf(second, sizeof second, "%s\\テスク", first);
  // If either path is too long both become empty, which leaves SaveFolder empty; SaveFolderCreate
  // then does nothing.
  if (n1 < 0 || (size_t)n1 >= sizeof first || n2 < 0 || (size_t)n2 >= sizeof second) first[0] = second[0] = 0;
  // The outer folder comes first, since the second lies inside it.
  PlatformCreateDirectory(first);
  PlatformCreateDirectory(second);
  // Copies the full array; this relies on second and SaveFolder both being kSavePathSize bytes
  // long.
  memcpy(SaveFolder, second, sizeof SaveFolder);
  WriteLog("-------------------------->> ApplicationInfo Init orver <<--------------------------\n");
}

// ---------------------------------------------------------------------------------------------
// game.cfg

void ConfigDataSetDefaults(ConfigRecord* r) {
  r->fullScreen = 0;
  r->screen32 = 1;
  r->texture32 = 1;
  r->soundEffectsOff = 0;
  r->reserved4 = 0;
  r->showStartupDialog = 1;
  r->voiceOn = 1;
  r->bgmLevel = 8;
  r->seLevel = 8;
  r->language = 0;
  r->aspect = 0;
  r->padReserved[0] = r->padReserved[1] = 0;
  // Each pad button starts mapped to its own number.
  for (u32 i = 0; i < 7; ++i) r->padButton[i] = i;
  r->hyperType = 0;
  r->option = 1;
  r->skit = 1;
}

// Runs after each successful read, as the file's bytes go into the record unchecked. A level of 15
// becomes 10 and -3 becomes 0.
void ConfigRecordSanitize(ConfigRecord* r) {
  // The levels index the 11-entry volume table.
  if (r->bgmLevel < 0) r->bgmLevel = 0;
  if (r->bgmLevel > 10) r->bgmLevel = 10;
  if (r->seLevel < 0) r->seLevel = 0;
  if (r->seLevel > 10) r->seLevel = 10;
}

void ConfigDataSave() {
  char path[kSavePathSize];
  SavePath(path, "game.cfg");
  if (WriteFileReplacing(path, &gConfigRecord, sizeof gConfigRecord))
    WriteLog("●コンフィグファイルを保存しました。\n");
  else
    WriteLog("▲コンフィグファイルの保存に失敗しました。\n");
}

void ConfigDataLoad() {
  char path[kSavePathSize];
  SavePath(path, "game.cfg");
  if (!ReadRawRecord(path, &gConfigRecord, sizeof gConfigRecord)) {
    // With no file yet, the record as it stands in memory is saved, so defaults must be set before
    // the first load.
    ConfigDataSave();
    return;
  }
  ConfigRecordSanitize(&gConfigRecord);
  WriteLog("●コンフィグファイルを読み込みました。\n");
}

// ---------------------------------------------------------------------------------------------
// game.rkg

void RankingDataSetDefaults(RankingData* d) {
  for (int t = 0; t < 4; ++t) {
    for (int s = 0; s < 20; ++s) {
      d->bestScore[t][s] = 0;
      d->matchRecord[t][s][0] = 0;
      d->matchRecord[t][s][1] = 0;
      d->matchRecord[t][s][2] = 6;
    }
    for (int r = 0; r < 10; ++r) {
      RankingRow& row = d->ranking[t][r];
      // Scores fall from 1000 in row 0 to 100 in row 9, the descending order RankingInsert depends
      // on.
      row.score = 1000 - 100 * r;
      // All letters of a default name are the row's own number, so each row shows one repeated
      // letter.
      for (u32& letter : row.name) letter = (u32)r;
      // Nothing reads the weapons of the default rows; they get the default loadout.
      for (int k = 0; k < 3; ++k) row.weapon[k] = kDefaultLoadout[k];
    }
  }
}

void RankingDataSave() {
  char path[kSavePathSize];
  SavePath(path, "game.rkg");
  if (WriteFileReplacing(path, &gRankingData, sizeof gRankingData))
    WriteLog("●ランキングデータを保存しました。\n");
  else
    WriteLog("▲ランキングデータの保存に失敗しました。\n");
}

void RankingDataLoad() {
  char path[kSavePathSize];
  SavePath(path, "game.rkg");
  if (!ReadRawRecord(path, &gRankingData, sizeof gRankingData)) {
    RankingDataSave();
    return;
  }
  WriteLog("●ランキングデータを読み込みました。\n");
}

// Inserts a result into one of the four tables, each sorted from high to low. The first seven
// values of fields are the name letters, the last three the weapons. Only memory changes;
// RankingDataSave must follow to keep it.
void RankingInsert(int table, int score, const u32 fields[10]) {
  if (table < 0 || table >= 4) return;
  RankingRow* rows = gRankingData.ranking[table];
  int place = 0;
  for (int r = 9; r >= 0; --r) {
    // The search runs from the bottom up to the first strictly higher score, and the new row goes
    // below it. Against the defaults, 700 stops at row 2 with 800 and takes place 3, above the
    // older 700. If no row is higher, place stays 0.
    if (rows[r].score > score) {
      place = r + 1;
      break;
    }
  }
  // Row 9 is already higher, so the result does not make the table.
  if (place >= 10) return;
  // Moving from the bottom up keeps each row from being overwritten before it is copied; the
  // former row 9 drops out.
  for (int r = 9; r > place; --r) rows[r] = rows[r - 1];
  rows[place].score = score;
  memcpy(rows[place].name, fields, 7 * sizeof(u32));
  memcpy(rows[place].weapon, fields + 7, 3 * sizeof(u32));
}

// ---------------------------------------------------------------------------------------------
// game.sys

void SystemDataSetDefaults() {
  SystemData& s = gSystemData;
  for (int d = 0; d < 3; ++d) {
    for (int i = 0; i < 20; ++i) {
      s.stageOpen[d][i] = (i == 0 || i == 1) ? 1 : 0;
      s.stageCleared[d][i] = 0;
    }
  }
  s.matchUnlocked = 0;
  s.weaponEditUnlocked = 0;
  s.fourthDifficultyUnlocked = 0;
  for (auto& set : s.loadout)
    for (int k = 0; k < 3; ++k) set[k] = kDefaultLoadout[k];
  s.loadoutSet = 0;
  for (int a = 0; a < kPlayerActionCount; ++a) s.weaponUnlocked[a] = (a == 51 || a == 70 || a == 63) ? 1 : 0;
  s.finalStageCleared = 0;
  s.reserved412 = 0;
  s.openingSeen = 0;
  s.resultCount = 0;
}

// Both load paths pass through here, because these numbers are used as indices. A bad weapon
// number is replaced by the default of its own slot, leaving the other slots alone.
void SystemDataSanitize(SystemData* s) {
  // Loadout numbers index the 195 weapon records and the set number the four sets.
  for (auto& set : s->loadout)
    for (int k = 0; k < 3; ++k)
      if (set[k] >= (u32)kPlayerActionCount) set[k] = kDefaultLoadout[k];
  if (s->loadoutSet >= 4) s->loadoutSet = 0;
}

// Put together byte by byte, since the fields of the old record are read at offsets in a plain
// byte array.
static u32 ReadU32(const u8* p) { return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24); }

// Rebuilds the current record from fixed offsets in the 360-byte one. The cleared flags start at
// 80 in rows of 20 per difficulty: difficulty 2, stage 5 is byte 125.
void SystemDataConvertFrom10(const u8 old[360], SystemData* s) {
  for (int d = 0; d < 4; ++d) {
    for (int i = 0; i < 20; ++i) {
      u8 cleared = old[80 + d * 20 + i];
      s->stageCleared[d][i] = cleared;
      // The open flags are derived from the cleared ones, so a cleared stage stays playable; the
      // first two stages are opened in any case.
      s->stageOpen[d][i] = cleared;
    }
    s->stageOpen[d][0] = 1;
    s->stageOpen[d][1] = 1;
  }
  s->matchUnlocked = old[160];
  s->weaponEditUnlocked = old[161];
  s->fourthDifficultyUnlocked = old[162];
  // Twelve consecutive u32 values form four sets of three: i = 7 lands in set 2, slot 1, read from
  // offset 192.
  for (int i = 0; i < 12; ++i) s->loadout[i / 3][i % 3] = ReadU32(old + 164 + 4 * i);
  s->loadoutSet = ReadU32(old + 212);
  // The old record holds 129 unlock flags; weapons numbered from there up start locked.
  for (int a = 0; a < kPlayerActionCount; ++a) s->weaponUnlocked[a] = a < 129 ? old[216 + a] : 0;
  s->reserved412 = old[346];
  s->openingSeen = old[353];
  s->resultCount = ReadU32(old + 356);
  SystemDataSanitize(s);
}

void SystemDataSave() {
  char path[kSavePathSize];
  SavePath(path, "game.sys");
  // Written beside the old file and moved over it, so that a failed save keeps the old one.
  std::string temp = std::string(path) + ".new";
  bool ok = WriteScrambledFile(temp.c_str(), (const u8*)&gSystemData, sizeof gSystemData, nullptr) != 0;
  if (ok) ok = PlatformFileRename(temp.c_str(), path);
  if (!ok) {
    // Removes the partial file, so a failed save leaves just the previous game.sys behind.
    PlatformFileRemove(temp.c_str());
    WriteLog("▲システムデータの保存に失敗しました。\n");
    return;
  }
  WriteLog("●システムデータを保存しました。\n");
}

void SystemDataLoad() {
  char path[kSavePathSize];
  SavePath(path, "game.sys");
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) {
    SystemDataSetDefaults();
    SystemDataSave();
    return;
  }
  // The file length tells the two formats apart. If it cannot be determined, size stays -1,
  // neither branch matches and the defaults are used.
  long size = -1;
  if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
  fclose(f);
  if (size == 432) {
    // Reading into a copy keeps gSystemData unchanged if the read fails partway.
    SystemData loaded = gSystemData;
    if (ReadScrambledFile(path, (u8*)&loaded, sizeof loaded, nullptr)) {
      SystemDataSanitize(&loaded);
      gSystemData = loaded;
      WriteLog("●システムデータを読み込みました。\n");
      return;
    }
  } else if (size == 368) {
    u8 old[360];
    if (ReadScrambledFile(path, old, sizeof old, nullptr)) {
      SystemDataConvertFrom10(old, &gSystemData);
      WriteLog("●システムデータver1.0→ver1.1へコンバートしました。\n");
      // Saving at once replaces the old file with the current format, so the conversion is not
      // repeated at the next start.
      SystemDataSave();
      return;
    }
  }
  // Reached for an unknown length or a failed read; the defaults then also replace the file on
  // disk.
  SystemDataSetDefaults();
  SystemDataSave();
}

void SystemDataInit() {
  WriteLog("-------------------------->> SystemData Init start <<--------------------------\n");
  // SystemDataSetDefaults fills rows 0 to 2 of the stage tables, so clearing them here leaves row
  // 3 at zero when the defaults are used.
  memset(gSystemData.stageOpen, 0, sizeof gSystemData.stageOpen);
  memset(gSystemData.stageCleared, 0, sizeof gSystemData.stageCleared);
  SystemDataLoad();
  WriteLog("-------------------------->> SystemData Init orver <<--------------------------\n");
}
