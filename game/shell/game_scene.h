// The Game scene's record: the request it plays, its counters, results, arena and movement
// tuning, the frame's button states, the HUD objects, the target lists and the stage's hooks.
#pragma once
#include <vector>

#include "engine/types.h"
#include "game/shell/input.h"

class Texture;
class Primitive3D;
class ListSprite;

// StageIndex: 0 tutorial, 1-8 story stages, 10-16 the battles of stages 1-7, 17 and 18 the
// battles of stage 8; 9 names no stage.
using StageIndex = u32;
constexpr u32 kStageCount = 20;

struct StageHookTable {
  void (*script)();
  i32 (*create)(i32 event);
  void (*onDefeated)(i32 enemy);
  void (*onHit)(i32 enemy, const f32* hitPosition, i32 hitKind);
  void (*sweep)();
  i32 (*enemyAi)(i32 enemy);
  void (*enemyDraw)(i32 enemy);
  i32 (*bossAi)(i32 enemy);
  void (*bossDraw)(i32 enemy);
  i32 (*missileHandler)(i32 missile, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);
  i32 (*beamHandler)(i32 beam);
};

struct TargetRecord {
  i32 serial;
  i32 enemy;  // EnemyUniqueId
  i32 dying;
  f32 alpha;
  f32 spin;
  f32 scale;
  f32 x, y, z;
};

struct LockMarker {
  i32 enemy;
  i32 serial;
  i32 owner;
  i32 dying;
  f32 alpha;
  f32 spin;
  f32 scale;
  f32 x, y, z;
};

// Result slots.
enum : u32 { RESULT_SCORE, RESULT_SHIELD, RESULT_COMBO, RESULT_TIME_BONUS, RESULT_TOTAL, RESULT_EVALUATION };

struct PlayState {
  u32 difficulty;  // 0-2 EASY, NORMAL, HARD; 3 the fourth (battles)
  u32 mode;        // 0 story, 1 arcade, 2 match
  u32 replayKind;  // 0 live play (recorded), 1 or 2 playback
  u32 hyperType;
  u8 option;       // the configuration's option byte, copied for the replay header
  u8 endRequest;
  u8 hideHud;
  u32 endReason;   // 0 cleared, 1 failed, 9 stage select, 10 pause quit, 20 restart
  u32 frameIndex;
  u32 playFrames;
  u32 phaseFrames;
  u8 playClockRunning;
  StageIndex stage;
  u32 phase;
  u8 playerGaugesShown;
  u8 bossGaugeShown;
  u32 results[6];
  f32 arenaHalfWidth, arenaHalfHeight, arenaRadius;
  f32 moveSpeed, dashStartSpeed, dashSpeed, friction, heatCooling;
  InputState input;
  InputState pauseInput;
  // HUD objects, in the order of creation, and the stage gauge picture loaded per stage.
  Texture* hudSystem;
  Texture* hudLock;
  Texture* hudLockB;
  Texture* hudLocke;
  Texture* hudLockeB;
  Texture* hudGauge00;
  Texture* hudPlayerRing;
  Texture* hudPlayerRingB;
  Primitive3D* hudArenaEdge;
  Texture* hudHyper[4];
  ListSprite* hudHyperGauge[4];
  Texture* hudStageGauge;
  u32 targetSerial;
  u32 lockSerial;
  std::vector<TargetRecord> TargetTable;
  std::vector<LockMarker> LockMarkerList;
  StageHookTable hooks;
};

extern PlayState gPlayState;
