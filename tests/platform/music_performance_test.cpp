/*
 * Exercises the performance object on the headless backend: how its audio set-up is tied to the
 * shared output and how references are counted. Initialising the audio opens the output and hands
 * the caller a music object. Closing down or releasing the performance closes the output again,
 * while that object lives on until the caller releases it.
 */
#include "platform/music_performance.h"

#include <gtest/gtest.h>

#include "platform/audio_out.h"
#include "platform/backend.h"

namespace {

class MusicPerformance : public ::testing::Test {
 protected:
  void SetUp() override { PlatformSelectBackend(PlatformBackend::Headless); }
  void TearDown() override {
    // Checked after each test, so a leftover reference or an open output fails the test that
    // caused it.
    EXPECT_EQ(PlatformMusicLiveObjectsForTest(), 0);
    EXPECT_FALSE(PlatformAudioIsOpen());
    PlatformSelectBackend(PlatformBackend::Real);
  }
};

TEST_F(MusicPerformance, TheAudioSetUpHoldsTheOutputUntilTheCloseDown) {
  PlatformMusicPerformance* p = PlatformMusicPerformanceCreate();
  ASSERT_NE(p, nullptr);
  PlatformMusicObject* music = nullptr;
  // Both counts lie outside the accepted range; 64 and 1 are taken further down.
  for (uint32_t channels : {0u, 1025u}) {
    EXPECT_FALSE(PlatformMusicPerformanceInitAudio(p, channels, &music)) << channels;
    EXPECT_EQ(music, nullptr);
    EXPECT_FALSE(PlatformAudioIsOpen());
  }
  ASSERT_TRUE(PlatformMusicPerformanceInitAudio(p, 64, &music));
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(PlatformAudioIsOpen());
  PlatformMusicObject* second = nullptr;
  EXPECT_FALSE(PlatformMusicPerformanceInitAudio(p, 64, &second)) << "set up once only";
  EXPECT_EQ(second, nullptr);
  PlatformMusicPerformanceCloseDown(p);
  EXPECT_FALSE(PlatformAudioIsOpen());
  PlatformMusicPerformanceCloseDown(p);  // a second close-down does nothing
  EXPECT_EQ(PlatformMusicPerformanceRelease(p), 0u);
  // The caller's reference to the music object outlives the performance.
  EXPECT_EQ(PlatformMusicObjectRelease(music), 0u);
}

TEST_F(MusicPerformance, ReleasingThePerformanceClosesItsAudioAndKeepsTheCallersObject) {
  PlatformMusicLoader* loader = PlatformMusicLoaderCreate();
  PlatformMusicPerformance* p = PlatformMusicPerformanceCreate();
  PlatformMusicObject* music = nullptr;
  ASSERT_TRUE(PlatformMusicPerformanceInitAudio(p, 1, &music));
  EXPECT_EQ(PlatformMusicPerformanceRelease(p), 0u);
  EXPECT_FALSE(PlatformAudioIsOpen());
  // The two still alive are the loader and the music object.
  EXPECT_EQ(PlatformMusicLiveObjectsForTest(), 2);
  EXPECT_EQ(PlatformMusicObjectRelease(music), 0u);
  EXPECT_EQ(PlatformMusicLoaderRelease(loader), 0u);
}

}  // namespace
