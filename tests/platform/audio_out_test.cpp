/*
 * Checks the audio mixer by rendering frames on demand with the headless backend and comparing
 * exact sample values, so results do not depend on a device or on timing. Sound buffers hold their
 * samples, while streams pull theirs from a callback; both are addressed by handles and are
 * counted together as sources. The fixture opens audio, collects the handles a test makes, and
 * releases them before it closes. The last test leaves the fixture aside and uses the real
 * backend, where it has to wait for mixes made on the device's side.
 */
#include "platform/audio_out.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/backend.h"

namespace {

// Opens headless audio for each test and ends by checking that no source is left. Handles made by
// a test belong in made_, through Mono16 or Keep, or that check fails.
class AudioOut : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend is chosen before audio is opened and set back only after it is closed.
    PlatformSelectBackend(PlatformBackend::Headless);
    ASSERT_TRUE(PlatformAudioOpen());
  }
  void TearDown() override {
    // made_ does not note whether a handle is a buffer or a stream, so both releases are called;
    // the one of the wrong kind has no effect, nor does releasing a handle twice.
    for (uint32_t h : made_) {
      PlatformSoundRelease(h);
      PlatformAudioStreamRelease(h);
    }
    EXPECT_EQ(PlatformAudioSourceCountForTest(), 0u);
    PlatformAudioClose();
    PlatformSelectBackend(PlatformBackend::Real);
  }
  // Makes a mono 16-bit buffer and registers it for release. The default rate is the mixer's own,
  // so one sample becomes one output frame without resampling. The size is passed in bytes, hence
  // the factor 2.
  uint32_t Mono16(std::vector<int16_t> samples, uint32_t rate = kPlatformAudioRate) {
    PlatformPcmFormat f = {1, rate, 16};
    uint32_t h = PlatformSoundCreate(f, samples.data(), samples.size() * 2);
    made_.push_back(h);
    return h;
  }
  uint32_t Keep(uint32_t h) {
    made_.push_back(h);
    return h;
  }
  // Renders n frames; returns them interleaved (left, right).
  static std::vector<int16_t> Render(size_t n) {
    // Filled with a value other than zero, so that frames the mixer fails to write are not
    // mistaken for silence.
    std::vector<int16_t> out(n * 2, 12345);
    PlatformAudioRenderForTest(out.data(), n);
    return out;
  }
  std::vector<uint32_t> made_;
};

}  // namespace

TEST_F(AudioOut, SampleLayoutsReachTheMixAsSixteenBitStereo) {
  // Sixteen-bit bytes are little-endian: E8 03 is 0x03E8, or 1000, and 30 F8 is 0xF830, or -2000.
  // Eight-bit samples are centred on 128 and scaled by 256, so 192 gives (192 - 128) * 256 = 16384
  // and 0 gives -32768.
  struct Case {
    PlatformPcmFormat format;
    std::vector<uint8_t> bytes;
    int16_t left, right;
  } cases[] = {
      {{1, kPlatformAudioRate, 16}, {0xE8, 0x03}, 1000, 1000},              // mono 16-bit
      {{2, kPlatformAudioRate, 16}, {0xE8, 0x03, 0x30, 0xF8}, 1000, -2000},  // stereo 16-bit
      {{1, kPlatformAudioRate, 8}, {192}, 16384, 16384},                     // 8-bit is unsigned
      {{2, kPlatformAudioRate, 8}, {0, 128}, -32768, 0},
  };
  for (const Case& c : cases) {
    uint32_t h = Keep(PlatformSoundCreate(c.format, c.bytes.data(), c.bytes.size()));
    ASSERT_NE(h, 0u);
    EXPECT_EQ(PlatformSoundByteSize(h), c.bytes.size());
    ASSERT_TRUE(PlatformSoundPlay(h, false));
    // One frame more than the buffer holds, to see the silence after its end.
    std::vector<int16_t> out = Render(2);
    EXPECT_EQ(out[0], c.left);
    EXPECT_EQ(out[1], c.right);
    EXPECT_EQ(out[2], 0) << "one frame only";
    EXPECT_EQ(PlatformSoundGetStatus(h), 0u) << "a one-shot buffer stops at its end";
  }
  // Refused with handle 0: three channels, 24 bits, and a rate of 50.
  PlatformPcmFormat bad[] = {{3, 44100, 16}, {1, 44100, 24}, {1, 50, 16}};
  int16_t s = 0;
  for (const PlatformPcmFormat& f : bad) EXPECT_EQ(PlatformSoundCreate(f, &s, 2), 0u);
}

TEST_F(AudioOut, VolumeAndPanAreHundredthsOfADecibel) {
  // The gain is 10^(value / 2000), so -600 gives 0.501 and -2000 gives 0.1. Pan only lowers the
  // opposite side: a positive one turns the left down. Both add up, so volume -600 with pan 2000
  // leaves 10000 * 0.501 * 0.1 = 501 on the left and 5012 on the right.
  struct Case {
    int32_t volume, pan;
    int16_t left, right;
  } cases[] = {
      {0, 0, 10000, 10000},        {-600, 0, 5012, 5012},   {-2000, 0, 1000, 1000},
      {-10000, 0, 0, 0},           {-20000, 0, 0, 0},       // clamped to silence
      {0, 10000, 0, 10000},        {0, -10000, 10000, 0},   {0, -600, 10000, 5012},
      {-600, 2000, 501, 5012},
  };
  uint32_t h = Mono16(std::vector<int16_t>(8, 10000));
  for (const Case& c : cases) {
    ASSERT_TRUE(PlatformSoundSetVolume(h, c.volume));
    ASSERT_TRUE(PlatformSoundSetPan(h, c.pan));
    // The buffer is reused for every case, so it is rewound before each play.
    ASSERT_TRUE(PlatformSoundSetPosition(h, 0));
    ASSERT_TRUE(PlatformSoundPlay(h, false));
    std::vector<int16_t> out = Render(1);
    EXPECT_EQ(out[0], c.left) << c.volume << " " << c.pan;
    EXPECT_EQ(out[1], c.right) << c.volume << " " << c.pan;
    PlatformSoundStop(h);
  }
  int32_t v = 0, p = 0;
  // Values out of range are clamped, not refused: a volume above 0 becomes 0, so a buffer cannot
  // be amplified.
  PlatformSoundSetVolume(h, 5);
  PlatformSoundSetPan(h, -30000);
  ASSERT_TRUE(PlatformSoundGetVolume(h, &v));
  ASSERT_TRUE(PlatformSoundGetPan(h, &p));
  EXPECT_EQ(v, 0);
  EXPECT_EQ(p, kPlatformPanLeft);
}

TEST_F(AudioOut, PositionLoopingStopAndPlayAgain) {
  uint32_t h = Mono16({1, 2, 3, 4});
  uint32_t pos = 99;
  ASSERT_TRUE(PlatformSoundPlay(h, true));
  EXPECT_EQ(PlatformSoundGetStatus(h), kPlatformSoundPlaying | kPlatformSoundLooping);
  // Ten frames from a buffer of four are two full passes and two frames more.
  std::vector<int16_t> out = Render(10);
  const int16_t expected[] = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[2 * i], expected[i]) << i;
  ASSERT_TRUE(PlatformSoundGetPosition(h, &pos));
  EXPECT_EQ(pos, 4u) << "two frames into the third pass, in bytes";

  // A stop keeps the position; playing again goes on from there, once.
  ASSERT_TRUE(PlatformSoundStop(h));
  EXPECT_EQ(Render(1)[0], 0);
  ASSERT_TRUE(PlatformSoundPlay(h, false));
  // Two frames are left from the kept position, so the third is silence.
  out = Render(3);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[2], 4);
  EXPECT_EQ(out[4], 0);
  ASSERT_TRUE(PlatformSoundGetPosition(h, &pos));
  EXPECT_EQ(pos, 0u) << "a played-out buffer is back at its start";

  // Positions are bytes, rounded down to a frame.
  ASSERT_TRUE(PlatformSoundSetPosition(h, 5));
  ASSERT_TRUE(PlatformSoundGetPosition(h, &pos));
  EXPECT_EQ(pos, 4u);
  ASSERT_TRUE(PlatformSoundPlay(h, false));
  EXPECT_EQ(Render(1)[0], 3);
}

TEST_F(AudioOut, DuplicatesShareSamplesButPlayOnTheirOwn) {
  uint32_t a = Mono16({100, 200, 300});
  // Set before duplicating, because the copy is expected to start with the volume its source has
  // at that moment.
  PlatformSoundSetVolume(a, -2000);  // a tenth
  uint32_t b = Keep(PlatformSoundDuplicate(a));
  ASSERT_NE(b, 0u);
  int32_t v = 0;
  PlatformSoundGetVolume(b, &v);
  EXPECT_EQ(v, -2000);
  EXPECT_EQ(PlatformSoundGetFrequency(b), kPlatformAudioRate);
  // Changes the copy only; the source still plays at a tenth below.
  PlatformSoundSetVolume(b, 0);
  PlatformSoundPlay(a, false);
  EXPECT_EQ(Render(1)[0], 10);
  PlatformSoundPlay(b, false);
  std::vector<int16_t> out = Render(3);
  EXPECT_EQ(out[0], 20 + 100);  // a at its second frame, b at its first
  EXPECT_EQ(out[2], 30 + 200);
  // The source has played its three samples by now, so the copy is heard alone.
  EXPECT_EQ(out[4], 300);
  // Releasing the first leaves the samples to the copy.
  PlatformSoundRelease(a);
  PlatformSoundSetPosition(b, 0);
  PlatformSoundPlay(b, false);
  EXPECT_EQ(Render(1)[0], 100);
  EXPECT_FALSE(PlatformSoundPlay(a, false)) << "a released buffer is gone";
  EXPECT_EQ(PlatformSoundDuplicate(a), 0u);
}

TEST_F(AudioOut, SourcesAddUpAndClipAtFullScale) {
  uint32_t a = Mono16({30000, -30000, 1000});
  uint32_t b = Mono16({30000, -30000, -3000});
  PlatformSoundPlay(a, false);
  PlatformSoundPlay(b, false);
  std::vector<int16_t> out = Render(3);
  // The sum of 60000 is held at the 16-bit limit instead of wrapping round to a negative value.
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[2], -32768);
  // Sums within the range pass unchanged: 1000 - 3000 = -2000.
  EXPECT_EQ(out[4], -2000);
}

TEST_F(AudioOut, OtherRatesAreResampledBetweenNeighbours) {
  // At half the mixer's rate each sample spans two output frames, the second being the midpoint to
  // its neighbour, such as 500 between 0 and 1000. The last sample has no neighbour and is held,
  // so three samples give six frames before silence.
  uint32_t h = Mono16({0, 1000, 2000}, kPlatformAudioRate / 2);
  EXPECT_EQ(PlatformSoundGetFrequency(h), kPlatformAudioRate / 2);
  PlatformSoundPlay(h, false);
  std::vector<int16_t> out = Render(7);
  const int16_t expected[] = {0, 500, 1000, 1500, 2000, 2000, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(out[2 * i], expected[i]) << i;
}

namespace {

// Supplies a stream from a vector and counts its calls. read is an index into samples, not a frame
// number, so it moves by the channel count for each frame.
struct Feeder {
  std::vector<int16_t> samples;  // interleaved
  uint16_t channels = 2;
  size_t read = 0;
  size_t calls = 0;
};

// Stream callback: copies up to the requested number of whole frames and returns how many it
// delivered. A smaller number, down to 0, tells the mixer that the data ran out.
size_t Feed(void* user, int16_t* out, size_t frames) {
  Feeder* f = static_cast<Feeder*>(user);
  ++f->calls;
  size_t have = (f->samples.size() - f->read) / f->channels;
  size_t n = std::min(have, frames);
  std::copy_n(f->samples.begin() + (long)f->read, n * f->channels, out);
  f->read += n * f->channels;
  return n;
}

}  // namespace

TEST_F(AudioOut, StreamsAreFedByTheirCallbackAndShortFeedsAreSilence) {
  Feeder f;
  for (int i = 1; i <= 6; ++i) {
    f.samples.push_back((int16_t)(i * 100));
    f.samples.push_back((int16_t)(-i * 100));
  }
  uint32_t s = Keep(PlatformAudioStreamCreate(2, kPlatformAudioRate, Feed, &f));
  ASSERT_NE(s, 0u);
  // A new stream does not play until told to, and its callback is left alone until then.
  EXPECT_EQ(Render(2)[0], 0) << "not playing: not fed";
  EXPECT_EQ(f.calls, 0u);
  ASSERT_TRUE(PlatformAudioStreamPlay(s));
  std::vector<int16_t> out = Render(4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(out[2 * i], (i + 1) * 100);
    EXPECT_EQ(out[2 * i + 1], -(i + 1) * 100);
  }
  ASSERT_TRUE(PlatformAudioStreamSetGain(s, 0.5f));
  // Only frames five and six remain, 500 and 600, halved by the gain; the other two frames of this
  // render must be silent.
  out = Render(4);
  EXPECT_EQ(out[0], 250);
  EXPECT_EQ(out[2], 300);
  EXPECT_EQ(out[4], 0) << "the feeder ran dry";
  EXPECT_EQ(out[6], 0);
  // More to feed: the stream goes on.
  f.samples.push_back(800);
  f.samples.push_back(-800);
  // Running dry has neither stopped the stream nor reset its gain: 800 * 0.5 = 400.
  EXPECT_EQ(Render(1)[0], 400);

  size_t calls = f.calls;
  PlatformAudioStreamRelease(s);
  // Rendering after the release would raise the count if the stream were still mixed.
  Render(8);
  EXPECT_EQ(f.calls, calls) << "a released stream is never fed again";
  EXPECT_FALSE(PlatformAudioStreamPlay(s));
  // Creation returns 0 for three channels and for a missing callback.
  EXPECT_EQ(PlatformAudioStreamCreate(3, 44100, Feed, &f), 0u);
  EXPECT_EQ(PlatformAudioStreamCreate(2, 44100, nullptr, &f), 0u);
}

TEST_F(AudioOut, MonoStreamAtHalfRate) {
  Feeder f;
  f.channels = 1;
  f.samples = {0, 1000, 2000, 3000};
  uint32_t s = Keep(PlatformAudioStreamCreate(1, kPlatformAudioRate / 2, Feed, &f));
  PlatformAudioStreamPlay(s);
  std::vector<int16_t> out = Render(3);
  out.resize(6);
  // The second render starts on 1500, halfway between two samples, so the stream must keep its
  // fractional position and neighbouring samples from one mix to the next.
  std::vector<int16_t> more = Render(3);
  const int16_t expected[] = {0, 500, 1000, 1500, 2000, 2500};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(out[2 * i], expected[i]) << i;
    EXPECT_EQ(out[2 * i + 1], expected[i]) << i;
    EXPECT_EQ(more[2 * i], expected[i + 3]) << i + 3 << " (across two mixes)";
  }
}

TEST_F(AudioOut, UnknownHandlesChangeNothing) {
  // Left unset because the calls below are expected to fail, and neither value is read.
  uint32_t pos;
  int32_t v;
  EXPECT_FALSE(PlatformSoundPlay(0, false));
  EXPECT_FALSE(PlatformSoundStop(777));
  EXPECT_FALSE(PlatformSoundSetVolume(777, 0));
  EXPECT_FALSE(PlatformSoundGetVolume(777, &v));
  EXPECT_FALSE(PlatformSoundGetPosition(777, &pos));
  EXPECT_EQ(PlatformSoundGetFrequency(777), 0u);
  EXPECT_EQ(PlatformSoundGetStatus(777), 0u);
  // A stream handle is no sound buffer, and the other way round.
  Feeder f;
  uint32_t s = Keep(PlatformAudioStreamCreate(2, 44100, Feed, &f));
  uint32_t b = Mono16({1});
  EXPECT_FALSE(PlatformSoundPlay(s, false));
  EXPECT_FALSE(PlatformAudioStreamPlay(b));
  // Releasing a stream as a sound must not remove it, so both sources are still counted.
  PlatformSoundRelease(s);
  EXPECT_EQ(PlatformAudioSourceCountForTest(), 2u);
}

// The real device, on SDL's dummy driver in the test runs: it opens, mixes on its own thread,
// and closes with the last user.
TEST(AudioDevice, OpensMixesAndClosesWithTheLastUser) {
  PlatformSelectBackend(PlatformBackend::Real);
  if (!PlatformAudioOpen()) GTEST_SKIP() << "no audio driver here";
  // Each successful open needs its own close; the device stays open until the last one.
  ASSERT_TRUE(PlatformAudioOpen());  // a second user
  PlatformPcmFormat f = {1, kPlatformAudioRate, 16};
  std::vector<int16_t> samples(100, 1000);
  uint32_t h = PlatformSoundCreate(f, samples.data(), samples.size() * 2);
  PlatformSoundPlay(h, false);
  // Read after the play call, so the wait below is for two mixes beyond those counted up to here.
  // One hundred frames are short enough to be over by then.
  uint64_t mixes = PlatformAudioDeviceMixCountForTest();
  PlatformAudioWaitDeviceMixesForTest(mixes + 2);
  EXPECT_EQ(PlatformSoundGetStatus(h), 0u) << "the device has played the short sound out";
  PlatformSoundRelease(h);
  PlatformAudioClose();
  EXPECT_TRUE(PlatformAudioIsOpen());
  PlatformAudioClose();
  EXPECT_FALSE(PlatformAudioIsOpen());
}
