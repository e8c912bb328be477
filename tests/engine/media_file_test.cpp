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

using namespace movie_fixture;

namespace {

u32 g_progressCalls = 0;
void CountProgress(u32 value) {
  EXPECT_EQ(value, 0u);
  ++g_progressCalls;
}

std::string Id(const void* p) {
  char b[16];
  snprintf(b, sizeof b, "0x%08X", (u32)(uintptr_t)p);
  return b;
}

class MediaFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformSelectBackend(PlatformBackend::Headless);
    PlatformHeadlessSetMilliseconds(5000);
    g_progressCalls = 0;
    SetLogCapture(&log_);
  }
  void TearDown() override {
    SetLogCapture(nullptr);
    MediaFileObjects().ReleaseAll();
    EXPECT_FALSE(PlatformAudioIsOpen()) << "every media file gives the audio output back";
    PlatformSelectBackend(PlatformBackend::Real);
  }
  // The texture's pixel (x, y).
  static u32 TexturePixel(MediaFile* m, u32 x, u32 y) {
    return m->frameTexture->GetPixels()[y * m->frameTexture->GetWidth() + x];
  }
  static void ExpectColour(u32 p, int r, int g, int b, const std::string& what) {
    EXPECT_NEAR(Red(p), r, 16) << what;
    EXPECT_NEAR(Green(p), g, 16) << what;
    EXPECT_NEAR(Blue(p), b, 16) << what;
  }
  // Every corner and the centre of the texture show the colour: the frame covers it whole.
  static void ExpectTexture(MediaFile* m, int r, int g, int b, const std::string& what) {
    ExpectColour(TexturePixel(m, 0, 0), r, g, b, what + " top left");
    ExpectColour(TexturePixel(m, 511, 0), r, g, b, what + " top right");
    ExpectColour(TexturePixel(m, 0, 255), r, g, b, what + " bottom left");
    ExpectColour(TexturePixel(m, 511, 255), r, g, b, what + " bottom right");
    ExpectColour(TexturePixel(m, 256, 128), r, g, b, what + " centre");
  }
  std::string log_;
};

}  // namespace

TEST_F(MediaFileTest, CreationLogsAndMakesAPowerOfTwoFrameTexture) {
  std::string path = ColourMovie();
  ASSERT_FALSE(path.empty());
  MediaFile* m = CreateMediaFile(path.c_str(), CountProgress);
  EXPECT_EQ(log_, "○ CreateMediaFile / ID [" + Id(m) + "] / " + path + " / {\n\t} 320x240 / Complete!\n");
  EXPECT_EQ(g_progressCalls, 10u);
  EXPECT_EQ(m->opened, 1u);
  EXPECT_EQ(m->playing, 0u);
  EXPECT_EQ(m->GetWidth(), 320);
  EXPECT_EQ(m->GetHeight(), 240);
  EXPECT_GE(m->duration, 15000000);
  EXPECT_LE(m->duration, 17000000);
  ASSERT_NE(m->frameTexture, nullptr);
  EXPECT_EQ(m->frameTexture->GetWidth(), 512u);
  EXPECT_EQ(m->frameTexture->GetHeight(), 256u);
  EXPECT_EQ(MediaFileObjects().GetCount(), 1u);
  EXPECT_EQ(MediaFileObjects().GetHead(), m);

  // GetTexture hands out a reference each time.
  MediaFrameTexture* t = nullptr;
  ASSERT_EQ(m->GetTexture(&t), 1u);
  EXPECT_EQ(t, m->frameTexture);
  ASSERT_EQ(m->GetTexture(&t), 1u);
  EXPECT_EQ(t->GetRefCount(), 3u);
  t->Release();
  t->Release();

  EXPECT_EQ(m->Release(), 0);
  EXPECT_EQ(MediaFileObjects().GetCount(), 0u) << "the destructor leaves the list";
}

TEST_F(MediaFileTest, TheNameIsAGamePath) {
  // Backslashes and a name spelled in another case still find the file.
  std::string path = ColourMovie();
  ASSERT_FALSE(path.empty());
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
  EXPECT_EQ(m->frameTexture->GetUpdateCount(), 0u);
  ASSERT_EQ(m->Play(0), 1u);
  EXPECT_EQ(m->playing, 1u);

  struct Step {
    u32 advanceMs;
    int r, g, b;
  } steps[] = {{0, 255, 0, 0}, {300, 255, 0, 0}, {400, 0, 255, 0}, {400, 0, 0, 255}};
  u32 updates = 0;
  for (const Step& s : steps) {
    PlatformHeadlessAdvanceMilliseconds(s.advanceMs);
    EXPECT_EQ(m->Update(), 0u);
    EXPECT_EQ(m->frameTexture->GetUpdateCount(), ++updates);
    ExpectTexture(m, s.r, s.g, s.b, "after " + std::to_string(s.advanceMs));
  }
  // Past the duration: the end is reported once, then the file is no longer playing.
  PlatformHeadlessAdvanceMilliseconds(1000);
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
    if (m->GetStreamTime() < before) {
      ++restarts;
      PlatformHeadlessAdvanceMilliseconds(50);
      m->Update();
      ExpectTexture(m, 255, 0, 0, "first frame after a restart");
    }
  }
  EXPECT_GE(restarts, 3u);
  EXPECT_EQ(m->playing, 1u);
  EXPECT_EQ(m->loop, 1u);

  // Stop: not playing, back at 0, loop cleared; Update then does nothing.
  EXPECT_EQ(m->Stop(), 1u);
  EXPECT_EQ(m->playing, 0u);
  EXPECT_EQ(m->loop, 0u);
  u32 updates = m->frameTexture->GetUpdateCount();
  EXPECT_EQ(m->Update(), 0u);
  EXPECT_EQ(m->frameTexture->GetUpdateCount(), updates);
  EXPECT_EQ(m->Stop(), 1u) << "a second stop changes nothing";
  m->Release();
}

TEST_F(MediaFileTest, TheMovieIsHeardWhilePlaying) {
  MediaFile* m = CreateMediaFile(ColourMovie().c_str(), nullptr);
  std::vector<int16_t> mix(2 * 2205);
  auto peak = [&] {
    PlatformAudioRenderForTest(mix.data(), 2205);
    int p = 0;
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
  EXPECT_EQ(peak(), 0);
  m->Release();
}

TEST_F(MediaFileTest, FilesThatCannotPlayTakeTheFailurePath) {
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
    MediaFile* m = CreateMediaFile(c.path.c_str(), CountProgress);
    EXPECT_EQ(log_, "○ CreateMediaFile / ID [" + Id(m) + "] / " + c.path + " / " + c.error);
    EXPECT_EQ(g_progressCalls, c.progressCalls) << c.path;
    EXPECT_EQ(m->opened, 0u);
    EXPECT_EQ(m->frameTexture, nullptr);
    EXPECT_EQ(m->Play(1), 0u);
    EXPECT_EQ(m->playing, 0u);
    EXPECT_EQ(m->Update(), 0u);
    EXPECT_EQ(m->Stop(), 1u);
    MediaFrameTexture* t = nullptr;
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
  MediaFile* b = CreateMediaFile("missing.wmv", nullptr);
  MediaFile* c = CreateMediaFile(ColourMovie().c_str(), nullptr);
  EXPECT_EQ(MediaFileObjects().GetHead(), a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->next, c) << "new files go to the back";
  c->AddRef();  // a second holder keeps c past the list's release
  log_.clear();
  DestroyMediaStream();
  EXPECT_EQ(log_,
            "\n============================================== Destroy MediaStream\n"
            "  ■ Release DirectDraw Object [参照カウント0]\n");
  EXPECT_EQ(MediaFileObjects().GetCount(), 0u);
  EXPECT_EQ(c->refCount, 1u);
  EXPECT_EQ(c->Release(), 0);
  // Without the start-up there is no DirectDraw object to release.
  log_.clear();
  DestroyMediaStream();
  EXPECT_EQ(log_, "\n============================================== Destroy MediaStream\n");
}

TEST(MediaStretchImage, StretchesByNearestNeighbourOrCopiesWhole) {
  // A 2x2 source over 4x2: each source column twice.
  u32 src[4] = {1, 2, 3, 4};
  u32 dst[8] = {};
  MediaImageView s = {src, 8, 2, 2}, d = {dst, 16, 4, 2};
  ASSERT_EQ(MediaStretchImage(&d, &s, nullptr), 1u);
  const u32 wide[8] = {1, 1, 2, 2, 3, 3, 4, 4};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dst[i], wide[i]) << i;
  // Shrunk: 4x2 over 2x1 takes every other column of the first row.
  u32 small[2] = {};
  MediaImageView s2 = {dst, 16, 4, 2}, d2 = {small, 8, 2, 1};
  MediaStretchImage(&d2, &s2, nullptr);
  EXPECT_EQ(small[0], 1u);
  EXPECT_EQ(small[1], 2u);
  // Same size and pitch: one copy of the whole block, padding included.
  u32 a[6] = {1, 2, 9, 3, 4, 9}, b[6] = {};
  MediaImageView sa = {a, 12, 2, 2}, db = {b, 12, 2, 2};
  MediaStretchImage(&db, &sa, nullptr);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b[i], a[i]);
  MediaImageView none = {nullptr, 8, 2, 2};
  EXPECT_EQ(MediaStretchImage(&none, &s, nullptr), 0u);
  EXPECT_EQ(MediaStretchImage(&d, nullptr, nullptr), 0u);
}
