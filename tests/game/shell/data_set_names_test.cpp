// The names the built-in talk and voice-event scripts ask for, found in the placeholder data
// set through the loaders the talks use: every stand picture a talk shows (from the pack of its
// stage) and every voice a talk or a voice event plays (from the archive of its stage).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/texture.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shell/voice.h"
#include "platform/backend.h"
#include "tests/engine/texture_device_util.h"
#include "tests/tools/data_set_files.h"

using namespace data_set_files;

namespace {

// Talks and voice events numbered 80 and up belong to stage 8 (its bosses' voice events
// included), which reads its pictures and voices from its own pack and archive.
bool StageEight(int number) { return number >= 80; }

struct Wanted {
  std::set<std::pair<std::string, std::string>> pictures;  // (pack, entry)
  std::set<std::pair<std::string, std::string>> voices;    // (archive, entry)
  int talks = 0, voiceEvents = 0;
};

Wanted WhatTheScriptsAskFor() {
  Wanted w;
  TextData table;
  std::vector<std::pair<std::string, std::string>> characters;
  if (TextResourceLoad("TEXT_CHARACTER", &table)) TalkReadCharacterTable(table, &characters);
  for (int n = 0; n < 100; ++n) {
    TextData data;
    if (TextResourceLoad(TalkResourceName(n).c_str(), &data)) {
      ++w.talks;
      std::vector<TalkLine> lines;
      TalkParseScript(data, &lines);
      std::set<std::string> labels;
      for (const TalkLine& l : lines) {
        labels.insert(l.char1);
        labels.insert(l.char2);
        if (l.voice != "NONE") w.voices.insert({StageEight(n) ? "se3.dat" : "se2.dat", l.voice});
      }
      // As the talk loads them: the first row of a label, for the labels its lines use.
      std::set<std::string> seen;
      for (const auto& [label, picture] : characters) {
        if (!seen.insert(label).second || !labels.count(label)) continue;
        w.pictures.insert({StageEight(n) ? "mdl\\addMdl2.dat" : "mdl\\standMdl.dat", picture});
      }
    }
    if (TextResourceLoad(VoiceEventResourceName(n).c_str(), &data)) {
      ++w.voiceEvents;
      std::vector<VoiceEventRecord> entries;
      VoiceEventParseScript(data, &entries);
      for (const VoiceEventRecord& e : entries)
        if (e.wav != "NONE" && e.wav != "EOE") w.voices.insert({StageEight(n) ? "se3.dat" : "se2.dat", e.wav});
    }
  }
  return w;
}

class DataSetNames : public TextureDevice {
 protected:
  void SetUp() override {
    TextureDevice::SetUp();
    const DataSetFolder& set = TheDataSet();
    ASSERT_EQ(set.status, 0) << set.output;
    root_ = &set;
  }
  void TearDown() override {
    TextureDevice::TearDown();
    PlatformSelectBackend(PlatformBackend::Real);
  }
  const DataSetFolder* root_ = nullptr;
};

TEST_F(DataSetNames, EveryStandPictureOfTheTalksIsInItsStagesPack) {
  Wanted w = WhatTheScriptsAskFor();
  ASSERT_GT(w.talks, 0);
  ASSERT_FALSE(w.pictures.empty());
  Start();
  for (const auto& [pack, entry] : w.pictures) {
    log_.clear();
    Texture* t = CreateTextureFromPack(root_->Game(pack).c_str(), entry.c_str(), 1, nullptr);
    EXPECT_TRUE(t->IsValid()) << pack << " lacks " << entry;
    // The talk draws the source rectangle (0, 0)-(511, 511) of a stand picture.
    EXPECT_EQ(t->GetImageWidth(), 512) << entry;
    EXPECT_EQ(t->GetImageHeight(), 512) << entry;
    EXPECT_EQ(FirstFailureLine(log_), "");
    t->Release();
  }
}

TEST_F(DataSetNames, EveryVoiceOfTheTalksAndVoiceEventsIsInItsStagesArchive) {
  Wanted w = WhatTheScriptsAskFor();
  ASSERT_GT(w.voiceEvents, 0);
  ASSERT_FALSE(w.voices.empty());
  ASSERT_EQ(SoundDeviceCreate(), 1);
  for (SoundSlot& s : gSoundEffect.slots) s = SoundSlot{};
  for (SoundEffectGate& g : gSoundEffect.gates) g.slot = -1;
  snprintf(gSoundEffect.folder, sizeof gSoundEffect.folder, "%s\\", root_->windows.c_str());
  for (const auto& [archive, entry] : w.voices) {
    // As the talk loads its voice: the archive after the game's folder, one copy.
    SoundEffectLoadVoice(kSoundVoiceId, entry.c_str(), (".\\" + archive).c_str());
    EXPECT_GE(gSoundEffect.gates[kSoundVoiceId].slot, 0) << archive << " lacks " << entry;
    SoundEffectUnload(kSoundVoiceId);
  }
  SoundDeviceRelease();
}

}  // namespace
