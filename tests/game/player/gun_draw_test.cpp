// Which frame of its set each gun draw shows, by the action frame (or the game frame for the
// cycling ones).
#include "gun_fixture.h"

namespace {

class GunDrawFrames : public GunTest {
 protected:
  // The cell of the set that the draw of the action shows at this action frame, or -1.
  int Drawn(i32 action, i32 set, i32 frame, i32 cells, u32 gameFrame = 0) {
    std::vector<FakeModel*> fakes;
    for (i32 c = 0; c < cells; ++c) fakes.push_back(Fake(set, c));
    P().action = action;
    P().actionFrame = frame;
    P().speed = 0.0f;
    gPlayState.frameIndex = gameFrame;
    PlayerListDraw();
    int shown = -1;
    for (i32 c = 0; c < cells; ++c)
      for (const std::string& call : fakes[(size_t)c]->calls)
        if (call == "draw") shown = shown == -1 ? c : -2;  // -2: more than one
    return shown;
  }
};

TEST_F(GunDrawFrames, FrameRulesOfEveryGunDraw) {
  struct Case {
    i32 action, set, frame;
    u32 gameFrame;
    int cell;
  } cases[] = {
      // Rule A(5, 21): 0, then 1, then one more every 3 frames up to 6.
      {51, 51, 4, 0, 0},    {51, 51, 5, 0, 1},    {51, 51, 20, 0, 1},   {51, 51, 21, 0, 2},
      {51, 51, 24, 0, 3},   {51, 51, 40, 0, 6},   {53, 51, 12, 0, 2},   {52, 51, 69, 0, 1},
      // RIFLE-M's charge: 1, then 1 to 4 every 8 frames while shooting, then from 2 at 50.
      {54, 51, 24, 0, 1},   {54, 51, 27, 0, 2},   {54, 51, 31, 0, 4},   {54, 51, 33, 0, 1},
      {54, 51, 50, 0, 2},   {54, 51, 70, 0, 6},
      // Rule B(50) of the charges.
      {58, 55, 0, 0, 1},    {58, 55, 49, 0, 1},   {58, 55, 53, 0, 3},   {86, 84, 70, 0, 6},
      {159, 156, 10, 0, 1},
      // RIFLE-S falls back one frame every 4.
      {59, 59, 21, 0, 2},   {59, 59, 25, 0, 3},   {59, 59, 40, 0, 6},
      // The BULLET draw serves 84, 85 and 87.
      {85, 84, 3, 0, 0},    {87, 84, 22, 0, 2},
      // MACHINEGUN: 0, 1, 2, 2 by the game frame; its hyper 0 to 5 once, then 2 to 5.
      {115, 115, 3, 0, 0},  {115, 115, 3, 7, 1},  {115, 115, 3, 12, 2}, {115, 115, 3, 17, 2},
      {190, 115, 3, 7, 1},  {116, 119, 29, 0, 5}, {116, 119, 30, 0, 2}, {116, 119, 45, 0, 5},
      {116, 119, 50, 0, 2},
      // PULSEGUN, BUSTER and FLAME THROWER: by the action frame at first, then 2, 3, 4, 3.
      {150, 150, 19, 0, 3}, {153, 150, 30, 0, 2}, {151, 150, 30, 5, 3}, {150, 150, 30, 10, 4},
      {150, 150, 30, 15, 3}, {89, 89, 7, 0, 1},   {91, 89, 40, 10, 4},  {93, 93, 9, 0, 1},
      {95, 93, 10, 15, 3},  {96, 93, 12, 0, 2},
      // FLAME THROWER's hyper: 0 until 20, then its own run.
      {94, 98, 19, 0, 0},   {94, 98, 45, 0, 5},   {94, 98, 50, 0, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Drawn(c.action, c.set, c.frame, 7, c.gameFrame), c.cell)
        << "action " << c.action << " frame " << c.frame << " game frame " << c.gameFrame;
}

}  // namespace
