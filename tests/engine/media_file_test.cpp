/*
 * Plays small generated movies through MediaFile and checks the frame texture, sound, log text and
 * reference counts. CreateMediaFile puts a file on the global list, Play starts it, and Update
 * brings the frame due at the current clock time to the texture. The tests move the headless clock
 * themselves, so the frame they expect depends on the milliseconds they add and not on real time.
 * Files are reference counted and must be released before the texture device goes down.
 */
#include "engine/media_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "platform/audio_out.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "support/movie_fixture.h"
#include "texture_device_util.h"

using namespace movie_fixture;

namespace {

// The callback is a free function, so its count lives in a global that SetUp has to reset.
u32 g_progressCalls = 0;
void CountProgress(u32 value) {
  EXPECT_EQ(value, 0u);
  ++g_progressCalls;
}

// Media files on the recording device: their frame texture is a screen texture.
class MediaFileTest : public TextureDevice {
 protected:
  void SetUp() override {
    TextureDevice::SetUp();
    Start();
    PlatformHeadlessSetMilliseconds(5000);
    g_progressCalls = 0;
  }
  void TearDown() override {
    // Files that a test left on the list are released first, since they could still hold the audio
    // output or textures of the device that is torn down next.
    g_mediaList.ReleaseAll();
    EXPECT_FALSE(PlatformAudioIsOpen()) << "every media file gives the audio output back";
    TextureDevice::TearDown();
    PlatformSelectBackend(PlatformBackend::Real);
  }
  // The pixel (x, y) of the texture the draws use.
  static u32 TexturePixel(MediaFile* m, u32 x, u32 y) {
    return Pixel32(Bytes(m->frameTexture->GetD3DTexture()), (u32)m->frameTexture->GetWidth(), x, y);
  }
  // How often the frame texture was brought to the device.
  static u32 Updates(MediaFile* m) {
    // Counts from the recorded calls so far, so a test compares the number before and after a
    // step.
    u32 n = 0;
    for (const auto& c : PlatformRecordingCalls())
      if (c.call == RecCall::UpdateTexture && c.object == m->frameTexture->GetD3DTexture()) ++n;
    return n;
  }
  static void ExpectColour(u32 p, int r, int g, int b, const std::string& what) {
    // The picture is decoded and stretched, not copied exactly, so each channel may be off by up
    // to 16.
    EXPECT_NEAR(Red(p), r, 16) << what;
    EXPECT_NEAR(Green(p), g, 16) << what;
    EXPECT_NEAR(Blue(p), b, 16) << what;
  }
  // Every corner and the centre of the texture show the colour: the frame covers it whole.
  static void ExpectTexture(MediaFile* m, int r, int g, int b, const std::string& what) {
    // The coordinates assume a 512x256 texture, the size made for the 320x240 movie.
    ExpectColour(TexturePixel(m, 0, 0), r, g, b, what + " top left");
    ExpectColour(TexturePixel(m, 511, 0), r, g, b, what + " top right");
    ExpectColour(TexturePixel(m, 0, 255), r, g, b, what + " bottom left");
    ExpectColour(TexturePixel(m, 511, 255), r, g, b, what + " bottom right");
    ExpectColour(TexturePixel(m, 256, 128), r, g, b, what + " centre");
  }
};

}  // namespace

TEST_F(MediaFileTest, CreationLogsAndMakesAPowerOfTwoFrameTexture) {
  std::string path = ColourMovie();
  ASSERT_FALSE(path.empty());
  MediaFile* m = CreateMediaFile(path.c_str(), CountProgress);
  ASSERT_NE(m->frameTexture, nullptr);
  // The width and height are each rounded up to a power of two: 320 to 512 and 240 to 256. The
  // texture's own log line is nested inside the braces of the file's line.
  EXPECT_EQ(log_, "○ CreateMediaFile / ID [" + Id(m) + "] / " + path + " / {\n\t○ CreateTexture / ID [" +
                      Id(m->frameTexture) + "] / [X8R8G8B8] / [512x256] / " +
                      std::to_string((512 * 256 * 8 + sizeof(Texture)) / 1024) + " KByteUse / Complete! [VRAM " + Vram() +
                      "MB]\n} 320x240 / Complete!\n");
  EXPECT_EQ(g_progressCalls, 10u);
  EXPECT_EQ(m->opened, 1u);
  EXPECT_EQ(m->playing, 0u);
  EXPECT_EQ(m->GetWidth(), 320);
  EXPECT_EQ(m->GetHeight(), 240);
  // Taken as units of 100 ns, this is 1.5 to 1.7 seconds, which agrees with the clock steps in the
  // playback tests.
  EXPECT_GE(m->duration, 15000000);
  EXPECT_LE(m->duration, 17000000);
  EXPECT_EQ(m->frameTexture->IsValid(), 1u);
  EXPECT_EQ(m->frameTexture->GetWidth(), 512);
  EXPECT_EQ(m->frameTexture->GetHeight(), 256);
  EXPECT_EQ(m->frameTexture->GetImageWidth(), 512) << "the texture's whole range shows the whole movie";
  EXPECT_EQ(g_mediaList.GetCount(), 1u);
  EXPECT_EQ(g_mediaList.GetHead(), m);

  // GetTexture hands out a reference each time.
  Texture* t = nullptr;
  ASSERT_EQ(m->GetTexture(&t), 1u);
  EXPECT_EQ(t, m->frameTexture);
  ASSERT_EQ(m->GetTexture(&t), 1u);
  // One reference belongs to the file and two to the GetTexture calls. The two releases below give
  // the latter back.
  EXPECT_EQ(t->refCount, 3u);
  t->Release();
  t->Release();

  // The holder may keep the texture past the file: the file gives back only its own reference.
  t->AddRef();
  // Release returns the references left. At 0 the file is destroyed, but the extra reference keeps
  // the texture alive until the test releases it.
  EXPECT_EQ(m->Release(), 0);
  EXPECT_EQ(g_mediaList.GetCount(), 0u) << "the destructor leaves the list";
  EXPECT_EQ(t->refCount, 1u);
  EXPECT_EQ(t->Release(), 0);
}

TEST_F(MediaFileTest, TheNameIsAGamePath) {
  // Backslashes and a name spelled in another case still find the file.
  std::string path = ColourMovie();
  ASSERT_FALSE(path.empty());
  // The folder keeps its spelling; the separator and the file name are what differ from the path
  // on disk.
  std::string game = Folder() + "\\COLOURS.WMV";
  MediaFile* m = CreateMediaFile(game.c_str(), nullptr);
  EXPECT_EQ(m->opened, 1u) << log_;
  EXPECT_NE(log_.find(" / " + game + " / {"), std::string::npos) << "the name is logged as given";
  m->Release();
}

TEST_F(MediaFileTest, PlaysTheFrameThatIsDueAndEndsOnce) {
  MediaFile* m = CreateMediaFile(ColourMovie().c_str(), nullptr);
  ASSERT_EQ(m->opened, 1u);
  EXPECT_EQ(m->Update(), 0u) << "not playing";
  EXPECT_EQ(Updates(m), 0u);
  ASSERT_EQ(m->Play(0), 1u);
  EXPECT_EQ(m->playing, 1u);

  // The advances add up to 0, 300, 700 and 1100 ms, which fall in the red, red, green and blue
  // parts of the movie.
  struct Step {
    u32 advanceMs;
    int r, g, b;
  } steps[] = {{0, 255, 0, 0}, {300, 255, 0, 0}, {400, 0, 255, 0}, {400, 0, 0, 255}};
  u32 updates = 0;
  for (const Step& s : steps) {
    PlatformHeadlessAdvanceMilliseconds(s.advanceMs);
    EXPECT_EQ(m->Update(), 0u);
    // Each step brings the texture to the device exactly once, even at 300 ms where the picture is
    // still red.
    EXPECT_EQ(Updates(m), ++updates);
    ExpectTexture(m, s.r, s.g, s.b, "after " + std::to_string(s.advanceMs));
  }
  // Past the duration: the end is reported once, then the file is no longer playing.
  PlatformHeadlessAdvanceMilliseconds(1000);
  // The clock now stands 2100 ms after Play, beyond the movie's end. Update returns 1 for this one
  // call and clears playing, so a caller that misses it will not be told again.
  EXPECT_EQ(m->Update(), 1u);
  EXPECT_EQ(m->playing, 0u);
  EXPECT_EQ(m->Update(), 0u);
  ExpectTexture(m, 0, 0, 255, "the last frame stays");

  // Played again, it starts from its first frame.
  ASSERT_EQ(m->Play(0), 1u);
  EXPECT_EQ(m->Update(), 0u);
  ExpectTexture(m, 255, 0, 0, "played again");
  m->Release();
}

TEST_F(MediaFileTest, LoopingNeverEndsAndRestartsAtTheFirstFrame) {
  MediaFile* m = CreateMediaFile(ColourMovie().c_str(), nullptr);
  ASSERT_EQ(m->Play(1), 1u);
  u32 restarts = 0;
  for (int frame = 0; frame < 120; ++frame) {  // 6 s at 50 ms a frame: several passes
    PlatformHeadlessAdvanceMilliseconds(50);
    i64 before = m->GetStreamTime();
    ASSERT_EQ(m->Update(), 0u) << frame;
    // Update gives no sign of a restart while looping, so the wrap is recognised by the stream
    // time falling back.
    if (m->GetStreamTime() < before) {
      ++restarts;
      // One more step of 50 ms moves into the new pass, still well inside the red part. It comes
      // on top of the 6 s that the loop counts.
      PlatformHeadlessAdvanceMilliseconds(50);
      m->Update();
      ExpectTexture(m, 255, 0, 0, "first frame after a restart");
    }
  }
  // Six seconds divided by about 1.6 s a pass gives at least three restarts.
  EXPECT_GE(restarts, 3u);
  EXPECT_EQ(m->playing, 1u);
  EXPECT_EQ(m->loop, 1u);

  // Stop: not playing, back at 0, loop cleared; Update then does nothing.
  EXPECT_EQ(m->Stop(), 1u);
  EXPECT_EQ(m->playing, 0u);
  EXPECT_EQ(m->loop, 0u);
  u32 updates = Updates(m);
  EXPECT_EQ(m->Update(), 0u);
  EXPECT_EQ(Updates(m), updates);
  EXPECT_EQ(m->Stop(), 1u) << "a second stop changes nothing";
  m->Release();
}

TEST_F(MediaFileTest, TheMovieIsHeardWhilePlaying) {
  MediaFile* m = CreateMediaFile(ColourMovie().c_str(), nullptr);
  // Room for 2205 frames of two samples each, the amount every call of peak renders.
  std::vector<int16_t> mix(2 * 2205);
  auto peak = [&] {
    PlatformAudioRenderForTest(mix.data(), 2205);
    int p = 0;
    // The sample is widened to int before abs, because -32768 has no positive counterpart in 16
    // bits.
    for (int16_t s : mix) p = std::max(p, std::abs((int)s));
    return p;
  };
  m->Update();
  EXPECT_EQ(peak(), 0);
  m->Play(0);
  PlatformHeadlessAdvanceMilliseconds(100);
  m->Update();
  EXPECT_GT(peak(), 2000);
  m->Stop();
  // Silence must follow Stop at once, without another Update.
  EXPECT_EQ(peak(), 0);
  m->Release();
}

TEST_F(MediaFileTest, FilesThatCannotPlayTakeTheFailurePath) {
  // The progress count shows how far creation got. A file that cannot be opened stops after 4
  // calls, one that opens but has no picture after 5, and a successful one makes 10.
  struct Case {
    std::string path;
    const char* error;
    u32 progressCalls;
  } cases[] = {
      {Folder() + "/op.wmv", "エラー : ファイルが開けません\n", 4},  // missing
      {CorruptFile(), "エラー : ファイルが開けません\n", 4},
      {SoundOnlyFile(), "エラー : 初期化に失敗しました\n", 5},  // no picture
      {std::string(300, 'a'), "エラー : ファイルが開けません\n", 4},  // longer than a path may be
  };
  for (const Case& c : cases) {
    log_.clear();
    g_progressCalls = 0;
    // Even a failed creation returns an object, which logs, answers every call below and has to be
    // released like any other.
    MediaFile* m = CreateMediaFile(c.path.c_str(), CountProgress);
    EXPECT_EQ(log_, "○ CreateMediaFile / ID [" + Id(m) + "] / " + c.path + " / " + c.error);
    EXPECT_EQ(g_progressCalls, c.progressCalls) << c.path;
    EXPECT_EQ(m->opened, 0u);
    EXPECT_EQ(m->frameTexture, nullptr);
    EXPECT_EQ(m->Play(1), 0u);
    EXPECT_EQ(m->playing, 0u);
    EXPECT_EQ(m->Update(), 0u);
    EXPECT_EQ(m->Stop(), 1u);
    m->CopyFrameToTexture();  // no texture: nothing to copy into or update
    Texture* t = nullptr;
    EXPECT_EQ(m->GetTexture(&t), 0u);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(m->Release(), 0);
  }
}

TEST_F(MediaFileTest, TheModuleStartsAndReleasesItsList) {
  InitializeMediaStream();
  EXPECT_EQ(log_,
            "\n============================================== Initialize MediaStream\n"
            "  ■ DirectDrawオブジェクトを生成\n"
            "  ■ DirectDrawオブジェクトを初期化\n"
            "  ■ 協調レベルを設定\n");
  MediaFile* a = CreateMediaFile(ColourMovie().c_str(), nullptr);
  // This file does not exist, yet its object still takes its place in the list between a and c.
  MediaFile* b = CreateMediaFile("missing.wmv", nullptr);
  MediaFile* c = CreateMediaFile(ColourMovie().c_str(), nullptr);
  EXPECT_EQ(g_mediaList.GetHead(), a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->next, c) << "new files go to the back";
  c->AddRef();  // a second holder keeps c past the list's release
  // Read now, because a is destroyed together with the list and can't be asked afterwards.
  Texture* aTexture = a->frameTexture;
  log_.clear();
  // One texture release is logged: b never had a texture, and c keeps its own because of the extra
  // reference.
  DestroyMediaStream();
  // The files released with the list give back their frame textures.
  EXPECT_EQ(log_,
            "\n============================================== Destroy MediaStream\n"
            "  ■ Release DirectDraw Object [参照カウント0]\n"
            "● ReleaseTexture / ID [" + Id(aTexture) + "] / [VRAM " + Vram() + "MB]\n");
  // c has left the list although it is still alive, so its last Release below works without the
  // list.
  EXPECT_EQ(g_mediaList.GetCount(), 0u);
  EXPECT_EQ(c->refCount, 1u);
  EXPECT_EQ(c->Release(), 0);
  // Without the start-up there is no DirectDraw object to release.
  log_.clear();
  DestroyMediaStream();
  EXPECT_EQ(log_, "\n============================================== Destroy MediaStream\n");
}

TEST_F(MediaFileTest, ASixteenBitScreenGetsTheFrameInItsOwnPixels) {
  // The format is changed before Restart so that the device starts with the 16-bit screen mode and
  // the frame texture takes over that format.
  PlatformRecordingFixture().displayMode.format = PlatformPixelFormat::R5G6B5;
  Restart();
  MediaFile* m = CreateMediaFile(ColourMovie().c_str(), nullptr);
  ASSERT_EQ(m->opened, 1u);
  ASSERT_EQ(m->frameTexture->GetFormat(), (u32)PlatformPixelFormat::R5G6B5);
  ASSERT_EQ(m->Play(0), 1u);
  PlatformHeadlessAdvanceMilliseconds(100);
  m->Update();
  std::vector<u8> bytes = Bytes(m->frameTexture->GetD3DTexture());
  ASSERT_EQ(bytes.size(), 512u * 256u * 2u);
  for (auto [x, y] : {std::pair<u32, u32>{0, 0}, {511, 0}, {0, 255}, {511, 255}, {256, 128}}) {
    // The low byte comes first in memory, so the second byte is shifted up by 8.
    u32 p = bytes[(y * 512 + x) * 2] | bytes[(y * 512 + x) * 2 + 1] << 8;
    // Widens the 5, 6 and 5 bits to 8 each so that the same colour check can be used. Full red,
    // 31, becomes 31 * 255 / 31 = 255.
    ExpectColour(0xFF000000u | ((p >> 11) * 255 / 31) << 16 | (((p >> 5) & 63) * 255 / 63) << 8 | (p & 31) * 255 / 31,
                 255, 0, 0, "red at " + std::to_string(x) + "," + std::to_string(y));
  }
  m->Release();
}
