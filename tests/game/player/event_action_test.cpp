// The event actions frame by frame: the coat's control, sounds, aura and heat by frame; the
// roll's opening loop; the rage's dash into the mark and its hand-over to the scripted move.
#include <algorithm>
#include <map>
#include <vector>

#include "game/player/event_action.h"
#include "player_fixture.h"

namespace {

class EventAction : public PlayerTest {
 protected:
  void Enter(i32 action, i32 frame = 0) {
    P().action = action;
    P().actionFrame = frame;
  }
};

TEST_F(EventAction, CoatSoundsAuraAndEnd) {
  Enter(18);
  std::map<i32, std::vector<i32>> sounds;  // by the frame the update found
  std::map<i32, i32> timerJump;            // hyperTimer rises, by frame
  i32 endFrame = -1;
  for (int n = 0; n < 600 && P().action == 18; ++n) {
    const i32 f = P().actionFrame;
    const i32 before = P().hyperTimer;
    RecordedServiceCalls().clear();
    Frame(INPUT_LEFT | INPUT_MAIN);
    if (f == 0) {
      EXPECT_EQ(P().control, 2);
    }
    if (!Sounds().empty()) sounds[f] = Sounds();
    if (P().hyperTimer > before) timerJump[f] = P().hyperTimer - before;
    if (P().action != 18) endFrame = f;
  }
  EXPECT_EQ(sounds, (std::map<i32, std::vector<i32>>{{0, {55}}, {150, {56}}}));
  ASSERT_EQ(timerJump.size(), 3u);
  EXPECT_EQ(timerJump.begin()->first, 190);
  EXPECT_GE(timerJump[190], 149);  // set to 150, less the frame's own aura step at most
  EXPECT_GE(timerJump[265], 49);
  EXPECT_GE(timerJump[315], 49);
  EXPECT_EQ(endFrame, 500);
  EXPECT_FLOAT_EQ(P().aimAngle, kPi);
  // The stick was dead throughout: she never walked left.
  EXPECT_EQ(gPlayState.input.state[INPUT_STATE_LEFT], 0u);
}

TEST_F(EventAction, RollOpeningLoopsUntilTheScriptMovesOn) {
  Enter(25, 670);
  std::vector<i32> seen;
  for (int n = 0; n < 700; ++n) {
    Frame(0);
    seen.push_back(P().actionFrame);
  }
  EXPECT_EQ(*std::min_element(seen.begin() + 20, seen.end()), 679);
  EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 998);
  EXPECT_EQ(P().action, 25);
  // No burst while the opening runs; from 1020 one every ten frames.
  RecordedServiceCalls().clear();
  Enter(25, 1000);
  Frames(40, 0);
  size_t effects = 0;
  for (const ServiceCall& c : ServiceCallsNamed("effect")) effects += c.type >= 8910 && c.type <= 8913;
  EXPECT_EQ(effects, 2u);  // frames 1020 and 1030
}

TEST_F(EventAction, RageDashMeetsTheMarkThenDriftsIntoTheScriptedMove) {
  Enter(24, 2000);
  P().position = Vector3{100.0f, 0.0f, 0.0f};
  P().inputAngle = kPi;
  P().scriptSpeed = 10.0f;
  for (int n = 0; n < 60 && P().actionFrame < 3000; ++n) Frame(0);
  ASSERT_GE(P().actionFrame, 3000);
  EXPECT_FLOAT_EQ(P().aimAngle, kPi);
  EXPECT_FLOAT_EQ(P().moveAngle, 0.0f);
  for (int n = 0; n < 200 && P().action == 24; ++n) Frame(0);
  EXPECT_EQ(P().action, 2);
  EXPECT_EQ(P().actionFrame, 0);
  EXPECT_EQ(P().scriptSpeed, 0.0f);
}

}  // namespace
