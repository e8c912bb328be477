// The frame every boss shares: the sections by hit points, the choice of the next pattern with
// each boss's rule, the table check, the extra runs and the heroine missing.
#include "game/boss/boss_alte.h"
#include "game/boss/boss_cih.h"
#include "game/boss/boss_frame.h"
#include "tests/game/boss/boss_fixture.h"

// The inclusive flag only moves the boundary value: with a maximum of 9000, 6000 hit points are
// section 0 in the strict form and section 1 in the inclusive one, and 3000 are section 1 or 2.
TEST(BossSection, ThirdsOfTheMaximumStrictAndInclusive) {
  struct Case {
    i32 hp, maxHp;
    bool inclusive;
    i32 section;
  };
  // Dividing before multiplying matters in the last rows: the limits for 100 are 33 and 66, so 66
  // is not below the limit while 65 is. Exact thirds would put 66 below 66.67 and so in section 1.
  const Case cases[] = {
      {9000, 9000, false, 0}, {6000, 9000, false, 0}, {5999, 9000, false, 1}, {3000, 9000, false, 1},
      {2999, 9000, false, 2}, {0, 9000, false, 2},    {6000, 9000, true, 1},  {6001, 9000, true, 0},
      {3000, 9000, true, 2},  {3001, 9000, true, 1},
      // 32-bit truncated thirds: 100 / 3 is 33, so 66 is already the first section.
      {66, 100, false, 0},    {65, 100, false, 1},    {32, 100, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    EXPECT_EQ(BossSection(c.hp, c.maxHp, c.inclusive), c.section);
  }
}

TEST(BossTableEnds, EverySectionMustEndInsideTheTable) {
  // Sections start at 0, 10 and 20, each with one pattern and then the marker -1. The remaining
  // entries are 0, which is not a marker.
  PatternSequenceTable t{};
  t.entry[0] = 10;
  t.entry[1] = -1;
  t.entry[10] = 20;
  t.entry[11] = -1;
  t.entry[20] = 30;
  t.entry[21] = -1;
  // The first triple holds the section starts and the second their fixed ends; -1 as an end means
  // that the section is closed by a marker in the table.
  const BossChoiceRule byMarker = {{0, 10, 20}, {-1, -1, -1}, false, 0, nullptr, {}};
  EXPECT_TRUE(BossTableEnds(t, byMarker));
  // The third section without its marker runs off the table.
  PatternSequenceTable open = t;
  // Replaces the only marker at or after 20; the entries behind it are all 0, so the search finds
  // no end.
  open.entry[21] = 40;
  EXPECT_FALSE(BossTableEnds(open, byMarker));
  // A first section whose marker sits in the second one.
  PatternSequenceTable spill = t;
  // The next marker after entry 0 is now at 11, past the second section's start at 10, so a marker
  // existing somewhere is not enough.
  spill.entry[1] = 5;
  EXPECT_FALSE(BossTableEnds(spill, byMarker));
  // Fixed ends need no marker, but must lie inside the table; the wrap target must come first.
  const BossChoiceRule fixed = {{0, 10, 20}, {9, 19, 27}, false, 0, nullptr, {}};
  // An empty table passes because fixed ends are not looked up in the entries.
  EXPECT_TRUE(BossTableEnds(PatternSequenceTable{}, fixed));
  const BossChoiceRule pastTheEnd = {{0, 10, 20}, {9, 19, 100}, false, 0, nullptr, {}};
  EXPECT_FALSE(BossTableEnds(PatternSequenceTable{}, pastTheEnd));
  // A wrap to 9 would land on the first section's own end, where no pattern stands, so the target
  // has to be below it.
  const BossChoiceRule wrapPastEnd = {{0, 10, 20}, {9, 19, 27}, false, 9, nullptr, {}};
  EXPECT_FALSE(BossTableEnds(PatternSequenceTable{}, wrapPastEnd));
  // The tables the game plays with, each paired with its own rule; an edit to either one that
  // breaks a section's end shows up here.
  EXPECT_TRUE(BossTableEnds(kAlteTable, kAlteRule));
  EXPECT_TRUE(BossTableEnds(kAlteSpecialTable, kAlteSpecialRule));
  EXPECT_TRUE(BossTableEnds(kCihTable, kCihRule));
  EXPECT_TRUE(BossTableEnds(kCihSpecialTable, kCihSpecialRule));
}

namespace {

// One choice: the boss's state before it and the step, routine and background phase wanted after
// it.
struct ChoiceCase {
  const char* name;
  i32 (*ai)(i32);
  i32 (*create)(i32);
  u32 difficulty;
  i32 step, hp;
  u8 visible;
  bool locked;
  i32 wantStep, wantRoutine;
  i32 wantPhase;  // background 25's phase afterwards (it starts at 1)
};

// Normally the step goes up by one and wraps at the section's end: cih at 26 would reach the end
// 27 and returns to 20. If the hit points belong to another section, the step jumps to that
// section's start: alte at step 3 goes to 4 with 6000 but to 10 with 5999. The variants start
// sections at 0, 20 and 40, and entering one differs from wrapping in it: step 20 gives routine
// 450 on entry from 5 and 300 on the wrap from 28. The background phase likewise changes on entry
// alone.
const ChoiceCase kChoices[] = {
    {"alte third section by difficulty", BossAiAlte, EnemyCreateStage1, 2, 3, 2999, 1, false, 20, 502, 1},
    {"alte charge at difficulty 0", BossAiAlte, EnemyCreateStage1, 0, 3, 2999, 1, false, 20, 500, 1},
    {"alte first pattern", BossAiAlte, EnemyCreateStage1, 1, 0, 9000, 1, false, 1, 100, 1},
    {"alte first wraps to 0", BossAiAlte, EnemyCreateStage1, 1, 6, 9000, 1, false, 0, 10, 1},
    {"alte locked glide", BossAiAlte, EnemyCreateStage1, 1, 2, 9000, 1, true, 3, 20, 1},
    {"alte locked at difficulty 0", BossAiAlte, EnemyCreateStage1, 0, 2, 9000, 1, true, 3, 10, 1},
    {"alte second wraps", BossAiAlte, EnemyCreateStage1, 1, 18, 5000, 1, false, 10, 50, 1},
    {"alte second by hp 5999", BossAiAlte, EnemyCreateStage1, 1, 3, 5999, 1, false, 10, 50, 1},
    {"alte first at hp 6000", BossAiAlte, EnemyCreateStage1, 1, 3, 6000, 1, false, 4, 300, 1},
    {"cih third ends at 27", BossAiCih, EnemyCreateStage2, 1, 26, 1000, 0, false, 20, 50, 1},
    {"cih second ends at 19", BossAiCih, EnemyCreateStage2, 1, 18, 5000, 0, false, 10, 20, 1},
    {"cih first ends at 9", BossAiCih, EnemyCreateStage2, 1, 8, 9000, 0, false, 0, 300, 1},
    {"cih first to third", BossAiCih, EnemyCreateStage2, 1, 2, 100, 0, false, 20, 50, 1},
    {"cih cloaked uncloaks", BossAiCih, EnemyCreateStage2, 1, 3, 9000, 0, false, 4, 105, 1},
    {"cih visible cloaks", BossAiCih, EnemyCreateStage2, 1, 3, 9000, 1, false, 4, 100, 1},
    {"cih rain cloaked", BossAiCih, EnemyCreateStage2, 1, 21, 1000, 0, false, 22, 800, 1},
    {"cih rain visible", BossAiCih, EnemyCreateStage2, 1, 21, 1000, 1, false, 22, 109, 1},
    {"alte variant first wraps to 2", BossAiAlteSpecial, EnemyCreateStage1, 3, 8, 9000, 1, false, 2, 10, 1},
    {"alte variant opening", BossAiAlteSpecial, EnemyCreateStage1, 3, 0, 9000, 1, false, 1, 450, 1},
    {"alte variant second opens with drones", BossAiAlteSpecial, EnemyCreateStage1, 3, 5, 5000, 1, false, 20, 450, 1},
    {"alte variant second wraps to 20", BossAiAlteSpecial, EnemyCreateStage1, 3, 28, 5000, 1, false, 20, 300, 1},
    {"alte variant locked at any difficulty", BossAiAlteSpecial, EnemyCreateStage1, 3, 1, 9000, 1, true, 2, 20, 1},
    {"alte variant third", BossAiAlteSpecial, EnemyCreateStage1, 3, 10, 100, 1, false, 40, 400, 1},
    {"cih variant second turns the background", BossAiCihSpecial, EnemyCreateStage2, 3, 5, 5000, 1, false, 20, 20, 300},
    {"cih variant wrap keeps the background", BossAiCihSpecial, EnemyCreateStage2, 3, 30, 5000, 1, false, 20, 20, 1},
    {"cih variant third turns it again", BossAiCihSpecial, EnemyCreateStage2, 3, 25, 100, 1, false, 40, 50, 100},
    {"cih variant first pattern", BossAiCihSpecial, EnemyCreateStage2, 3, 0, 9000, 0, false, 1, 350, 1},
    {"cih variant drops visible", BossAiCihSpecial, EnemyCreateStage2, 3, 41, 100, 1, false, 42, 109, 1},
    {"cih variant drops cloaked", BossAiCihSpecial, EnemyCreateStage2, 3, 41, 100, 0, false, 42, 700, 1},
};

}  // namespace

TEST_F(BossTest, ChoiceByEachBossesRule) {
  for (const ChoiceCase& c : kChoices) {
    SCOPED_TRACE(c.name);
    // MakeBoss requires the new boss at index 0, and lock markers would carry over into the next
    // row. Clear also empties the player list, so the heroine has to be added again below.
    Clear();
    PlayerRecord p;
    PlayerRecordReset(&p);
    p.id = ManualPlayerId;
    PlayerList.push_back(p);
    gPlayState.difficulty = c.difficulty;
    if (c.locked) AddLockMarker();
    // A known start value, so that rows which leave the background alone can be told from those
    // that set it.
    gBackground25.BackgroundPhase = 1;
    // Routine -1 stands for no pattern running, so a single run of the behaviour makes the choice.
    MakeBoss(c.create, c.ai, -1);
    Boss().step = c.step;
    Boss().hp = c.hp;
    Boss().visible = c.visible;
    // Any nonzero value would do; it makes the reset to 0 visible.
    Boss().stepTimer = 77;
    // Called directly and not through Frame(), which would add 1 to stepTimer after the choice.
    ASSERT_EQ(c.ai(0), 0);
    EXPECT_EQ(Boss().step, c.wantStep);
    EXPECT_EQ(Boss().routine, c.wantRoutine);
    EXPECT_EQ(Boss().stepTimer, 0);
    EXPECT_EQ(gBackground25.BackgroundPhase, c.wantPhase);
  }
}

// A count of 3 gives three frames of two runs each; age and stepTimer grow by two in each.
TEST_F(BossTest, ExtraUpdatesRunTheBossTwiceForThatManyFrames) {
  MakeBoss(EnemyCreateStage1, BossAiAlte, 901);
  // Static because the hook is a plain function pointer: only a lambda without captures converts
  // to one, and such a lambda can still reach a static.
  static int runs = 0;
  runs = 0;
  // Has to come after MakeBoss, which installs the plain behaviour in the same hook.
  gPlayState.hooks.bossAi = [](i32 i) {
    runs += 1;
    return BossAiAlte(i);
  };
  Boss().extraUpdates = 3;
  const int expectRuns[5] = {2, 2, 2, 1, 1};
  for (int frame = 0; frame < 5; ++frame) {
    SCOPED_TRACE(frame);
    // Read anew each frame, so the checks below compare growth within one frame and not totals.
    const i32 age = Boss().age, timer = Boss().stepTimer;
    runs = 0;
    // The real update and not Frame(), because the extra runs are made there and Frame() runs the
    // boss just once.
    EnemyUpdate();
    ASSERT_EQ(EnemyTable.size(), 1u);
    EXPECT_EQ(runs, expectRuns[frame]);
    EXPECT_EQ(Boss().age - age, expectRuns[frame]);
    EXPECT_EQ(Boss().stepTimer - timer, expectRuns[frame]);
  }
  EXPECT_EQ(Boss().extraUpdates, 0);
}

// Without the heroine every boss logs the lost line and leaves its record alone; an end that
// fell on a frame passed meanwhile still ends the pattern once she is back.
TEST_F(BossTest, HeroineMissingStandsTheBossAndEndsAreAtOrPast) {
  struct Case {
    i32 (*ai)(i32);
    i32 (*create)(i32);
    i32 routine, from, back;
    bool chosen;  // the end chooses a pattern (else it becomes 999)
  };
  // The pattern's end falls between from and back, while the heroine is away. A test for the exact
  // end frame would miss it and the pattern would run on.
  const Case cases[] = {
      {BossAiAlte, EnemyCreateStage1, 10, 290, 310, true},
      {BossAiAlte, EnemyCreateStage1, 990, 295, 305, false},
      {BossAiAlteSpecial, EnemyCreateStage1, 990, 295, 305, false},
      {BossAiCih, EnemyCreateStage2, 20, 140, 160, true},
      {BossAiCih, EnemyCreateStage2, 990, 295, 305, false},
      {BossAiCihSpecial, EnemyCreateStage2, 100, 45, 60, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    MakeBoss(c.create, c.ai, c.routine, 10.0f, 20.0f);
    Boss().stepTimer = c.from;
    // A full copy, since the list is emptied next and restored for the last frame and for the next
    // case.
    const std::vector<PlayerRecord> heroine = PlayerList;
    PlayerList.clear();
    log_.clear();
    const f32 x = Boss().position[0];
    while (Boss().stepTimer < c.back) Frame();
    EXPECT_EQ(Boss().routine, c.routine);
    // The behaviour must not move the boss while she is missing, although Frame() still advances
    // age and stepTimer around it.
    EXPECT_EQ(Boss().position[0], x);
    EXPECT_NE(log_.find("▲マニュアルプレイヤーをロストしました。\n"), std::string::npos);
    EXPECT_TRUE(calls_.calls.empty());
    EXPECT_TRUE(calls_.draws.empty());
    PlayerList = heroine;
    // A single frame with the heroine back has to be enough to notice the end already passed.
    Frame();
    if (c.chosen) {
      EXPECT_NE(Boss().routine, c.routine);
      // The choice sets the timer to 0 and Frame() then adds 1.
      EXPECT_EQ(Boss().stepTimer, 1);
    } else {
      EXPECT_EQ(Boss().routine, 999);
    }
    // Leaves the table empty so that the next MakeBoss gets index 0; it drops the heroine too, so
    // she is put back after it.
    Clear();
    PlayerList = heroine;
  }
}
