// Surfaces on the recording device: pack pictures, depth buffers and render targets, their logs,
// locks, copies and what a device reset brings back.
#include "texture_device_util.h"

namespace {

using PF = PlatformPixelFormat;

// Adds nothing to its base, so each test has to call Start() itself before it makes a surface.
class SurfaceTest : public TextureDevice {};

TEST_F(SurfaceTest, AMissingEntryLogsTheReaderMessageAndStaysInvalid) {
  Start();
  std::string pack = Pack("map", 4, 4, [](u32, u32) { return 0xFFFFFFFFu; });
  // The pack holds only "map", so the lookup of "nothing" fails. A surface object comes back all
  // the same, and the caller must still release it.
  Surface* s = CreateSurfaceFromPack(pack.c_str(), "nothing", FORMAT_WIDEUSE, nullptr);
  EXPECT_EQ(log_, "○ CreateSurface / ID [" + Id(s) + "] / \"nothing\" (\"" + pack + "\") / Error Can't Load LAG File\n");
  EXPECT_EQ(s->IsValid(), 0u);
  // Starts null so that the check after the refused Lock shows the caller has been handed no
  // pointer.
  void* bits = nullptr;
  i32 pitch = 0;
  EXPECT_EQ(s->Lock(&bits, &pitch), 0u) << "an invalid surface cannot be locked";
  EXPECT_EQ(bits, nullptr);
  // Emptied first, so an empty list afterwards proves that neither copy reached the device.
  PlatformRecordingCalls().clear();
  s->CopyToRenderTarget(0, 0, 0, 0, 4, 4);
  s->CopyFromBackBuffer(0, 0, 0, 0, 4, 4);
  EXPECT_TRUE(PlatformRecordingCalls().empty());
  s->Release();

  // A kind outside the table gives no format, and the surface cannot be made.
  log_.clear();
  // Here the entry exists and is read, which is why the log gives its size (4 x 4) before the
  // error; only the making of the surface fails.
  Surface* odd = CreateSurfaceFromPack(pack.c_str(), "map", 7, nullptr);
  EXPECT_EQ(log_, "○ CreateSurface / ID [" + Id(odd) + "] / \"map\" (\"" + pack + "\") / (4 x 4) / Error Can't CreateSurface\n");
  EXPECT_EQ(odd->IsValid(), 0u);
  odd->Release();
}

TEST_F(SurfaceTest, AWideUseHeightMapKeepsThePackPixels) {
  Start();
  // Each channel depends on the position in its own way, so swapped axes or a shifted row would
  // show: (1, 4) gives 0xFF030805, (4, 1) gives 0xFF0C0205. With x and y up to 64 the channels
  // reach at most 192, 128 and 128, so none spills into the next.
  auto height = [](u32 x, u32 y) { return 0xFF000000u | (x * 3) << 16 | (y * 2) << 8 | ((x + y) & 0xFF); };
  // An odd size that is no power of two: the log must give 65 x 65 both for the picture and for
  // the surface, with no rounding up.
  std::string pack = Pack("height", 65, 65, height);
  i32 before = GetVideoMemoryUsed();
  Surface* s = CreateSurfaceFromPack(pack.c_str(), "height", FORMAT_WIDEUSE, nullptr);
  ASSERT_EQ(s->IsValid(), 1u) << log_;
  EXPECT_EQ(log_, "○ CreateSurface / ID [" + Id(s) + "] / \"height\" (\"" + pack + "\") / (65 x 65) / [65x65] / [A8R8G8B8] / " +
                      std::to_string(sizeof(Surface)) + " ByteUse / Complete!\n");
  EXPECT_EQ(GetVideoMemoryUsed(), before) << "a system-memory surface is not counted";
  EXPECT_EQ(s->GetWidth(), 65);
  EXPECT_EQ(s->GetHeight(), 65);
  EXPECT_EQ(s->GetFormat(), (u32)PF::A8R8G8B8);
  void* bits = nullptr;
  i32 pitch = 0;
  ASSERT_EQ(s->Lock(&bits, &pitch), 1u);
  // Rows are stepped by the pitch in bytes, not by 65 pixels, because a locked surface may pad its
  // rows.
  for (u32 y = 0; y < 65; ++y)
    for (u32 x = 0; x < 65; ++x)
      ASSERT_EQ(((const u32*)((const u8*)bits + y * pitch))[x], height(x, y)) << x << "," << y;
  s->Unlock();
  log_.clear();
  s->Release();
  // The release line carries the video memory tally although the creation line of this uncounted
  // surface had none.
  EXPECT_EQ(log_, "● ReleaseSurface / ID [" + Id(s) + "] / [VRAM " + Vram() + "MB]\n");
}

TEST_F(SurfaceTest, PackKindsPickTheDeviceFormats) {
  // Default adapter: normal A1R5G5B5, alpha A4R4G4B4; the windowed display X8R8G8B8.
  Start();
  std::string pack = Pack("pic", 2, 2, [](u32, u32) { return 0xFFFFFFFFu; });
  struct Case {
    u32 kind;
    PF format;
  } cases[] = {{FORMAT_BACKBUFFER, PF::X8R8G8B8}, {FORMAT_TEXTURE, PF::A1R5G5B5},
               {FORMAT_ALPHATEXTURE, PF::A4R4G4B4}, {FORMAT_WIDEUSE, PF::A8R8G8B8}};
  for (const Case& c : cases) {
    Surface* s = CreateSurfaceFromPack(pack.c_str(), "pic", c.kind, nullptr);
    EXPECT_EQ(s->IsValid(), 1u);
    EXPECT_EQ(s->GetFormat(), (u32)c.format) << c.kind;
    void* bits = nullptr;
    i32 pitch = 0;
    ASSERT_EQ(s->Lock(&bits, &pitch), 1u);
    // One byte is enough for all four formats: opaque white sets every bit that carries colour,
    // and the first byte in memory holds the low bits of the pixel, which are blue or blue and
    // green.
    EXPECT_EQ(((const u8*)bits)[0], 0xFF) << "white reached the surface in its format";
    s->Unlock();
    s->Release();
  }
}

TEST_F(SurfaceTest, DepthBuffersAndRenderTargetsCountAndLog) {
  Start();
  i32 before = GetVideoMemoryUsed();
  Surface* depth = CreateDepthBuffer(1024, 1024, nullptr);
  EXPECT_EQ(log_, "○ CreateSurface / ID [" + Id(depth) + "] / [1024x1024] / [D16] / " + std::to_string(sizeof(Surface)) +
                      " ByteUse / Complete! [VRAM " + Vram() + "MB]\n");
  // D16 takes two bytes a pixel: 1024 x 1024 x 2 = 2,097,152.
  EXPECT_EQ(GetVideoMemoryUsed() - before, 1024 * 1024 * 2);
  Surface* target = CreateRenderTarget(640, 480, nullptr);
  // The target adds four bytes a pixel, 640 x 480 x 4 = 1,228,800, on top of the depth buffer's
  // share.
  EXPECT_EQ(GetVideoMemoryUsed() - before, 1024 * 1024 * 2 + 640 * 480 * 4);
  EXPECT_EQ(depth->isDepthBuffer, 1u);
  EXPECT_EQ(target->isRenderTarget, 1u);
  EXPECT_EQ(target->GetFormat(), (u32)PF::X8R8G8B8);
  EXPECT_EQ(target->SetAsDepthBuffer(), 0u) << "only a depth buffer";
  EXPECT_EQ(depth->SetAsRenderTarget(), 0u) << "only a render target";
  PlatformRecordingCalls().clear();
  ASSERT_EQ(target->SetAsRenderTarget(), 1u);
  ASSERT_EQ(depth->SetAsDepthBuffer(), 1u);
  // Selecting a target and selecting a depth buffer are both recorded as SetRenderTarget, so the
  // two calls above give two entries, in the order they were made.
  auto sets = Calls(RecCall::SetRenderTarget);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].object, target->surface);
  EXPECT_EQ(sets[1].object, nullptr) << "the depth buffer keeps the current target";
  EXPECT_EQ(GetCurrentDepthSurface(), depth);
  ResetRenderTarget();
  depth->Release();
  EXPECT_EQ(GetCurrentDepthSurface(), nullptr) << "a released depth buffer is no longer current";
  target->Release();
  EXPECT_EQ(GetVideoMemoryUsed(), before);
}

TEST_F(SurfaceTest, AfterAResetTheDepthBufferIsCurrentAgain) {
  Start();
  std::string pack = Pack("pic", 2, 2, [](u32, u32) { return 0xFF102030u; });
  Surface* picture = CreateSurfaceFromPack(pack.c_str(), "pic", FORMAT_WIDEUSE, nullptr);
  Surface* target = CreateRenderTarget(64, 32, nullptr);
  Surface* depth = CreateDepthBuffer(1024, 1024, nullptr);
  Texture* texture = CreateBlankTexture(8, 8, 1, nullptr);
  ASSERT_EQ(depth->SetAsDepthBuffer(), 1u);
  // Remembered to show after the reset that the picture still has the very same device surface,
  // not a new one.
  PlatformSurface* pictureSurface = picture->surface;
  SetRenderState(DRS_ZENABLE, 1);

  // Makes the next Present find the device lost, so that the single call below runs the whole loss
  // and restore.
  PlatformRecordingFixture().loseOnPresent = 1;
  PlatformRecordingCalls().clear();
  Present();
  // The walk: every surface and texture lets go before the reset and is made again after it,
  // surfaces first; the states are replayed; the depth buffer is selected last.
  std::vector<RecCall> order;
  // Repeats of the same call in a row are folded into one entry, so the list gives the order of
  // the phases, not how many calls each took. A kind that came back after another one would appear
  // twice and fail the comparison.
  for (const auto& c : PlatformRecordingCalls())
    if (c.call == RecCall::Reset || c.call == RecCall::CreateDepthStencil || c.call == RecCall::CreateRenderTarget ||
        c.call == RecCall::CreateTexture || c.call == RecCall::SetRenderState || c.call == RecCall::SetRenderTarget)
      if (order.empty() || order.back() != c.call) order.push_back(c.call);
  EXPECT_EQ(order, (std::vector<RecCall>{RecCall::Reset, RecCall::CreateDepthStencil, RecCall::CreateRenderTarget,
                                         RecCall::CreateTexture, RecCall::SetRenderState, RecCall::SetRenderTarget}));
  auto sets = Calls(RecCall::SetRenderTarget);
  ASSERT_EQ(sets.size(), 1u);
  // The recorded object is the colour target; the depth surface of the call has to be copied out
  // of its bytes.
  PlatformSurface* selectedDepth = nullptr;
  memcpy(&selectedDepth, sets[0].bytes.data(), sizeof selectedDepth);
  // Checked before the comparison, since two null pointers would also be equal.
  ASSERT_NE(depth->surface, nullptr);
  EXPECT_EQ(selectedDepth, depth->surface);
  EXPECT_EQ(GetCurrentDepthSurface(), depth);
  EXPECT_EQ(depth->GetWidth(), 1024);
  EXPECT_EQ(Calls(RecCall::CreateDepthStencil)[0].c, (u32)PF::D16);
  EXPECT_EQ(target->IsValid(), 1u);
  EXPECT_EQ(Calls(RecCall::CreateRenderTarget)[0].a, 64u);
  EXPECT_EQ(picture->surface, pictureSurface) << "an image surface keeps its surface";
  EXPECT_EQ(texture->IsValid(), 1u);
  texture->Release();
  depth->Release();
  target->Release();
  picture->Release();
}

TEST_F(SurfaceTest, CopiesClipAgainstTheDestination) {
  Start();
  // The back buffer holds its column numbers; a 16 x 2 render target takes a piece of it.
  ASSERT_NO_FATAL_FAILURE(FillBackBufferWithColumns());
  Surface* s = CreateRenderTarget(16, 2, nullptr);
  s->CopyFromBackBuffer(-10, 0, 0, 0, 20, 2);  // source columns 10 to 19 at x 0 to 9
  s->CopyFromBackBuffer(12, 0, 300, 0, 310, 2);  // cut at x 16: columns 300 to 303
  std::vector<u8> bytes = Bytes(s->surface);
  for (u32 x = 0; x < 16; ++x) {
    // Three zones: x 0 to 9 hold columns 10 to 19, x 10 and 11 were never written and stay 0, x 12
    // to 15 hold columns 300 to 303.
    u32 want = x < 10 ? 0xFF000000u | (x + 10) : x >= 12 ? 0xFF000000u | (300 + x - 12) : 0u;
    EXPECT_EQ(Pixel32(bytes, 16, x, 1), want) << x;
  }
  // Onto the render target: a rectangle at a negative point starts further into the surface.
  s->CopyToRenderTarget(-4, -1, 0, 0, 16, 2);
  PlatformSurface* back = nullptr;
  ASSERT_EQ(GetDevice()->GetBackBuffer(&back), DEV_OK);
  std::vector<u8> screen = Bytes(back);
  back->Release();
  // Screen x is surface x minus 4, so screen 0 shows surface x 4, which holds column 14.
  EXPECT_EQ(Pixel32(screen, 640, 0, 0), 0xFF000000u | 14) << "surface (4, 1)";
  EXPECT_EQ(Pixel32(screen, 640, 11, 0), 0xFF000000u | 303) << "surface (15, 1)";
  // The 16-wide surface ends at screen x 11 (15 - 4), so x 12 is the first pixel past it and keeps
  // its own column number.
  EXPECT_EQ(Pixel32(screen, 640, 12, 0), 0xFF000000u | 12) << "untouched";
  s->Release();
}

TEST_F(SurfaceTest, DestroySurfaceReleasesTheList) {
  Start();
  Surface* a = CreateRenderTarget(8, 8, nullptr);
  Surface* b = CreateDepthBuffer(8, 8, nullptr);
  // New surfaces go to the front of the list, so the later one is the head and links to the
  // earlier.
  EXPECT_EQ(g_surfaceList.GetHead(), b);
  EXPECT_EQ(b->next, a);
  log_.clear();
  // The list's release is the last one for both surfaces: the test must not touch or release a and
  // b after this.
  DestroySurface();
  // Searching from position 0 only tests the start of the log, so the release lines that follow
  // the heading are not compared.
  EXPECT_EQ(log_.rfind("\n============================================== Destroy Surface\n", 0), 0u);
  EXPECT_EQ(g_surfaceList.GetCount(), 0u);
}

}  // namespace
