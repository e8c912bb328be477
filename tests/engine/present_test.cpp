// Presentation, the restore after a lost device, the back-buffer lock, screenshots and the
// video-memory tally on the recording device.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "device_test_util.h"

namespace {

// Shared by all the walkers below in call order. It outlives a single test, so SetUp clears it.
std::vector<std::string> g_walks;
// Makes a pair of walkers that only log their call, for example "lost Models" and "reset Models".
// The logged text comes from the macro argument, so it has to match the strings in kWalkOrder.
#define WALKER(name)                                   \
  void Lost##name() { g_walks.push_back("lost " #name); } \
  void Reset##name() { g_walks.push_back("reset " #name); }
WALKER(Surfaces)
WALKER(Textures)
WALKER(Sprites)
WALKER(ListSprites)
WALKER(Primitives)
WALKER(Primitive3Ds)
WALKER(Perticles)
WALKER(Models)
WALKER(Scenes)
void ReapplyCameraForTest() { g_walks.push_back("reset Camera"); }

class Presenting : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    g_walks.clear();
    // Registered out of order on purpose: the walk order is the slots', not the registration's.
    RegisterDeviceLossWalker(LOSS_CAMERA, nullptr, ReapplyCameraForTest);
    RegisterDeviceLossWalker(LOSS_SCENES, LostScenes, ResetScenes);
    RegisterDeviceLossWalker(LOSS_MODELS, LostModels, ResetModels);
    RegisterDeviceLossWalker(LOSS_TEXTURES, LostTextures, ResetTextures);
    RegisterDeviceLossWalker(LOSS_SURFACES, LostSurfaces, ResetSurfaces);
    RegisterDeviceLossWalker(LOSS_SPRITES, LostSprites, ResetSprites);
    RegisterDeviceLossWalker(LOSS_LIST_SPRITES, LostListSprites, ResetListSprites);
    RegisterDeviceLossWalker(LOSS_PRIMITIVES, LostPrimitives, ResetPrimitives);
    RegisterDeviceLossWalker(LOSS_PRIMITIVE3DS, LostPrimitive3Ds, ResetPrimitive3Ds);
    RegisterDeviceLossWalker(LOSS_PERTICLES, LostPerticles, ResetPerticles);
    Start();
  }
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's files.
  std::string TempPath(const char* name) {
    return std::string(testing::TempDir()) + name + std::to_string(getpid()) + ".bmp";
  }
};

// Nine losses, then nine resets in the same order, then the camera. The camera was registered with
// a null loss walker, so it appears only among the resets. ResetsThatKeepFailing relies on the
// first nine entries being the losses.
const std::vector<std::string> kWalkOrder = {
    "lost Surfaces",  "lost Textures",    "lost Sprites",     "lost ListSprites", "lost Primitives",
    "lost Primitive3Ds", "lost Perticles", "lost Models",     "lost Scenes",      "reset Surfaces",
    "reset Textures", "reset Sprites",    "reset ListSprites", "reset Primitives", "reset Primitive3Ds",
    "reset Perticles", "reset Models",    "reset Scenes",     "reset Camera"};

Surface* g_selected = nullptr;
// Stands in for the depth selector and notes which surface it was handed, so a test can tell
// whether a restore selected one.
u32 SelectDepth(Surface* s) {
  g_selected = s;
  return 1;
}

TEST_F(Presenting, ALostPresentWalksTheListsInOrderAndReplaysTheStates) {
  SetRenderState(DRS_ALPHAREF, 7);
  SetRenderState(DRS_ZENABLE, 1);
  SetTextureStageState(2, DTSS_COLOROP, DTOP_ADD);
  alignas(4) static char depth[4];
  SetDepthSurfaceSelector(SelectDepth);
  // The static array is used only for its address, as a surface identity; SelectDepth stores the
  // pointer without reading through it.
  SetCurrentDepthSurface(reinterpret_cast<Surface*>(depth));
  PlatformRecordingFixture().loseOnPresent = 1;
  // Cleared after the set-up, so that the recording begins with the Present that fails.
  PlatformRecordingCalls().clear();
  u32 frames = GetFrameStatistics().framesThisSecond;
  Present();
  EXPECT_EQ(g_walks, kWalkOrder);
  // A frame counts even when its present loses the device.
  EXPECT_EQ(GetFrameStatistics().framesThisSecond, frames + 1);
  EXPECT_EQ(g_selected, reinterpret_cast<Surface*>(depth));

  // Present, the loss check, Reset, then the replay: render states in state order, then the
  // stage states by type with the four stages each; the caches themselves are unchanged.
  const auto& calls = PlatformRecordingCalls();
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[0].call, RecCall::Present);
  EXPECT_EQ(calls[1].call, RecCall::TestCooperativeLevel);
  EXPECT_EQ(calls[2].call, RecCall::Reset);
  EXPECT_EQ(calls[3].call, RecCall::DiscardManaged);
  std::vector<u32> replayed;
  for (const auto& c : Calls(RecCall::SetRenderState)) replayed.push_back(c.a);
  EXPECT_TRUE(std::is_sorted(replayed.begin(), replayed.end()));
  const RenderStateCache& cache = GetRenderStateCache();
  u32 known = 0;
  // Counts the cached states that hold a value. The replay must send exactly these, as an empty
  // slot has nothing to restore.
  for (u32 s = 0; s < 256; ++s) known += cache.renderStates[s] != RENDER_STATE_EMPTY;
  EXPECT_EQ(replayed.size(), known);
  for (const auto& c : Calls(RecCall::SetRenderState)) EXPECT_EQ(cache.renderStates[c.a], c.b);
  EXPECT_EQ(cache.renderStates[DRS_ALPHAREF], 7u);
  auto tss = Calls(RecCall::SetTextureStageState);
  // Eleven stage-state types times four stages. Entries are grouped by type, so the first four
  // belong to one type and index 2 is its stage 2, the one set to DTOP_ADD above.
  ASSERT_EQ(tss.size(), 44u);
  EXPECT_EQ(tss[0].b, (u32)DTSS_COLOROP);  // the lowest type first, stages 0 to 3
  EXPECT_EQ(tss[0].a, 0u);
  EXPECT_EQ(tss[2].a, 2u);
  EXPECT_EQ(tss[2].c, (u32)DTOP_ADD);
  // Unlike the state values, the cached texture pointers are not kept over the restore.
  for (Texture* t : cache.textures) EXPECT_EQ(t, nullptr);

  // A depth surface that goes away is not selected again by the next restore.
  g_selected = nullptr;
  ForgetDepthSurface(reinterpret_cast<Surface*>(depth));
  EXPECT_EQ(GetCurrentDepthSurface(), nullptr);
  // The argument 1 forces the restore although the device is not lost. g_selected was cleared
  // first, so a call to the selector would show.
  RestoreDevice(1);
  EXPECT_EQ(g_selected, nullptr);

  // The walk may run again (a second loss, or a forced restore) without harm.
  g_walks.clear();
  RestoreDevice(1);
  RestoreDevice(1);
  EXPECT_EQ(g_walks.size(), 2 * kWalkOrder.size());
  // A device that is fine is left alone.
  g_walks.clear();
  RestoreDevice(0);
  EXPECT_TRUE(g_walks.empty());
}

TEST_F(Presenting, ResetsThatKeepFailing) {
  // Three failures and then a reset: restored after 300 ms of waiting.
  PlatformRecordingFixture().loseOnPresent = 1;
  // Each failed attempt is followed by a 100 ms wait: three failures make 300 ms, and the fourth
  // Reset succeeds.
  PlatformRecordingFixture().resetFailures = 3;
  // The slept total keeps growing, so the test compares differences from this starting value.
  u32 slept = PlatformHeadlessTotalSlept();
  Present();
  EXPECT_EQ(PlatformHeadlessTotalSlept() - slept, 300u);
  EXPECT_EQ(Calls(RecCall::Reset).size(), 4u);
  EXPECT_EQ(g_walks, kWalkOrder);

  // Ten failures: the program is told to quit, the objects stay lost.
  g_walks.clear();
  PlatformRecordingCalls().clear();
  // Emptied so that the comparison below sees only what the failed restore writes.
  log_.clear();
  PlatformRecordingFixture().loseOnPresent = 1;
  PlatformRecordingFixture().resetFailures = 10;
  Present();
  // The attempts stop at ten, so ten failures use them up and no further Reset is made.
  EXPECT_EQ(Calls(RecCall::Reset).size(), 10u);
  EXPECT_EQ(log_, "--------------------------------------------------\n"
                  "         デバイスの復旧が出来ませんでした         \n"
                  "--------------------------------------------------\n");
  // Only the loss half of the order has run. The reset walkers need a working device and are not
  // called after the restore is given up.
  EXPECT_EQ(g_walks, std::vector<std::string>(kWalkOrder.begin(), kWalkOrder.begin() + 9));
}

TEST_F(Presenting, PresentRectPassesBothRectangles) {
  RECT wide = {80, 0, 560, 480}, source = {0, 0, 640, 480};
  // The destination comes first in this call and the source second. The device receives them the
  // other way round, so the recorded rect1 is the source and rect2 the destination.
  PresentRect(&wide, &source);
  Present();
  auto p = Calls(RecCall::Present);
  ASSERT_EQ(p.size(), 2u);
  ASSERT_TRUE(p[0].hasRect1 && p[0].hasRect2);
  EXPECT_EQ(p[0].rect2.left, 80);
  EXPECT_EQ(p[0].rect2.right, 560);
  EXPECT_EQ(p[0].rect1.right, 640);
  // A plain Present passes no rectangles at all.
  EXPECT_FALSE(p[1].hasRect1 || p[1].hasRect2);
}

TEST_F(Presenting, SceneMarkClearsAndTally) {
  EXPECT_EQ(BeginScene(), 1u);
  // The question also stores the mark: the first call answers 0 and remembers it, the same mark
  // then answers 1, and a different mark answers 0 and replaces it.
  EXPECT_EQ(IsShaderMarkCurrent(0x10010201), 0u);
  EXPECT_EQ(IsShaderMarkCurrent(0x10010201), 1u);
  EXPECT_EQ(IsShaderMarkCurrent(0x10010101), 0u);
  EXPECT_EQ(BeginScene(), 0u);  // already in a scene: the device refuses
  EndScene();
  EXPECT_EQ(BeginScene(), 1u);
  // This mark was the last one stored, so the 0 shows that a new scene forgets it.
  EXPECT_EQ(IsShaderMarkCurrent(0x10010101), 0u);
  EndScene();
  ClearZBuffer(1.0f);
  auto clears = Calls(RecCall::Clear);
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].a, (u32)DCLEAR_ZBUFFER);
  // The depth is recorded as the bits of the float; 0x3F800000 is 1.0f.
  EXPECT_EQ(clears[0].c, 0x3F800000u);
  i32 used = GetVideoMemoryUsed(), peak = GetVideoMemoryPeak();
  AddVideoMemory(-1000);
  EXPECT_EQ(GetVideoMemoryUsed(), used - 1000);
  EXPECT_EQ(GetVideoMemoryPeak(), peak);
  AddVideoMemory(5000);
  // Usage went down by 1000 and up by 5000, a net 4000 above the start, which is the new peak. The
  // earlier decrease left the peak where it was.
  EXPECT_EQ(GetVideoMemoryPeak(), used + 4000);
  EXPECT_EQ(GetFreeVideoMemoryMB(), 64u);
}

TEST_F(Presenting, LockingTwiceKeepsTheFirstLock) {
  void* bits = nullptr;
  i32 pitch = 0;
  ASSERT_EQ(LockBackBuffer(&bits, &pitch), 1u);
  EXPECT_EQ(pitch, 640 * 4);
  void* again = reinterpret_cast<void*>(0x1234);
  i32 pitch2 = -1;
  // A second lock reports success but writes neither output. The odd starting values of again and
  // pitch2 prove it, so a caller must keep the pointer and pitch from the first lock.
  EXPECT_EQ(LockBackBuffer(&again, &pitch2), 1u);
  EXPECT_EQ(again, reinterpret_cast<void*>(0x1234));
  EXPECT_EQ(pitch2, -1);
  UnlockBackBuffer();
  EXPECT_EQ(Graphics().backBufferLocked, 0u);
  UnlockBackBuffer();  // not locked: nothing
}

// A file that cannot be opened comes back as an empty vector, which the size checks then catch.
std::vector<u8> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(f), {});
}
u32 U32At(const std::vector<u8>& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (u32)b[at + 3] << 24; }

TEST_F(Presenting, ScreenshotOfA32BitBackBuffer) {
  // Fills the whole target with one colour, then two opposite corners get their own values, so a
  // flipped or shifted picture would be noticed.
  ClearTarget(0xFF102030);
  void* bits = nullptr;
  i32 pitch = 0;
  ASSERT_EQ(LockBackBuffer(&bits, &pitch), 1u);
  ((u32*)bits)[0] = 0x00AABBCC;                                // top-left
  ((u32*)((u8*)bits + 479 * pitch))[639] = 0x00010203;          // bottom-right
  UnlockBackBuffer();
  std::string path = TempPath("shot32");
  SaveScreenshot(path.c_str());
  std::vector<u8> b = ReadFile(path);
  // A row is 640 x 3 = 1920 bytes, already a multiple of 4, so there is no padding: 480 x 1920 +
  // 54 = 921654.
  ASSERT_EQ(b.size(), 921654u);
  const u8 head[] = {'B', 'M'};
  EXPECT_EQ(memcmp(b.data(), head, 2), 0);
  EXPECT_EQ(U32At(b, 2), 921654u);
  EXPECT_EQ(U32At(b, 10), 54u);
  EXPECT_EQ(U32At(b, 14), 40u);
  EXPECT_EQ(U32At(b, 18), 640u);
  EXPECT_EQ(U32At(b, 22), 480u);
  EXPECT_EQ(b[26] | b[27] << 8, 1);
  EXPECT_EQ(b[28] | b[29] << 8, 24);
  for (size_t i = 30; i < 54; ++i) EXPECT_EQ(b[i], 0) << i;
  // The first stored row is the bottom screen row.
  EXPECT_EQ(b[54], 0x30);
  // Pixels are stored blue, green, red, so 0xFF102030 gives 0x30, 0x20, 0x10 and the alpha is
  // dropped.
  EXPECT_EQ(b[55], 0x20);
  EXPECT_EQ(b[56], 0x10);
  EXPECT_EQ(b[54 + 639 * 3], 0x03);
  EXPECT_EQ(b[54 + 639 * 3 + 2], 0x01);
  // The top screen row is the last one stored, after 479 rows of 1920 bytes.
  size_t top = 54 + 479 * 1920;
  EXPECT_EQ(b[top], 0xCC);
  EXPECT_EQ(b[top + 1], 0xBB);
  EXPECT_EQ(b[top + 2], 0xAA);
  // SaveScreenshot takes the back-buffer lock itself and must have returned it.
  EXPECT_EQ(Graphics().backBufferLocked, 0u);
  remove(path.c_str());
}

TEST_F(Presenting, ScreenshotOf16BitAndUnknownBackBuffers) {
  struct Case {
    PlatformPixelFormat desktop;
    u16 pixel;
    // The file size depends on the format: for A4R4G4B4 only the 54 bytes of headers are written,
    // with no pixel rows.
    size_t size;
    u8 b, g, r;
  } cases[] = {
      {PlatformPixelFormat::R5G6B5, 0xFFFF, 921654, 255, 255, 255},
      {PlatformPixelFormat::R5G6B5, 0x0821, 921654, 8, 4, 8},
      {PlatformPixelFormat::X1R5G5B5, 0x7C00, 921654, 0, 0, 255},
      {PlatformPixelFormat::A4R4G4B4, 0xFFFF, 54, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The desktop format has to be in place when the device is created, so each case tears the
    // graphics down, sets the format and initializes again.
    DestroyGraphics();
    ResetGraphicsStateForTest();
    PlatformRecordingFixture().displayMode.format = c.desktop;
    ASSERT_EQ(InitializeGraphics(), 1u);
    void* bits = nullptr;
    i32 pitch = 0;
    ASSERT_EQ(LockBackBuffer(&bits, &pitch), 1u);
    EXPECT_EQ(pitch, 1280);
    ((u16*)((u8*)bits + 479 * pitch))[0] = c.pixel;
    // The pixel was written at the left end of the bottom row, which makes it the first pixel in
    // the file, at offset 54.
    UnlockBackBuffer();
    std::string path = TempPath("shot16");
    SaveScreenshot(path.c_str());
    std::vector<u8> b = ReadFile(path);
    ASSERT_EQ(b.size(), c.size);
    // A file with headers only has no byte at offset 54 to read.
    if (c.size > 54) {
      EXPECT_EQ(b[54], c.b);
      EXPECT_EQ(b[55], c.g);
      EXPECT_EQ(b[56], c.r);
    }
    remove(path.c_str());
  }
  // A path that cannot be opened writes nothing and gives the lock back.
  SaveScreenshot("/nonexistent-folder/x/shot.bmp");
  EXPECT_EQ(Graphics().backBufferLocked, 0u);
}

}  // namespace
