// Play set-up and replays: the request copied into PlayState, and the recorded input of a run
// (a 636-byte header, the input words of every stage, a text summary) saved in the save folder.
#pragma once
#include <string>
#include <vector>

#include "engine/types.h"
#include "game/shell/input.h"

constexpr u32 kReplayMagic = 8001;
constexpr u32 kReplayVersion = 1100;
constexpr u32 kReplayStages = 20;
constexpr u32 kReplayListMax = 100;

struct ReplayHeader {
  u32 magic;
  u32 version;
  u32 playerName[7];  // name letters, 73 = blank
  u32 mode;
  u32 difficulty;
  u32 hyperType;
  u8 optionByte;
  u8 padding[3];
  u32 totalScore;
  u8 played[kReplayStages];
  u32 inputCount[kReplayStages];
  u32 score[kReplayStages];  // match mode: battle time in whole seconds
  u32 rank[kReplayStages];   // 0 (S) to 6 (F)
  u32 seed[kReplayStages];
  u32 loadout[kReplayStages][3];
};
static_assert(sizeof(ReplayHeader) == 636);

struct ReplayInputLog {
  std::vector<InputMask> words[kReplayStages];
};

struct ReplayRecord {
  ReplayHeader header;
  ReplayInputLog log;
};
extern ReplayRecord gReplayRecord;

struct ReplayPath {
  char path[256];
};

void SetupPlay(u8 newRun);
void ReplayListLoad(std::vector<ReplayHeader>* headers, std::vector<ReplayPath>* paths);
bool ReplayLoad(ReplayHeader* header, const char* path, ReplayInputLog* log);
// path receives up to 260 bytes.
i32 ReplayFindFreeName(char* path);
bool ReplaySave(const char* path, const ReplayHeader* header, const ReplayInputLog* log);

// A header the game can play back: magic, version, and every number that indexes a table in range.
bool ReplayHeaderUsable(const ReplayHeader& header);
// Decodes a replay image (header and words; the summary after them is ignored). False, with
// nothing stored, for a refused file.
bool ReplayDecode(const u8* data, size_t size, ReplayHeader* header, ReplayInputLog* log);
// The text summary as it is appended to the file (lines ending CR LF).
std::string ReplaySummaryText(const ReplayHeader& header);

// Recording and playback of the process-wide record, one stage at a time.
// Live stage start: its loadout from MenuSelection, its seed, its played flag, its words emptied.
void ReplayBeginStage(u32 stage, u32 seed);
void ReplayRecordWord(u32 stage, InputMask word);
// The word of that frame in playback; 0 once the recording has run out.
InputMask ReplayPlaybackWord(u32 stage, u32 frameIndex);
// Live stage end: the stage's input count and score.
void ReplayEndStage(u32 stage, u32 score);

// Tests: the summary's time line uses this text (asctime form, with its newline) instead of
// the local time; null puts the clock back.
void ReplaySetSummaryTimeForTest(const char* asctimeText);
