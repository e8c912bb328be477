#include "game/shell/bgm.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/app_frame.h"
#include "game/shell/save_data.h"
#include "platform/audio_out.h"
#include "platform/backend.h"
#include "platform/music_player.h"
#include "support/sound_files.h"

namespace {

constexpr int kOggFrames = 4410;

// Stereo frames of one value on both sides.
std::vector<int16_t> Constant(int frames, int16_t value) { return std::vector<int16_t>((size_t)frames * 2, value); }
// Stereo frames whose left sample is 4 x (frame + 1) and right sample its negative.
std::vector<int16_t> Ramp(int frames) {
  std::vector<int16_t> s;
  for (int i = 0; i < frames; ++i) {
    s.push_back((int16_t)(4 * (i + 1)));
    s.push_back((int16_t)(-4 * (i + 1)));
  }
  return s;
}

std::vector<int16_t> Render(size_t frames) {
  std::vector<int16_t> out(frames * 2, 0x5555);
  PlatformAudioRenderForTest(out.data(), frames);
  return out;
}

int Peak(const std::vector<int16_t>& v) {
  int m = 0;
  for (int16_t s : v) m = std::max(m, std::abs((int)s));
  return m;
}

// What the player makes of a sample at a volume (0 to 100).
double Heard(int sample, double volume) { return sample / 32768.0 * volume / 100.0 * 32767.0; }

class BgmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformSelectBackend(PlatformBackend::Headless);
    char tmpl[] = "/tmp/tesk-bgm-XXXXXX";
    dir_ = mkdtemp(tmpl);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    gConfigRecord.bgmLevel = 8;
    gBgm = BgmState{};
    baseSources_ = PlatformAudioSourceCountForTest();
    SetLogCapture(&log_);
    BgmInit();
    SetLogCapture(nullptr);
    // A sparse archive with short tracks at the table's offsets: 3 and 5 constant, 4 a ramp,
    // 20 an Ogg Vorbis sine; 7 holds nothing.
    ASSERT_TRUE(WriteFileBytes("bgm.dat", {}));
    ASSERT_TRUE(WriteFileAt("bgm.dat", gBgm.table[3].offset, MakeWav(Constant(2000, 3000))));
    ASSERT_TRUE(WriteFileAt("bgm.dat", gBgm.table[4].offset, MakeWav(Ramp(3000))));
    ASSERT_TRUE(WriteFileAt("bgm.dat", gBgm.table[5].offset, MakeWav(Constant(2000, 5000))));
#ifdef TESK_HAVE_VORBISENC
    std::vector<uint8_t> ogg = MakeOggSine(kOggFrames, 441.0f, 0.5f);
    ASSERT_FALSE(ogg.empty());
    ASSERT_TRUE(WriteFileAt("bgm.dat", gBgm.table[20].offset, ogg));
#endif
  }
  void TearDown() override {
    BgmExit();
    gBgm = BgmState{};
    EXPECT_EQ(PlatformAudioSourceCountForTest(), baseSources_);
    EXPECT_FALSE(PlatformAudioIsOpen());
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
    PlatformSelectBackend(PlatformBackend::Real);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) BgmStep();
  }
  float Volume() { return PlatformMusicGetVolume(gBgm.player); }
  std::string dir_, log_;
  std::filesystem::path old_;
  size_t baseSources_ = 0;
};

}  // namespace

TEST_F(BgmTest, InitFillsTheTrackTableAndOpensTheOutput) {
  EXPECT_EQ(log_,
            "-------------------------->> Bgm Init start <<--------------------------\n"
            "-------------------------->> Bgm Init orver <<--------------------------\n");
  EXPECT_EQ(gBgm.available, 1);
  EXPECT_TRUE(PlatformAudioIsOpen());
  const u32 offsets[21] = {0,         0,         8895152,   13303521,  26193490,  36050332,  38622817,
                           41962674,  55040602,  64346883,  79492291,  89765275,  102243601, 117301241,
                           131658283, 142946314, 162328109, 168544240, 174605012, 185248538, 198374515};
  for (int n = 0; n <= 20; ++n) EXPECT_EQ(gBgm.table[n].offset, offsets[n]) << n;
  EXPECT_EQ(gBgm.table[0].length, 0u);
  EXPECT_EQ(gBgm.table[1].length, 8895151u);
  EXPECT_EQ(gBgm.table[20].length, 8136529u);
  EXPECT_EQ(gBgm.current, 0);
  EXPECT_EQ(gBgm.requested, 0);
  EXPECT_EQ(gBgm.fade, 0);

  std::string log;
  SetLogCapture(&log);
  BgmExit();
  BgmExit();  // a second Exit finds nothing
  SetLogCapture(nullptr);
  EXPECT_EQ(log,
            "-------------------------->> Bgm Exit start <<--------------------------\n"
            "●ドライバ終了\n●ライブラリ解放\n"
            "-------------------------->> Bgm Exit orver <<--------------------------\n"
            "-------------------------->> Bgm Exit start <<--------------------------\n");
  EXPECT_FALSE(PlatformAudioIsOpen());
  // Without the driver the steps do nothing.
  gBgm.requested = 3;
  BgmStep();
  EXPECT_EQ(gBgm.current, 0);
}

TEST_F(BgmTest, ChangingTrackFadesOutOverOneHundredFrames) {
  // From silence a track starts at once, at the full level.
  gBgm.requested = 5;
  BgmStep();
  EXPECT_EQ(gBgm.current, 5);
  EXPECT_EQ(gBgm.fade, 100);
  ASSERT_NE(gBgm.player, nullptr);
  EXPECT_FLOAT_EQ(Volume(), 0.9f * 100.0f);
  EXPECT_TRUE(PlatformMusicIsPlaying(gBgm.player));
  EXPECT_NEAR(Render(1)[0], Heard(5000, 90), 1);
  // Track 3 asked for while 5 plays: 99 frames of falling volume on track 5 ...
  BgmRequest(3, false);
  for (int i = 1; i < 100; ++i) {
    BgmStep();
    ASSERT_EQ(gBgm.current, 5) << i;
    EXPECT_EQ(gBgm.fade, 100 - i);
    EXPECT_FLOAT_EQ(Volume(), (f32)(100 - i) * 0.9f);
    std::vector<int16_t> mix = Render(1);
    EXPECT_NEAR(mix[0], Heard(5000, (100 - i) * 0.9), 1) << i;
    EXPECT_EQ(mix[0], mix[1]);
  }
  // ... and the hundredth reaches 0 and starts track 3 at the full level, no fade-in.
  BgmStep();
  EXPECT_EQ(gBgm.current, 3);
  EXPECT_EQ(gBgm.fade, 100);
  EXPECT_FLOAT_EQ(Volume(), 90.0f);
  EXPECT_NEAR(Render(1)[0], Heard(3000, 90), 1);
  EXPECT_EQ(PlatformAudioSourceCountForTest(), baseSources_ + 1);  // the old player's stream is gone
  // A request made during a fade-out replaces the pending one without restarting the fade.
  BgmRequest(5, false);
  Steps(40);
  BgmRequest(4, false);
  Steps(59);
  EXPECT_EQ(gBgm.current, 3);
  EXPECT_EQ(gBgm.fade, 1);
  BgmStep();
  EXPECT_EQ(gBgm.current, 4);
}

TEST_F(BgmTest, RequestingThePlayingTrackAgain) {
  gBgm.requested = 4;
  BgmStep();
  Render(100);
  // Without restart nothing changes: the track runs on.
  BgmRequest(4, false);
  BgmStep();
  EXPECT_EQ(gBgm.fade, 100);
  std::vector<int16_t> mix = Render(1);
  EXPECT_NEAR(mix[0], Heard(4 * 101, 90), 1);
  EXPECT_NEAR(mix[1], Heard(-4 * 101, 90), 1);
  // With restart current becomes 0, so the next step does not wait for the fade: the track
  // starts again from its beginning.
  BgmRequest(4, true);
  EXPECT_EQ(gBgm.current, 0);
  BgmStep();
  EXPECT_EQ(gBgm.current, 4);
  EXPECT_EQ(gBgm.fade, 100);
  EXPECT_NEAR(Render(1)[0], Heard(4, 90), 1);
  // A repeating track wraps to its beginning without end.
  Render(2999);
  EXPECT_NEAR(Render(1)[0], Heard(4, 90), 1);
  EXPECT_TRUE(PlatformMusicIsPlaying(gBgm.player));
}

TEST_F(BgmTest, OnceOnlyRequestPlaysTheOggTrackOnceAndStaysCurrent) {
#ifndef TESK_HAVE_VORBISENC
  GTEST_SKIP() << "no Ogg Vorbis encoder to write the track";
#endif
  BgmRequest(1020, false);
  BgmStep();
  ASSERT_EQ(gBgm.current, 1020);
  PlatformMusicPlayer* first = gBgm.player;
  ASSERT_NE(first, nullptr);
  // The sine's peak of 0.5 comes through at the level's 90 percent.
  int peak = Peak(Render(2000));
  EXPECT_NEAR(peak, Heard(16384, 90), 600);
  // Lowered to half by a talk.
  BgmSetFade(50);
  EXPECT_NEAR(Peak(Render(1000)), Heard(16384, 45), 400);
  // Then it ends: silence, and the request stays current.
  std::vector<int16_t> tail = Render(3000);
  EXPECT_EQ(Peak(std::vector<int16_t>(tail.begin() + 2 * 2000, tail.end())), 0);
  EXPECT_FALSE(PlatformMusicIsPlaying(gBgm.player));
  BgmRequest(1020, false);
  Steps(3);
  EXPECT_EQ(gBgm.player, first);
  EXPECT_FALSE(PlatformMusicIsPlaying(gBgm.player));
  // Only a restart plays it again.
  BgmRequest(1020, true);
  BgmStep();
  EXPECT_TRUE(PlatformMusicIsPlaying(gBgm.player));
  EXPECT_GT(Peak(Render(1000)), 10000);
}

TEST_F(BgmTest, SetFadeOnlyWithoutAPendingChange) {
  BgmSetFade(50);  // nothing current
  EXPECT_EQ(gBgm.fade, 0);
  gBgm.requested = 5;
  BgmStep();
  BgmSetFade(50);
  EXPECT_EQ(gBgm.fade, 50);
  EXPECT_FLOAT_EQ(Volume(), 45.0f);
  EXPECT_NEAR(Render(1)[0], Heard(5000, 45), 1);
  BgmRequest(3, false);
  BgmSetFade(80);
  EXPECT_EQ(gBgm.fade, 50);
  EXPECT_FLOAT_EQ(Volume(), 45.0f);
}

TEST_F(BgmTest, LevelZeroKeepsTheTrackRunningAtVolumeZero) {
  gConfigRecord.bgmLevel = 0;
  gBgm.requested = 4;
  BgmStep();
  ASSERT_NE(gBgm.player, nullptr);
  EXPECT_FLOAT_EQ(Volume(), 0.0f);
  EXPECT_TRUE(PlatformMusicIsPlaying(gBgm.player));
  EXPECT_EQ(Peak(Render(50)), 0);
  // The configuration screen raises the level: the track is heard where it has got to.
  gConfigRecord.bgmLevel = 10;
  BgmApplyVolume();
  EXPECT_FLOAT_EQ(Volume(), 100.0f);
  EXPECT_NEAR(Render(1)[0], Heard(4 * 51, 100), 1);
  // The volume of a level is fade x factor, in single precision.
  for (int level = 0; level <= 10; ++level) {
    gConfigRecord.bgmLevel = (i16)level;
    BgmApplyVolume();
    EXPECT_FLOAT_EQ(Volume(), 100.0f * VolumeLevelFactor(level)) << level;
  }
}

TEST_F(BgmTest, SilenceAndTracksWithoutAPlayer) {
  gBgm.requested = 7;  // nothing decodable there: counts as current, no player
  BgmStep();
  EXPECT_EQ(gBgm.current, 7);
  EXPECT_EQ(gBgm.player, nullptr);
  EXPECT_EQ(gBgm.fade, 100);
  BgmApplyVolume();  // skipped without a player
  BgmSetFade(30);
  EXPECT_EQ(gBgm.fade, 30);
  // Track 3 follows once the (silent) fade has run out.
  BgmRequest(3, false);
  Steps(30);
  EXPECT_EQ(gBgm.current, 3);
  ASSERT_NE(gBgm.player, nullptr);
  // Request 0: the fade-out, then the player is released.
  BgmRequest(0, false);
  Steps(99);
  EXPECT_NE(gBgm.player, nullptr);
  BgmStep();
  EXPECT_EQ(gBgm.current, 0);
  EXPECT_EQ(gBgm.player, nullptr);
  EXPECT_EQ(PlatformAudioSourceCountForTest(), baseSources_);
  EXPECT_EQ(Peak(Render(10)), 0);
  // 1000 is track 0 once: no stretch, no player.
  BgmRequest(1000, false);
  BgmStep();
  EXPECT_EQ(gBgm.current, 1000);
  EXPECT_EQ(gBgm.player, nullptr);
}

TEST(VolumeLevels, TableAndClamp) {
  const f32 factors[11] = {0.0f, 0.3f, 0.5f, 0.6f, 0.65f, 0.7f, 0.75f, 0.85f, 0.9f, 0.95f, 1.0f};
  for (int level = 0; level <= 10; ++level) EXPECT_EQ(VolumeLevelFactor(level), factors[level]);
  EXPECT_EQ(VolumeLevelFactor(-3), 0.0f);
  EXPECT_EQ(VolumeLevelFactor(400), 1.0f);
}
