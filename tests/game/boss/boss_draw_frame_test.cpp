// What every boss draw shares: it draws on with the heroine missing, logging the lost-player
// line once a call, and no row of any draw reaches past the frames that its stage's loaders
// put in a set.
#include <map>
#include <set>

#include "../../engine/model_test_util.h"
#include "game/enemy/model_enemy.h"
#include "tests/game/boss/boss_draw_fixture.h"

using boss_draw_test::Fields;

namespace {

const char kLost[] = "▲マニュアルプレイヤーをロストしました。\n";

// Every routine that a row of some draw names, and a few that none does.
const i32 kRoutines[] = {
    0,   1,   10,  11,  15,  20,  30,  50,  51,  55,  56,  59,  60,  61,  65,  66,  80,  90,  91,  92,  93,
    95,  100, 105, 109, 110, 123, 150, 151, 190, 195, 200, 210, 215, 220, 250, 251, 252, 260, 270, 271, 272,
    280, 300, 305, 310, 320, 350, 360, 365, 390, 400, 410, 450, 500, 501, 502, 505, 510, 511, 512, 520, 521,
    522, 550, 560, 565, 600, 601, 610, 650, 660, 670, 690, 700, 710, 750, 751, 770, 771, 772, 773, 774, 780,
    781, 800, 801, 810, 820, 830, 850, 860, 900, 901, 902, 910, 950, 960, 970, 980, 990, 998, 999, 1010, 2000,
};

// Record states that steer the choices besides the counters: the side faced and moved to, the
// phantom, the height of the mira entry, the mrn speed, the difficulty and the talk.
struct Variant {
  f32 angle, heading;
  u8 visible;
  f32 y, speed;
  u32 difficulty;
  u8 talk;
  i32 extraUpdates;
};
const Variant kVariants[] = {
    {0.0f, 0.0f, 1, 20.0f, 0.0f, 0, 0, 0},
    {0.0f, 3.14159274f, 0, -1.0f, 6.0f, 3, 1, 1},
    {3.14159274f, 0.0f, 1, 0.0f, 6.0f, 2, 0, 0},
    {-1.5707964f, 1.5707964f, 0, 20.0f, 2.0f, 1, 1, 0},
};

}  // namespace

class BossDrawFrame : public BossDrawTest {};

TEST_F(BossDrawFrame, EveryDrawDrawsOnWithoutTheHeroineAndLogsTheLossOncePerCall) {
  struct Case {
    void (*draw)(i32);
    i32 kind;
    i32 routine;
  };
  const Case cases[] = {
      {BossDrawAlte, 1000, 10},          {BossDrawAlteSpecial, 1000, 10}, {BossDrawCih, 1000, 10},
      {BossDrawCihSpecial, 1000, 10},    {BossDrawMira, 1000, 10},        {BossDrawMiraSpecial, 1000, 10},
      {BossDrawSham, 1000, 10},          {BossDrawShamSpecial, 1000, 10}, {BossDrawSb, 1000, 10},
      {BossDrawSbSpecial, 1000, 10},     {BossDrawSb2, 1010, 0},          {BossDrawStage8, 1000, 10},
      {BossDrawStage8, 2000, 10},        {BossDrawStage8Special, 1000, 10}, {BossDrawNath, 1001, 10},
  };
  for (i32 set : {8, 9, 28, 29, 49, 50, 72, 73, 131, 132, 164, 165, 182, 183, 94, 95, 96}) Fill(set, 4);
  Fill(152, 2);
  Fill(142, 1);
  Fill(153, 6);
  std::vector<PlayerRecord>().swap(PlayerList);
  for (const Case& c : cases) {
    Fields f;
    f.kind = c.kind;
    f.routine = c.routine;
    Place(f);
    i32 index = 0;
    if (c.kind == 1001) {
      // The nath figure part, drawn from its boss.
      EnemyTable[0].kind = 1000;
      EnemyRecord part;
      EnemyRecordReset(&part);
      part.uniqueId = 150;
      part.kind = 1001;
      part.parentId = BossUniqueId;
      EnemyTable.push_back(part);
      index = 1;
    }
    for (int call = 1; call <= 2; ++call) {
      log_.clear();
      DrawOnly(c.draw, index);
      EXPECT_EQ(log_, kLost) << c.kind << " " << c.routine;
      EXPECT_FALSE(boss_draw_test::ShownPlanes().empty()) << c.kind << " " << c.routine;
    }
  }
}

TEST_F(BossDrawFrame, AFrameTheSetLacksDrawsNothingAndLeavesNoTrail) {
  struct Case {
    const char* what;
    void (*draw)(i32);
    i32 kind, routine, stepTimer;
    f32 speed;
    i32 set, frames;  // the set, filled short of the frame the row asks for
  };
  const Case cases[] = {
      {"alte strike", BossDrawAlte, 1000, 500, 90, 3.0f, 16, 6},
      {"mira dash", BossDrawMira, 1000, 60, 0, 3.0f, 49, 0},
      {"sb dash", BossDrawSbSpecial, 1000, 700, 0, 3.0f, 131, 0},
      {"mrn slash", BossDrawStage8, 2000, 670, 59, 0.0f, 188, 8},
      {"sb2 body", BossDrawSb2, 1010, 0, 0, 0.0f, 153, 4},
  };
  for (const Case& c : cases) {
    ForgetSets();
    Fill(c.set, c.frames);
    Fill(152, 2);
    Fill(142, 1);
    Fields f;
    f.kind = c.kind;
    f.routine = c.routine;
    f.stepTimer = c.stepTimer;
    f.speed = c.speed;
    f.age = 10;  // the sb2 body pair 4 and 5
    Place(f);
    log_.clear();
    DrawOnly(c.draw);
    for (const boss_draw_test::Shown& s : boss_draw_test::ShownPlanes()) EXPECT_NE(s.set, c.set) << c.what;
    EXPECT_TRUE(AfterImageList.empty()) << c.what;
    EXPECT_NE(log_.find(std::to_string(c.set)), std::string::npos) << c.what << ": the miss is logged";
  }
}

// The sets come from the real loaders of each stage the draw is installed for; the planes are
// then swapped for silent ones, and the frame accessor's miss line would name any frame a row
// asks for past the end of its set. Stage 0 installs the cih draw but has no boss to call it.
class BossDrawBounds : public ModelTest {
 protected:
  class SilentPlane : public Model {
   public:
    void Draw() override { ++drawn; }
    static inline u64 drawn = 0;
  };
  void SetUp() override {
    ModelTest::SetUp();
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<AfterImage>().swap(AfterImageList);
    PlayerRecord p;
    PlayerRecordReset(&p);
    p.id = ManualPlayerId;
    PlayerList.push_back(p);
    gPause.active = 0;
  }
  void TearDown() override {
    Forget();
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<AfterImage>().swap(AfterImageList);
    g_talk.active = 0;
    ModelTest::TearDown();
  }
  static void Forget() {
    for (ModelSet& s : gModelSetTable.sets) {
      std::vector<Model*>().swap(s.planes);
      std::vector<Texture*>().swap(s.textures);
    }
    ModelSetTableReset(&gModelSetTable);
  }
  // The stage's loaders' frame counts per set, then as many silent planes in each.
  void LoadAndSilence(u32 stage, u32 difficulty) {
    gPlayState.stage = (StageIndex)stage;
    gPlayState.difficulty = difficulty;
    ModelSetTableReset(&gModelSetTable);
    ModelEnemyInit();
    std::vector<size_t> counts;
    for (const ModelSet& s : gModelSetTable.sets) counts.push_back(s.planes.size());
    ModelEnemyExit();
    Forget();
    for (i32 set = 0; set < kModelSetCount; ++set)
      for (size_t f = 0; f < counts[(size_t)set]; ++f) {
        gModelSetTable.sets[set].planes.push_back(&plane_);
        gModelSetTable.sets[set].textures.push_back(nullptr);
      }
  }
  void Set(const Variant& v, i32 kind, i32 routine, i32 t, i32 age) {
    EnemyRecord& e = EnemyTable[0];
    e.kind = kind;
    e.routine = routine;
    e.stepTimer = t;
    e.age = age;
    e.angle = v.angle;
    e.heading = v.heading;
    e.visible = v.visible;
    e.position[1] = v.y;
    e.speed = v.speed;
    e.scaleX = 0.5f;
    e.extraUpdates = v.extraUpdates;
    gPlayState.difficulty = v.difficulty;
    g_talk.active = v.talk;
  }
  // Every routine and variant over a range of each counter, the other held at a few values.
  void Sweep(void (*draw)(i32), i32 kind, i32 index) {
    for (const Variant& v : kVariants)
      for (i32 routine : kRoutines) {
        for (i32 t = 0; t <= 1000; ++t) {
          Set(v, kind, routine, t, t % 60);
          draw(index);
        }
        for (i32 t : {0, 120, 260, 420})
          for (i32 age = 0; age <= 400; ++age) {
            Set(v, kind, routine, t, age);
            draw(index);
          }
        AfterImageList.clear();
        PlatformRecordingCalls().clear();  // the blend changes reach the recording device
      }
  }
  SilentPlane plane_;
};

TEST_F(BossDrawBounds, NoRowOfAnInstalledDrawAsksForAFrameItsStageDidNotLoad) {
  struct Install {
    u32 stage, difficulty;
    void (*draw)(i32);
    std::vector<i32> kinds;
  };
  // The boss battles below difficulty 3 load as their story stages do, but for stages 17 and 18,
  // which load one boss each.
  const Install installs[] = {
      {1, 0, BossDrawAlte, {1000}},         {10, 3, BossDrawAlteSpecial, {1000}}, {2, 0, BossDrawCih, {1000}},
      {11, 3, BossDrawCihSpecial, {1000}},  {3, 0, BossDrawMira, {1000}},         {12, 3, BossDrawMiraSpecial, {1000}},
      {4, 0, BossDrawSham, {1000}},         {13, 3, BossDrawShamSpecial, {1000}}, {5, 0, BossDrawNath, {1001}},
      {14, 3, BossDrawNath, {1001}},        {6, 0, BossDrawSb, {1000}},           {15, 3, BossDrawSbSpecial, {1000}},
      {7, 0, BossDrawSb2, {1010}},          {16, 3, BossDrawSb2, {1010}},         {8, 0, BossDrawStage8, {1000, 2000}},
      {17, 1, BossDrawStage8, {1000}},      {17, 3, BossDrawStage8Special, {1000}}, {18, 1, BossDrawStage8, {2000}},
      {18, 3, BossDrawStage8, {2000}},
  };
  for (const Install& in : installs) {
    const std::string label = "stage " + std::to_string(in.stage) + " difficulty " + std::to_string(in.difficulty);
    LoadAndSilence(in.stage, in.difficulty);
    for (i32 kind : in.kinds) {
      std::vector<EnemyRecord>().swap(EnemyTable);
      EnemyRecord boss;
      EnemyRecordReset(&boss);
      boss.uniqueId = BossUniqueId;
      EnemyTable.push_back(boss);
      i32 index = 0;
      if (kind == 1001) {
        // The nath figure part shows its boss's pattern and counters.
        EnemyRecord part;
        EnemyRecordReset(&part);
        part.uniqueId = 150;
        part.kind = 1001;
        part.parentId = BossUniqueId;
        EnemyTable.push_back(part);
        index = 1;
      }
      const u64 before = SilentPlane::drawn;
      log_.clear();
      Sweep(in.draw, kind == 1001 ? 1000 : kind, index);
      EXPECT_EQ(log_, "") << label << " kind " << kind;
      EXPECT_GT(SilentPlane::drawn, before) << label << " kind " << kind;
    }
  }
}
