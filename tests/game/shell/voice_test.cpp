/*
 * Drives the voice event player frame by frame with the recording services and hand-made scripts,
 * and checks what it logs, plays, fades and draws. Each test puts a script into the resource
 * table, sets it by number and runs updates, then reads both g_voiceEvent and the fake's records.
 * The player's state is global, so the fixture initialises it before each test and clears it
 * afterwards. Timing is counted in updates: the first one after a set sees counter 0, so an entry
 * at time 1 fires on the second.
 */
#include "game/shell/voice.h"

#include <gtest/gtest.h>

#include "engine/app_frame.h"
#include "game/shell/talk.h"
#include "game/shell/text_fakes.h"

namespace {

struct VoiceTest : ::testing::Test {
  FakeTextServices services;
  FakeResources resources;
  std::string log;

  // The fake goes in first, so that whatever the initialisation asks of the services is already
  // recorded.
  void SetUp() override {
    services.Install();
    VoiceEventInit();
  }
  // The capture is dropped first because it points at the log member, and so that the exit
  // messages stay out of it. The fakes are members and still exist while VoiceEventExit runs.
  void TearDown() override {
    SetLogCapture(nullptr);
    VoiceEventExit();
  }
  // Rows from an earlier Start stay in the table. A test that starts a second script clears names
  // and bytes first.
  void Start(const std::string& script, int number = 81) {
    resources.Add(VoiceEventResourceName(number), script);
    resources.Install();
    VoiceEventSet(number);
  }
  // Updates with the Game scene's frame index counting along.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      VoiceEventUpdate();
      ++services.frameIndex;
    }
  }
};

// The number in a header is how long its entry lasts, not when it starts. With the first entry at
// 1, the others fall at 1+300=301, 301+400=701 and 701+1=702.
const char kThree[] =
    "[ 300 ] [ a.wav ]\n"
    "一\n"
    "[ 400 ] [ NONE ]\n"
    "二\n"
    "[ 1 ] [ b.wav ]\n"
    "三\n"
    "[ 1 ] [ EOE ]\n"
    "　\n"
    "[EOF]\n";

}  // namespace

TEST_F(VoiceTest, EntriesFireAtTheirTimesAndTheEndMarkerEndsTheScript) {
  SetLogCapture(&log);
  Start(kThree, 9);
  SetLogCapture(nullptr);
  EXPECT_EQ(log,
            "[   1][一][a.wav]\n"
            "[ 301][二][NONE]\n"
            "[ 701][三][b.wav]\n"
            "[ 702][　][EOE]\n"
            "●ボイスイベントをセットしました[9]\n");
  ASSERT_EQ(g_voiceEvent.entries.size(), 4u);
  EXPECT_EQ(g_voiceEvent.voiceArchive, ".\\se2.dat");
  Run(1);
  EXPECT_EQ(g_voiceEvent.next, 0);
  log.clear();
  SetLogCapture(&log);
  Run(1);  // the second update after the set: counter 1
  SetLogCapture(nullptr);
  EXPECT_EQ(g_voiceEvent.next, 1);
  EXPECT_EQ(log, "●音声を再生[a.wav]\n");
  EXPECT_EQ(services.voicesLoaded.back(), "a.wav|.\\se2.dat");
  EXPECT_EQ(services.plays, 1);
  EXPECT_EQ(g_voiceEvent.fullSubtitle, u"一");
  Run(299);
  EXPECT_EQ(g_voiceEvent.next, 1);
  Run(1);
  EXPECT_EQ(g_voiceEvent.next, 2);
  EXPECT_EQ(services.voicesLoaded.size(), 1u);  // "NONE" loads nothing
  Run(399);
  EXPECT_EQ(g_voiceEvent.next, 2);
  Run(1);
  EXPECT_EQ(g_voiceEvent.next, 3);
  // 702 updates have run. The last one fired the entry for 701 and then advanced the counter.
  EXPECT_EQ(g_voiceEvent.frameCounter, 702);
  int unloads = services.unloads;
  Run(1);
  EXPECT_EQ(g_voiceEvent.active, 0);
  EXPECT_EQ(services.unloads, unloads + 1);
  EXPECT_EQ(services.fades.back(), 100);
  // The update that meets the end marker stops the script without advancing the counter.
  EXPECT_EQ(g_voiceEvent.frameCounter, 702);
  EXPECT_TRUE(g_voiceEvent.entries.empty());
}

TEST_F(VoiceTest, SubtitlesRevealOnEvenFramesWithTheBlankTakenAlong) {
  Start("[ 100 ] [ NONE ]\nあい　うえ\n[ 1 ] [ EOE ]\n　\n");
  services.frameIndex = 1;
  Run(2);  // fires at the odd frame 2, nothing shown yet
  ASSERT_EQ(g_voiceEvent.revealPosition, 0);
  std::vector<std::u16string> steps;
  // Nine updates are more than the four steps need. A step is noted only when the shown text
  // grows, and the third grows by two characters, the blank and the one after it.
  for (int i = 0; i < 9; ++i) {
    size_t before = g_voiceEvent.shownSubtitle.size();
    Run(1);
    if (g_voiceEvent.shownSubtitle.size() != before) steps.push_back(g_voiceEvent.shownSubtitle);
  }
  const std::vector<std::u16string> expected = {u"あ", u"あい", u"あい\u3000う", u"あい\u3000うえ"};
  EXPECT_EQ(steps, expected);
  services.queued.clear();
  VoiceEventDraw();
  // One line is queued five times. The first copy is a half-transparent grey one set a pixel right
  // and down, and the last, at 80,420, lies on top of the others.
  ASSERT_EQ(services.queued.size(), 5u);
  EXPECT_EQ(services.queued[0].x, 81);
  EXPECT_EQ(services.queued[0].y, 421);
  EXPECT_EQ(services.queued[0].colour, 0x80323232u);
  EXPECT_EQ(services.queued[4].x, 80);
  EXPECT_EQ(services.queued[4].y, 420);
  EXPECT_EQ(services.queued[4].text, "あい　うえ");
}

TEST_F(VoiceTest, WithVoicesOffTheVoiceLoadsButNeitherPlaysNorLowersTheMusic) {
  services.voiceOn = 0;
  // The stage is changed before the script is set, because it picks the archive: stage 1 gives
  // se2.dat and stage 8 gives se3.dat.
  services.stage = 8;
  Start(kThree);
  Run(40);
  EXPECT_EQ(services.voicesLoaded.back(), "a.wav|.\\se3.dat");
  EXPECT_EQ(services.plays, 0);
  EXPECT_EQ(g_voiceEvent.shownSubtitle, u"一");
  for (i32 level : services.fades) EXPECT_EQ(level, 100);
}

TEST_F(VoiceTest, MusicFallsToSeventyFiveUnderAVoice) {
  Start(kThree);
  Run(2);
  // Drops the levels sent up to the firing update, so that index 0 is the first update after the
  // voice began.
  services.fades.clear();
  Run(40);
  EXPECT_EQ(services.fades[0], 99);
  // The level falls by one per update: 100-25=75 at index 24. It then holds, since the fake goes
  // on sounding until a load or unload.
  EXPECT_EQ(services.fades[24], 75);
  EXPECT_EQ(services.fades[39], 75);
}

TEST_F(VoiceTest, MissingScriptRunsNothing) {
  // With nothing added, the table is just its ending row, so the script can't be found.
  resources.Install();
  SetLogCapture(&log);
  VoiceEventSet(70);
  SetLogCapture(nullptr);
  EXPECT_EQ(log, "▲音声イベントファイルの読み込みに失敗しました。\n");
  EXPECT_EQ(g_voiceEvent.active, 0);
  Run(5);
  EXPECT_TRUE(services.fades.empty());
}

TEST_F(VoiceTest, AScriptWithoutItsEndMarkerEndsWhereTheNextEntryWouldFire) {
  Start("[ 10 ] [ a.wav ]\n一\n[ 20 ] [ NONE ]\n二\n");
  // The third entry is added by the reader, at 1+10+20=31. The 31 updates below see counters 0 to
  // 30, and the 32nd sees 31 and ends the script.
  ASSERT_EQ(g_voiceEvent.entries.size(), 3u);
  EXPECT_EQ(g_voiceEvent.entries.back().time, 31);
  Run(31);
  EXPECT_EQ(g_voiceEvent.active, 1);
  EXPECT_EQ(g_voiceEvent.fullSubtitle, u"二");
  Run(1);
  EXPECT_EQ(g_voiceEvent.active, 0);
  Run(3);

  resources.names.clear();
  resources.bytes.clear();
  // A script with no entries of its own is over within two updates.
  Start("[EOF]\n", 91);
  Run(2);
  EXPECT_EQ(g_voiceEvent.active, 0);
}

TEST_F(VoiceTest, ANewScriptReplacesTheRunningOneAndExitClearsEverything) {
  Start(kThree);
  Run(2);
  resources.names.clear();
  resources.bytes.clear();
  Start("[ 5 ] [ c.wav ]\n新\n[ 1 ] [ EOE ]\n　\n", 72);
  EXPECT_EQ(g_voiceEvent.next, 0);
  EXPECT_TRUE(g_voiceEvent.shownSubtitle.empty());
  // -1 means that no subtitle has started. Firing an entry moves the position to 0.
  EXPECT_EQ(g_voiceEvent.revealPosition, -1);
  Run(2);
  EXPECT_EQ(g_voiceEvent.fullSubtitle, u"新");
  SetLogCapture(&log);
  VoiceEventExit();
  SetLogCapture(nullptr);
  EXPECT_EQ(log,
            "-------------------------->> VoiceEvent Exit start <<--------------------------\n"
            "-------------------------->> VoiceEvent Exit orver <<--------------------------\n");
  EXPECT_EQ(g_voiceEvent.active, 0);
  EXPECT_TRUE(g_voiceEvent.entries.empty());
  EXPECT_EQ(g_voiceEvent.font, nullptr);
  services.queued.clear();
  VoiceEventDraw();
  EXPECT_TRUE(services.queued.empty());
}
