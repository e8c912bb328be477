// The program run headless: the main loop's start and stop, the scene switch, the Game scene's
// set-up, frame order, draw passes, end reasons and pause.
#include <algorithm>

#include "game/background/background.h"
#include "game/enemy/enemy.h"
#include "game/shell/sound_effect.h"
#include "tests/game/shell/game_harness.h"

namespace {

std::vector<std::string> g_trace;

// Marks from `from` up to and including `to` (both by exact text).
std::vector<std::string> Between(const std::vector<std::string>& marks, const std::string& from, const std::string& to) {
  auto a = std::find(marks.begin(), marks.end(), from);
  if (a == marks.end()) return {};
  auto b = std::find(a, marks.end(), to);
  return std::vector<std::string>(a, b == marks.end() ? marks.end() : b + 1);
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

int BeginScenesSoFar() {
  int n = 0;
  for (const RecordedCall& c : PlatformRecordingCalls()) n += c.call == RecCall::BeginScene;
  return n;
}

}  // namespace

TEST_F(GameHarness, MainLoopStartsAndStopsItsServicesInOrder) {
  Run(nullptr, 1);
  std::vector<std::string> marks = Between(MarkLines(), "Start Application", "Exit Application");
  const std::vector<std::string> expected = {
      "Start Application",
      "ExtraOption Init start", "ExtraOption Init orver",
      "KeyBordOption Init start", "KeyBordOption Init orver",
      "SystemData Init start", "SystemData Init orver",
      "RankingData Init start", "RankingData Init orver",
      "SoundEffect Init start", "SoundEffect Init orver",
      "Bgm Init start", "Bgm Init orver",
      "Fade Init start", "Fade Init orver",
      "3Dmode Init start", "3Dmode Init orver",
      "Comment Init start", "Comment Init orver",
      "StageStory Init start", "StageStory Init orver",
      "MenuName Init start", "MenuName Init orver",
      "SoundEffect Exit start", "SoundEffect Exit orver",
      "Bgm Exit start", "Bgm Exit orver",
      "Fade Exit start", "Fade Exit orver",
      "3Dmode Exit start", "3Dmode Exit orver",
      "Comment Exit start", "Comment Exit orver",
      "StageStory Exit start", "StageStory Exit orver",
      "MenuName Exit start", "MenuName Exit orver",
      "Exit Application",
  };
  EXPECT_EQ(marks, expected);
}
