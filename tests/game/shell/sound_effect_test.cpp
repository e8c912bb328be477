#include "game/shell/sound_effect.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "game/shell/bgm.h"
#include "game/shell/comment.h"
#include "game/shell/save_data.h"
#include "game/shell/text_services.h"
#include "platform/audio_out.h"
#include "platform/backend.h"
#include "platform/path.h"
#include "support/sound_files.h"

namespace {

// "bomb2（遠くの爆破）.wav" as the archive stores it: the ASCII letters upper-cased, the
// two-byte characters (whose second bytes 0x69 and 0x6A are 'i' and 'j') left alone.
const std::string kBomb2Upper = std::string("BOMB2") + "\x81\x69\x89\x93\x82\xAD\x82\xCC\x94\x9A\x94\x6A\x81\x6A" + ".WAV";
// The same with the second bytes upper-cased too, which the game never asks for.
const std::string kBomb2Wrong = std::string("BOMB2") + "\x81\x49\x89\x93\x82\xAD\x82\xCC\x94\x9A\x94\x4A\x81\x4A" + ".WAV";

// Mono 16-bit samples 1000, 2000, ... so that every mixed frame tells where the copy is.
std::vector<int16_t> Ramp(int frames, int step = 1000) {
  std::vector<int16_t> s;
  for (int i = 0; i < frames; ++i) s.push_back((int16_t)((i + 1) * step % 30000));
  return s;
}

std::vector<int16_t> Render(size_t frames) {
  std::vector<int16_t> out(frames * 2, 0x5555);
  PlatformAudioRenderForTest(out.data(), frames);
  return out;
}

i32 VolumeOf(u32 buffer) {
  i32 v = 1;
  EXPECT_TRUE(PlatformSoundGetVolume(buffer, &v));
  return v;
}

u32 PositionOf(u32 buffer) {
  u32 p = 0xFFFFFFFF;
  PlatformSoundGetPosition(buffer, &p);
  return p;
}

class SoundEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformSelectBackend(PlatformBackend::Headless);
    char tmpl[] = "/tmp/tesk-se-XXXXXX";
    dir_ = mkdtemp(tmpl);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    gConfigRecord.soundEffectsOff = 0;
    gConfigRecord.seLevel = 8;
    gConfigRecord.voiceOn = 1;
    baseSources_ = PlatformAudioSourceCountForTest();
  }
  void TearDown() override {
    SetLogCapture(nullptr);
    SoundEffectExit();
    gSoundEffect = SoundEffectState{};
    EXPECT_EQ(PlatformAudioSourceCountForTest(), baseSources_);  // every buffer released
    EXPECT_FALSE(PlatformAudioIsOpen());
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
    PlatformSelectBackend(PlatformBackend::Real);
  }
  // se.dat: an entry with an over-long name first, then the effects the tests use.
  void WriteEffects() {
    std::vector<uint8_t> a;
    const std::vector<uint8_t> mono = WaveFormat(1, 44100, 16);
    PutArchiveEntry(a, std::string(200, 'X'), mono, Pcm16(Ramp(8)));
    PutArchiveEntry(a, "SH_DECIDE.WAV", mono, Pcm16(Ramp(64)));           // id 0, 2 copies
    PutArchiveEntry(a, "sh_cancel.wav", mono, Pcm16(Ramp(64)));           // id 1: lower case
    PutArchiveEntry(a, "CURSOR5.WAV", mono, Pcm16(Ramp(1000, 10)));       // id 2, 3 copies
    PutArchiveEntry(a, kBomb2Wrong, mono, Pcm16(std::vector<int16_t>(16, 7)));
    PutArchiveEntry(a, kBomb2Upper, mono, Pcm16(Ramp(16)));               // id 52, 2 copies
    PutArchiveEntry(a, "ERROR3.WAV", WaveFormat(1, 22050, 8), {128, 192, 64, 255});  // id 3
    ASSERT_TRUE(WriteFileBytes("se.dat", a));
  }
  // The archives are found as the game finds them, the folder path followed directly by
  // ".\se.dat" ("...\tesk-se-XXXXXX.\se.dat"). Another test of this program may have made the
  // program's own folder the application folder: the effects are then loaded again from ours.
  void Init() {
    SetLogCapture(&log_);
    SoundEffectInit();
    SetLogCapture(nullptr);
    std::string folder = PlatformNativeToWindowsPath(dir_);
    if (folder != gSoundEffect.folder) {
      snprintf(gSoundEffect.folder, sizeof gSoundEffect.folder, "%s", folder.c_str());
      SoundEffectUnloadAll();
      SoundEffectLoadAll();
    }
  }
  SoundSlot& SlotOf(i32 id) { return gSoundEffect.slots[gSoundEffect.gates[id].slot]; }

  std::string dir_, log_;
  std::filesystem::path old_;
  size_t baseSources_ = 0;
};

}  // namespace

TEST_F(SoundEffectTest, InitLoadsTheEffectsByTheirUpperCaseNames) {
  WriteEffects();
  Init();
  EXPECT_EQ(log_,
            "-------------------------->> SoundEffect Init start <<--------------------------\n"
            "-------------------------->> SoundEffect Init orver <<--------------------------\n");
  EXPECT_EQ(gSoundEffect.ready, 1);
  // Slots are taken in load order; the copies come from the table.
  EXPECT_EQ(gSoundEffect.gates[0].slot, 0);
  EXPECT_EQ(SlotOf(0).copies, 2);
  EXPECT_STREQ(SlotOf(0).name, "sh_decide.wav");
  EXPECT_EQ(gSoundEffect.gates[1].slot, -1);  // the archive's name is in lower case
  EXPECT_EQ(gSoundEffect.gates[2].slot, 1);
  EXPECT_EQ(SlotOf(2).copies, 3);
  EXPECT_EQ(gSoundEffect.gates[3].slot, 2);
  EXPECT_EQ(SlotOf(3).baseFrequency, 22050u);
  EXPECT_EQ(gSoundEffect.gates[52].slot, 3);
  EXPECT_EQ(SlotOf(52).copies, 2);
  for (i32 id : {4, 51, 53, 64, 65}) EXPECT_EQ(gSoundEffect.gates[id].slot, -1) << id;
  // 2 + 3 + 1 + 2 buffers.
  EXPECT_EQ(PlatformAudioSourceCountForTest(), baseSources_ + 8);
  // Every gate open, every cooldown 0.
  for (const SoundEffectGate& g : gSoundEffect.gates) {
    EXPECT_EQ(g.mayPlay, 1);
    EXPECT_EQ(g.cooldown, 0);
  }
  // The real entry of id 52 is the one with its two-byte characters untouched.
  SoundEffectPlay(52);
  std::vector<int16_t> mix = Render(2);
  EXPECT_NEAR(mix[0], 1000 * 0.5623, 1);
}

TEST_F(SoundEffectTest, LevelsGiveTheAttenuationTable) {
  const i32 expected[11] = {-5000, -3500, -2500, -1900, -1700, -1500, -1200, -700, -500, -200, 0};
  for (i32 level = 0; level <= 10; ++level) EXPECT_EQ(SoundEffectLevelSteps(level) * 100, expected[level]) << level;
  WriteEffects();
  Init();
  for (i32 c = 0; c < 3; ++c) EXPECT_EQ(VolumeOf(SlotOf(2).buffer[c]), -500);  // level 8, the default
  for (i32 level = 0; level <= 10; ++level) {
    gConfigRecord.seLevel = (i16)level;
    SoundEffectApplyVolume();
    for (i32 id : {0, 2, 3, 52})
      for (i32 c = 0; c < SlotOf(id).copies; ++c) {
        EXPECT_EQ(SlotOf(id).volume[c], expected[level]);
        EXPECT_EQ(VolumeOf(SlotOf(id).buffer[c]), expected[level]);
      }
  }
  // Level 0 is quiet, not silent.
  gConfigRecord.seLevel = 0;
  SoundEffectApplyVolume();
  SoundEffectPlay(0);
  EXPECT_NEAR(Render(1)[0], 1000 * 0.003162, 1);
  // Steps add up and clamp at -10000 and 0.
  SoundEffectAddVolume(gSoundEffect.gates[0].slot, -1, -80);
  EXPECT_EQ(SlotOf(0).volume[0], -10000);
  SoundEffectAddVolume(gSoundEffect.gates[0].slot, 1, 300);
  EXPECT_EQ(SlotOf(0).volume[1], 0);
  EXPECT_EQ(VolumeOf(SlotOf(0).buffer[1]), 0);
  EXPECT_EQ(SlotOf(0).volume[0], -10000);
}

TEST_F(SoundEffectTest, SoundEffectsOffPlaysNothingAndKeepsTheVolumes) {
  WriteEffects();
  Init();
  gConfigRecord.soundEffectsOff = 1;
  gConfigRecord.seLevel = 2;
  SoundEffectApplyVolume();
  SoundEffectApplyVolumeOne(0);
  EXPECT_EQ(VolumeOf(SlotOf(0).buffer[0]), -500);
  SoundEffectPlay(0);
  SoundEffectPlayTimed(2, 5);
  EXPECT_EQ(gSoundEffect.gates[0].mayPlay, 1);
  EXPECT_EQ(gSoundEffect.gates[2].cooldown, 0);
  for (int16_t v : Render(16)) EXPECT_EQ(v, 0);
}

TEST_F(SoundEffectTest, OneStartPerFrameAndTheCopiesInTurn) {
  WriteEffects();
  gConfigRecord.seLevel = 10;  // 0 dB: the mix gives the samples back exactly
  Init();
  SoundSlot& s = SlotOf(2);
  // Three plays in one frame start one copy.
  SoundEffectPlay(2);
  SoundEffectPlay(2);
  SoundEffectPlay(2);
  EXPECT_EQ(s.nextCopy, 1);
  EXPECT_EQ(PlatformSoundGetStatus(s.buffer[0]), kPlatformSoundPlaying);  // once, not looping
  EXPECT_EQ(PlatformSoundGetStatus(s.buffer[1]), 0u);
  std::vector<int16_t> mix = Render(3);
  EXPECT_EQ(mix[0], 10);
  EXPECT_EQ(mix[1], 10);
  EXPECT_EQ(mix[4], 30);
  // Four frames in a row: copies 1, 2, then copy 0 restarts from its beginning.
  for (int frame = 0; frame < 3; ++frame) {
    SoundEffectGateStep();
    SoundEffectPlay(2);
    Render(10);
  }
  EXPECT_EQ(s.nextCopy, 1);
  EXPECT_EQ(PositionOf(s.buffer[0]), 10u * 2);
  EXPECT_EQ(PositionOf(s.buffer[1]), 30u * 2);
  EXPECT_EQ(PositionOf(s.buffer[2]), 20u * 2);
  // The playing copies add up: frames 10, 30 and 20, that is 11, 31 and 21 steps of 10.
  mix = Render(1);
  EXPECT_EQ(mix[0], 110 + 310 + 210);
  // A played-out copy stops and rewinds, and the mix falls silent.
  Render(1000);
  for (i32 c = 0; c < 3; ++c) {
    EXPECT_EQ(PlatformSoundGetStatus(s.buffer[c]), 0u);
    EXPECT_EQ(PositionOf(s.buffer[c]), 0u);
  }
  EXPECT_EQ(Render(1)[0], 0);
  // An 8-bit entry at half the output rate: unsigned bytes around 128, each frame heard twice
  // (the second time halfway to the next one).
  SoundEffectPlay(3);
  mix = Render(4);
  EXPECT_EQ(mix[0], 0);
  EXPECT_EQ(mix[2], 32 * 256);
  EXPECT_EQ(mix[4], 64 * 256);
  EXPECT_EQ(mix[6], 0);
}

TEST_F(SoundEffectTest, TimedPlaysWaitForTheirCooldown) {
  WriteEffects();
  Init();
  std::vector<int> played;
  SoundSlot& s = SlotOf(2);
  i32 last = s.nextCopy;
  for (int frame = 0; frame < 25; ++frame) {
    SoundEffectPlayTimed(2, 10);
    SoundEffectPlayTimed(2, 10);  // the gate holds a second call in the same frame
    if (s.nextCopy != last) played.push_back(frame);
    last = s.nextCopy;
    SoundEffectGateStep();
  }
  EXPECT_EQ(played, (std::vector<int>{0, 10, 20}));
  // An id without a slot never plays and its gate stays open.
  SoundEffectPlay(1);
  EXPECT_EQ(gSoundEffect.gates[1].mayPlay, 1);
}

TEST_F(SoundEffectTest, StopAndPlayByCopy) {
  WriteEffects();
  Init();
  i32 slot = gSoundEffect.gates[2].slot;
  SoundSlot& s = gSoundEffect.slots[slot];
  SoundEffectPlaySlot(slot, 2);
  SoundEffectPlaySlot(slot, 0);
  EXPECT_EQ(s.nextCopy, 0);  // a copy number does not move the turn on
  Render(5);
  SoundEffectStopSlot(slot, 2);
  EXPECT_EQ(PlatformSoundGetStatus(s.buffer[2]), 0u);
  EXPECT_EQ(PositionOf(s.buffer[2]), 0u);
  EXPECT_EQ(PositionOf(s.buffer[0]), 10u);
  SoundEffectStopSlot(slot, -1);
  EXPECT_EQ(PlatformSoundGetStatus(s.buffer[0]), 0u);
  EXPECT_EQ(PositionOf(s.buffer[0]), 0u);
}

TEST_F(SoundEffectTest, FailedLoadsLeaveTheSlotFree) {
  WriteEffects();
  Init();
  const i32 firstFree = 4;
  ASSERT_EQ(gSoundEffect.slots[firstFree].loaded, 0u);
  const size_t sources = PlatformAudioSourceCountForTest();
  const std::vector<uint8_t> mono = WaveFormat(1, 44100, 16);
  std::vector<uint8_t> good;
  PutArchiveEntry(good, "GOOD.WAV", mono, Pcm16(Ramp(4)));
  std::vector<uint8_t> truncated = good;
  truncated.resize(truncated.size() - 3);
  std::vector<uint8_t> hugeSize = good;
  hugeSize[0] = 0xF0, hugeSize[3] = 0x7F;  // dataSize far past the end of the file
  std::vector<uint8_t> adpcm;
  PutArchiveEntry(adpcm, "GOOD.WAV", WaveFormat(1, 44100, 16, 2), Pcm16(Ramp(4)));
  std::vector<uint8_t> badFormat;
  PutArchiveEntry(badFormat, "GOOD.WAV", WaveFormat(6, 44100, 16), Pcm16(Ramp(4)));
  std::vector<uint8_t> unterminated = {4, 0, 0, 0, 'G', 'O', 'O', 'D'};
  struct Case {
    const char* what;
    std::vector<uint8_t> archive;
    const char* name;
    i32 copies;
  };
  const std::string thirtyOne(31, 'a');
  const Case cases[] = {
      {"name over 30 characters", good, thirtyOne.c_str(), 1},
      {"more than 10 copies", good, "good.wav", 11},
      {"more than 10 copies, negative", good, "good.wav", -11},
      {"entry missing", good, "other.wav", 1},
      {"samples cut short", truncated, "good.wav", 2},
      {"size past the end", hugeSize, "good.wav", 1},
      {"not plain PCM", adpcm, "good.wav", 1},
      {"six channels", badFormat, "good.wav", 1},
      {"name without its end", unterminated, "good", 1},
      {"empty archive", {}, "good.wav", 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFileBytes("se9.dat", c.archive));
    SoundEffectSetArchive(".\\se9.dat");
    EXPECT_EQ(SoundEffectLoadSlot(c.name, c.copies), -1) << c.what;
    EXPECT_EQ(gSoundEffect.slots[firstFree].loaded, 0u) << c.what;
    EXPECT_EQ(PlatformAudioSourceCountForTest(), sources) << c.what;
  }
  SoundEffectSetArchive(".\\missing.dat");
  EXPECT_EQ(SoundEffectLoadSlot("good.wav", 1), -1);
  // A name of exactly 30 characters and a negative count load; the slot is the first free one.
  std::vector<uint8_t> thirty;
  PutArchiveEntry(thirty, std::string(26, 'B') + ".WAV", mono, Pcm16(Ramp(4)));
  ASSERT_TRUE(WriteFileBytes("se9.dat", thirty));
  SoundEffectSetArchive(".\\se9.dat");
  EXPECT_EQ(SoundEffectLoadSlot((std::string(26, 'b') + ".wav").c_str(), -3), firstFree);
  EXPECT_EQ(gSoundEffect.slots[firstFree].copies, 3);
  SoundEffectFreeSlot(firstFree);
  EXPECT_EQ(gSoundEffect.slots[firstFree].loaded, 0u);
  EXPECT_EQ(gSoundEffect.slots[firstFree].copies, 1);
  EXPECT_EQ(gSoundEffect.slots[firstFree].name[0], 0);
  EXPECT_EQ(PlatformAudioSourceCountForTest(), sources);
}

TEST_F(SoundEffectTest, SeventySlotsAtMost) {
  std::vector<uint8_t> a;
  PutArchiveEntry(a, "A.WAV", WaveFormat(1, 44100, 16), Pcm16(Ramp(2)));
  ASSERT_TRUE(WriteFileBytes("se.dat", a));
  Init();
  std::vector<i32> got;
  for (int i = 0; i < kSoundSlotCount + 1; ++i) got.push_back(SoundEffectLoadSlot("a.wav", 1));
  for (int i = 0; i < kSoundSlotCount; ++i) EXPECT_EQ(got[i], i);
  EXPECT_EQ(got[kSoundSlotCount], -1);
  for (int i = 0; i < kSoundSlotCount; ++i) SoundEffectFreeSlot(i);
}

TEST_F(SoundEffectTest, WithoutTheDeviceEverythingIsSilent) {
  WriteEffects();
  Init();
  SoundDeviceRelease();
  EXPECT_EQ(gSoundEffect.ready, 0);
  EXPECT_EQ(SoundEffectLoadSlot("sh_decide.wav", 1), -1);
  SoundEffectPlaySlot(gSoundEffect.gates[0].slot, -1);
  EXPECT_EQ(SlotOf(0).nextCopy, 0);
  EXPECT_EQ(PlatformAudioSourceCountForTest(), baseSources_);
}

TEST_F(SoundEffectTest, VoicesComeOneAtATimeThroughTheTextServices) {
  WriteEffects();
  // A voice archive: the second voice's name has a two-byte character whose second byte is 'a'.
  std::vector<uint8_t> v;
  PutArchiveEntry(v, "V_001.WAV", WaveFormat(1, 44100, 16), Pcm16(Ramp(20)));
  PutArchiveEntry(v, "V_\x83\x61.WAV", WaveFormat(1, 44100, 16), Pcm16(Ramp(40, 500)));
  ASSERT_TRUE(WriteFileBytes("se2.dat", v));
  Init();
  TextServicesInstall();
  const size_t sources = PlatformAudioSourceCountForTest();
  TextVoiceLoad(kSoundVoiceId, "v_001.wav", ".\\se2.dat");
  ASSERT_GE(gSoundEffect.gates[65].slot, 0);
  EXPECT_EQ(SlotOf(65).copies, 1);
  EXPECT_EQ(VolumeOf(SlotOf(65).buffer[0]), -500);
  EXPECT_FALSE(TextSoundSounding(65));
  TextSoundPlay(65);
  EXPECT_FALSE(TextSoundSounding(65));  // nothing mixed yet: still at position 0
  Render(5);
  EXPECT_TRUE(TextSoundSounding(65));
  Render(20);
  EXPECT_FALSE(TextSoundSounding(65));  // played out, back at 0
  // The next voice replaces the first, in a slot of its own choosing.
  TextVoiceLoad(kSoundVoiceId, "v_\x83\x61.wav", ".\\se2.dat");
  ASSERT_GE(gSoundEffect.gates[65].slot, 0);
  EXPECT_EQ(PlatformAudioSourceCountForTest(), sources + 1);
  SoundEffectGateStep();
  TextSoundPlay(65);
  EXPECT_NEAR(Render(1)[0], 500 * 0.5623, 1);
  // A missing voice leaves the id without a slot.
  TextVoiceLoad(kSoundVoiceId, "v_404.wav", ".\\se2.dat");
  EXPECT_EQ(gSoundEffect.gates[65].slot, -1);
  EXPECT_EQ(PlatformAudioSourceCountForTest(), sources);
  EXPECT_FALSE(TextSoundSounding(65));
  TextVoiceLoad(kSoundVoiceId, "v_001.wav", ".\\se2.dat");
  TextSoundUnload(65);
  EXPECT_EQ(gSoundEffect.gates[65].slot, -1);
  EXPECT_EQ(PlatformAudioSourceCountForTest(), sources);
  // The talks lower the music through the same table.
  gBgm = BgmState{};
  gBgm.current = gBgm.requested = 4;
  TextBgmSetFade(80);
  EXPECT_EQ(gBgm.fade, 80);
  gBgm = BgmState{};
  gConfigRecord.voiceOn = 0;
  EXPECT_EQ(TextVoiceOn(), 0);
  SetTextServiceHooks(nullptr);
}

TEST_F(SoundEffectTest, ExitReleasesEveryBuffer) {
  WriteEffects();
  Init();
  std::string log;
  SetLogCapture(&log);
  SoundEffectExit();
  SetLogCapture(nullptr);
  EXPECT_EQ(log,
            "-------------------------->> SoundEffect Exit start <<--------------------------\n"
            "-------------------------->> SoundEffect Exit orver <<--------------------------\n");
  for (const SoundEffectGate& g : gSoundEffect.gates) EXPECT_EQ(g.slot, -1);
  EXPECT_EQ(PlatformAudioSourceCountForTest(), baseSources_);
  EXPECT_FALSE(PlatformAudioIsOpen());
}
