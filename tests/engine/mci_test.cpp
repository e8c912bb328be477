/*
 * Checks which MCI command strings are sent for start-up, shutdown, CD playback and notifications,
 * without needing real devices. The commands go to a captured list, and the tests set and read the
 * module's global state directly. That state outlives a test, so the fixture zeroes it on both
 * sides.
 */
#include "engine/mci.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/app_frame.h"

namespace {

class MciTest : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(&GetMciState(), 0, sizeof(MciState));
    SetMciCommandCapture(&sent_);
    SetLogCapture(&log_);
  }
  void TearDown() override {
    SetMciCommandCapture(nullptr);
    SetLogCapture(nullptr);
    memset(&GetMciState(), 0, sizeof(MciState));
  }
  std::vector<std::string> sent_;
  std::string log_;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(MciTest, StartAndStopWithoutCdOrMixer) {
  EXPECT_EQ(InitializeMci(), 1u);
  EXPECT_EQ(sent_, Strings{"open cdaudio"});
  EXPECT_EQ(log_,
            "\n============================================== Initialize Audio Mixer\n"
            "  エラー : ミキサーデバイスがありません\n");
  EXPECT_EQ(GetMciState().mixerReady, 0u);
  EXPECT_EQ(SetMixerVolume(70000, 0), 0u) << "no mixer: nothing is set";

  sent_.clear();
  // Non-zero values are planted so that the zeros after DestroyMci show a real reset.
  GetMciState().cdLoop = 1;
  GetMciState().cdFrom = 2;
  GetMciState().cdTo = 3;
  DestroyMci();
  EXPECT_EQ(sent_, (Strings{"stop midi", "close midi", "stop wave", "close wave", "close cdaudio"}));
  EXPECT_EQ(GetMciState().cdLoop, 0u);
  EXPECT_EQ(GetMciState().cdFrom, 0);
  EXPECT_EQ(GetMciState().cdTo, 0);
}

TEST_F(MciTest, CdTracksPlayOnlyWhenTheTableIsKnown) {
  PlayCdTracks(1, 1, 1);
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(GetMciState().cdPlaying, 0u);
  EXPECT_EQ(GetMciState().cdLoop, 0u);

  // Filled by hand: nothing in the system fills the table.
  MciState& s = GetMciState();
  // Track numbers index the table directly, starting at 1.
  s.cdReady = 1;
  s.trackCount = 3;
  s.trackStart[1] = 100;
  s.trackLength[1] = 50;
  s.trackStart[3] = 400;
  s.trackLength[3] = 20;
  PlayCdTracks(1, 4, 0);  // beyond the last track
  EXPECT_TRUE(sent_.empty());
  PlayCdTracks(1, 3, 1);
  // The range runs from the start of the first track to the end of the last: 400 + 20 = 420. Track
  // 2 is left at zero because the sum does not use it.
  EXPECT_EQ(sent_, Strings{"play cdaudio from 100 to 420 notify"});
  EXPECT_EQ(s.cdPlaying, 1u);
  EXPECT_EQ(s.cdFrom, 1);
  EXPECT_EQ(s.cdTo, 3);
  sent_.clear();
  PlayCdTracks(1, 1, 0);
  // The earlier play left cdPlaying at 1, so a stop goes out before the new range, 100 to 100 +
  // 50.
  EXPECT_EQ(sent_, (Strings{"stop cdaudio", "play cdaudio from 100 to 150 notify"}));
  EXPECT_EQ(s.cdLoop, 0u);
}

TEST_F(MciTest, TheNotificationQueriesEachDevice) {
  GetMciState().cdReady = 1;
  GetMciState().cdPlaying = 1;
  HandleMciNotify();
  // No device answers "stop", so nothing is stopped or repeated.
  EXPECT_EQ(sent_, (Strings{"status midi mode", "status wave mode", "status cdaudio mode"}));
  EXPECT_EQ(GetMciState().cdPlaying, 1u);
}
