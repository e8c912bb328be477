// The save folder in the user's documents and the three save files in it: game.cfg
// (ConfigRecord, raw), game.rkg (RankingData, raw) and game.sys (SystemData, scrambled).
#pragma once
#include <cstddef>

#include "engine/types.h"

constexpr size_t kSavePathSize = 260;

// The folder "<documents>\榧灯\テスク".
extern char SaveFolder[kSavePathSize];

// Screen width and height, view width and height: what the present step scales into.
struct ViewSizeWords {
  i32 screenWidth, screenHeight, viewWidth, viewHeight;
};
extern ViewSizeWords gViewSize;

struct ConfigRecord {
  u8 fullScreen;
  u8 screen32;
  u8 texture32;
  u8 soundEffectsOff;
  u8 reserved4;
  u8 showStartupDialog;
  u8 voiceOn;
  u8 reserved7;
  i16 bgmLevel;  // 0-10
  i16 seLevel;   // 0-10
  i16 language;
  i16 aspect;    // 0 4:3, 1 16:10, 2 16:9
  u32 padReserved[2];
  u32 padButton[7];  // main, sub, special, dash, hyper, lock, pause
  u32 hyperType;
  u8 option;
  u8 skit;
  u8 reserved58[2];
};
static_assert(sizeof(ConfigRecord) == 60);

struct RankingRow {
  i32 score;
  u32 name[7];    // name-entry letters, 73 = blank
  u32 weapon[3];  // PlayerAction of the main, sub and special weapon
};
static_assert(sizeof(RankingRow) == 44);

struct RankingData {
  i32 bestScore[4][20];
  RankingRow ranking[4][10];
  u32 matchRecord[4][20][3];  // reserved, best time (0 none), best rank (6 none)
};
static_assert(sizeof(RankingData) == 3040);

struct SystemData {
  u8 stageOpen[4][20];
  u8 stageCleared[4][20];
  u8 matchUnlocked;
  u8 weaponEditUnlocked;
  u8 fourthDifficultyUnlocked;
  u8 reserved163;
  u32 loadout[4][3];
  u32 loadoutSet;
  u8 weaponUnlocked[195];
  u8 finalStageCleared;
  u8 reserved412;
  u8 reserved413[6];
  u8 openingSeen;
  u32 resultCount;
};
static_assert(sizeof(SystemData) == 424);

extern ConfigRecord gConfigRecord;
extern RankingData gRankingData;
extern SystemData gSystemData;

void ApplicationInfoInit();

void ConfigDataSetDefaults(ConfigRecord* record);
void ConfigDataLoad();
void ConfigDataSave();

void RankingDataSetDefaults(RankingData* data);
void RankingDataLoad();
void RankingDataSave();
void RankingInsert(int table, int score, const u32 fields[10]);

void SystemDataInit();
void SystemDataSetDefaults();
void SystemDataLoad();
void SystemDataSave();

// "<SaveFolder>\<name>" into out (kSavePathSize bytes).
void SavePath(char* out, const char* name);

// Brings values that index tables into their ranges (the fuzz targets and the loaders use them).
void ConfigRecordSanitize(ConfigRecord* record);
void SystemDataSanitize(SystemData* data);
// The 1.0 layout (360-byte payload) mapped onto the current record.
void SystemDataConvertFrom10(const u8 old[360], SystemData* data);
