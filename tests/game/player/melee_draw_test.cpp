// The close-range draws pick their body and blade cells by the frame: which cells of which sets
// each draw shows, and the dash slash's spin toward the mirrored side.
#include <string>
#include <vector>

#include "game/player/sword.h"
#include "game/player/zapper.h"
#include "player_fixture.h"

namespace {

// Checks which model cells the close-range draws show at a given action frame, without running any
// updates. FakeSet puts a call-logging model in each cell of a set, a test sets the frame and
// calls the draw, and Drawn turns the logs into pairs of set and cell. The pairs come in the order
// the fakes were added, not in the order they were drawn.
class MeleeDraw : public PlayerTest {
 protected:
  // Fakes for cells 0..count-1 of the set; returns the cells drawn since the last call.
  void FakeSet(i32 set, i32 count) {
    for (i32 k = 0; k < count; ++k) fakes_.push_back({set, k, Fake(set, k)});
  }
  std::vector<std::pair<i32, i32>> Drawn() {
    std::vector<std::pair<i32, i32>> out;
    for (Entry& e : fakes_) {
      for (const std::string& c : e.model->calls)
        if (c == "draw") out.push_back({e.set, e.cell});
      // Emptied on reading, so that the next call reports just what was drawn in between.
      e.model->calls.clear();
    }
    return out;
  }
  struct Entry {
    i32 set, cell;
    FakeModel* model;
  };
  std::vector<Entry> fakes_;
};

TEST_F(MeleeDraw, BodyAndLineCellsByFrame) {
  // The sets are added in rising order, which is the order the expected lists rely on.
  FakeSet(63, 14);
  FakeSet(68, 20);
  FakeSet(180, 4);
  FakeSet(182, 4);
  FakeSet(183, 3);
  FakeSet(185, 19);
  using Cells = std::vector<std::pair<i32, i32>>;
  struct Case {
    const char* what;
    void (*draw)(i32);
    i32 frame;
    Cells cells;  // in set order, then cell order
  } cases[] = {
      {"first slash, line after the body", SwordDraw, 4, {{63, 1}, {68, 1}}},
      {"first slash, line before the body", SwordDraw, 12, {{63, 3}, {68, 3}}},
      {"first slash, held last cell", SwordDraw, 30, {{63, 4}, {68, 4}}},
      {"second slash, its first cell", SwordSecondDraw, 0, {{63, 5}, {68, 5}}},
      {"second slash", SwordSecondDraw, 9, {{63, 7}, {68, 7}}},
      {"third slash, line 10 never shown", SwordThirdDraw, 4, {{63, 10}, {68, 11}}},
      {"third slash, last", SwordThirdDraw, 20, {{63, 13}, {68, 14}}},
      {"dash slash, before the spin", SwordDashDraw, 2, {{63, 0}, {68, 15}}},
      {"dash slash, spinning", SwordDashDraw, 8, {{63, 1}, {68, 16}}},
      {"dash slash, after the spin", SwordDashDraw, 24, {{63, 4}, {68, 19}}},
      {"hyper, standing", SwordHyperDraw, 10, {{63, 9}}},
      {"hyper, lunge", SwordHyperDraw, 38, {{63, 12}}},
      {"zapper sweep", ZapperDraw, 21, {{180, 2}, {185, 2}}},
      {"zapper second swing", ZapperSecondDraw, 40, {{182, 3}, {185, 11}}},
      {"zapper guard, cell 3 shown as 1", ZapperGuardDraw, 12, {{183, 1}, {185, 18}}},
  };
  for (const Case& c : cases) {
    P().actionFrame = c.frame;
    P().speed = 0.0f;
    // The result is thrown away: this call just empties the logs before the draw under test.
    Drawn();
    c.draw(0);
    EXPECT_EQ(Drawn(), c.cells) << c.what;
  }
}

TEST_F(MeleeDraw, DashSpinTurnsAgainstTheMirror) {
  // The spin grows by a quarter turn over three frames: pi/4 on frame 5, 3pi/4 on frame 8. Aim 0
  // turns the other way, with -5pi/4 on frame 11. Frames 3 and 16 lie outside the spin and give 0.
  struct Case {
    f32 aim;
    i32 frame;
    f32 spin;
  } cases[] = {{kPi, 5, kPi / 4.0f},          {kPi, 8, 3.0f * kPi / 4.0f}, {kPi, 14, 7.0f * kPi / 4.0f},
               {0.0f, 11, -5.0f * kPi / 4.0f}, {kPi, 16, 0.0f},             {kPi, 3, 0.0f}};
  for (const Case& c : cases) {
    P().aimAngle = c.aim;
    EXPECT_FLOAT_EQ(SwordDashSpin(0, c.frame), c.spin) << c.aim << " " << c.frame;
  }
}

}  // namespace
