#include "platform/movie_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio_out.h"
#include "platform/backend.h"
#include "support/movie_fixture.h"

using namespace movie_fixture;

namespace {

constexpr int64_t kSecond = 10000000;  // 100 ns units

// The pixel at the centre of the current picture.
unsigned Centre(PlatformMovie* m) {
  int pitch = 0;
  const uint32_t* px = PlatformMovieFramePixels(m, &pitch);
  return px[(PlatformMovieHeight(m) / 2) * (pitch / 4) + PlatformMovieWidth(m) / 2];
}

void ExpectColour(unsigned p, int r, int g, int b, const char* what) {
  EXPECT_NEAR(Red(p), r, 16) << what;
  EXPECT_NEAR(Green(p), g, 16) << what;
  EXPECT_NEAR(Blue(p), b, 16) << what;
  EXPECT_EQ(p >> 24, 0xFFu) << what;
}

}  // namespace

TEST(MovieDecoder, OpensTheFixtureAndShowsTheFrameDueAtEachTime) {
  std::string path = ColourMovie();
  ASSERT_FALSE(path.empty()) << "the ffmpeg tool could not write the fixture";
  PlatformMovieOpenResult r;
  PlatformMovie* m = PlatformMovieOpen(path, &r);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(r, PlatformMovieOpenResult::Ok);
  EXPECT_EQ(PlatformMovieWidth(m), 320);
  EXPECT_EQ(PlatformMovieHeight(m), 240);
  EXPECT_GE(PlatformMovieDuration(m), 15 * kSecond / 10);
  EXPECT_LE(PlatformMovieDuration(m), 17 * kSecond / 10);
  EXPECT_TRUE(PlatformMovieHasAudio(m));

  struct Step {
    int64_t time;
    int r, g, b;
  } steps[] = {{0, 255, 0, 0},          {4 * kSecond / 10, 255, 0, 0}, {6 * kSecond / 10, 0, 255, 0},
               {11 * kSecond / 10, 0, 0, 255}, {14 * kSecond / 10, 0, 0, 255},
               {50 * kSecond, 0, 0, 255}};  // after the end the last picture stays
  for (const Step& s : steps) {
    ASSERT_TRUE(PlatformMovieDecodeAt(m, s.time)) << s.time;
    ExpectColour(Centre(m), s.r, s.g, s.b, std::to_string(s.time).c_str());
  }
  // Every pixel of the picture is the colour, not only the centre.
  int pitch = 0;
  const uint32_t* px = PlatformMovieFramePixels(m, &pitch);
  ExpectColour(px[0], 0, 0, 255, "top left");
  ExpectColour(px[239 * (pitch / 4) + 319], 0, 0, 255, "bottom right");

  ASSERT_TRUE(PlatformMovieSeekToStart(m));
  ASSERT_TRUE(PlatformMovieDecodeAt(m, 0));
  ExpectColour(Centre(m), 255, 0, 0, "after the seek to 0");
  ASSERT_TRUE(PlatformMovieDecodeAt(m, 7 * kSecond / 10));
  ExpectColour(Centre(m), 0, 255, 0, "playing on after the seek");
  PlatformMovieClose(m);
}

// The converter to 32-bit pixels writes whole blocks of pixels a step: a picture of a width that
// is no multiple of them keeps those writes inside its own rows (memcheck sees any that do not).
TEST(MovieDecoder, PicturesOfAnyWidthDecodeWhole) {
  const struct {
    int width, height;
  } sizes[] = {{40, 32}, {24, 16}, {184, 32}, {33, 7}, {1, 1}};
  for (const auto& s : sizes) {
    const std::string what = std::to_string(s.width) + "x" + std::to_string(s.height);
    std::string path = SolidMovie(s.width, s.height);
    ASSERT_FALSE(path.empty()) << what << ": the ffmpeg tool could not write the fixture";
    PlatformMovie* m = PlatformMovieOpen(path, nullptr);
    ASSERT_NE(m, nullptr) << what;
    EXPECT_EQ(PlatformMovieWidth(m), s.width) << what;
    EXPECT_EQ(PlatformMovieHeight(m), s.height) << what;
    for (int64_t t : {int64_t{0}, 2 * kSecond / 10}) {
      ASSERT_TRUE(PlatformMovieDecodeAt(m, t)) << what;
      int pitch = 0;
      const uint32_t* px = PlatformMovieFramePixels(m, &pitch);
      ASSERT_GE(pitch, s.width * 4) << what;
      for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) ExpectColour(px[y * (pitch / 4) + x], 255, 0, 0, what.c_str());
    }
    PlatformMovieClose(m);
  }
}

// A container may claim any length: one past what the decoder's units hold saturates, and
// decoding at it (the end, where the sound is read ahead of the picture) shows the last picture.
TEST(MovieDecoder, AFileOfSaturatedLengthDecodesAtItsLength) {
  std::string path = EndlessMovie();
  ASSERT_FALSE(path.empty());
  PlatformMovie* m = PlatformMovieOpen(path, nullptr);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(PlatformMovieHasAudio(m));
  ASSERT_EQ(PlatformMovieDuration(m), INT64_MAX);
  ASSERT_TRUE(PlatformMovieDecodeAt(m, PlatformMovieDuration(m)));
  ExpectColour(Centre(m), 0, 0, 255, "the last picture");
  PlatformMovieClose(m);
}

TEST(MovieDecoder, FilesThatAreNoMovieAreRefused) {
  struct Case {
    std::string path;
    PlatformMovieOpenResult result;
  } cases[] = {{Folder() + "/missing.wmv", PlatformMovieOpenResult::CannotOpen},
               {CorruptFile(), PlatformMovieOpenResult::CannotOpen},
               {SoundOnlyFile(), PlatformMovieOpenResult::NoVideo}};
  for (const Case& c : cases) {
    ASSERT_FALSE(c.path.empty());
    PlatformMovieOpenResult r = PlatformMovieOpenResult::Ok;
    EXPECT_EQ(PlatformMovieOpen(c.path, &r), nullptr) << c.path;
    EXPECT_EQ(r, c.result) << c.path;
  }
}

TEST(MovieDecoder, TheSoundGoesToTheAudioOutputWhileStarted) {
  PlatformSelectBackend(PlatformBackend::Headless);
  ASSERT_TRUE(PlatformAudioOpen());
  PlatformMovie* m = PlatformMovieOpen(ColourMovie(), nullptr);
  ASSERT_NE(m, nullptr);
  std::vector<int16_t> mix(2 * 4410);
  PlatformMovieDecodeAt(m, 0);
  PlatformAudioRenderForTest(mix.data(), 4410);
  for (int16_t s : mix) ASSERT_EQ(s, 0) << "no sound before the start";

  ASSERT_TRUE(PlatformMovieAudioStart(m));
  PlatformMovieDecodeAt(m, 1 * kSecond / 10);
  PlatformAudioRenderForTest(mix.data(), 4410);
  int peak = 0;
  for (size_t i = 0; i < mix.size(); i += 2) {
    peak = std::max(peak, std::abs((int)mix[i]));
    EXPECT_EQ(mix[i], mix[i + 1]) << "a mono track is heard on both sides alike";
  }
  // ffmpeg's tone has an amplitude of an eighth of full scale.
  EXPECT_GT(peak, 2000);
  EXPECT_LT(peak, 6000);

  PlatformMovieAudioStop(m);
  PlatformAudioRenderForTest(mix.data(), 4410);
  for (int16_t s : mix) ASSERT_EQ(s, 0) << "silent after the stop";
  EXPECT_EQ(PlatformAudioSourceCountForTest(), 0u);
  PlatformMovieClose(m);
  PlatformAudioClose();
  PlatformSelectBackend(PlatformBackend::Real);
}

// The movie's sound pulled by the device's own thread while the picture is decoded on this
// one (SDL's dummy driver in the test runs).
TEST(MovieDecoder, TheDeviceThreadPullsTheSoundWhileThePictureIsDecoded) {
  PlatformSelectBackend(PlatformBackend::Real);
  if (!PlatformAudioOpen()) GTEST_SKIP() << "no audio driver here";
  PlatformMovie* m = PlatformMovieOpen(ColourMovie(), nullptr);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(PlatformMovieAudioStart(m));
  for (int step = 0; step < 16; ++step) {
    EXPECT_TRUE(PlatformMovieDecodeAt(m, step * kSecond / 10));
    PlatformAudioWaitDeviceMixesForTest(PlatformAudioDeviceMixCountForTest() + 1);
    if (step == 8) {
      ASSERT_TRUE(PlatformMovieSeekToStart(m));
    }
  }
  PlatformMovieClose(m);  // stops the sound first
  EXPECT_EQ(PlatformAudioSourceCountForTest(), 0u);
  PlatformAudioClose();
}
