// The backgrounds inside the Game's frame: the first scene pass of a stage that starts none
// (stage 9) shows only its clear, and the stage's module draws its back layer in that pass.
#include "tests/game/shell/game_harness.h"

namespace {

// The calls between the first BeginScene and its EndScene of the last frame recorded.
std::vector<RecordedCall> FirstPass() {
  std::vector<RecordedCall> out;
  const auto& calls = PlatformRecordingCalls();
  size_t i = 0;
  while (i < calls.size() && calls[i].call != RecCall::BeginScene) ++i;
  for (++i; i < calls.size() && calls[i].call != RecCall::EndScene; ++i) out.push_back(calls[i]);
  return out;
}

bool IsDraw(const RecordedCall& c) {
  return c.call == RecCall::Draw || c.call == RecCall::DrawPrimitive || c.call == RecCall::DrawIndexedPrimitive;
}

TEST_F(GameHarness, FirstScenePassHoldsOnlyTheClearWithoutABackground) {
  struct Case {
    u32 stage;
    bool draws;
  } cases[] = {{9, false}, {0, true}, {1, true}};
  for (const Case& c : cases) {
    std::vector<RecordedCall> pass;
    Run([&](int n) {
          if (n == 0) StartStageNext(c.stage, 0, 1, 0);
          if (n == 3) PlatformRecordingCalls().clear();
          if (n == 4) {
            pass = FirstPass();
            QuitApplication();
          }
        }, 10);
    ASSERT_FALSE(pass.empty()) << c.stage;
    EXPECT_EQ(pass[0].call, RecCall::Clear) << c.stage;
    EXPECT_EQ(pass[0].b, 0xFFAAAA00u) << c.stage;
    bool anyDraw = false;
    for (const RecordedCall& call : pass) anyDraw |= IsDraw(call);
    EXPECT_EQ(anyDraw, c.draws) << "stage " << c.stage;
    if (!c.draws) {
      for (const RecordedCall& call : pass) EXPECT_EQ(call.call, RecCall::Clear) << "stage " << c.stage;
    }
  }
}

}  // namespace
