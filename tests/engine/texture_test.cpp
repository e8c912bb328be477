// Textures on the recording device: creation from packs, files and blank, the sizing loop, the
// draws' vertices, fills, copies, bitmaps, the video-memory tally and the device-loss hooks.
#include <cmath>

#include "engine/primitive2d.h"
#include "platform/image_writer.h"
#include "texture_device_util.h"
#include "texture_lock_check.h"

namespace {

using PF = PlatformPixelFormat;

// Builds an opaque test pixel with the column in red, the row in green and a fixed 0x40 in blue,
// so a misplaced pixel shows where it came from: (3, 2) gives 0xFF030240. Coordinates must stay
// below 256, or they would spill into the next channel.
u32 Gradient(u32 x, u32 y) { return 0xFF000000u | x << 16 | y << 8 | 0x40; }

// Names the suite and adds nothing to the shared fixture. Tests write the texture formats, caps
// and display mode into PlatformRecordingFixture() before Start() or Restart(), so that graphics
// comes up with them.
class TextureTest : public TextureDevice {};

// Creates the same size of texture on a 32-bit-only adapter and on one that also offers 16-bit
// alpha formats, then checks the chosen format, the memory tally, the whole log line and the
// pixels, and that the release undoes the tally.
TEST_F(TextureTest, PackTextureLogsItsCreationAndHoldsThePicture) {
  struct Case {
    std::vector<PF> accepted;  // the adapter's texture formats
    PF format;
    u32 bytesPerPixel;
  } cases[] = {
      {{PF::A8R8G8B8}, PF::A8R8G8B8, 4},
      {{PF::A8R8G8B8, PF::A4R4G4B4, PF::A1R5G5B5}, PF::A4R4G4B4, 2},  // the alpha format, dithered down
  };
  // White serves the 16-bit case because full channels survive the reduction to four bits
  // unchanged, so the expected bytes don't depend on the dither. The gradient would not survive it
  // and is used at 32 bits only.
  std::string pack = Pack("pic", 64, 64, [](u32, u32) { return 0xFFFFFFFFu; });
  std::string gradient = Pack("grad", 64, 64, Gradient);
  for (const Case& c : cases) {
    PlatformRecordingFixture().textureFormats = c.accepted;
    Restart();
    // Read after the restart, so the difference below is this texture's share alone: 64 x 64 x 4 =
    // 16384 bytes, or 8192 in the 16-bit format.
    i32 before = GetVideoMemoryUsed();
    const std::string& path = c.bytesPerPixel == 4 ? gradient : pack;
    const char* entry = c.bytesPerPixel == 4 ? "GRAD" : "pic";  // the entry name is found in any case
    Texture* t = CreateTextureFromPack(path.c_str(), entry, 1, nullptr);
    ASSERT_EQ(t->IsValid(), 1u) << log_;
    EXPECT_EQ(t->GetFormat(), (u32)c.format);
    EXPECT_EQ(GetVideoMemoryUsed() - before, (i32)(64 * 64 * c.bytesPerPixel));
    // The log counts the pixels twice, for the drawable texture and its system-memory backup, and
    // adds the object itself, in whole kilobytes rounded down. The video-memory tally above counts
    // the pixels once.
    u32 kbytes = (u32)((64 * 64 * c.bytesPerPixel * 2 + sizeof(Texture)) / 1024);
    // Vram() is evaluated after the creation, so the logged figure has to include the new texture
    // already.
    EXPECT_EQ(log_, "○ CreateTexture / ID [" + Id(t) + "] / \"" + entry + "\" (\"" + path + "\") / (64 x 64) / [" +
                        GetFormatName(c.format, nullptr) + "] / [64x64] / " + std::to_string(kbytes) +
                        " KByteUse / Complete! [VRAM " + Vram() + "MB]\n");
    EXPECT_EQ(t->GetInvImageWidth(), 1.0f / 64.0f);
    std::vector<u8> bytes = Bytes(t->GetD3DTexture());
    ASSERT_EQ(bytes.size(), 64u * 64u * c.bytesPerPixel);
    if (c.bytesPerPixel == 4) {
      // A sparse grid is enough: steps of 7 rows and 5 columns still catch a shifted, swapped or
      // wrongly pitched picture, since the gradient differs at each position.
      for (u32 y = 0; y < 64; y += 7)
        for (u32 x = 0; x < 64; x += 5) ASSERT_EQ(Pixel32(bytes, 64, x, y), Gradient(x, y)) << x << "," << y;
    } else {
      for (u8 b : bytes) ASSERT_EQ(b, 0xFF) << "white in A4R4G4B4";
    }
    log_.clear();
    EXPECT_EQ(t->Release(), 0);
    // The tally must return exactly to its starting value, and the release line below must show
    // the figure after the subtraction, not before it.
    EXPECT_EQ(GetVideoMemoryUsed(), before);
    EXPECT_EQ(log_, "● ReleaseTexture / ID [" + Id(t) + "] / [VRAM " + Vram() + "MB]\n");
    log_.clear();
  }
}

// Pins the order of the device calls behind a pack texture. The picture ends up in a system-memory
// texture, and one UpdateTexture carries it from there to the drawable one.
TEST_F(TextureTest, PackCreationStepsAndTheSystemMemoryBackup) {
  PlatformRecordingFixture().textureFormats = {PF::A8R8G8B8};
  Start();
  Texture* t = CreateTextureFromPack(Pack("pic", 8, 4, Gradient).c_str(), "pic", 1, nullptr);
  ASSERT_EQ(t->IsValid(), 1u);
  // The drawable texture, the picture surface, the backup in system memory, the update.
  std::vector<std::pair<RecCall, u32>> steps;
  // The pool is kept for CreateTexture alone, as it tells the drawable texture from the backup.
  // Other calls get 0 so that their arguments don't affect the comparison.
  for (const auto& c : PlatformRecordingCalls())
    steps.push_back({c.call, c.call == RecCall::CreateTexture ? c.d : 0u});
  EXPECT_EQ(steps, (std::vector<std::pair<RecCall, u32>>{{RecCall::CreateTexture, DPOOL_DEFAULT},
                                                         {RecCall::CreateImageSurface, 0},
                                                         {RecCall::CreateTexture, DPOOL_SYSTEMMEM},
                                                         {RecCall::UpdateTexture, 0}}));
  EXPECT_EQ(t->backup->Pool(), DPOOL_SYSTEMMEM);
  // With the update done both copies hold the same bytes, which is what lets a lock read the
  // backup in place of the drawable texture.
  EXPECT_EQ(Bytes(t->backup), Bytes(t->GetD3DTexture()));
  t->Release();
}

// A packed picture goes straight into a 32-bit texture's picture surface: the texture, its log
// and the device's calls are those of the same picture stored plain, in every format; a stream
// too short for its picture fails before the device is asked for anything.
TEST_F(TextureTest, PackedPicturesLoadAsThePlainOnes) {
  const u32 w = 37, h = 23;  // rows of no round size
  std::vector<u8> bgra;
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) {
      // The picture mixes alpha values so that lost or misread alpha shows up. Where (7x + 13y) is
      // a multiple of 5 the pixel is 0x80FF2040; elsewhere it is the gradient, with alpha 0xFF
      // turned into 0x80 on odd rows. So (1, 0) is 0xFF010040 and (0, 1) is 0x80000140.
      u32 c = (x * 7 + y * 13) % 5 == 0 ? 0x80FF2040u : Gradient(x, y) ^ (y & 1 ? 0x7F000000u : 0u);
      bgra.insert(bgra.end(), {u8(c), u8(c >> 8), u8(c >> 16), u8(c >> 24)});
    }
  // The same picture as 4444 elements, packed and plain.
  std::vector<u8> nibbles;
  for (size_t i = 0; i < bgra.size(); i += 4) {
    // The 16-bit element runs blue, green, red, alpha from the top nibble down and is stored low
    // byte first. The pixel 0x80FF2040 becomes 0x42F8, stored as F8 42.
    u32 v = u32(bgra[i] >> 4) << 12 | u32(bgra[i + 1] >> 4) << 8 | u32(bgra[i + 2] >> 4) << 4 | u32(bgra[i + 3] >> 4);
    nibbles.insert(nibbles.end(), {u8(v), u8(v >> 8)});
  }
  std::vector<u8> shortStream = LzssLiterals(bgra);
  // Nine bytes are cut off the end while the pack entry keeps its full size, so unpacking runs dry
  // before the 37 x 23 x 4 = 3404 bytes of the picture are there.
  shortStream.resize(shortStream.size() - 9);
  // Types 1 and 0 hold the 32-bit and 16-bit pictures plain; 5 and 4 hold the same data as a
  // packed stream. The names differ, so each can be looked up by itself.
  const std::string path = dir_.Write("packed.dat", BuildLagPack({{"plain", w, h, 1, bgra},
                                                                   {"packed", w, h, 5, LzssLiterals(bgra)},
                                                                   {"plain4", w, h, 0, nibbles},
                                                                   {"packed4", w, h, 4, LzssLiterals(nibbles)},
                                                                   {"short", w, h, 5, shortStream}}));
  struct Made {
    std::string log;
    std::vector<RecCall> calls;
    std::vector<u8> bytes, backup;
  };
  // Loads one entry and keeps all it left behind. The log and the calls are copied before the
  // pixel reads and the release, so that neither of those can add to them. For a failed texture
  // the byte vectors stay empty, and the object is released all the same.
  auto make = [&](const char* entry) {
    PlatformRecordingCalls().clear();
    log_.clear();
    Made m;
    Texture* t = CreateTextureFromPack(path.c_str(), entry, 1, nullptr);
    m.log = log_;
    for (const auto& c : PlatformRecordingCalls()) m.calls.push_back(c.call);
    if (t->IsValid()) {
      m.bytes = Bytes(t->GetD3DTexture());
      m.backup = Bytes(t->backup);
    }
    t->Release();
    return m;
  };
  // The log without the object's ID and the entry's name, which differ.
  auto normal = [](std::string log, const std::string& entry) {
    size_t at = log.find("ID [");
    if (at != std::string::npos) log.erase(at, log.find(']', at) - at);
    // The name is searched together with its quotes, hence the + 2 in the erase. Without them
    // "packed" would also match inside the file name packed.dat.
    at = log.find("\"" + entry + "\"");
    if (at != std::string::npos) log.erase(at, entry.size() + 2);
    return log;
  };
  auto same = [&](const Made& a, const char* aName, const Made& b, const char* bName) {
    EXPECT_EQ(normal(b.log, bName), normal(a.log, aName));
    EXPECT_EQ(b.calls, a.calls);
    EXPECT_EQ(b.bytes, a.bytes);
    EXPECT_EQ(b.backup, a.backup);
  };
  for (PF format : {PF::A8R8G8B8, PF::X8R8G8B8, PF::A4R4G4B4}) {
    SCOPED_TRACE(GetFormatName(format, nullptr));
    PlatformRecordingFixture().textureFormats = {format};
    Restart();
    const Made plain = make("plain");
    // Guards the comparison that follows: two loads that both failed would have equal, empty bytes
    // and pass.
    ASSERT_FALSE(plain.bytes.empty()) << plain.log;
    same(plain, "plain", make("packed"), "packed");
    const Made plain4 = make("plain4");
    ASSERT_FALSE(plain4.bytes.empty()) << plain4.log;
    same(plain4, "plain4", make("packed4"), "packed4");
    const Made broken = make("short");
    EXPECT_TRUE(broken.bytes.empty());
    // An empty call list shows that the stream is unpacked, or at least found too short, before a
    // texture or surface is created, so a broken entry leaves nothing on the device to clean up.
    EXPECT_TRUE(broken.calls.empty());
    EXPECT_NE(broken.log.find("\"short\" (\"" + path + "\") / エラー : Can't Load LAG File\n"), std::string::npos)
        << broken.log;
  }
}

// Checks how a requested size is adapted to the device's caps. With power-of-two sizes 640 x 480
// grows to 1024 x 512; a square-only device takes the larger side for both, 1024 x 1024; and a 256
// limit holds 640 down to 256 while 100 still rounds up to 128.
TEST_F(TextureTest, DeviceTexturesAreRoundedAsTheDeviceAccepts) {
  struct Case {
    u32 caps, maxSize, width, height, madeWidth, madeHeight;
  } cases[] = {
      {0, 2048, 640, 480, 640, 480},
      {DTCAPS_POW2, 2048, 640, 480, 1024, 512},
      {DTCAPS_POW2, 2048, 64, 64, 64, 64},
      {DTCAPS_POW2 | DTCAPS_SQUAREONLY, 2048, 640, 480, 1024, 1024},
      {DTCAPS_POW2, 256, 640, 100, 256, 128},
  };
  for (const Case& c : cases) {
    PlatformRecordingFixture().caps.textureCaps = c.caps;
    // Both limits are set to the same value, so a clamp that mixed up width and height would go
    // unnoticed here; the unequal requested sizes are what tell the axes apart.
    PlatformRecordingFixture().caps.maxTextureWidth = PlatformRecordingFixture().caps.maxTextureHeight = c.maxSize;
    Restart();
    PlatformTexture* made = nullptr;
    ASSERT_EQ(CreateDeviceTexture(c.width, c.height, 0, (u32)PF::A8R8G8B8, DPOOL_DEFAULT, &made), DEV_OK);
    EXPECT_EQ(made->Width(), c.madeWidth) << c.width << "x" << c.height;
    EXPECT_EQ(made->Height(), c.madeHeight) << c.width << "x" << c.height;
    EXPECT_EQ(made->Levels(), 1u);
    made->Release();
  }
  PlatformTexture* none = nullptr;
  // A zero width has to come back as an error with the output pointer still null, so a caller has
  // nothing to release.
  EXPECT_NE(CreateDeviceTexture(0, 8, 0, (u32)PF::A8R8G8B8, DPOOL_DEFAULT, &none), DEV_OK);
  EXPECT_EQ(none, nullptr);
}

// Walks one texture by hand through loss and a failing reset. Losing the device drops the drawable
// texture but keeps the object valid; only a failed re-creation makes it invalid, frees its backup
// and turns later draws into no-ops.
TEST_F(TextureTest, ATextureTheResetCannotRemakeTurnsInert) {
  PlatformRecordingFixture().textureFormats = {PF::A8R8G8B8};
  Start();
  Texture* t = CreateBlankTexture(8, 8, 1, nullptr);
  ASSERT_EQ(t->IsValid(), 1u);
  // The hook is called on the object directly rather than through Present(), which leaves room to
  // change its format between loss and reset.
  t->OnDeviceLost();
  EXPECT_EQ(t->GetD3DTexture(), nullptr);
  EXPECT_EQ(t->IsValid(), 1u) << "a lost texture keeps its state";
  t->format = (u32)PF::DXT1;  // a format the device refuses now
  log_.clear();
  t->OnDeviceReset();
  EXPECT_EQ(log_, std::string("テクスチャの復帰に失敗 [") + GetResultText(DEV_INVALID_CALL, nullptr) + "]\n");
  EXPECT_EQ(t->IsValid(), 0u);
  EXPECT_EQ(t->backup, nullptr);
  PlatformRecordingCalls().clear();
  RECT r = {0, 0, 8, 8};
  t->Draw(&r, 0, &r, 0xFFFFFFFF, BLEND_NONE);
  // The draw has to give up before it sets a vertex format or binds anything, because there is no
  // device texture left to bind.
  EXPECT_TRUE(PlatformRecordingCalls().empty());
  t->Release();
}

// A creation that fails still returns an object: it has an ID in the log, answers 0 to IsValid()
// and has to be released like any other. This checks that such an object can be used without harm
// and leaves the tally alone.
TEST_F(TextureTest, FailedCreationsLogTheirReasonAndStayInert) {
  Start();
  std::string pack = Pack("pic", 8, 8, Gradient);
  i32 before = GetVideoMemoryUsed();
  Texture* missing = CreateTextureFromPack(pack.c_str(), "nothing", 1, nullptr);
  EXPECT_EQ(log_, "○ CreateTexture / ID [" + Id(missing) + "] / \"nothing\" (\"" + pack +
                      "\") / エラー : Can't Load LAG File\n");
  log_.clear();
  std::string nofile = dir_.path + "/none.png";
  Texture* file = CreateTextureFromFile(nofile.c_str(), 0, 1, nullptr);
  EXPECT_EQ(log_, "○ CreateTexture / ID [" + Id(file) + "] / " + nofile + " / エラー : ファイルが見つかりません\n");
  for (Texture* t : {missing, file}) {
    EXPECT_EQ(t->IsValid(), 0u);
    // Cleared for each object, so the empty list below covers the draw, the fill, the lock and the
    // bitmap together.
    PlatformRecordingCalls().clear();
    RECT r = {0, 0, 8, 8};
    void* bits = nullptr;
    i32 pitch = 0;
    t->Draw(&r, 0, &r, 0xFFFFFFFF, 1);
    t->Fill(0);
    EXPECT_EQ(t->Lock(&bits, &pitch), 0u);
    EXPECT_EQ(t->SaveBitmap((dir_.path + "/x.bmp").c_str()), 0u);
    EXPECT_TRUE(PlatformRecordingCalls().empty()) << "an invalid texture reaches no device call";
    t->Release();
  }
  EXPECT_EQ(GetVideoMemoryUsed(), before);
}

// Follows one draw from the device calls down to the vertices. Positions move half a pixel up and
// left, while texture coordinates move half a texel inwards at both ends.
TEST_F(TextureTest, DrawPutsCornersAndTexelsHalfAPixelIn) {
  PlatformRecordingFixture().textureFormats = {PF::A8R8G8B8};
  Start();
  Texture* t = CreateTextureFromPack(Pack("pic", 64, 64, Gradient).c_str(), "pic", 1, nullptr);
  ASSERT_EQ(t->IsValid(), 1u);
  PlatformRecordingCalls().clear();
  RECT d = {0, 0, 64, 64}, s = {0, 0, 64, 64};
  // The depth argument is scaled, not passed on: 65536 arrives in the vertices as z = 1.0.
  t->Draw(&d, 65536.0f, &s, 0x80FF8040, BLEND_NORMAL);
  std::vector<RecCall> order;
  for (const auto& c : PlatformRecordingCalls()) order.push_back(c.call);
  EXPECT_EQ(order, (std::vector<RecCall>{RecCall::SetVertexFormat, RecCall::SetTexture, RecCall::SetRenderState,
                                         RecCall::SetRenderState, RecCall::Draw}));
  EXPECT_EQ(Calls(RecCall::SetVertexFormat)[0].a, (u32)(DFVF_XYZRHW | DFVF_DIFFUSE | DFVF_TEX(1)));
  EXPECT_EQ(Calls(RecCall::SetTexture)[0].object, t->GetD3DTexture());
  EXPECT_EQ(StateCalls(), (std::vector<std::pair<u32, u32>>{{DRS_SRCBLEND, DBLEND_SRCALPHA},
                                                            {DRS_DESTBLEND, DBLEND_INVSRCALPHA}}));
  RecordedCall draw = Calls(RecCall::Draw)[0];
  EXPECT_EQ(draw.a, (u32)DPT_TRIANGLEFAN);
  // Two triangles in a fan make the quad from four vertices. The stride of 28 is four floats of
  // position, a 4-byte colour and two floats of texture coordinates: 16 + 4 + 8.
  EXPECT_EQ(draw.b, 2u);
  EXPECT_EQ(draw.c, 28u);
  auto v = Vertices(draw);
  ASSERT_EQ(v.size(), 4u);
  // Dividing by 64 is exact in floating point, so the coordinates can be compared with EXPECT_EQ.
  // The 64-pixel edge goes from texel 0.5 to 63.5, not from 0 to 64, which keeps filtering from
  // reaching over the picture's border.
  const f32 lo = 0.5f / 64.0f, hi = 63.5f / 64.0f;
  const f32 want[4][4] = {{-0.5f, -0.5f, lo, lo}, {63.5f, -0.5f, hi, lo}, {63.5f, 63.5f, hi, hi}, {-0.5f, 63.5f, lo, hi}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].x, want[i][0]) << i;
    EXPECT_EQ(v[i].y, want[i][1]) << i;
    EXPECT_EQ(v[i].u, want[i][2]) << i;
    EXPECT_EQ(v[i].v, want[i][3]) << i;
    EXPECT_EQ(v[i].z, 1.0f);
    EXPECT_EQ(v[i].rhw, 1.0f);
    EXPECT_EQ(v[i].colour, 0x80FF8040u);
  }
  // The same quad again binds nothing new and sets no blend state.
  PlatformRecordingCalls().clear();
  // Depth and colour differ from the first draw but travel in the vertices. The texture and the
  // blend mode are unchanged, so the state cache has to swallow both.
  t->Draw(&d, 0, &s, 0xFFFFFFFF, BLEND_NORMAL);
  EXPECT_TRUE(Calls(RecCall::SetTexture).empty());
  EXPECT_TRUE(StateCalls().empty());

  t->Release();
}

// Subtraction is built from addition: invert the screen, add the texture, invert again, since 1 -
// ((1 - d) + s) = d - s. With d = 0.75 and s = 0.5 the steps give 0.25, 0.75 and 0.25. The
// inversions must run without a texture, or its pixels would shape the inverted area.
TEST_F(TextureTest, SubDrawsAddBetweenTwoUntexturedScreenInversions) {
  PlatformRecordingFixture().textureFormats = {PF::A8R8G8B8};
  Start();
  Texture* t = CreateBlankTexture(32, 32, 1, nullptr);
  ASSERT_EQ(t->IsValid(), 1u);
  RECT d = {10, 10, 42, 42}, s = {0, 0, 32, 32};
  const i32 corners[8] = {10, 10, 42, 10, 42, 42, 10, 42};
  struct Case {
    const char* name;
    std::function<void()> draw;
  } cases[] = {
      {"Draw", [&] { t->Draw(&d, 0, &s, 0xFFFFFFFF, BLEND_SUB); }},
      {"DrawRotate", [&] { t->DrawRotate(&d, 0, &s, 4096, 0xFFFFFFFF, BLEND_SUB); }},
      {"DrawQuad", [&] { t->DrawQuad(corners, 0, &s, 0xFFFFFFFF, BLEND_SUB); }},
  };
  const u32 textured = DFVF_XYZRHW | DFVF_DIFFUSE | DFVF_TEX(1);
  // The same calls whether or not the device reads the vertices.
  for (RecordingPayloads mode : {RecordingPayloads::Copy, RecordingPayloads::None}) {
    for (const Case& c : cases) {
      SCOPED_TRACE((int)mode);
      PlatformRecordingSetPayloads(mode);
      PlatformRecordingCalls().clear();
      c.draw();
      // Put back before the first assertion, as ASSERT_EQ leaves the test early and would
      // otherwise leave the device without vertex copies.
      PlatformRecordingSetPayloads(RecordingPayloads::Copy);
      // Each draw with the format in force, its stride and the stage-0 texture bound at the time.
      struct Drawn {
        u32 format, stride;
        const void* texture;
        u32 srcBlend;
      };
      std::vector<Drawn> draws;
      // The recorded calls are replayed to learn what was in force at each draw. Blend and texture
      // start from the state cache, because setting a value already in force records no call: a
      // sequence that follows another finds INVDESTCOLOR still set. The format starts at 0, so it
      // has to come from a recorded call.
      u32 format = 0, srcBlend = GetRenderStateCache().renderStates[DRS_SRCBLEND];
      const void* bound = GetRenderStateCache().textures[0] ? t->GetD3DTexture() : nullptr;
      for (const auto& call : PlatformRecordingCalls()) {
        if (call.call == RecCall::SetVertexFormat) format = call.a;
        if (call.call == RecCall::SetTexture && call.a == 0) bound = call.object;
        if (call.call == RecCall::SetRenderState && call.a == DRS_SRCBLEND) srcBlend = call.b;
        if (call.call == RecCall::Draw) draws.push_back({format, call.c, bound, srcBlend});
      }
      ASSERT_EQ(draws.size(), 3u) << c.name;
      // The inversions use plain screen vertices of 20 bytes, position and colour without texture
      // coordinates; the middle draw uses the 28-byte textured ones.
      const Drawn want[3] = {{SCREEN_VERTEX_FORMAT, 20, nullptr, DBLEND_INVDESTCOLOR},
                             {textured, 28, t->GetD3DTexture(), DBLEND_SRCALPHA},
                             {SCREEN_VERTEX_FORMAT, 20, nullptr, DBLEND_INVDESTCOLOR}};
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(draws[i].format, want[i].format) << c.name << " draw " << i;
        EXPECT_EQ(draws[i].stride, want[i].stride) << c.name << " draw " << i;
        EXPECT_EQ(draws[i].texture, want[i].texture) << c.name << " draw " << i;
        EXPECT_EQ(draws[i].srcBlend, want[i].srcBlend) << c.name << " draw " << i;
      }
      EXPECT_EQ(GetRenderStateCache().renderStates[DRS_SRCBLEND], (u32)DBLEND_INVDESTCOLOR) << "left at Revease";
    }
  }
  t->Release();
}

// Compares the vertices of the three other ways to place a quad: turned about its centre, by four
// free corners, and from float rectangles. The half-pixel and half-texel shifts are the same in
// all three.
TEST_F(TextureTest, RotatedAndFreeQuads) {
  PlatformRecordingFixture().textureFormats = {PF::A8R8G8B8};
  Start();
  Texture* t = CreateBlankTexture(32, 16, 1, nullptr);
  ASSERT_EQ(t->IsValid(), 1u);
  RECT d = {100, 100, 164, 132}, s = {0, 0, 32, 16};
  PlatformRecordingCalls().clear();
  // Angles count 65536 to the full turn, so 16384 is 90 degrees.
  t->DrawRotate(&d, 0, &s, 16384, 0xFFFFFFFF, BLEND_NONE);  // a quarter turn: clockwise on screen
  auto v = Vertices(Calls(RecCall::Draw)[0]);
  // About the centre (132, 116): the top-left corner (99.5, 99.5) goes to the top right.
  const f32 want[4][2] = {{148.5f, 83.5f}, {148.5f, 147.5f}, {116.5f, 147.5f}, {116.5f, 83.5f}};
  // Relative to the centre the first corner is (-32.5, -16.5). With y pointing down, a clockwise
  // quarter turn maps (x, y) to (-y, x), giving (16.5, -32.5) and so (148.5, 83.5). The tolerance
  // absorbs the rounding of the rotation.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(v[i].x, want[i][0], 1e-3) << i;
    EXPECT_NEAR(v[i].y, want[i][1], 1e-3) << i;
  }
  // Texture coordinates stay with their vertices through the turn: vertex 0 still shows the
  // source's top left, wherever it now lies.
  EXPECT_EQ(v[0].u, 0.5f / 32.0f);
  EXPECT_EQ(v[2].v, 15.5f / 16.0f);

  // Four x, y pairs, clockwise from the top left. They are no rectangle on purpose, so that a
  // swapped or reused corner shows.
  const i32 corners[8] = {10, 20, 50, 22, 48, 60, 8, 58};
  PlatformRecordingCalls().clear();
  t->DrawQuad(corners, 0, &s, 0xFFFFFFFF, BLEND_NONE);
  v = Vertices(Calls(RecCall::Draw)[0]);
  const f32 uv[4][2] = {{0.5f / 32, 0.5f / 16}, {31.5f / 32, 0.5f / 16}, {31.5f / 32, 15.5f / 16}, {0.5f / 32, 15.5f / 16}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].x, corners[2 * i] - 0.5f) << i;
    EXPECT_EQ(v[i].y, corners[2 * i + 1] - 0.5f) << i;
    EXPECT_EQ(v[i].u, uv[i][0]) << i;
    EXPECT_EQ(v[i].v, uv[i][1]) << i;
  }
  // The float variants read their rectangle as it is, fractions included.
  Rect2D fd = {0.25f, 0.0f, 10.25f, 4.0f}, fs = {0.0f, 0.0f, 16.0f, 8.0f};
  PlatformRecordingCalls().clear();
  t->DrawF(&fd, 0, &fs, 0xFFFFFFFF, BLEND_NONE);
  v = Vertices(Calls(RecCall::Draw)[0]);
  // The fractions survive: 0.25 - 0.5 = -0.25 and 10.25 - 0.5 = 9.75. The right texel edge is 16 -
  // 0.5 over the texture's 32.
  EXPECT_EQ(v[0].x, -0.25f);
  EXPECT_EQ(v[1].x, 9.75f);
  EXPECT_EQ(v[1].u, 15.5f / 32.0f);
  t->Release();
}

// On a power-of-two device a 640 x 480 picture is stretched over a 1024 x 512 texture. Callers go
// on giving source rectangles in picture pixels, which works because the inverse sizes belong to
// the picture and not to the texture.
TEST_F(TextureTest, APictureRoundedUpFillsTheWholeTexture) {
  PlatformRecordingFixture().textureFormats = {PF::A8R8G8B8};
  PlatformRecordingFixture().caps.textureCaps |= DTCAPS_POW2;
  Start();
  // Left half red, right half blue, the last row green.
  auto picture = [](u32 x, u32 y) { return y == 479 ? 0xFF00FF00u : x < 320 ? 0xFFFF0000u : 0xFF0000FFu; };
  Texture* t = CreateTextureFromPack(Pack("wide", 640, 480, picture).c_str(), "wide", 0, nullptr);
  ASSERT_EQ(t->IsValid(), 1u) << log_;
  EXPECT_NE(log_.find("(640 x 480) / [A8R8G8B8] / [1024x512] / "), std::string::npos) << log_;
  EXPECT_EQ(t->GetWidth(), 1024);
  EXPECT_EQ(t->GetHeight(), 512);
  EXPECT_EQ(t->GetImageWidth(), 640);
  EXPECT_EQ(t->GetInvImageWidth(), 1.0f / 640.0f);
  EXPECT_EQ(t->GetInvImageHeight(), 1.0f / 480.0f);
  std::vector<u8> bytes = Bytes(t->GetD3DTexture());
  EXPECT_EQ(Pixel32(bytes, 1024, 0, 0), 0xFFFF0000u);
  // The stretch takes the nearest source pixel without blending, so the colours stay pure. Column
  // 511 reads 511 x 640 / 1024 = 319.4, the last red one, and 512 reads exactly 320, the first
  // blue one. Row 511 reads 479.1, which is the green row.
  EXPECT_EQ(Pixel32(bytes, 1024, 511, 200), 0xFFFF0000u);   // picture column 319
  EXPECT_EQ(Pixel32(bytes, 1024, 512, 200), 0xFF0000FFu);   // picture column 320
  EXPECT_EQ(Pixel32(bytes, 1024, 1023, 510), 0xFF0000FFu);
  EXPECT_EQ(Pixel32(bytes, 1024, 1023, 511), 0xFF00FF00u);  // the picture's last row
  // A source rectangle in picture pixels: its right edge is the picture's, not the texture's.
  RECT d = {0, 0, 640, 480}, s = {0, 0, 640, 480};
  PlatformRecordingCalls().clear();
  t->Draw(&d, 0, &s, 0xFFFFFFFF, BLEND_NONE);
  auto v = Vertices(Calls(RecCall::Draw)[0]);
  // Written as a product with the inverse because 1/640 has no exact float; a division could round
  // differently and fail the exact comparison. Dividing by the texture's 1024 would give about
  // 0.62 and cut off the right part of the picture.
  EXPECT_EQ(v[2].u, 639.5f * (1.0f / 640.0f));
  EXPECT_EQ(v[2].v, 479.5f * (1.0f / 480.0f));
  t->Release();
}

// Starves all three creation paths of video memory. Each must retry at half the size until 1 x 1
// has failed too, then log its own error and return an invalid object.
TEST_F(TextureTest, ShortVideoMemoryHalvesDownToNothing) {
  PlatformRecordingFixture().availableTextureMem = (1u << 20) - 1;  // less than one whole megabyte
  Start();
  std::vector<uint8_t> png = WriteTestPng(std::vector<uint32_t>(64 * 64, 0xFFFFFFFF), 64, 64, true);
  std::string file = dir_.Write("pic.png", std::vector<u8>(png.begin(), png.end()));
  std::string pack = Pack("pic", 64, 64, Gradient);
  i32 before = GetVideoMemoryUsed();
  struct Case {
    std::function<Texture*()> make;
    std::string tail;
  } cases[] = {
      {[&] { return CreateTextureFromPack(pack.c_str(), "pic", 1, nullptr); },
       "(64 x 64) / エラー : バックアップ用テクスチャの生成に失敗\n"},
      {[&] { return CreateTextureFromFile(file.c_str(), 0, 1, nullptr); }, " / エラー : ビデオメモリが足りないようです\n"},
      {[&] { return CreateBlankTexture(64, 64, 1, nullptr); }, "/ エラー : ビデオメモリが足りないようです\n"},
  };
  for (const Case& c : cases) {
    log_.clear();
    PlatformRecordingCalls().clear();
    Texture* t = c.make();
    EXPECT_EQ(t->IsValid(), 0u);
    ASSERT_GE(log_.size(), c.tail.size());
    // Only the end of the log is compared, as the object's ID and the file path come before it.
    EXPECT_EQ(log_.substr(log_.size() - c.tail.size()), c.tail) << log_;
    // Every try is half the one before, down to 1 x 1 (the image surface is not a texture).
    std::vector<u32> sizes;
    for (const auto& call : Calls(RecCall::CreateTexture)) sizes.push_back(call.a);
    // The recorded widths show seven tries, with no second attempt at a size and no try at 0 after
    // 1.
    EXPECT_EQ(sizes, (std::vector<u32>{64, 32, 16, 8, 4, 2, 1}));
    t->Release();
    EXPECT_EQ(GetVideoMemoryUsed(), before) << "a texture that never completed takes nothing off the tally";
  }
}

// Expected results of a fill by colour. Where red, green and blue are equal, that byte fills the
// whole picture, even in 16-bit formats; other colours are converted to the format first. Pure red
// in R5G6B5 is 0xF800, stored 00 F8, and green in X1R5G5B5 is 0x83E0, stored E0 83.
TEST_F(TextureTest, FillWritesOneValueForTheFormat) {
  struct Case {
    PF display;  // screen textures take the display format
    u32 colour;
    std::vector<u8> pixel;  // the bytes of every pixel afterwards
  } cases[] = {
      {PF::X8R8G8B8, 0x00000000, {0, 0, 0, 0}},
      {PF::R5G6B5, 0x00000000, {0, 0}},
      {PF::X8R8G8B8, 0x00808080, {0x80, 0x80, 0x80, 0x80}},  // grey: every byte, alpha too
      {PF::R5G6B5, 0x00808080, {0x80, 0x80}},
      {PF::X8R8G8B8, 0x00FFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}},
      {PF::X8R8G8B8, 0x00FF8000, {0x00, 0x80, 0xFF, 0xFF}},  // colour | 0xFF000000
      {PF::R5G6B5, 0x00FF0000, {0x00, 0xF8}},
      {PF::X1R5G5B5, 0x0000FF00, {0xE0, 0x83}},  // 0x8000 | 31 << 5
  };
  for (const Case& c : cases) {
    PlatformRecordingFixture().displayMode.format = c.display;
    Restart();
    Texture* t = CreateScreenTexture(6, 4, nullptr);
    ASSERT_EQ(t->IsValid(), 1u);
    ASSERT_EQ(t->GetFormat(), (u32)c.display);
    // Taken before the fill to prove that the fill goes to the backup and leaves the drawable
    // texture as it was.
    std::vector<u8> shown = Bytes(t->GetD3DTexture());
    t->Fill(c.colour);
    EXPECT_EQ(Bytes(t->GetD3DTexture()), shown) << "the drawn texture changes at the next update only";
    t->Update();
    std::vector<u8> bytes = Bytes(t->GetD3DTexture());
    // 6 x 4 = 24 pixels. The loop compares the bytes with the expected pixel repeated over and
    // over.
    ASSERT_EQ(bytes.size(), 24u * c.pixel.size());
    for (size_t i = 0; i < bytes.size(); ++i)
      ASSERT_EQ(bytes[i], c.pixel[i % c.pixel.size()]) << std::hex << c.colour << " byte " << std::dec << i;
    t->Release();
  }
}

// Shows the write path of a texture: lock, write, unlock, then Update(). The locked memory is the
// backup, so the drawn pixels change with the update and not with the unlock.
TEST_F(TextureTest, LockWriteUnlockUpdate) {
  PlatformRecordingFixture().textureFormats = {PF::A8R8G8B8};
  Start();
  Texture* t = CreateBlankTexture(4, 2, 1, nullptr);
  ASSERT_EQ(t->IsValid(), 1u);
  void* bits = nullptr;
  i32 pitch = 0;
  ASSERT_EQ(t->Lock(&bits, &pitch), 1u);
  // Four pixels of 4 bytes make a row of 16 with no padding, so index 5 of the pixel array is row
  // 1, column 1.
  EXPECT_EQ(pitch, 16);
  ((u32*)bits)[5] = 0x12345678;
  t->Unlock();
  EXPECT_EQ(Pixel32(Bytes(t->GetD3DTexture()), 4, 1, 1), 0u);
  PlatformRecordingCalls().clear();
  t->Update();
  EXPECT_EQ(Calls(RecCall::UpdateTexture).size(), 1u);
  EXPECT_EQ(Pixel32(Bytes(t->GetD3DTexture()), 4, 1, 1), 0x12345678u);
  // The copy from a picture surface reports what it cannot use.
  EXPECT_STREQ(t->CopyFromD3DSurface(nullptr), "サーフェイスが不正です");
  t->Release();
}

// Copies from and to the back buffer. The arguments are a destination point and then a source
// rectangle; whatever falls outside the destination is cut, and the source start moves along with
// a cut on the left.
TEST_F(TextureTest, RectangleCopiesClipToTheDestination) {
  PlatformRecordingFixture().textureFormats = {PF::A8R8G8B8};
  Start();
  // The helper's own assertions return from the helper alone, so this wrapper is needed to stop
  // the test when the back buffer could not be filled.
  ASSERT_NO_FATAL_FAILURE(FillBackBufferWithColumns());

  struct Case {
    i32 dx, dy, left, top, right, bottom;
    i32 firstColumn, lastColumn;  // destination columns written in row 0 (-1: none)
    u32 firstSource;              // the source column that lands in firstColumn
  } cases[] = {
      {-10, 0, 0, 0, 30, 1, 0, 19, 10},   // 10 further right in the source, at x 0
      {50, 0, 100, 0, 130, 1, 50, 63, 100},  // the right edge cut at the texture's width
      {70, 0, 0, 0, 10, 1, -1, -1, 0},    // wholly outside: nothing
  };
  for (const Case& c : cases) {
    Texture* t = CreateScreenTexture(64, 8, nullptr);
    ASSERT_EQ(t->IsValid(), 1u);
    t->CopyFromBackBuffer(c.dx, c.dy, c.left, c.top, c.right, c.bottom);
    // Read without a call to Update(): the copy from the back buffer reaches the drawable texture
    // by itself.
    std::vector<u8> bytes = Bytes(t->GetD3DTexture());
    // The whole row is walked, so a copy that writes too far is caught as well as one that writes
    // too little. For a destination of 50 and a width of 30 the end would be 80, which is cut to
    // 64 and leaves columns 50 to 63.
    for (i32 x = 0; x < 64; ++x) {
      u32 p = Pixel32(bytes, 64, (u32)x, 0);
      if (x >= c.firstColumn && x <= c.lastColumn)
        EXPECT_EQ(p, 0xFF000000u | (c.firstSource + (u32)(x - c.firstColumn))) << c.dx << ": " << x;
      else
        EXPECT_EQ(p, 0u) << c.dx << ": " << x;
    }
    t->Release();
  }
  // Onto the render target the destination is the target's size: a copy at x 600 keeps 40
  // columns of the texture.
  Texture* t = CreateScreenTexture(64, 8, nullptr);
  t->CopyFromBackBuffer(0, 0, 0, 0, 64, 8);  // the texture's column x holds x
  t->CopyToRenderTarget(600, 0, 0, 0, 64, 1);
  PlatformSurface* back = nullptr;
  ASSERT_EQ(GetDevice()->GetBackBuffer(&back), DEV_OK);
  std::vector<u8> screen = Bytes(back);
  back->Release();
  // The target has 640 - 600 = 40 columns left, so texture columns 0 to 39 land on 600 to 639. Row
  // 1 still holds its own column numbers.
  EXPECT_EQ(Pixel32(screen, 640, 600, 0), 0xFF000000u | 0);
  EXPECT_EQ(Pixel32(screen, 640, 639, 0), 0xFF000000u | 39);
  EXPECT_EQ(Pixel32(screen, 640, 639, 1), 0xFF000000u | 639) << "only the one row";
  t->Release();
}

// Unlike the destination, the source is not clipped: a rectangle that leaves the surface after the
// destination cut cancels the whole copy. In the last case the cut of 2 rows moves the top from -3
// to -1, which is still outside.
TEST_F(TextureTest, CopyFromSurfaceStaysInsideBothPictures) {
  PlatformRecordingFixture().textureFormats = {PF::A8R8G8B8};
  Start();
  auto column = [](u32 x, u32 y) { return 0xFF000000u | y << 8 | x; };
  Surface* s = CreateSurfaceFromPack(Pack("src", 32, 4, column).c_str(), "src", FORMAT_WIDEUSE, nullptr);
  ASSERT_EQ(s->IsValid(), 1u);
  struct Case {
    i32 dx, dy, left, top, right, bottom;
    bool copied;
  } cases[] = {
      {-10, 0, 0, 0, 20, 4, true},   // source columns 10 to 19 at x 0 to 9
      {0, 0, 20, 0, 40, 4, false},   // reaches past the source's right edge: nothing is read
      {0, -2, 0, -3, 8, 4, false},   // above the source
  };
  for (const Case& c : cases) {
    Texture* t = CreateBlankTexture(16, 4, 1, nullptr);
    ASSERT_EQ(t->IsValid(), 1u);
    PlatformRecordingCalls().clear();
    t->CopyFromSurface(c.dx, c.dy, c.left, c.top, c.right, c.bottom, s);
    // A refused copy still ends in an update, so callers get the backup's pixels on the drawable
    // texture either way.
    EXPECT_EQ(Calls(RecCall::UpdateTexture).size(), 1u) << "the texture is updated in every case";
    std::vector<u8> bytes = Bytes(t->GetD3DTexture());
    for (u32 y = 0; y < 4; ++y)
      for (u32 x = 0; x < 16; ++x) {
        u32 want = c.copied && x < 10 ? column(x + 10, y) : 0u;
        ASSERT_EQ(Pixel32(bytes, 16, x, y), want) << c.left << ": " << x << "," << y;
      }
    t->Release();
  }
  // A surface of another format is not copied at all.
  Texture* other = CreateScreenTexture(16, 4, nullptr);  // X8R8G8B8
  PlatformRecordingCalls().clear();
  // X8R8G8B8 has the same pixel size as the surface's format and is refused nonetheless. Here not
  // even the update happens, unlike with a bad rectangle.
  other->CopyFromSurface(0, 0, 0, 0, 4, 4, s);
  EXPECT_TRUE(PlatformRecordingCalls().empty());
  other->Release();
  s->Release();
}

// Saves a 3 x 2 texture and checks the file byte by byte. No Update() is called after the write,
// so the bitmap must come from the backup that the lock exposes.
TEST_F(TextureTest, SaveBitmapWritesPaddedRowsBottomUp) {
  PlatformRecordingFixture().textureFormats = {PF::A8R8G8B8};
  Start();
  Texture* t = CreateBlankTexture(3, 2, 1, nullptr);
  void* bits = nullptr;
  i32 pitch = 0;
  ASSERT_EQ(t->Lock(&bits, &pitch), 1u);
  const u32 pixels[6] = {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C, 0xFF0D0E0F, 0xFF101112};
  // One copy covers both rows because a row of 3 pixels takes 12 bytes and the rows follow each
  // other without padding.
  memcpy(bits, pixels, sizeof pixels);
  t->Unlock();
  std::string path = dir_.path + "/shot.bmp";
  ASSERT_EQ(t->SaveBitmap(path.c_str()), 1u);
  FILE* f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // The buffer is larger than the expected 78 bytes, so that surplus data in the file would show
  // up in the size.
  std::vector<u8> file(200);
  file.resize(fread(file.data(), 1, file.size(), f));
  fclose(f);
  // A BMP header is 14 + 40 = 54 bytes. Each 24-bit row takes 9 bytes and is padded to a multiple
  // of four, 12.
  ASSERT_EQ(file.size(), 54u + 2u * 12u);
  EXPECT_EQ(file[0], 'B');
  // Header fields, low byte first: the file size at 2, the width at 18, the height at 22 and the
  // bits per pixel at 28. The positive height means that rows are stored from the bottom up.
  EXPECT_EQ(file[2], 78);
  EXPECT_EQ(file[18], 3);
  EXPECT_EQ(file[22], 2);
  EXPECT_EQ(file[28], 24);
  // The lower row comes first, in blue, green, red order with alpha dropped: 0xFF0A0B0C becomes 0C
  // 0B 0A.
  const std::vector<u8> rows = {0x0C, 0x0B, 0x0A, 0x0F, 0x0E, 0x0D, 0x12, 0x11, 0x10, 0, 0, 0,
                                0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0, 0, 0};
  EXPECT_EQ(std::vector<u8>(file.begin() + 54, file.end()), rows);
  EXPECT_EQ(t->SaveBitmap((dir_.path + "/no/such/folder/shot.bmp").c_str()), 0u) << "an unopenable file fails";
  ASSERT_EQ(t->Lock(&bits, &pitch), 1u) << "and the backup was unlocked";
  t->Unlock();
  t->Release();
}

// The byte size covers the pixels of both copies without the object, so a 32-bit format counts 4 x
// 2 = 8 bytes per pixel and a 16-bit one 4. For 16 x 8 that is 1024 or 512 bytes.
TEST_F(TextureTest, ByteSizeCountsTextureAndBackup) {
  struct Case {
    PF display;
    u32 perPixel;
  } cases[] = {{PF::X8R8G8B8, 8}, {PF::R5G6B5, 4}, {PF::X1R5G5B5, 4}};
  for (const Case& c : cases) {
    PlatformRecordingFixture().displayMode.format = c.display;
    Restart();
    Texture* t = CreateScreenTexture(16, 8, nullptr);
    EXPECT_EQ(t->GetByteSize(), 16u * 8u * c.perPixel);
    t->Release();
  }
}

// A texture can sit in several stages at once. Its release has to clear each stage that holds it,
// both on the device and in the cache; a pointer left in the cache could match a later texture at
// the same address and suppress its binding.
TEST_F(TextureTest, AReleasedTextureLeavesTheBindingCache) {
  PlatformRecordingFixture().textureFormats = {PF::A8R8G8B8};
  Start();
  Texture* t = CreateBlankTexture(8, 8, 1, nullptr);
  BindTexture(t, 0);
  BindTexture(t, 2);
  PlatformRecordingCalls().clear();
  t->Release();
  EXPECT_EQ(GetRenderStateCache().textures[0], nullptr);
  EXPECT_EQ(GetRenderStateCache().textures[2], nullptr);
  auto unbinds = Calls(RecCall::SetTexture);
  // Two unbinds for two bound stages: the release does not touch stages that hold something else
  // or nothing.
  ASSERT_EQ(unbinds.size(), 2u);
  EXPECT_EQ(unbinds[0].object, nullptr);
}

// The list frees textures that nobody released, so neither a nor b is released here. The fixture
// calls DestroyTexture() again on teardown, which therefore has to cope with an empty list.
TEST_F(TextureTest, DestroyTextureReleasesTheList) {
  Start();
  Texture* a = CreateBlankTexture(8, 8, 1, nullptr);
  Texture* b = CreateBlankTexture(8, 8, 0, nullptr);
  EXPECT_EQ(g_textureList.GetHead(), b) << "new textures go to the front";
  EXPECT_EQ(b->next, a);
  log_.clear();
  DestroyTexture();
  // rfind with position 0 tests whether the log starts with this heading, so the release lines
  // have to come after it.
  EXPECT_EQ(log_.rfind("\n============================================== Destroy Texture\n", 0), 0u);
  EXPECT_NE(log_.find("● ReleaseTexture / ID [" + Id(b) + "]"), std::string::npos);
  EXPECT_EQ(g_textureList.GetCount(), 0u);
}

// Runs a real loss through Present() and compares what returns. A pack texture is refilled from
// its system-memory backup, which survives the reset; a render texture's contents lived on the
// device and are gone.
TEST_F(TextureTest, AfterAResetPackTexturesShowTheirPictureAndRenderTexturesAreBlank) {
  PlatformRecordingFixture().textureFormats = {PF::A8R8G8B8};
  Start();
  Texture* pack = CreateTextureFromPack(Pack("pic", 16, 16, Gradient).c_str(), "pic", 1, nullptr);
  Texture* target = CreateRenderTexture(16, 16, 1, nullptr);
  ASSERT_EQ(pack->IsValid(), 1u);
  ASSERT_EQ(target->IsValid(), 1u);
  ASSERT_EQ(target->SetAsRenderTarget(), 1u);
  ClearTarget(0xFF336699);
  ResetRenderTarget();
  // Confirms that the colour really arrived, so that the zeros found after the reset mean
  // something.
  EXPECT_EQ(Pixel32(Bytes(target->GetD3DTexture()), 16, 3, 3), 0xFF336699u);
  std::vector<u8> picture = Bytes(pack->GetD3DTexture());

  PlatformRecordingFixture().loseOnPresent = 1;
  PlatformRecordingCalls().clear();
  log_.clear();
  Present();
  ASSERT_EQ(Calls(RecCall::Reset).size(), 1u);
  // One Present() covers the loss, the reset and the rebuilding of the textures, and does so
  // without a word in the log.
  EXPECT_EQ(log_, "");
  ASSERT_NE(pack->GetD3DTexture(), nullptr);
  ASSERT_NE(target->GetD3DTexture(), nullptr);
  EXPECT_EQ(Bytes(pack->GetD3DTexture()), picture);
  for (u8 b : Bytes(target->GetD3DTexture())) ASSERT_EQ(b, 0) << "a render texture comes back blank";
  EXPECT_EQ(target->GetD3DTexture()->Usage(), (u32)DUSAGE_RENDERTARGET);
  // The textures are made again after the reset, newest first, with the sizes they had.
  std::vector<RecCall> order;
  for (const auto& c : PlatformRecordingCalls())
    if (c.call == RecCall::Reset || c.call == RecCall::CreateTexture || c.call == RecCall::UpdateTexture)
      order.push_back(c.call);
  // Two creations and one update: the render target, at the front of the list, is made first and
  // gets no pixels, then the pack texture is made and filled. A third creation would mean that the
  // backup was being remade as well.
  EXPECT_EQ(order, (std::vector<RecCall>{RecCall::Reset, RecCall::CreateTexture, RecCall::CreateTexture,
                                         RecCall::UpdateTexture}));
  EXPECT_EQ(Calls(RecCall::CreateTexture)[0].a, 16u);
  pack->Release();
  target->Release();
}

// Runs the shared lock check in a 32-bit and a 16-bit format, with the loss going through
// Present() so that the registered walkers take part.
TEST_F(TextureTest, LocksReadTheSamePixelsThroughUpdatesAndAReset) {
  for (PF format : {PF::A8R8G8B8, PF::R5G6B5}) {
    SCOPED_TRACE((int)format);
    PlatformRecordingFixture().textureFormats = {format};
    Restart();
    Texture* t = CreateTextureFromPack(Pack("pic", 24, 16, Gradient).c_str(), "pic", 1, nullptr);
    ExpectLocksShowTheTexturesPixels(t, [] {
      // Set inside the callback because the check loses the device twice, and each time needs a
      // fresh loss at the next present.
      PlatformRecordingFixture().loseOnPresent = 1;
      Present();
    });
    t->Release();
  }
}

// Pixels equal to the key colour become 0, which clears their colour along with their alpha. The
// magenta ones at (0, 0) and (1, 1) vanish, while the green one at (1, 0) keeps its value.
TEST_F(TextureTest, FileTextureKeysOutItsColour) {
  PlatformRecordingFixture().textureFormats = {PF::A8R8G8B8};
  Start();
  std::vector<uint8_t> png = WriteTestPng({0xFFFF00FF, 0xFF00FF00, 0xFF0000FF, 0xFFFF00FF}, 2, 2, false);
  std::string file = dir_.Write("keyed.png", std::vector<u8>(png.begin(), png.end()));
  Texture* t = CreateTextureFromFile(file.c_str(), 0xFFFF00FF, 1, nullptr);
  ASSERT_EQ(t->IsValid(), 1u) << log_;
  EXPECT_EQ(log_.substr(0, log_.find(" / [A8R8G8B8]")), "○ CreateTexture / ID [" + Id(t) + "] / " + file);
  std::vector<u8> bytes = Bytes(t->GetD3DTexture());
  EXPECT_EQ(Pixel32(bytes, 2, 0, 0), 0u);
  EXPECT_EQ(Pixel32(bytes, 2, 1, 0), 0xFF00FF00u);
  EXPECT_EQ(Pixel32(bytes, 2, 1, 1), 0u);
  t->Release();
}

}  // namespace
