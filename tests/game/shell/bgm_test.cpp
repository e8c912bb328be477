#include "game/shell/bgm.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/app_frame.h"
#include "platform/music_player.h"

namespace fs = std::filesystem;

namespace {

// A RIFF WAV file of 16-bit stereo PCM holding 'frames' frames of a constant sample value.
std::vector<uint8_t> MakeWav(int frames, int16_t value, int rate = 44100) {
  std::vector<uint8_t> w;
  auto u32le = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back((uint8_t)(v >> (8 * i)));
  };
  auto u16le = [&](uint16_t v) {
    w.push_back((uint8_t)v);
    w.push_back((uint8_t)(v >> 8));
  };
  uint32_t data = (uint32_t)frames * 4;
  w.insert(w.end(), {'R', 'I', 'F', 'F'});
  u32le(36 + data);
  w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32le(16);
  u16le(1);
  u16le(2);
  u32le(rate);
  u32le(rate * 4);
  u16le(4);
  u16le(16);
  w.insert(w.end(), {'d', 'a', 't', 'a'});
  u32le(data);
  for (int i = 0; i < frames * 2; ++i) u16le((uint16_t)value);
  return w;
}

class BgmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tesk_bgm_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
    // A sparse archive with a short WAV at the start of tracks 3, 5 and 20.
    FILE* f = fopen("bgm.dat", "wb");
    BgmInit();
    for (int n : {3, 5, 20}) {
      std::vector<uint8_t> wav = MakeWav(100, (int16_t)(n * 100));
      fseek(f, gBgm.table[n].offset, SEEK_SET);
      fwrite(wav.data(), 1, wav.size(), f);
    }
    fclose(f);
    gBgmLevelPlaceholder = 8;
  }
  void TearDown() override {
    BgmExit();
    gBgm = BgmState{};
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  float Volume() { return PlatformMusicGetVolume((PlatformMusicPlayer*)gBgm.player); }
  fs::path dir_, old_;
};

}  // namespace

TEST_F(BgmTest, TrackTableFollowsTheLengths) {
  EXPECT_EQ(gBgm.table[0].offset, 0u);
  EXPECT_EQ(gBgm.table[1].offset, 0u);
  EXPECT_EQ(gBgm.table[2].offset, 8895152u);
  EXPECT_EQ(gBgm.table[11].offset, 89765275u);
  EXPECT_EQ(gBgm.table[20].offset, 198374515u);
  EXPECT_EQ(gBgm.table[20].length, 8136529u);
}

TEST_F(BgmTest, ChangingTrackFadesOutOverOneHundredFrames) {
  gBgm.requested = 5;
  BgmStep();
  EXPECT_EQ(gBgm.current, 5);
  EXPECT_EQ(gBgm.fade, 100);
  ASSERT_NE(gBgm.player, nullptr);
  EXPECT_FLOAT_EQ(Volume(), 0.9f * 100.0f);
  BgmRequest(3, false);
  for (int i = 1; i < 100; ++i) {
    BgmStep();
    EXPECT_EQ(gBgm.current, 5) << i;
    EXPECT_FLOAT_EQ(Volume(), (100 - i) * 0.9f);
  }
  BgmStep();  // the hundredth frame reaches 0 and starts the new track at full level
  EXPECT_EQ(gBgm.current, 3);
  EXPECT_EQ(gBgm.fade, 100);
  EXPECT_FLOAT_EQ(Volume(), 90.0f);
  std::vector<int16_t> mix(200, 0);
  EXPECT_EQ(PlatformMusicMix((PlatformMusicPlayer*)gBgm.player, mix.data(), 100), 100);
  EXPECT_NEAR(mix[10], 300 * 0.9, 2);
}

TEST_F(BgmTest, RestartAndRepeatRules) {
  gBgm.requested = 5;
  BgmStep();
  BgmRequest(5, false);  // same track, no restart: nothing changes
  BgmStep();
  EXPECT_EQ(gBgm.fade, 100);
  BgmRequest(5, true);  // restart: fade out, then start again
  EXPECT_EQ(gBgm.current, 0);
  BgmStep();
  // With current 0 a fading step does not wait for the fade to finish.
  EXPECT_EQ(gBgm.current, 5);
  EXPECT_EQ(gBgm.fade, 100);

  // A once-only request plays its track to the end and stays current.
  BgmRequest(1020, false);
  for (int i = 0; i < 100; ++i) BgmStep();
  ASSERT_EQ(gBgm.current, 1020);
  std::vector<int16_t> mix(400, 0);
  EXPECT_EQ(PlatformMusicMix((PlatformMusicPlayer*)gBgm.player, mix.data(), 200), 100);
  EXPECT_FALSE(PlatformMusicIsPlaying((PlatformMusicPlayer*)gBgm.player));
  // A repeating track wraps.
  BgmRequest(3, false);
  for (int i = 0; i < 100; ++i) BgmStep();
  ASSERT_EQ(gBgm.current, 3);
  EXPECT_EQ(PlatformMusicMix((PlatformMusicPlayer*)gBgm.player, mix.data(), 200), 200);
}

TEST_F(BgmTest, SetFadeOnlyWithoutAPendingChange) {
  gBgm.requested = 5;
  BgmStep();
  BgmSetFade(50);
  EXPECT_EQ(gBgm.fade, 50);
  EXPECT_FLOAT_EQ(Volume(), 45.0f);
  BgmRequest(3, false);
  BgmSetFade(80);
  EXPECT_EQ(gBgm.fade, 50);
  gBgmLevelPlaceholder = 0;  // level 0: the track runs at volume 0
  BgmApplyVolume();
  EXPECT_FLOAT_EQ(Volume(), 0.0f);
}

TEST_F(BgmTest, SilenceAndMissingTracks) {
  gBgm.requested = 7;  // nothing decodable there: counts as current, no player
  BgmStep();
  EXPECT_EQ(gBgm.current, 7);
  EXPECT_EQ(gBgm.player, nullptr);
  BgmApplyVolume();  // skipped without a player
  gBgm.requested = 0;
  for (int i = 0; i < 100; ++i) BgmStep();
  EXPECT_EQ(gBgm.current, 0);
  EXPECT_EQ(gBgm.player, nullptr);
}

TEST(VolumeLevels, TableAndClamp) {
  EXPECT_FLOAT_EQ(VolumeLevelFactor(0), 0.0f);
  EXPECT_FLOAT_EQ(VolumeLevelFactor(8), 0.9f);
  EXPECT_FLOAT_EQ(VolumeLevelFactor(10), 1.0f);
  EXPECT_FLOAT_EQ(VolumeLevelFactor(-3), 0.0f);
  EXPECT_FLOAT_EQ(VolumeLevelFactor(400), 1.0f);
}

TEST(BgmLog, InitAndExitLines) {
  std::string log;
  SetLogCapture(&log);
  BgmInit();
  BgmExit();
  SetLogCapture(nullptr);
  EXPECT_EQ(log,
            "-------------------------->> Bgm Init start <<--------------------------\n"
            "-------------------------->> Bgm Init orver <<--------------------------\n"
            "-------------------------->> Bgm Exit start <<--------------------------\n"
            "●ドライバ終了\n●ライブラリ解放\n"
            "-------------------------->> Bgm Exit orver <<--------------------------\n");
  gBgm = BgmState{};
}
