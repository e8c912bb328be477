/*
 * Runs the game inside the benchmark process, one run at a time, and measures what it does.
 * RunProgram and RunInEngine share one path: Prepare resets the state, a pair of entry functions
 * is installed, RunApplication starts and ends the engine, and Finish undoes the set-up. They
 * differ in the second entry: the game's MainLoop with OnFrame hooked to each frame's end, or the
 * caller's body once. The callback, body and frame count of the current run sit in file-level
 * variables, so a run must not be started from within another. The remaining helpers steer a run
 * from its callback, count draws, set the play pools aside, and measure memory and time.
 */
#include "bench/bench_program.h"

#include <malloc.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "engine/app_frame.h"
#include "engine/graphics.h"
#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/message.h"
#include "game/effect/model_blur.h"
#include "game/effect/particle.h"
#include "game/effect/smoke.h"
#include "game/effect/spark.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"
#include "game/shot/whip.h"
#include "game/frontend/frontend.h"
#include "game/frontend/initial.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/main_loop.h"
#include "game/shell/pause.h"
#include "game/shell/replay.h"
#include "game/shell/save_data.h"
#include "game/shell/talk.h"
#include "game/shell/voice.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/dialog.h"
#include "platform/keyboard.h"
#include "platform/window.h"

namespace bench {

namespace {

// Both callbacks are set just before RunApplication and dropped right after it, so nothing they
// captured by reference from the caller outlives the run.
std::function<void(int)> g_onFrame;
std::function<void()> g_body;
// Frames finished so far in this run; OnFrame hands the old value to the callback, so numbering
// starts at 0.
int g_frame = 0;
int g_frameLimit = 0;

// On the window backend: stands in front of the OpenGL device and passes every call on, counting
// the draws on the way (the recording device's call list does that headless).
class CountingDevice final : public PlatformDevice {
 public:
  // Borrowed from the engine, with no reference of its own. Every forwarding call uses it
  // unchecked, so it must be set before this layer is put in the engine's place.
  PlatformDevice* inner = nullptr;
  DrawCount counted;

  // The layer is a static object and is never deleted; only the inner device's count goes down.
  // When that reaches 0 the pointer is dropped, since the device behind it is gone, while a count
  // above 0 keeps forwarding alive.
  uint32_t Release() override {
    const uint32_t left = inner->Release();
    if (left == 0) inner = nullptr;
    return left;
  }
  DevResult TestCooperativeLevel() override { return inner->TestCooperativeLevel(); }
  DevResult Reset(const DevPresentParams& params) override { return inner->Reset(params); }
  DevResult Present(const DevRect* source, const DevRect* destination) override {
    return inner->Present(source, destination);
  }
  uint32_t GetAvailableTextureMem() override { return inner->GetAvailableTextureMem(); }
  DevResult GetCaps(DevCaps* out) override { return inner->GetCaps(out); }
  bool ReadsVertices() override { return inner->ReadsVertices(); }
  DevResult DiscardManagedResources() override { return inner->DiscardManagedResources(); }
  DevResult BeginScene() override { return inner->BeginScene(); }
  DevResult EndScene() override { return inner->EndScene(); }
  DevResult Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override {
    return inner->Clear(flags, colour, z, stencil);
  }
  DevResult SetViewport(const DevViewport& vp) override { return inner->SetViewport(vp); }
  DevResult SetRenderState(DevRenderState state, uint32_t value) override { return inner->SetRenderState(state, value); }
  DevResult SetTextureStageState(uint32_t stage, DevTextureStageState type, uint32_t value) override {
    return inner->SetTextureStageState(stage, type, value);
  }
  DevResult SetTexture(uint32_t stage, PlatformTexture* texture) override { return inner->SetTexture(stage, texture); }
  DevResult SetTransform(DevTransform which, const float* m) override { return inner->SetTransform(which, m); }
  DevResult SetVertexFormat(uint32_t fvf) override { return inner->SetVertexFormat(fvf); }
  // The three draw calls count before they forward, so a draw is counted as submitted, whatever
  // result the device returns.
  DevResult DrawPrimitiveUP(DevPrimitive type, uint32_t primitives, const void* vertices, uint32_t stride) override {
    Count(type, primitives);
    return inner->DrawPrimitiveUP(type, primitives, vertices, stride);
  }
  DevResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, DevPool pool,
                               PlatformBuffer** out) override {
    return inner->CreateVertexBuffer(length, usage, fvf, pool, out);
  }
  DevResult CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t bitsPerIndex, DevPool pool,
                              PlatformBuffer** out) override {
    return inner->CreateIndexBuffer(length, usage, bitsPerIndex, pool, out);
  }
  DevResult SetStreamSource(uint32_t stream, PlatformBuffer* vertices, uint32_t stride) override {
    return inner->SetStreamSource(stream, vertices, stride);
  }
  DevResult SetIndices(PlatformBuffer* indices, uint32_t baseVertex) override {
    return inner->SetIndices(indices, baseVertex);
  }
  DevResult DrawPrimitive(DevPrimitive type, uint32_t startVertex, uint32_t primitives) override {
    Count(type, primitives);
    return inner->DrawPrimitive(type, startVertex, primitives);
  }
  // The count comes from the primitives and not from vertexCount: two triangles of a list that
  // share an edge name 6 vertices, though the buffer range holds 4. This keeps the figure
  // comparable with the headless one, which is worked out the same way.
  DevResult DrawIndexedPrimitive(DevPrimitive type, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                                 uint32_t primitives) override {
    Count(type, primitives);
    return inner->DrawIndexedPrimitive(type, minIndex, vertexCount, startIndex, primitives);
  }
  DevResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                          PlatformPixelFormat format, DevPool pool, PlatformTexture** out) override {
    return inner->CreateTexture(width, height, levels, usage, format, pool, out);
  }
  DevResult UpdateTexture(PlatformTexture* source, PlatformTexture* destination) override {
    return inner->UpdateTexture(source, destination);
  }
  DevResult CreateImageSurface(uint32_t width, uint32_t height, PlatformPixelFormat format,
                               PlatformSurface** out) override {
    return inner->CreateImageSurface(width, height, format, out);
  }
  DevResult CreateDepthStencilSurface(uint32_t width, uint32_t height, PlatformPixelFormat format,
                                      PlatformSurface** out) override {
    return inner->CreateDepthStencilSurface(width, height, format, out);
  }
  DevResult CreateRenderTarget(uint32_t width, uint32_t height, PlatformPixelFormat format, bool lockable,
                               PlatformSurface** out) override {
    return inner->CreateRenderTarget(width, height, format, lockable, out);
  }
  DevResult GetBackBuffer(PlatformSurface** out) override { return inner->GetBackBuffer(out); }
  DevResult GetRenderTarget(PlatformSurface** out) override { return inner->GetRenderTarget(out); }
  DevResult SetRenderTarget(PlatformSurface* colour, PlatformSurface* depth) override {
    return inner->SetRenderTarget(colour, depth);
  }
  DevResult CopyRects(PlatformSurface* source, const DevRect* sourceRect, PlatformSurface* destination,
                      const DevPoint* destinationPoint) override {
    return inner->CopyRects(source, sourceRect, destination, destinationPoint);
  }

 private:
  void Count(DevPrimitive type, uint32_t primitives) {
    counted.draws += 1;
    counted.vertices += PlatformPrimitiveVertexCount(type, primitives);
  }
};

// Lives as long as the process and serves each window run in turn.
CountingDevice g_countingDevice;

// Once the engine has made its device, the counting layer goes in front of it; the engine's
// shutdown releases the device through it.
void CountDrawsOfTheWindowDevice() {
  // A reference to the engine's own pointer, so the assignment at the end swaps the device for
  // everyone who draws through Graphics().
  PlatformDevice*& device = Graphics().device;
  // The last test matters from the second frame on: wrapping the layer in itself would make each
  // call forward to itself without end. A device made anew by a later run differs from the layer
  // and is wrapped again, with its count starting at zero.
  if (PlatformIsHeadless() || !device || device == &g_countingDevice) return;
  g_countingDevice.inner = device;
  g_countingDevice.counted = DrawCount{};
  device = &g_countingDevice;
}

// Wrapping comes before the callback, so the first frame's own draws are not in the window count.
// With a limit of 3 the callback sees 0, 1 and 2, and the quit follows the third call. The limit
// is tested after the frame, so even a limit of 0 plays one frame.
void OnFrame() {
  CountDrawsOfTheWindowDevice();
  int n = g_frame++;
  if (g_onFrame) g_onFrame(n);
  if (g_frame >= g_frameLimit) QuitApplication();
}

// The engine makes the executable's folder current before the start-up step; the game reads
// its data from the placeholder data set instead.
void StartUpInDataFolder() {
  // A failed change of folder is only reported; StartUp still runs, from whatever folder is
  // current.
  if (chdir(DataFolder().c_str()) != 0) fprintf(stderr, "bench: cannot enter %s\n", DataFolder().c_str());
  StartUp();
}

// Takes MainLoop's place in RunInEngine: the run is over as soon as the body returns, with no
// frames played.
void RunBody() {
  if (g_body) g_body();
}

// The records the program starts with, and the layer's state, as a fresh process has them.
void Prepare(PlatformBackend backend) {
  // The backend is chosen first, so that the resets below act on the one this run will use.
  PlatformSelectBackend(backend);
  ResetApplicationStateForTest();
  if (backend == PlatformBackend::Headless) {
    PlatformRecordingResetFixture();
    PlatformHeadlessMessageBoxes().clear();
    PlatformHeadlessDialogLog().clear();
    PlatformHeadlessDialogScript({});
    PlatformHeadlessSetLockHeldElsewhere(false);
    PlatformHeadlessFailWindowCreation(false);
    PlatformHeadlessClearKeys();
    // Each headless run starts at the same clock reading, whatever time an earlier run had
    // reached.
    PlatformHeadlessSetMilliseconds(1000);
  }
  gMenuSelection = MenuSelection{};
  gSceneState = SceneState{};
  gPause = PauseState{};
  gFade = FadeState{};
  gInitialState.entryMode = 0;
  // A run quit during a talk or a voice event leaves its font pointing at an object the engine's
  // shutdown released; each run starts without either.
  g_talk = TalkState{};
  g_voiceEvent = VoiceEventState{};
}

// The hooks go first, so that no later run calls into this one. The switch back to the real
// backend comes last, because the clean-up before it, and the headless test itself, must still see
// the backend the run used.
void Finish() {
  SetMainLoopFrameHookForTest(nullptr);
  SetGameEntryForTest(nullptr, nullptr);
  PlatformWindowDestroy();
  PlatformReleaseInstanceLock();
  ResetApplicationStateForTest();
  if (PlatformIsHeadless()) PlatformHeadlessClearKeys();
  PlatformSelectBackend(PlatformBackend::Real);
}

}  // namespace

// Made on first use and handed out by reference, which is how main fills it in.
std::string& DataFolder() {
  static std::string folder;
  return folder;
}
std::string& ScratchFolder() {
  static std::string folder;
  return folder;
}

// The counter and limit must be in place before RunApplication, as OnFrame reads them from the
// first frame on.
int RunProgram(PlatformBackend backend, const std::function<void(int)>& onFrame, int maxFrames) {
  Prepare(backend);
  g_onFrame = onFrame;
  g_frame = 0;
  g_frameLimit = maxFrames;
  SetMainLoopFrameHookForTest(OnFrame);
  SetGameEntryForTest(StartUpInDataFolder, MainLoop);
  int rc = RunApplication(1);
  g_onFrame = nullptr;
  Finish();
  return rc;
}

int RunInEngine(PlatformBackend backend, const std::function<void()>& body) {
  Prepare(backend);
  g_body = body;
  SetGameEntryForTest(StartUpInDataFolder, RunBody);
  int rc = RunApplication(1);
  g_body = nullptr;
  Finish();
  return rc;
}

// SetupPlay is given 1 for live play and 0 for playback. The current scene is noted as previous
// before it is overwritten, and needsInit makes InGame false until the new scene's Init has run.
void StartStageNext(u32 stage, u32 replayKind, u32 difficulty) {
  gMenuSelection.mode = 0;
  gMenuSelection.difficulty = difficulty;
  gMenuSelection.startStage = stage;
  gMenuSelection.replayKind = replayKind;
  gMenuSelection.introRun = 0;
  SetupPlay(replayKind == 0 ? 1 : 0);
  gSceneState.previous = gSceneState.current;
  gSceneState.current = SCENE_GAME;
  gSceneState.needsInit = 1;
}

void HoldWord(InputMask word) {
  const KeyBordOption& k = gKeyBordOption;
  // The keyboard map's key of each InputMask bit (bit 0 up ... bit 10 pause).
  const u32 keys[11] = {k.up, k.down, k.left, k.right, k.wMain, k.wSub, k.wSp, k.dash, k.hyper, k.lock, k.pause};
  // Every one of the 11 keys is written, so keys held by the previous word are let go. The word
  // 0x11 has bits 0 and 4 set: it presses up and wMain and releases the other nine.
  for (int bit = 0; bit < 11; ++bit) PlatformHeadlessSetKey(keys[bit], (word >> bit) & 1);
}

bool InGame() { return gSceneState.current == SCENE_GAME && !gSceneState.needsInit; }

void ForgetRecordedCalls() {
  // clear() keeps the log's room, so the next frame records without growing it again.
  if (PlatformIsHeadless()) PlatformRecordingCalls().clear();
  // Cleared on both backends, so a count left by a window run cannot carry over.
  g_countingDevice.counted = DrawCount{};
}

size_t RecordedCallCount() { return PlatformIsHeadless() ? PlatformRecordingCalls().size() : 0; }

// On the window backend this is a running total and costs nothing to read. Headless it walks the
// whole call log each time, so the cost grows with the calls made since the last
// ForgetRecordedCalls.
DrawCount RecordedDraws() {
  if (!PlatformIsHeadless()) return g_countingDevice.counted;
  DrawCount n;
  for (const RecordedCall& c : PlatformRecordingCalls()) {
    if (c.call != RecCall::Draw && c.call != RecCall::DrawPrimitive && c.call != RecCall::DrawIndexedPrimitive)
      continue;
    // The recorded primitive type and count; the vertex bytes themselves are not read.
    n.draws += 1;
    n.vertices += PlatformPrimitiveVertexCount((DevPrimitive)c.a, c.b);
  }
  return n;
}

namespace {

// Full copies of the records, together with the counters that number new ones. A pool added to
// play needs its field here and its line in SavePools, RestorePools and EmptyPools, or its records
// leak from one iteration into the next.
struct SavedPools {
  std::vector<EnemyRecord> enemies;
  std::vector<PlayerRecord> players;
  std::vector<BeamRecord> beams;
  std::vector<LaserRecord> lasers;
  std::vector<MissileRecord> missiles;
  std::vector<WhipRecord> whips;
  std::vector<FlashRecord> flashes;
  std::vector<EffectRecord> effects;
  std::vector<SparkRecord> sparks;
  std::vector<SmokeRecord> smoke;
  std::vector<ParticleRecord> particles;
  std::vector<MessageRecord> messages;
  std::vector<AfterImage> afterImages;
  std::vector<TargetRecord> targets;
  std::vector<LockMarker> lockMarkers;
  u32 targetSerial = 0, lockSerial = 0;
  u32 beamSerial = 0, missileSerial = 0;
  i32 emission80 = 0, emission81 = 0, flashSerial = 0;
  u32 random = 0;
};
SavedPools g_saved;

}  // namespace

void SavePools() {
  SavedPools& s = g_saved;
  s.enemies = EnemyTable;
  s.players = PlayerList;
  s.beams = BeamList;
  s.lasers = LaserList;
  s.missiles = MissileList;
  s.whips = WhipList;
  s.flashes = FlashList;
  s.effects = EffectList;
  s.sparks = SparkList;
  s.smoke = SmokeList;
  s.particles = ParticleList;
  s.messages = MessageList;
  s.afterImages = AfterImageList;
  s.targets = gPlayState.TargetTable;
  s.lockMarkers = gPlayState.LockMarkerList;
  s.targetSerial = gPlayState.targetSerial;
  s.lockSerial = gPlayState.lockSerial;
  s.beamSerial = BeamSerialCounter;
  s.missileSerial = MissileSerialCounter;
  s.emission80 = MissileEmissionCounter80;
  s.emission81 = MissileEmissionCounter81;
  s.flashSerial = FlashSerialCounter;
  // The random state belongs to the moment as much as the records do: without it each iteration
  // would draw other numbers and do different work.
  s.random = CrtRandState();
}

// The saved copy is read and left whole, so one SavePools serves any number of iterations. With
// nothing saved, this empties the pools and sets the serials to 0, not to the starting values
// EmptyPools uses.
void RestorePools() {
  const SavedPools& s = g_saved;
  EnemyTable = s.enemies;
  PlayerList = s.players;
  BeamList = s.beams;
  LaserList = s.lasers;
  MissileList = s.missiles;
  WhipList = s.whips;
  FlashList = s.flashes;
  EffectList = s.effects;
  SparkList = s.sparks;
  SmokeList = s.smoke;
  ParticleList = s.particles;
  MessageList = s.messages;
  AfterImageList = s.afterImages;
  gPlayState.TargetTable = s.targets;
  gPlayState.LockMarkerList = s.lockMarkers;
  gPlayState.targetSerial = s.targetSerial;
  gPlayState.lockSerial = s.lockSerial;
  BeamSerialCounter = s.beamSerial;
  MissileSerialCounter = s.missileSerial;
  MissileEmissionCounter80 = s.emission80;
  MissileEmissionCounter81 = s.emission81;
  FlashSerialCounter = s.flashSerial;
  CrtSrand(s.random);
}

// Assigning a fresh object gives the vectors' memory back; clearing them one by one would keep
// their room and show up in later memory figures.
void ForgetSavedPools() { g_saved = SavedPools{}; }

void EmptyPools() {
  EnemyTable.clear();
  PlayerList.clear();
  BeamList.clear();
  LaserList.clear();
  MissileList.clear();
  WhipList.clear();
  FlashClear();
  EffectList.clear();
  SparkList.clear();
  SmokeList.clear();
  ParticleList.clear();
  MessageList.clear();
  AfterImageList.clear();
  gPlayState.TargetTable.clear();
  gPlayState.LockMarkerList.clear();
  // Target, lock and flash serials start at 100, beam and missile serials at 0. The random
  // generator is left as it is.
  gPlayState.targetSerial = 100;
  gPlayState.lockSerial = 100;
  BeamSerialCounter = 0;
  MissileSerialCounter = 0;
  MissileEmissionCounter80 = 0;
  MissileEmissionCounter81 = 0;
  LaserPlayerCountersReset();
  FlashSerialCounter = 100;
}

void ResetPeakResident(bool handBackHeap) {
  if (handBackHeap) {
    // The kept surfaces are released before the trim, because malloc_trim can only return memory
    // that is already free.
    PlatformReleaseKeptSurfaceMemory();
    malloc_trim(0);
  }
  // "5" resets the peak resident size the kernel keeps for the process.
  if (FILE* f = fopen("/proc/self/clear_refs", "w")) {
    fputs("5", f);
    // The text sits in the stream's buffer until here; closing the file is what writes it to the
    // kernel. If the file cannot be opened the peak is not reset, and later figures still include
    // earlier cases.
    fclose(f);
  }
}

double PeakResidentMiB() {
  if (FILE* f = fopen("/proc/self/status", "r")) {
    char line[256];
    long kib = -1;
    while (fgets(line, sizeof line, f))
      if (strncmp(line, "VmHWM:", 6) == 0) kib = strtol(line + 6, nullptr, 10);
    fclose(f);
    if (kib >= 0) return (double)kib / 1024.0;
  }
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in KiB too, so the same division applies.
  return (double)usage.ru_maxrss / 1024.0;
}

bool RunApart(const std::function<void()>& body, void* result, size_t size) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  // Text still buffered at the fork would exist in both processes and could be printed twice.
  fflush(stdout);
  fflush(stderr);
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (child == 0) {
    close(fds[0]);
    // The body fills the child's own copy of the memory at result. The parent's copy stays
    // untouched, so the bytes have to travel through the pipe.
    body();
    const char* at = (const char*)result;
    size_t left = size;
    while (left > 0) {
      // A write may take only part of what is left, so the loop goes on from where it stopped.
      const ssize_t n = write(fds[1], at, left);
      if (n <= 0) _exit(1);
      at += n;
      left -= (size_t)n;
    }
    // No exit handlers: the parent's benchmark state and temporary folder are the parent's.
    _exit(0);
  }
  // The parent must close its writing end: while it stays open, read would never report the end of
  // the data, and a child that died early would leave the parent waiting forever.
  close(fds[1]);
  char* at = (char*)result;
  size_t got = 0;
  // Reading comes before waitpid. A result larger than the pipe holds would otherwise block the
  // child in write while the parent waited for it to end.
  while (got < size) {
    const ssize_t n = read(fds[0], at + got, size - got);
    if (n <= 0) break;
    got += (size_t)n;
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Both the full size and a clean exit are required. On false the memory at result may be partly
  // overwritten and must not be used.
  return got == size && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Only the difference between two calls means anything, as the clock's starting point is
// arbitrary. 12 seconds and 500000000 nanoseconds give 12.5.
double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

}  // namespace bench
