#include "platform/music_player.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio_out.h"
#include "platform/backend.h"
#include "support/sound_files.h"

namespace {

std::vector<int16_t> Constant16(int frames, int16_t v) { return std::vector<int16_t>((size_t)frames * 2, v); }

// A RIFF WAV with a free format block: tag, channels, rate, bits.
std::vector<uint8_t> WavWith(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                             const std::vector<uint8_t>& data) {
  std::vector<uint8_t> w;
  w.insert(w.end(), {'R', 'I', 'F', 'F'});
  PutU32(w, 36 + (uint32_t)data.size());
  w.insert(w.end(), {'W', 'A', 'V', 'E', 'L', 'I', 'S', 'T'});
  PutU32(w, 3);  // an odd chunk before the format, with its pad byte
  w.insert(w.end(), {'a', 'b', 'c', 0});
  w.insert(w.end(), {'f', 'm', 't', ' '});
  PutU32(w, 16);
  PutU16(w, tag);
  PutU16(w, channels);
  PutU32(w, rate);
  PutU32(w, rate * channels * bits / 8);
  PutU16(w, (uint16_t)(channels * bits / 8));
  PutU16(w, bits);
  w.insert(w.end(), {'d', 'a', 't', 'a'});
  PutU32(w, (uint32_t)data.size());
  w.insert(w.end(), data.begin(), data.end());
  return w;
}

class MusicPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformSelectBackend(PlatformBackend::Headless);
    char tmpl[] = "/tmp/tesk-music-XXXXXX";
    dir_ = mkdtemp(tmpl);
    path_ = dir_ + "/m.dat";
    ASSERT_TRUE(PlatformMusicInitialize());
  }
  void TearDown() override {
    PlatformMusicUninitialize();
    EXPECT_FALSE(PlatformAudioIsOpen());
    EXPECT_EQ(PlatformAudioSourceCountForTest(), 0u);
    std::filesystem::remove_all(dir_);
    PlatformSelectBackend(PlatformBackend::Real);
  }
  PlatformMusicPlayer* Open(const std::vector<uint8_t>& bytes, uint64_t offset = 0, uint64_t length = UINT64_MAX) {
    EXPECT_TRUE(WriteFileBytes(path_, bytes));
    return PlatformMusicCreate(path_.c_str(), offset, length);
  }
  static std::vector<int16_t> Mix(PlatformMusicPlayer* p, int frames, int* made = nullptr) {
    std::vector<int16_t> out((size_t)frames * 2, 0);
    int n = PlatformMusicMix(p, out.data(), frames);
    if (made) *made = n;
    return out;
  }
  std::string dir_, path_;
};

}  // namespace

TEST_F(MusicPlayer, InitializeIsCountedWithTheAudioOutput) {
  EXPECT_TRUE(PlatformAudioIsOpen());
  ASSERT_TRUE(PlatformAudioOpen());  // another user of the output
  PlatformMusicUninitialize();
  PlatformMusicUninitialize();  // one more than it opened: leaves the other user's open alone
  EXPECT_TRUE(PlatformAudioIsOpen());
  PlatformAudioClose();
  EXPECT_FALSE(PlatformAudioIsOpen());
  ASSERT_TRUE(PlatformMusicInitialize());
}

TEST_F(MusicPlayer, EachPlayerIsHeardThroughAStreamOfItsOwn) {
  PlatformMusicPlayer* p = Open(MakeWav(Constant16(400, 8000)));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(PlatformAudioSourceCountForTest(), 1u);
  std::vector<int16_t> out(20, 0x1234);
  PlatformAudioRenderForTest(out.data(), 10);
  for (int16_t v : out) EXPECT_EQ(v, 0);  // silent until it plays
  PlatformMusicPlay(p, false);
  EXPECT_EQ(PlatformMusicGetVolume(p), 0.0f);
  PlatformAudioRenderForTest(out.data(), 10);
  for (int16_t v : out) EXPECT_EQ(v, 0);  // a new player is silent until its volume is set
  PlatformMusicSetVolume(p, 50.0f);
  PlatformAudioRenderForTest(out.data(), 10);
  for (int16_t v : out) EXPECT_NEAR(v, 8000 / 2, 1);
  PlatformMusicStop(p);
  PlatformAudioRenderForTest(out.data(), 10);
  for (int16_t v : out) EXPECT_EQ(v, 0);
  PlatformMusicRelease(p);
  EXPECT_EQ(PlatformAudioSourceCountForTest(), 0u);
}

TEST_F(MusicPlayer, RepeatingTracksOfOneOrNoFrames) {
  // One stereo frame repeated: every output frame is that frame.
  PlatformMusicPlayer* one = Open(MakeWav({1000, -1000}));
  ASSERT_NE(one, nullptr);
  PlatformMusicPlay(one, true);
  PlatformMusicSetVolume(one, 100.0f);
  int made = 0;
  std::vector<int16_t> mix = Mix(one, 50, &made);
  EXPECT_EQ(made, 50);
  EXPECT_NEAR(mix[98], 1000, 1);
  EXPECT_NEAR(mix[99], -1000, 1);
  PlatformMusicRelease(one);
  // No frame at all: the player stops instead of looking for one without end.
  PlatformMusicPlayer* none = Open(MakeWav({}));
  ASSERT_NE(none, nullptr);
  PlatformMusicPlay(none, true);
  Mix(none, 50, &made);
  EXPECT_EQ(made, 0);
  EXPECT_FALSE(PlatformMusicIsPlaying(none));
  PlatformMusicRelease(none);
}

TEST_F(MusicPlayer, EightBitMonoAtHalfTheRate) {
  PlatformMusicPlayer* p = Open(WavWith(1, 1, 22050, 8, {128, 192, 64}));
  ASSERT_NE(p, nullptr);
  PlatformMusicPlay(p, false);
  PlatformMusicSetVolume(p, 100.0f);
  int made = 0;
  std::vector<int16_t> mix = Mix(p, 10, &made);
  EXPECT_EQ(made, 5);  // two output frames for each source frame, the last one on its own
  const int want[5] = {0, 8191, 16383, 0, -16383};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(mix[2 * i], want[i], 1) << i;
    EXPECT_EQ(mix[2 * i], mix[2 * i + 1]);
  }
  EXPECT_FALSE(PlatformMusicIsPlaying(p));
  PlatformMusicRelease(p);
}

TEST_F(MusicPlayer, StretchesThatHoldNoTrack) {
  const std::vector<uint8_t> samples = {0, 0, 0, 0};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint64_t offset, length;
  };
  const std::vector<uint8_t> good = MakeWav({5, 5});
  std::vector<uint8_t> shifted(7, 0xEE);
  shifted.insert(shifted.end(), good.begin(), good.end());
  const Case refused[] = {
      {"not PCM", WavWith(3, 2, 44100, 16, samples), 0, UINT64_MAX},
      {"rate 0", WavWith(1, 2, 0, 16, samples), 0, UINT64_MAX},
      {"rate past the output's reach", WavWith(1, 2, 400000, 16, samples), 0, UINT64_MAX},
      {"24-bit", WavWith(1, 2, 44100, 24, samples), 0, UINT64_MAX},
      {"three channels", WavWith(1, 3, 44100, 16, samples), 0, UINT64_MAX},
      {"header cut by the length", good, 0, 20},
      {"offset past the end", good, 100, 10},
      {"empty stretch", good, 0, 0},
      {"not a track", std::vector<uint8_t>(64, 0x41), 0, UINT64_MAX},
  };
  for (const Case& c : refused) {
    PlatformMusicPlayer* p = Open(c.bytes, c.offset, c.length);
    EXPECT_EQ(p, nullptr) << c.what;
    PlatformMusicRelease(p);
  }
  EXPECT_EQ(PlatformMusicCreate((dir_ + "/missing.dat").c_str(), 0, 100), nullptr);
  // The same track found at an offset inside the file.
  PlatformMusicPlayer* p = Open(shifted, 7, good.size());
  ASSERT_NE(p, nullptr);
  PlatformMusicPlay(p, false);
  PlatformMusicSetVolume(p, 100.0f);
  EXPECT_NEAR(Mix(p, 1)[0], 5, 1);
  PlatformMusicRelease(p);
}

// On the real device (SDL's dummy driver in the test runs) the player is fed from the mixing
// thread: a short once-only track plays out by itself, while the main thread keeps changing
// the player's volume (the two locks must never wait on each other).
TEST(MusicDevice, TheDevicePlaysAShortTrackOut) {
  PlatformSelectBackend(PlatformBackend::Real);
  if (!PlatformMusicInitialize()) GTEST_SKIP() << "no audio driver here";
  char tmpl[] = "/tmp/tesk-music-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  ASSERT_TRUE(WriteFileBytes(dir + "/m.dat", MakeWav(std::vector<int16_t>(200, 3000))));
  PlatformMusicPlayer* p = PlatformMusicCreate((dir + "/m.dat").c_str(), 0, UINT64_MAX);
  ASSERT_NE(p, nullptr);
  PlatformMusicPlay(p, false);
  uint64_t mixes = PlatformAudioDeviceMixCountForTest();
  for (int i = 0; i < 1000; ++i) PlatformMusicSetVolume(p, (float)(i % 100));
  PlatformAudioWaitDeviceMixesForTest(mixes + 2);
  EXPECT_FALSE(PlatformMusicIsPlaying(p)) << "the device has played the track out";
  PlatformMusicRelease(p);
  PlatformMusicUninitialize();
  EXPECT_FALSE(PlatformAudioIsOpen());
  std::filesystem::remove_all(dir);
}
