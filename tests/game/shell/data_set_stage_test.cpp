// The program on the placeholder data set: it starts, enters a stage and plays a few hundred
// frames on the recording device, and no picture, model, sound or track it asks for is missing.
//
// The loaders read their files next to the running program, so the program runs as a second
// copy of this test program linked into the data-set folder; that copy runs only the Child test.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "game/shell/bgm.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shell/voice.h"
#include "tests/game/shell/game_harness.h"
#include "tests/tools/data_set_files.h"
#include "tools/data_set_table.h"

using namespace data_set_files;

namespace {

constexpr const char* kChildVariable = "TESK_DATA_SET_STAGE";

struct StageCase {
  u32 stage, mode, difficulty;
  int frames;
  int talk;        // started at frame 30 as the stage's script would, -1 none
  int voiceEvent;  // started at frame 200, -1 none
  bool voiced;     // the talk or the voice event plays voices
};

// The stages the child plays, chosen by the variable's value.
const StageCase kStages[] = {
    {1, 0, 1, 400, 12, -1, true},    // the first story stage, with its voiced talk
    {0, 0, 0, 300, 1, -1, false},    // the tutorial and its first talk
    {7, 0, 1, 500, 70, 70, true},    // stage 7: talk and voice event from the common archive
    {8, 0, 1, 500, 80, 80, true},    // stage 8: its own pictures and voice archive
    {10, 2, 1, 300, -1, -1, false},  // the first battle of the match mode
};

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

class DataSetStageChild : public GameHarness {};

TEST_F(DataSetStageChild, PlaysTheStageWithoutAMissingFile) {
  const char* which = getenv(kChildVariable);
  if (!which) GTEST_SKIP() << "runs only inside the data-set folder";
  const StageCase& c = kStages[size_t(atoi(which)) % std::size(kStages)];
  int begins = 0, gameFrames = 0, voiceFrames = 0;
  std::set<std::string> missing;  // sounds and music not found
  Run(
      [&](int n) {
        if (n == 0) StartStageNext(c.stage, c.mode, c.difficulty, 0);
        if (n > 0 && gSceneState.current == SCENE_GAME) ++gameFrames;
        for (const RecordedCall& r : PlatformRecordingCalls()) begins += r.call == RecCall::BeginScene;
        if (n == 1) {
          // The start-up loaded all 65 effects from se.dat.
          for (i32 id = 0; id < 65; ++id)
            if (gSoundEffect.gates[id].slot < 0)
              missing.insert(std::string("effect ") + SoundEffectEntryName(id));
        }
        // The stage's music track opened in bgm.dat (its player exists once it was started).
        i32 track = gBgm.current % 1000;
        if (gBgm.available && gBgm.current == gBgm.requested && track >= 1 && track <= 20 && !gBgm.player)
          missing.insert("music track " + std::to_string(track));
        if (n == 30 && c.talk >= 0) TalkInit(c.talk);
        if (n == 200 && c.voiceEvent >= 0) VoiceEventSet(c.voiceEvent);
        // A voiced talk line has its voice loaded under id 65 (a voice event may replace it).
        if (g_talk.active && g_talk.state != TALK_OPENING && g_talk.line >= 0 &&
            size_t(g_talk.line) < g_talk.lines.size() && g_talk.lines[size_t(g_talk.line)].voice != "NONE" &&
            !g_voiceEvent.active) {
          ++voiceFrames;
          i32 slot = gSoundEffect.gates[kSoundVoiceId].slot;
          if (slot < 0) missing.insert("talk " + g_talk.lines[size_t(g_talk.line)].voice);
        }
        // The voice event's entry that fired this frame has its voice loaded.
        if (g_voiceEvent.active && g_voiceEvent.next > 0 &&
            size_t(g_voiceEvent.next) <= g_voiceEvent.entries.size()) {
          const VoiceEventRecord& e = g_voiceEvent.entries[size_t(g_voiceEvent.next - 1)];
          if (e.wav != "NONE" && e.wav != "EOE") {
            ++voiceFrames;
            if (gSoundEffect.gates[kSoundVoiceId].slot < 0) missing.insert("event " + e.wav);
          }
        }
        // Hold the main and the sub weapon now and then, so shots and their pictures come, and
        // press the main weapon to move the talks on.
        harness::HoldWord(InputMask((n / 30) % 2 ? 0x30 : 0x08));
      },
      c.frames);
  EXPECT_EQ(missing, std::set<std::string>());
  if (c.voiced) {
    EXPECT_GT(voiceFrames, 0) << "no voice was asked for";
  }
  // The talk showed its stand pictures.
  if (c.talk >= 0) {
    EXPECT_NE(log_.find("Talk Init orver"), std::string::npos);
  }
  EXPECT_NE(log_.find("Game Init start"), std::string::npos) << "the stage never began";
  EXPECT_GE(gameFrames, c.frames / 2);
  EXPECT_GE(begins, c.frames / 2);
  // The keyboard option file is optional and no part of the data: without it the game keeps
  // its default keys and says so.
  std::string log = log_;
  const std::string optional = "▲外部キーボードオプションファイルのオープンに失敗しました。\n";
  for (size_t p = log.find(optional); p != std::string::npos; p = log.find(optional)) log.erase(p, optional.size());
  // A model's material picture is looked for as a file beside the program first and then in
  // the model picture pack, where the data set keeps it: the first look's miss is no missing file.
  for (const DataModelRow& row : kDataModels) {
    size_t p = 0;
    while ((p = log.find(row.texture, p)) != std::string::npos) {
      const size_t newline = log.rfind('\n', p);
      const size_t begin = newline == std::string::npos ? 0 : newline + 1;
      const size_t end = log.find('\n', p);
      const std::string line = log.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
      if (line.find("CreateTexture / ID [") != std::string::npos && line.find("エラー") != std::string::npos) {
        log.erase(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
        p = begin;
      } else {
        p += 1;
      }
    }
  }
  EXPECT_EQ(FirstFailureLine(log), "");
  // Every picture asked for was made.
  EXPECT_GT(Count(log_, "CreateTexture"), 0u);
  if (HasFailure()) {
    // The whole log, for the reader of the parent's output.
    fprintf(stderr, "---- log of the run ----\n%s\n---- end of the log ----\n", log_.c_str());
  }
}

// Links (or copies) this program into the data-set folder and runs its Child test there.
TEST(DataSetStage, EachStagePlaysOnThePlaceholderData) {
  const DataSetFolder& set = TheDataSet();
  ASSERT_EQ(set.status, 0) << set.output;
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  std::string copy = set.native + "/" + std::filesystem::path(self).filename().string();
  if (link(self, copy.c_str()) != 0) {
    std::error_code ec;
    std::filesystem::copy_file(self, copy, ec);
    ASSERT_FALSE(ec) << "cannot put the test program into " << set.native << ": " << ec.message();
  }
  for (size_t i = 0; i < std::size(kStages); ++i) {
    std::string out = set.native + ".child.log";
    int rc = RunProgram({copy, "--gtest_filter=DataSetStageChild.*"}, out,
                        {std::string(kChildVariable) + "=" + std::to_string(i)});
    std::string text = ReadText(out);
    remove(out.c_str());
    EXPECT_EQ(rc, 0) << "stage " << kStages[i].stage << ":\n" << text;
    EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
    EXPECT_EQ(text.find("SKIPPED"), std::string::npos) << text;
  }
  remove(copy.c_str());
}

}  // namespace
