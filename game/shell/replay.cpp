/*
 * Prepares a play from the menu selection and records, replays, saves and lists runs. SetupPlay
 * comes first: for a live run it resets gReplayRecord, for a replay it takes the settings from the
 * header already loaded there. During a stage ReplayBeginStage, ReplayRecordWord and
 * ReplayEndStage fill the record, while ReplayPlaybackWord reads it back by frame. ReplaySave
 * writes header, words and text summary as one image; ReplayLoad and ReplayListLoad accept only
 * headers that pass ReplayHeaderUsable.
 */
#include "game/shell/replay.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/app_frame.h"
#include "game/player/action_table.h"
#include "game/shell/game_scene.h"
#include "game/shell/main_loop.h"
#include "game/shell/save_data.h"
#include "platform/file_find.h"
#include "platform/path.h"

ReplayRecord gReplayRecord;

namespace {

// Indexed directly by stage number, so the table needs an entry for each of the kReplayStages
// stages, in order.
const char* const kStageNames[kReplayStages] = {
    "ST PR.",   "ST 01.",   "ST 02.",   "ST 03.",   "ST 04.",   "ST 05.",          "ST 06.",
    "ST 07.",   "ST EX.",   "ST --.",   "vs Alte.", "vs Tsih.", "vs Mira.",        "vs Sham.",
    "vs Narh.", "vs StarBreaker.", "vs --.", "vs Hime.", "vs Morane.", "",
};
const char* const kRankNames[7] = {"Rank.Ｓ", "Rank.Ａ", "Rank.Ｂ", "Rank.Ｃ", "Rank.Ｄ", "Rank.Ｅ", "Rank.Ｆ"};
const char* const kModeNames[3] = {"ＳＴＯＲＹ", "ＡＲＣＡＤＥ", "ＭＡＴＣＨ"};
const char* const kHyperNames[2] = {"ＳＴＡＮＤＡＲＤ", "ＡＤＶＡＮＣＥＤ"};
const char* const kDifficultyNames[4] = {"ＥＡＳＹ", "ＮＯＲＭＡＬ", "ＨＡＲＤ", "ＳＰＡＣＩＡＬ"};
constexpr u32 kNameLetters = 74;
// The letter numbers stored in playerName index this table, so its order is part of the replay
// format. The last entry, 73, is the blank.
const char* const kLetters[kNameLetters] = {
    "ａ", "ｂ", "ｃ", "ｄ", "ｅ", "ｆ", "ｇ", "ｈ", "ｉ", "ｊ", "ｋ", "ｌ", "ｍ", "ｎ", "ｏ", "ｐ", "ｑ", "ｒ", "ｓ",
    "ｔ", "ｕ", "ｖ", "ｗ", "ｘ", "ｙ", "ｚ", "Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ", "Ｇ", "Ｈ", "Ｉ", "Ｊ", "Ｋ", "Ｌ",
    "Ｍ", "Ｎ", "Ｏ", "Ｐ", "Ｑ", "Ｒ", "Ｓ", "Ｔ", "Ｕ", "Ｖ", "Ｗ", "Ｘ", "Ｙ", "Ｚ", "０", "１", "２", "３", "４",
    "５", "６", "７", "８", "９", "．", "’", "！", "？", "／", "＠", "％", "＆", "－", "（", "）", "　",
};

// Just the pointer is kept, so the caller's text must stay alive until it is replaced or set to
// null.
const char* g_fixedTime = nullptr;

// A path cut short by its buffer would name another file.
bool FitsPath(int written, size_t size) { return written >= 0 && (size_t)written < size; }

// A text field of the summary, or empty when the number names none.
const char* Pick(const char* const* table, u32 count, u32 i) { return i < count ? table[i] : ""; }

std::string WeaponName(u32 action) {
  if (action >= (u32)kPlayerActionCount) return std::string();
  const char* n = WeaponRecordTable[action].displayName;
  // strnlen stops at the end of the field, so a name that fills it without a terminating zero is
  // still read correctly.
  return std::string(n, strnlen(n, sizeof WeaponRecordTable[action].displayName));
}

void Appendf(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Appendf(std::string* out, const char* format, ...) {
  // One call adds at most 511 bytes; longer output is cut, so text of unknown length should be
  // appended to the string directly.
  char buf[512];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  out->append(buf);
}

std::string LocalTimeText() {
  if (g_fixedTime) return g_fixedTime;
  time_t now = time(nullptr);
  struct tm local;
  char buf[64];
  // asctime_r ends its text with a newline. The fallback returns that newline alone, which keeps
  // the line layout of the summary.
  if (!localtime_r(&now, &local) || !asctime_r(&local, buf)) return "\n";
  return buf;
}

}  // namespace

void ReplaySetSummaryTimeForTest(const char* asctimeText) { g_fixedTime = asctimeText; }

// ---------------------------------------------------------------------------------------------

void SetupPlay(u8 newRun) {
  PlayState& ps = gPlayState;
  MenuSelection& ms = gMenuSelection;
  ReplayHeader& h = gReplayRecord.header;
  ps.mode = ms.mode;
  ps.replayKind = ms.replayKind;
  ps.difficulty = ms.difficulty;
  ps.stage = ms.startStage;
  ps.hideHud = ms.hideHud;
  // Both replay kinds override the menu's difficulty and mode with those of the header, so the
  // replay must be loaded into gReplayRecord before this call.
  if (ms.replayKind == 1 || ms.replayKind == 2) {
    ps.difficulty = h.difficulty;
    ps.mode = h.mode;
    ps.hyperType = h.hyperType;
    ps.option = h.optionByte;
    // The loadout goes back into the menu selection, taken from the stage the replay starts at,
    // since it is stored per stage.
    if (ms.startStage < kReplayStages)
      for (int k = 0; k < 3; ++k) ms.loadout[k] = h.loadout[ms.startStage][k];
    return;
  }
  ps.hyperType = gConfigRecord.hyperType;
  ps.option = gConfigRecord.option;
  // Only a new run clears the record. With any other value the header and the words of earlier
  // stages remain, so that one replay can gather several stages.
  if (newRun != 1) return;
  h.difficulty = ps.difficulty;
  h.hyperType = ps.hyperType;
  h.mode = ps.mode;
  h.optionByte = ps.option;
  h.totalScore = 0;
  h.version = kReplayVersion;
  h.magic = kReplayMagic;
  for (u32 s = 0; s < kReplayStages; ++s) {
    h.played[s] = 0;
    h.rank[s] = 0;
    h.score[s] = 0;
    h.seed[s] = 0;
    h.inputCount[s] = 0;
    // Every stage starts with the chosen loadout; ReplayBeginStage later overwrites that of each
    // stage actually played.
    for (int k = 0; k < 3; ++k) h.loadout[s][k] = ms.loadout[k];
    // Swapping with an empty vector gives the memory back, which clear() would not promise.
    std::vector<InputMask>().swap(gReplayRecord.log.words[s]);
  }
}

// ---------------------------------------------------------------------------------------------

bool ReplayHeaderUsable(const ReplayHeader& h) {
  // Magic and version are tested first, because the other fields have no meaning in a foreign
  // file.
  if (h.magic != kReplayMagic || h.version != kReplayVersion) return false;
  if (h.mode > 2 || h.difficulty > 3) return false;
  for (u32 letter : h.playerName)
    if (letter >= kNameLetters) return false;
  for (u32 s = 0; s < kReplayStages; ++s) {
    if (h.rank[s] > 6) return false;
    for (int k = 0; k < 3; ++k)
      if (h.loadout[s][k] >= (u32)kPlayerActionCount) return false;
  }
  return true;
}

bool ReplayDecode(const u8* data, size_t size, ReplayHeader* header, ReplayInputLog* log) {
  // This must precede the subtraction below, which would wrap round for a shorter file.
  if (size < sizeof(ReplayHeader)) return false;
  ReplayHeader h;
  // Copied out because the byte buffer need not be aligned for the header's u32 fields.
  memcpy(&h, data, sizeof h);
  if (!ReplayHeaderUsable(h)) return false;
  // The counts must fit in what the file holds.
  u64 words = 0;
  // The 64-bit sum cannot overflow with twenty 32-bit counts. Checking it before the loop also
  // stops a false count from causing a huge reserve. Counts of 100 and 50 need 300 bytes after the
  // 636-byte header.
  for (u32 c : h.inputCount) words += c;
  if (words * 2 > (u64)(size - sizeof h)) return false;
  const u8* p = data + sizeof h;
  for (u32 s = 0; s < kReplayStages; ++s) {
    std::vector<InputMask>& w = log->words[s];
    w.clear();
    w.reserve(h.inputCount[s]);
    // Words are stored low byte first: bytes 0x34 0x12 give 0x1234. The pointer runs on across
    // stages, since their words follow one another without gaps.
    for (u32 i = 0; i < h.inputCount[s]; ++i, p += 2) w.push_back((InputMask)(p[0] | (p[1] << 8)));
  }
  *header = h;
  return true;
}

bool ReplayLoad(ReplayHeader* header, const char* path, ReplayInputLog* log) {
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return false;
  std::vector<u8> image;
  u8 buf[8192];
  size_t got;
  // 20 stages of u16 words at 60 frames a second fit many hours in this bound.
  while ((got = fread(buf, 1, sizeof buf, f)) > 0 && image.size() < (64u << 20)) image.insert(image.end(), buf, buf + got);
  fclose(f);
  ReplayInputLog decoded;
  ReplayHeader h;
  if (!ReplayDecode(image.data(), image.size(), &h, &decoded)) return false;
  *header = h;
  // The buffers change hands without copying, and a stage with no input ends up empty, so nothing
  // of an earlier replay remains in the log.
  for (u32 s = 0; s < kReplayStages; ++s) log->words[s].swap(decoded.words[s]);
  return true;
}

// Both lists are emptied first and then grow together, so the same index names a header and its
// file. Files that are too short or unusable are skipped and do not count towards the limit of
// kReplayListMax.
void ReplayListLoad(std::vector<ReplayHeader>* headers, std::vector<ReplayPath>* paths) {
  std::vector<ReplayHeader>().swap(*headers);
  std::vector<ReplayPath>().swap(*paths);
  char pattern[kSavePathSize];
  if (!FitsPath(snprintf(pattern, sizeof pattern, "%s\\replay\\*.rpl", SaveFolder), sizeof pattern)) return;
  std::vector<std::string> names;
  if (!PlatformFindFiles(pattern, &names)) return;
  for (const std::string& name : names) {
    if (headers->size() >= kReplayListMax) break;
    ReplayPath rp;
    if (!FitsPath(snprintf(rp.path, sizeof rp.path, "%s\\replay\\%s", SaveFolder, name.c_str()), sizeof rp.path))
      continue;
    FILE* f = PlatformFileOpen(rp.path, "rb");
    if (!f) {
      // A listed file that cannot be opened gives up the whole list, including the entries
      // gathered so far.
      std::vector<ReplayHeader>().swap(*headers);
      std::vector<ReplayPath>().swap(*paths);
      return;
    }
    ReplayHeader h;
    size_t got = fread(&h, 1, sizeof h, f);
    fclose(f);
    if (got != sizeof h || !ReplayHeaderUsable(h)) continue;
    headers->push_back(h);
    paths->push_back(rp);
  }
}

// Tries numbers 0 to 99 and returns the first whose file cannot be opened for reading, with its
// path stored. Number 7 gives tesk007.rpl and 42 gives tesk042.rpl. When all are taken or the
// folder path is too long it returns -1 and leaves path alone.
i32 ReplayFindFreeName(char* path) {
  for (i32 n = 0; n < 100; ++n) {
    char candidate[kSavePathSize];
    int len = n < 10 ? snprintf(candidate, sizeof candidate, "%s\\replay\\tesk00%d.rpl", SaveFolder, n)
                     : snprintf(candidate, sizeof candidate, "%s\\replay\\tesk0%d.rpl", SaveFolder, n);
    if (!FitsPath(len, sizeof candidate)) return -1;
    FILE* f = PlatformFileOpen(candidate, "rb");
    if (f) {
      fclose(f);
      continue;
    }
    // The whole array is copied, not just the text, so path must have room for kSavePathSize
    // bytes.
    memcpy(path, candidate, sizeof candidate);
    return n;
  }
  return -1;
}

std::string ReplaySummaryText(const ReplayHeader& h) {
  std::string t;
  const std::string rule(75, '-');
  t += "\n" + rule + "\n";
  Appendf(&t, "■Version:\t%s\n", "テスク  ver 1.1");
  Appendf(&t, "■Time:\t\t%s\n", LocalTimeText().c_str());
  t += "-FILE INFO.\n";
  t += "■Name:\t\t";
  for (u32 letter : h.playerName) t += Pick(kLetters, kNameLetters, letter);
  t += "\n";
  Appendf(&t, "■GameMode:\t%s\n", Pick(kModeNames, 3, h.mode));
  Appendf(&t, "■HyperType:\t%s\n", Pick(kHyperNames, 2, h.hyperType));
  Appendf(&t, "■Difficulty:\t%s\n", Pick(kDifficultyNames, 4, h.difficulty));
  if (h.mode == 1) Appendf(&t, "■TotalScore:\t%8d Point\n", (int)h.totalScore);
  // The weapons shown are those stored for stage 0, whichever stages were played.
  Appendf(&t, "■WeaponMain:\t[ %s\t]\n", WeaponName(h.loadout[0][0]).c_str());
  Appendf(&t, "■WeaponSub:\t[ %s\t]\n", WeaponName(h.loadout[0][1]).c_str());
  Appendf(&t, "■WeaponSpecial:[ %s\t]\n", WeaponName(h.loadout[0][2]).c_str());
  t += "\n-PLAY LIST.\n";
  for (u32 s = 0; s < kReplayStages; ++s) {
    if (h.inputCount[s] == 0) continue;
    Appendf(&t, "■%s\t", kStageNames[s]);
    if (h.mode == 2) {
      // In match mode the score is a time in seconds, printed digit by digit as minutes and
      // seconds: 754 gives 1, 2, 3 and 4, shown as 12:34.
      u32 sec = h.score[s];
      Appendf(&t, "%d", (int)(sec / 600));
      Appendf(&t, "%d:", (int)((sec % 600) / 60));
      Appendf(&t, "%d", (int)((sec % 60) / 10));
      Appendf(&t, "%d ", (int)(sec % 10));
    } else {
      Appendf(&t, "%7d Point ", (int)h.score[s]);
    }
    Appendf(&t, "%s\n", Pick(kRankNames, 7, h.rank[s]));
  }
  t += "\n" + rule;
  t += "※注意　：このファイルを保存し直すとデータが破損する場合があります。\n　　　　　テキストエディタ等による編集は行わないでください。\n";
  // The summary was appended in text mode: every line ends CR LF on disk.
  std::string crlf;
  crlf.reserve(t.size() + 64);
  for (char c : t) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

bool ReplaySave(const char* path, const ReplayHeader* header, const ReplayInputLog* log) {
  // The counts in the file always describe the words that follow them.
  ReplayHeader h = *header;
  // The counts are taken from the log in a local copy, so the caller's header stays as it was.
  for (u32 s = 0; s < kReplayStages; ++s) h.inputCount[s] = (u32)log->words[s].size();
  std::string image((const char*)&h, sizeof h);
  for (u32 s = 0; s < kReplayStages; ++s)
    for (InputMask w : log->words[s]) {
      // Low byte first, as ReplayDecode reads them.
      image += (char)(w & 0xFF);
      image += (char)(w >> 8);
    }
  image += ReplaySummaryText(h);
  // Written beside the target and moved over it once complete.
  std::string temp = std::string(path) + ".new";
  FILE* f = PlatformFileOpen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(image.data(), 1, image.size(), f) == image.size();
  // Buffered data may reach the disk only at the close, so a failed fclose counts as a failed
  // write.
  if (fclose(f) != 0) ok = false;
  if (ok) ok = PlatformFileRename(temp.c_str(), path);
  if (!ok) PlatformFileRemove(temp.c_str());
  return ok;
}

// ---------------------------------------------------------------------------------------------

void ReplayBeginStage(u32 stage, u32 seed) {
  if (stage >= kReplayStages) return;
  ReplayHeader& h = gReplayRecord.header;
  for (int k = 0; k < 3; ++k) h.loadout[stage][k] = gMenuSelection.loadout[k];
  h.seed[stage] = seed;
  h.played[stage] = 1;
  std::vector<InputMask>().swap(gReplayRecord.log.words[stage]);
}

void ReplayRecordWord(u32 stage, InputMask word) {
  // The position of a word is its frame number in playback, so this must be called exactly once a
  // frame from frame 0; a missed or doubled call shifts all later input.
  if (stage < kReplayStages) gReplayRecord.log.words[stage].push_back(word);
}

InputMask ReplayPlaybackWord(u32 stage, u32 frameIndex) {
  if (stage >= kReplayStages) return 0;
  const std::vector<InputMask>& w = gReplayRecord.log.words[stage];
  return frameIndex < w.size() ? w[frameIndex] : (InputMask)0;
}

void ReplayEndStage(u32 stage, u32 score) {
  if (stage >= kReplayStages) return;
  // Call this after the last word of the stage. ReplaySummaryText leaves out stages whose count is
  // zero.
  gReplayRecord.header.inputCount[stage] = (u32)gReplayRecord.log.words[stage].size();
  gReplayRecord.header.score[stage] = score;
}
