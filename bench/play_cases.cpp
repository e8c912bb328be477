// The frame cases: a stage played live once from scripted words and a fixed generator state,
// saved as a replay file, then played back from that file (headless with the recording device,
// and on OpenGL), and the start-up from the program's entry to the first Game frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_cases.h"
#include "bench/bench_program.h"
#include "engine/app_frame.h"
#include "engine/random.h"
#include "game/background/background40.h"
#include "game/background/background50.h"
#include "game/background/background70.h"
#include "game/background/background80.h"
#include "game/enemy/enemy_table.h"
#include "game/background/background81.h"
#include "game/background/background85.h"
#include "game/player/player_list.h"
#include "game/shell/save_data.h"
#include "game/shell/talk.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/main_loop.h"
#include "game/shell/replay.h"
#include "game/shell/talk.h"
#include "game/stage/stage.h"
#include "platform/device.h"
#include "tests/game/enemy/enemy_test_stage.h"
#include "tests/game/shell/digest/play_digest.h"

namespace {

// ---- The stages played ------------------------------------------------------------------------

// The tutorial: a fixed round of moves and dashes, the main weapon in bursts, a lock now and then
// (never pause, so the play stays in the stage).
InputMask TutorialWord(u32 frame) {
  static const InputMask kMoves[6] = {INPUT_RIGHT, INPUT_UP | INPUT_RIGHT, INPUT_UP, INPUT_LEFT,
                                      INPUT_LEFT | INPUT_DOWN, INPUT_DOWN};
  InputMask w = kMoves[(frame / 40) % 6];
  if ((frame % 150) < 12) w |= INPUT_DASH;
  if ((frame / 8) % 3 != 0) w |= INPUT_MAIN;
  if (frame % 120 == 60) w |= INPUT_LOCK;
  return w;
}

InputMask EnemyStageWord(u32 frame) { return enemy_test_stage::ScriptedWord((int)frame); }

// Stage 1 with LAUNCHER in the sub slot: taps, a long hold, and its hyper attack every 300
// frames (the sub button held over the hyper press), with a full gauge.
InputMask LauncherWord(u32 frame) {
  InputMask w = TutorialWord(frame) & ~(InputMask)INPUT_LOCK;
  const u32 t = frame % 300;
  if ((t >= 20 && t < 22) || (t >= 60 && t < 120) || (t >= 199 && t < 202)) w |= INPUT_SUB;
  if (t == 40) w |= INPUT_LOCK;
  if (t == 200) w |= INPUT_HYPER;
  return w;
}

void LauncherLoadout() {
  gConfigRecord.hyperType = 0;
  gMenuSelection.loadout[0] = 51;
  gMenuSelection.loadout[1] = 102;  // LAUNCHER
  gMenuSelection.loadout[2] = 63;
}

void FullHyperGauge() {
  if (gPlayState.frameIndex % 100 == 1 && !PlayerList.empty()) PlayerList[0].hyperGauge = 3.0f;
}

// Stage 2 from the end of its opening talk goes straight to the moth's phase: the moth's rings,
// missiles and lasers and its pods are the stage's busiest enemy frames.
void Stage2ToTheMoth() {
  if (gPlayState.phase != 1) return;
  gPlayState.phase = 3;
  gPlayState.phaseFrames = 0;
}

// Stages 5 and 6 steered into their busiest stretches, the same in the live play and in every
// playback: the missile barrages with their trolls and humps and the bouq inserted at the front
// of the table; the bombardment's markers and shells, then the paired lasers.
void SteerPhase(u32 phase, u32 phaseFrame) {
  gPlayState.phase = phase;
  gPlayState.phaseFrames = phaseFrame;
}

void SteerStage5() {
  StageScript5();
  switch (gPlayState.frameIndex) {
    // The director tells background 50 as it enters phases 7 and 8; so does the steering.
    case 60:
      SteerPhase(7, 190);
      Background50SetPhase(7);
      break;
    case 600:
      SteerPhase(8, 0);
      Background50SetPhase(8);
      break;
    case 1350: SteerPhase(15, 495); break;
    default: break;
  }
}

void SteerStage6() {
  StageScript6();
  switch (gPlayState.frameIndex) {
    case 30: SteerPhase(5, 290); break;
    case 1400: SteerPhase(7, 90); break;
    default: break;
  }
}

void InstallStage5() { gPlayState.hooks.script = SteerStage5; }

// Stage 4 with background 40's camera held under the surface: bubbles, the water tuning and the
// surface layer seen from below.
void HoldStage4UnderWater() {
  if (gBackground40.cameraPosition.y > -100.0f) gBackground40.cameraPosition.y = -100.0f;
}

// The difficulty the next stage starts at; a row's prepare step may raise it.
u32 g_difficulty = 1;

// Stage 4 at HARD from the uro serpent's arrival (phase 15): its rings, lasers and segments.
void AtHard() { g_difficulty = 2; }
void SteerStage4ToTheSerpent() {
  if (gPlayState.frameIndex == 30) SteerPhase(15, 0);
}

// Stage 5 at HARD from the bouq's fight (phase 15); its arms fall after 400 frames of it, so
// the core's final stand with its carried missiles follows.
void SteerStage5ToTheBouq() {
  StageScript5();
  PlayState& ps = gPlayState;
  if (ps.frameIndex == 30) SteerPhase(15, 495);
  if (ps.phase != 15 || ps.phaseFrames < 900 || !ps.hooks.onDefeated) return;
  for (size_t i = 0; i < EnemyTable.size(); ++i)
    if (EnemyTable[i].kind == 502 && EnemyTable[i].routine != 99) ps.hooks.onDefeated((i32)i);
}
void InstallBouq() { gPlayState.hooks.script = SteerStage5ToTheBouq; }

// Stage 6 at HARD from its first battleship (phase 3): the hull, bridge, turrets and escorts.
void SteerStage6ToTheBattleship() {
  StageScript6();
  if (gPlayState.frameIndex == 30) SteerPhase(3, 0);
}
void InstallBattleship() { gPlayState.hooks.script = SteerStage6ToTheBattleship; }

// Stage 7 at HARD with the great machine's first form sent straight to its wheel fight (phase
// 3000) as soon as it stands: the wheels, burners and the core's barrages.
void Stage7WheelFight() {
  for (size_t i = 0; i < EnemyTable.size(); ++i) {
    EnemyRecord& root = EnemyTable[i];
    if (root.routine != 1000 || root.subStep >= 2900) continue;
    root.subStep = 3000;
    root.stepTimer = 0;
    root.scaleX = 1.0f;
    gPlayState.bossGaugeShown = 1;
    for (EnemyRecord& r : EnemyTable) {
      if (r.kind == 1010) {
        r.hittable = 1;
        r.hp = 10000;
      }
      if (r.kind == 1050 || r.kind == 1055) r.subStep = 100;
    }
    return;
  }
}

// Stage 7 with background 70 after the boss: the burning city 800 below, its fires, smoke and
// flames, and the debris rising.
void Stage7BurningCity() {
  if (gBackground70.phase != 800) gBackground70.phase = 800;
}

// Stage 8's snowy sky with its thousand flakes spread through the view from the first frame.
void Stage8Snow() {
  if (gPlayState.frameIndex == 1) Background80ResetSnow();
}

// Stage 8's second part from the first frame: the relief, the thousand flakes and all 800
// feathers shown.
void Stage8Relief() {
  if (gPlayState.frameIndex != 1) return;
  BackgroundStopAll();
  BackgroundStart(81);
  Background81ResetSnow();
  gBackground81.snowVisible = 1;
  gBackground81.featherVisible = 1;
  for (Background81Feather& f : gBackground81.feathers) f.visible = 1;
}

// Stage 8's ending from the first frame, in its first phase: the pans, then the sky scenery.
void Stage8Ending() {
  if (gPlayState.frameIndex != 1) return;
  BackgroundStopAll();
  BackgroundStart(85);
}

// Stage 5 with background 50 put on its orbit at once: the city, tower, lamp crown and rings.
void Stage5OnTheOrbit() {
  gPlayState.hooks.script = SteerStage5;
  if (gBackground50.mode != 500) Background50SetPhase(8);
}
void InstallStage6() { gPlayState.hooks.script = SteerStage6; }

// Stage 7's second form at HARD: the table is cleared into phase 2 at once, so the fortress comes
// in; its entry is cut short and its battle starts in phase 3 from `start`: pod rings, convoys,
// missiles, laser-bit pairs and the core's orders.
void Stage7SecondForm(i32 start) {
  PlayState& ps = gPlayState;
  if (ps.frameIndex == 30) {
    if (g_talk.active) TalkExit();  // a talk would keep every hit off
    EnemyTable.clear();
    SteerPhase(2, 0);
  }
  // A lost life would end the play before its last frame.
  for (PlayerRecord& her : PlayerList) her.hp = her.maxHp;
  for (EnemyRecord& e : EnemyTable) {
    if (e.kind != 5000 || e.routine != 5000) continue;
    if (e.subStep == 95 && e.stepTimer < 290) e.stepTimer = 290;
    if (e.subStep == 1000 && e.stepTimer < start) {
      e.stepTimer = start;
      ps.phase = 3;
    }
  }
}
// From 1950: the bits' schedule, a convoy each 100 frames, the missiles and the storm at 2500.
void Stage7Carrier() { Stage7SecondForm(1950); }
// From 2490: the core's storm of beams and its great laser ten frames on.
void Stage7Sb2Storm() { Stage7SecondForm(2490); }
// Stage 8 at HARD past its opening, talk 80 and the cut-scene, with the hime boss held on its
// laser fans (600) from its first frame: four fans of 20 lasers from the arena's left side
// behind the barrier ring, under the slow motion and blur.
void Stage8HimeFans() {
  PlayState& ps = gPlayState;
  if (ps.phase == 1 && ps.phaseFrames < 10000) {
    ps.phaseFrames = 10000;
    gFade.active = 0;  // no wait for the opening's fade-in
  }
  if (ps.phase == 10 && g_talk.active) TalkExit();
  if (ps.phase == 11 && ps.phaseFrames == 101) ps.phaseFrames = 2150;
  const i32 b = EnemyFindById(BossUniqueId);
  if (b < 0) return;
  EnemyRecord& boss = EnemyTable[(size_t)b];
  if (boss.routine != 600 && boss.routine < 900) {
    boss.routine = 600;
    boss.stepTimer = 0;
  }
}
// Battle 18 at the fourth difficulty sent into the mrn boss's final sequence once its script
// has started the fight, the survival stages moved on to the third: the eight orbiters open
// and flashing, a beam every five frames. The heroine is kept alive throughout.
void AtFourth() { g_difficulty = 3; }
void MrnFinalThirdStage() {
  for (PlayerRecord& her : PlayerList) her.hp = her.maxHp;
  const i32 b = EnemyFindById(BossUniqueId);
  if (b < 0) return;
  EnemyRecord& boss = EnemyTable[(size_t)b];
  if (gPlayState.phase == 15 && gPlayState.phaseFrames > 200 && boss.routine < 800) {
    boss.routine = 800;
    boss.stepTimer = 1;
  }
  if (boss.routine != 801) return;
  if (boss.stepTimer == 30) boss.stepTimer = 990;
  if (boss.stepTimer == 5030) boss.stepTimer = 6190;
  if (boss.stepTimer == 10030) boss.stepTimer = 10195;
}

struct PlayCase {
  const char* name;                // the case's name in the results
  u32 stage;                       // StageIndex
  u32 seed;                        // the generator's state before the stage draws its seed
  u32 frames;                      // play frames recorded, and played back
  InputMask (*script)(u32 frame);  // the live word for the frame with that index
  void (*install)();               // run on every Game frame after the Init: a test stage's hooks
  void (*prepare)();               // run before the stage starts (live play): the loadout
};

// One row per stage the benchmarks play. A play issue that makes a stage busy adds its row here
// (and, once bosses exist, a row whose script reaches the boss's busiest moment).
const PlayCase kPlayCases[] = {
    {"tutorial", 0, 4242, 1800, TutorialWord, nullptr, nullptr},
    {"stage1", 1, 4242, 1800, TutorialWord, nullptr, nullptr},
    {"launcher", 1, 4242, 900, LauncherWord, FullHyperGauge, LauncherLoadout},
    {"stage2", 2, 4242, 1800, TutorialWord, Stage2ToTheMoth, nullptr},
    // The flock, the great ray and talk 30 over background 30's dunes.
    {"stage3", 3, 4242, 1800, TutorialWord, nullptr, nullptr},
    // Talk 40's scene and the first waves in the rain.
    {"stage4", 4, 4242, 1800, TutorialWord, nullptr, nullptr},
    // Stage 7's opening talk and the great boss's first form of 48 records.
    {"stage7", 7, 4242, 1800, TutorialWord, nullptr, nullptr},
    // Stage 8: the lock skips the opening and the cut-scene, on to the first boss's battle.
    {"stage8", 8, 4242, 1800, TutorialWord, nullptr, nullptr},
    // Multi-part enemies on joint motions that burn, die, raise barriers, break and are swept.
    {"enemies", enemy_test_stage::kStage, 5150, enemy_test_stage::kEndFrame, EnemyStageWord,
     enemy_test_stage::Install, nullptr},
    {"serpent", 4, 4242, 1200, TutorialWord, SteerStage4ToTheSerpent, AtHard},
    {"stage4underwater", 4, 4242, 900, TutorialWord, HoldStage4UnderWater, nullptr},
    {"stage5", 5, 4242, 1800, TutorialWord, InstallStage5, nullptr},
    {"bouq", 5, 4242, 1500, TutorialWord, InstallBouq, AtHard},
    {"stage5orbit", 5, 4242, 900, TutorialWord, Stage5OnTheOrbit, nullptr},
    {"battleship", 6, 4242, 1200, TutorialWord, InstallBattleship, AtHard},
    {"wheelfight", 7, 4242, 1200, TutorialWord, Stage7WheelFight, AtHard},
    {"stage7city", 7, 4242, 900, TutorialWord, Stage7BurningCity, nullptr},
    {"stage8snow", 8, 4242, 900, TutorialWord, Stage8Snow, nullptr},
    {"stage8relief", 8, 4242, 900, TutorialWord, Stage8Relief, nullptr},
    {"stage8ending", 8, 4242, 1200, TutorialWord, Stage8Ending, nullptr},
    {"stage6", 6, 4242, 1800, TutorialWord, InstallStage6, nullptr},
    {"carrier", 7, 4242, 1200, TutorialWord, Stage7Carrier, AtHard},
    {"sb2storm", 7, 4242, 400, TutorialWord, Stage7Sb2Storm, AtHard},
    {"hime600", 8, 4242, 1000, TutorialWord, Stage8HimeFans, AtHard},
    {"mrnfinal", 18, 4242, 1500, TutorialWord, MrnFinalThirdStage, AtFourth},
};

u32 g_frameCap = 0;
// The OpenGL playbacks stop here: on the software renderer a frame costs ten to a hundred times
// a headless one, and their first few hundred frames already hold the row's steered moment.
u32 g_openGLFrameCap = kOpenGLFrames;

u32 FramesOf(const PlayCase& row) { return g_frameCap && g_frameCap < row.frames ? g_frameCap : row.frames; }
u32 OpenGLFramesOf(const PlayCase& row) {
  const u32 frames = FramesOf(row);
  return g_openGLFrameCap && g_openGLFrameCap < frames ? g_openGLFrameCap : frames;
}

// ---- Recording and playback ------------------------------------------------------------------

struct RecordedReplay {
  bool ok = false;
  std::string path;  // the replay file, in the game's path form
  u32 frames = 0;
  u64 lastDigest = 0;  // the play's digest on the last frame
  u32 openGLFrames = 0;  // where the OpenGL playbacks stop, and the play's digest there
  u64 openGLDigest = 0;
  std::string error;
};

// Plays the row live once per benchmark run and saves it; later calls get the same file.
std::map<std::string, RecordedReplay>& RecordedReplays() {
  static std::map<std::string, RecordedReplay> cache;
  return cache;
}

bool RecordedAlready(const PlayCase& row) { return RecordedReplays().count(row.name) != 0; }

const RecordedReplay& Recorded(const PlayCase& row) {
  std::map<std::string, RecordedReplay>& cache = RecordedReplays();
  auto found = cache.find(row.name);
  if (found != cache.end()) return found->second;
  RecordedReplay rec;
  const u32 frames = FramesOf(row);
  const u32 openGLFrames = OpenGLFramesOf(row);
  bool done = false, openGLDone = false;
  bench::RunProgram(PlatformBackend::Headless, [&](int n) {
        if (n == 0) {
          SeedRandom(row.seed);
          g_difficulty = 1;
          if (row.prepare) row.prepare();
          bench::StartStageNext(row.stage, 0, g_difficulty);
        }
        u32 next = 0;
        if (bench::InGame()) {
          if (row.install) row.install();
          if (gPlayState.frameIndex >= openGLFrames && !openGLDone) {
            openGLDone = true;
            rec.openGLDigest = PlayDigest();
          }
          if (gPlayState.frameIndex >= frames && !done) {
            done = true;
            rec.lastDigest = PlayDigest();
            QuitApplication();
          }
          next = gPlayState.frameIndex + 1;
        }
        bench::ForgetRecordedCalls();
        bench::HoldWord(row.script(next));
      }, (int)frames + 100);
  char path[260] = {};
  if (!done) {
    rec.error = "the live stage did not reach its last frame";
  } else if (ReplayFindFreeName(path) < 0 || !ReplaySave(path, &gReplayRecord.header, &gReplayRecord.log)) {
    rec.error = "the replay could not be saved";
  } else {
    rec.ok = true;
    rec.path = path;
    rec.frames = frames;
    rec.openGLFrames = openGLFrames;
  }
  return cache.emplace(row.name, rec).first->second;
}

struct Playback {
  bool completed = false;
  double firstSeconds = 0;  // the stage's first frame: its Init (the set-up) and its first update
  u32 timedFrames = 0;      // every play frame after that one
  double frameSeconds = 0;  // their sum
  double heaviest = 0;      // the longest of them
  u64 draws = 0, vertices = 0;  // what the timed frames submitted to the device
  u64 lastDigest = 0;
  double peakMiB = 0;      // the playback's process's peak resident size (window backend)
  char error[128] = {};    // why the playback failed, empty when it did not
};

// Loads the replay file and plays it back in this process, to its last frame headless and to the
// OpenGL playbacks' stop on the window backend; the play's digest there must be the recorded
// one. Each frame runs
// from the end of the frame before to the end of its own (update, draw, present, upkeep and the
// frame end); the draws are counted between frames (countDraws), outside those times.
void PlayBackHere(const PlayCase& row, PlatformBackend backend, bool countDraws, Playback* out);

// Plays the row's replay back; the window backend's playback runs in a process of its own (see
// RunApart), which also measures its own peak resident size. False when it failed (the state
// says why).
bool PlayBack(benchmark::State& state, const PlayCase& row, PlatformBackend backend, bool countDraws, Playback* out) {
  const RecordedReplay& rec = Recorded(row);
  if (!rec.ok) {
    state.SkipWithError(rec.error.c_str());
    return false;
  }
  Playback p;
  if (backend == PlatformBackend::Headless) {
    PlayBackHere(row, backend, countDraws, &p);
  } else if (!bench::RunApart(
                 [&] {
                   bench::ResetPeakResident();
                   PlayBackHere(row, backend, countDraws, &p);
                   p.peakMiB = bench::PeakResidentMiB();
                 },
                 &p, sizeof p)) {
    snprintf(p.error, sizeof p.error, "the playback's process ended without its figures");
  }
  if (p.error[0]) {
    state.SkipWithError(p.error);
    return false;
  }
  *out = p;
  return true;
}

void PlayBackHere(const PlayCase& row, PlatformBackend backend, bool countDraws, Playback* out) {
  const RecordedReplay& rec = Recorded(row);
  const bool window = backend == PlatformBackend::Real;
  const u32 stop = window ? rec.openGLFrames : rec.frames;
  const u64 digest = window ? rec.openGLDigest : rec.lastDigest;
  Playback& p = *out;
  auto fail = [&](const char* why) { snprintf(p.error, sizeof p.error, "%s", why); };
  gReplayRecord = ReplayRecord{};
  if (!ReplayLoad(&gReplayRecord.header, rec.path.c_str(), &gReplayRecord.log)) {
    fail("the saved replay could not be loaded");
    return;
  }
  bool timing = false, first = true;
  double last = 0;
  bench::RunProgram(backend, [&](int n) {
        double now = bench::Now();
        if (n == 0) {
          g_difficulty = 1;
          if (row.prepare) row.prepare();
          bench::StartStageNext(row.stage, 1, g_difficulty);
        }
        if (bench::InGame()) {
          if (row.install) row.install();
          const double d = now - last;
          if (timing) {
            p.timedFrames += 1;
            p.frameSeconds += d;
            if (d > p.heaviest) p.heaviest = d;
            if (countDraws) {
              const bench::DrawCount c = bench::RecordedDraws();
              p.draws += c.draws;
              p.vertices += c.vertices;
            }
          } else if (first) {
            p.firstSeconds = d;
            first = false;
          }
          timing = true;
          if (gPlayState.frameIndex >= stop && !p.completed) {
            p.completed = true;
            p.lastDigest = PlayDigest();
            QuitApplication();
          }
        } else {
          timing = false;
        }
        bench::ForgetRecordedCalls();
        if (!window) bench::HoldWord(0);
        last = bench::Now();
      }, (int)stop + 100);
  if (!p.completed)
    fail(window ? "the program did not run (no display?)" : "the playback did not reach the replay's end");
  else if (p.lastDigest != digest)
    fail("the playback differs from the recorded play");
}

// The names of a frame case's times, in its unit.
struct FrameNames {
  double unit;  // counts a second
  const char* mean;
  const char* max;
  const char* first;
};
const FrameNames kMicroseconds = {1e6, "mean_us", "max_us", "first_us"};
const FrameNames kMilliseconds = {1e3, "ms_per_frame", "max_ms", "first_ms"};

// Plays the case back once an iteration, each timed by its frames after the stage's first, then
// reports over every playback: frames a second, the mean and the heaviest of those frames, the
// first frame's mean apart, and the draws and vertices a frame. False when a playback failed
// (the state says why).
bool TimePlaybacks(benchmark::State& state, const PlayCase& row, PlatformBackend backend, const FrameNames& names) {
  u32 frames = 0, playbacks = 0;
  double seconds = 0, heaviest = 0, firsts = 0, peak = 0;
  u64 draws = 0, vertices = 0;
  for (auto _ : state) {
    Playback p;
    if (!PlayBack(state, row, backend, true, &p)) return false;
    state.SetIterationTime(p.frameSeconds);
    frames += p.timedFrames;
    seconds += p.frameSeconds;
    if (p.heaviest > heaviest) heaviest = p.heaviest;
    firsts += p.firstSeconds;
    playbacks += 1;
    draws += p.draws;
    vertices += p.vertices;
    if (p.peakMiB > peak) peak = p.peakMiB;
  }
  if (frames == 0 || seconds <= 0) return true;
  state.counters["frames"] = frames;
  state.counters["fps"] = frames / seconds;
  state.counters[names.mean] = seconds / frames * names.unit;
  state.counters[names.max] = heaviest * names.unit;
  state.counters[names.first] = firsts / playbacks * names.unit;
  state.counters["draws_per_frame"] = (double)draws / frames;
  state.counters["vertices_per_frame"] = (double)vertices / frames;
  if (peak > 0) state.counters["peak_rss_MiB"] = peak;
  return true;
}

// ---- The cases -------------------------------------------------------------------------------

// What the headless device keeps of the draws while a case plays: no case reads a draw's bytes.
struct KeptPayloads {
  explicit KeptPayloads(RecordingPayloads mode) { PlatformRecordingSetPayloads(mode); }
  ~KeptPayloads() { PlatformRecordingSetPayloads(RecordingPayloads::Copy); }
};

void GameFrameHeadless(benchmark::State& state, const PlayCase* row) {
  // The heap earlier cases freed goes back to the system before this case's live play, not
  // between that play and the playbacks: each playback then runs on the memory the one before it
  // left, as every playback after the first would anyway, and none pays alone for faulting in
  // the pages of a heap handed back a moment before. The peak counts the live play too.
  bench::ResetPeakResident(!RecordedAlready(*row));
  if (!Recorded(*row).ok) {
    state.SkipWithError(Recorded(*row).error.c_str());
    return;
  }
  // The calls and a hash of their bytes, as a frame that draws for a reader would make them.
  KeptPayloads kept(RecordingPayloads::Hash);
  if (!TimePlaybacks(state, *row, PlatformBackend::Headless, kMicroseconds)) return;
  state.counters["peak_rss_MiB"] = bench::PeakResidentMiB();
  // The low half of the last frame's play digest: equal in two runs when they played the same.
  state.counters["play_digest"] = (double)(u32)Recorded(*row).lastDigest;
}

void GameFrameOpenGL(benchmark::State& state, const PlayCase* row) {
  // The live play that makes the replay (once a run, headless) comes first, in this process;
  // each playback reports its own process's peak resident size.
  if (!Recorded(*row).ok) {
    state.SkipWithError(Recorded(*row).error.c_str());
    return;
  }
  TimePlaybacks(state, *row, PlatformBackend::Real, kMilliseconds);
}

// The whole of a verification: the file read, the program started, every frame played as fast
// as it goes, the last frame's play compared with the recorded one.
void ReplayVerify(benchmark::State& state, const PlayCase* row) {
  if (!Recorded(*row).ok) {
    state.SkipWithError(Recorded(*row).error.c_str());
    return;
  }
  u32 frames = 0;
  double seconds = 0;
  // A verification reads no draw: the engine does no vertex work for the device.
  KeptPayloads kept(RecordingPayloads::None);
  for (auto _ : state) {
    double start = bench::Now();
    Playback p;
    if (!PlayBack(state, *row, PlatformBackend::Headless, false, &p)) return;
    double took = bench::Now() - start;
    state.SetIterationTime(took);
    frames += Recorded(*row).frames;
    seconds += took;
  }
  if (seconds > 0) state.counters["fps"] = frames / seconds;
}

// From the program's entry (with no opening seen, it goes straight from Loading through the
// introductory run into the tutorial) to the end of the first Game frame, Init included.
void StartUpToFirstGameFrame(benchmark::State& state, PlatformBackend backend) {
  for (auto _ : state) {
    bool reached = false;
    double start = bench::Now(), took = 0;
    bench::RunProgram(backend, [&](int n) {
          // The menus wait for a player: the first frame asks for the tutorial at once, as a
          // menu's Exit would.
          if (n == 0) bench::StartStageNext(0, 0);
          if (!reached && bench::InGame()) {
            reached = true;
            took = bench::Now() - start;
            QuitApplication();
          }
          bench::ForgetRecordedCalls();
        }, 100);
    if (!reached) {
      state.SkipWithError(backend == PlatformBackend::Real ? "the program did not run (no display?)"
                                                           : "no Game frame within 100 frames");
      return;
    }
    state.SetIterationTime(took);
  }
}

}  // namespace

void SetPlayFrameCap(u32 frames) { g_frameCap = frames; }
void SetOpenGLFrameCap(u32 frames) { g_openGLFrameCap = frames; }

void RegisterPlayCases() {
  // First, so that the peak resident size is the play's and not a loading case's.
  for (const PlayCase& row : kPlayCases)
    benchmark::RegisterBenchmark((std::string("GameFrame/headless/") + row.name).c_str(), GameFrameHeadless, &row)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  for (const PlayCase& row : kPlayCases)
    benchmark::RegisterBenchmark((std::string("ReplayVerify/") + row.name).c_str(), ReplayVerify, &row)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  for (const PlayCase& row : kPlayCases)
    benchmark::RegisterBenchmark((std::string("GameFrame/opengl/") + row.name).c_str(), GameFrameOpenGL, &row)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("StartUp/headless", StartUpToFirstGameFrame, PlatformBackend::Headless)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("StartUp/opengl", StartUpToFirstGameFrame, PlatformBackend::Real)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}
