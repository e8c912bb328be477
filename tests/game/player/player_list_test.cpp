// The player record's start values, the list's lookups and the decoy, and the heroine's sprite
// sets: what they load, in which order, and what they give back.
#include <cstring>

#include "player_fixture.h"

namespace {

// The trailing underscore keeps the class name apart from the global PlayerList, which the tests
// below use by its plain name.
class PlayerList_ : public PlayerTest {};

// Two rules sit in the table. With start stage 0 and stage 0 the menu's choice is ignored: 55, 89,
// 120 go in, yet the slots hold 51, 70, 63. An action equipped twice answers with its last slot,
// so 150, 150, 63 maps 150 to 1, and three times 51 maps it to 2.
TEST_F(PlayerList_, InitEquipsTheLoadoutAndStartsEveryRecordAlike) {
  struct Case {
    u32 startStage, stage;
    i32 loadout[3];
    i32 slots[3];
    // Slot 99 marks an action that is in none of the three slots.
    std::vector<std::pair<i32, i32>> slotOf;  // action, slot
    i32 variant;
  } cases[] = {
      {0, 0, {55, 89, 120}, {51, 70, 63}, {{51, 0}, {70, 1}, {63, 2}, {55, 99}, {89, 99}, {120, 99}, {0, 99}}, 1},
      {1, 1, {150, 150, 63}, {150, 150, 63}, {{150, 1}, {63, 2}, {51, 99}}, 1},
      {1, 10, {51, 70, 63}, {51, 70, 63}, {{51, 0}, {70, 1}, {63, 2}}, 1},
      {2, 2, {51, 51, 51}, {51, 51, 51}, {{51, 2}}, 2},
      {5, 11, {51, 70, 63}, {51, 70, 63}, {{194, 99}}, 2},
      {8, 18, {51, 70, 63}, {51, 70, 63}, {}, 2},
  };
  for (const Case& c : cases) {
    // Gives back the sprite sets of the case before, so each case builds its list with none held.
    ModelPlayerExit();
    gMenuSelection.startStage = c.startStage;
    gPlayState.stage = c.stage;
    for (int k = 0; k < 3; ++k) gMenuSelection.loadout[k] = (u32)c.loadout[k];
    PlayerListInit();
    ASSERT_EQ(PlayerList.size(), 1u);
    const PlayerRecord& p = P();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(p.slotAction[k], c.slots[k]) << c.stage;
    for (auto [a, slot] : c.slotOf) EXPECT_EQ(p.slotOfAction[a], slot) << c.stage << " action " << a;
    EXPECT_EQ(p.modelVariant, c.variant) << c.stage;
    EXPECT_EQ(p.hp, 1000);
    EXPECT_EQ(p.maxHp, 1000);
    EXPECT_EQ(p.hpCeiling, 1000);
    EXPECT_EQ(p.id, 0x4000000Bu);
    EXPECT_EQ(p.alive, 1);
    EXPECT_EQ(p.status, 1u);
    EXPECT_EQ(p.lockOn, 1);
    EXPECT_EQ(p.hittable, 1);
    EXPECT_EQ(p.control, 1);
    EXPECT_EQ(p.comboClock, 1);
    EXPECT_EQ(p.action, 0);
    EXPECT_EQ(p.actionFrame, 0);
    EXPECT_EQ(p.heat, 0.0f);
    EXPECT_EQ(p.hyperGauge, 0.0f);
    EXPECT_TRUE(p.lockedTargets.empty());
  }
}

// Works on a copy, so the heroine in the list keeps her own values. Entries 0 and 100 of
// slotOfAction lie on either side of the part the reset clears: 7 becomes 0, while 2 survives.
TEST_F(PlayerList_, ResetClearsEverythingButTheSlotTableBeyondTheSlots) {
  PlayerRecord r = P();
  r.score = 5;
  r.lockedTargets = {100, 101};
  r.slotOfAction[0] = 7;
  r.slotOfAction[100] = 2;
  r.heat = 2.0f;
  PlayerRecordReset(&r);
  EXPECT_EQ(r.score, 0);
  EXPECT_TRUE(r.lockedTargets.empty());
  EXPECT_EQ(r.lockedTargets.capacity(), 0u);  // storage freed
  EXPECT_EQ(r.slotOfAction[0], 0);
  EXPECT_EQ(r.slotOfAction[100], 2);
  EXPECT_EQ(r.heat, 0.0f);
  // The reset leaves no hit points; the 1000 of a fresh heroine is therefore set by the list's
  // building, not here.
  EXPECT_EQ(r.hp, 0);
  EXPECT_EQ(r.status, 1u);
  EXPECT_EQ(r.control, 1);
}

// Heroine and decoy carry the same ID, so a lookup by ID finds her only because she comes first in
// the list. The score of 77 proves which of the two records PlayerGetManual returned.
TEST_F(PlayerList_, TheHeroineStaysFirstWithADecoyBehindHer) {
  P().position = {10.0f, 20.0f, 0.0f};
  P().score = 77;
  const i32 d = PlayerAddDecoy();
  ASSERT_EQ(d, 1);
  ASSERT_EQ(PlayerList.size(), 2u);
  EXPECT_EQ(PlayerFindById(ManualPlayerId), 0);
  ASSERT_NE(PlayerGetManual(), nullptr);
  EXPECT_EQ(PlayerGetManual()->score, 77);
  const PlayerRecord& decoy = P(1);
  EXPECT_EQ(decoy.id, ManualPlayerId);
  EXPECT_EQ(decoy.hp, 1000);
  EXPECT_EQ(decoy.alive, 1);
  EXPECT_EQ(decoy.action, 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(decoy.slotAction[k], 0);
  // Nothing is equipped on the decoy: its slots hold 0, and even 51, which the heroine has in slot
  // 0, maps to 99.
  EXPECT_EQ(decoy.slotOfAction[51], 99);
  EXPECT_EQ(decoy.modelVariant, 1);
  EXPECT_EQ(PlayerFindById(5), -1);
}

TEST_F(PlayerList_, LostHeroineAndAnglesToEnemies) {
  P().position = {100.0f, 50.0f, 0.0f};
  // Seen from (100, 50), the offsets are (0, 0), (100, 0), (0, 100) and (-100, 0). The second 301
  // would give pi instead of 0, so the result tells which duplicate was taken.
  EnemyTable = {Enemy(300, 100.0f, 50.0f), Enemy(301, 200.0f, 50.0f), Enemy(302, 100.0f, 150.0f), Enemy(301, 0.0f, 50.0f)};
  EXPECT_EQ(PlayerAngleToEnemy(0, 300), 0.0f);  // standing on her: atan2(0, 0)
  EXPECT_EQ(PlayerAngleToEnemy(0, 301), 0.0f);  // the first record with the ID
  EXPECT_FLOAT_EQ(PlayerAngleToEnemy(0, 302), 1.5707964f);
  // An ID that no enemy has yields pi, not an error value, so a caller can't tell it from an enemy
  // straight along that angle.
  EXPECT_EQ(PlayerAngleToEnemy(0, 999), 3.1415927f);

  // With her ID changed, no record in the list matches. The log is emptied first so that the
  // message can only come from the lookup that follows.
  PlayerList[0].id = 1;
  log_.clear();
  EXPECT_EQ(PlayerGetManual(), nullptr);
  EXPECT_NE(log_.find("▲マニュアルプレイヤーをロストしました。"), std::string::npos);
}

// An update that ends its own record, and one that counts who ran.
std::vector<i32> gRan;
// The entry packs list index and score into one number, index * 100 + score, so it shows both
// where a record stood and which record it was. Clearing alive asks the list's walk to erase the
// record.
void EndsItself(i32 i) {
  gRan.push_back(i * 100 + (i32)PlayerList[(size_t)i].score);
  PlayerList[(size_t)i].alive = 0;
}
void Counts(i32 i) {
  gRan.push_back(i * 100 + (i32)PlayerList[(size_t)i].score);
  PlayerList[(size_t)i].actionFrame += 1;
}

// Scores 0, 1 and 2 name the three records. The third starts at index 2 but logs 102, not 202,
// because it had already moved down to index 1 when its turn came.
TEST_F(PlayerList_, ARecordThatEndsItselfGoesAtOnceAndTheNextOneStillRuns) {
  ActionTable.update[40] = EndsItself;
  ActionTable.update[41] = Counts;
  PlayerAddDecoy();
  PlayerAddDecoy();
  P(0).action = 41;
  P(1).action = 40;
  P(1).score = 1;
  P(1).heat = 9.0f;
  P(2).action = 41;
  P(2).score = 2;
  gRan.clear();
  Frame(0);
  // The second record ran and was erased; the third moved into its place and ran in the same walk.
  EXPECT_EQ(gRan, (std::vector<i32>{0, 101, 102}));
  ASSERT_EQ(PlayerList.size(), 2u);
  EXPECT_EQ(P(1).score, 2);
  // Exactly 1 means the moved record was neither skipped nor run twice.
  EXPECT_EQ(P(1).actionFrame, 1);
}

// Expected order is the stage's event sets first, with variant 0, then the loadout by slot with
// the player's own variant. Neither part is sorted by number: stage 8 wants 24, 23, 25, and the
// slots give 55, 120, 89.
TEST_F(PlayerList_, SpriteSetsLoadTheBaseMotionsAndTheStageEventsInOrder) {
  struct Case {
    u32 stage;
    std::vector<i32> events;
    const char* pack;
  } cases[] = {
      {1, {}, "mdl\\teskMdl.dat"},         {3, {18}, "mdl\\tesk2Mdl.dat"},   {7, {18, 20}, "mdl\\tesk2Mdl.dat"},
      {8, {24, 23, 25}, "mdl\\tesk2Mdl.dat"}, {12, {}, "mdl\\tesk2Mdl.dat"}, {17, {}, "mdl\\tesk2Mdl.dat"},
  };
  // Static because the lambdas below capture nothing and could not reach an ordinary local; it is
  // emptied for each case.
  static std::vector<std::pair<i32, i32>> calls;  // (action, variant)
  ActionTable.modelSet[18] = [](i32 v) { calls.push_back({18, v}); };
  ActionTable.modelSet[20] = [](i32 v) { calls.push_back({20, v}); };
  ActionTable.modelSet[23] = [](i32 v) { calls.push_back({23, v}); };
  ActionTable.modelSet[24] = [](i32 v) { calls.push_back({24, v}); };
  ActionTable.modelSet[25] = [](i32 v) { calls.push_back({25, v}); };
  ActionTable.modelSet[55] = [](i32 v) { calls.push_back({55, v}); };
  ActionTable.modelSet[89] = [](i32 v) { calls.push_back({89, v}); };
  ActionTable.modelSet[120] = [](i32 v) { calls.push_back({120, v}); };
  gMenuSelection.loadout[0] = 55;
  gMenuSelection.loadout[1] = 120;
  gMenuSelection.loadout[2] = 89;
  for (const Case& c : cases) {
    ModelPlayerExit();
    calls.clear();
    log_.clear();
    gPlayState.stage = c.stage;
    PlayerListInit();
    const i32 variant = P().modelVariant;
    std::vector<std::pair<i32, i32>> expected;
    for (i32 e : c.events) expected.push_back({e, 0});
    for (i32 a : {55, 120, 89}) expected.push_back({a, variant});
    EXPECT_EQ(calls, expected) << c.stage;
    // Pairs of action and frame count, with one texture for each model. Actions 0 and 12 have no
    // frames of their own.
    const std::pair<i32, size_t> sizes[] = {{8, 4}, {9, 4}, {10, 4}, {14, 6}, {15, 4}, {5, 4}, {6, 4},
                                            {7, 4}, {11, 8}, {13, 4}, {16, 6}, {17, 1}, {0, 0}, {12, 0}};
    size_t total = 0;
    for (auto [a, n] : sizes) {
      EXPECT_EQ(ActionModelSet[a].models.size(), n) << a;
      EXPECT_EQ(ActionModelSet[a].textures.size(), n) << a;
      total += n;
    }
    EXPECT_EQ(total, 53u);
    const std::string start = "-------------------------->> Model Player Init start <<--------------------------\n";
    const std::string over = "-------------------------->> Model Player Init orver <<--------------------------\n";
    // Position 0 means nothing was logged before the start line. Both texts must match the log
    // exactly, spelling included.
    EXPECT_EQ(log_.find(start), 0u) << log_;
    EXPECT_NE(log_.find(over), std::string::npos);
    // Looks for the pack the stage must not use. The names can't be confused, since "teskMdl.dat"
    // does not occur inside "tesk2Mdl.dat".
    EXPECT_EQ(log_.find(c.pack == std::string("mdl\\teskMdl.dat") ? "tesk2Mdl" : "teskMdl.dat"), std::string::npos)
        << "the other costume's pack was opened in stage " << c.stage;
  }
  gMenuSelection.loadout[0] = 51;
  gMenuSelection.loadout[1] = 70;
  gMenuSelection.loadout[2] = 63;
}

TEST_F(PlayerList_, EachPlaneShowsItsOwnFrameAndInitAgainReleasesTheLastStagesSets) {
  // The fly set's frames are bound to their own textures.
  const ActionModelSetEntry& fly = ActionModelSet[8];
  ASSERT_EQ(fly.models.size(), 4u);
  for (size_t k = 0; k < 4; ++k) EXPECT_NE(fly.textures[k], nullptr);
  EXPECT_NE(fly.textures[0], fly.textures[1]);
  // Building the list again while the sets are held releases them first: nothing leaks (the
  // fixture's end checks the device objects).
  Model* first = ActionModelSet[8].models[0];
  // The extra reference keeps the old model alive through the rebuild so its count can still be
  // read: two before, one after the table lets go. The Release below then drops the last one.
  first->AddRef();
  PlayerListInit();
  EXPECT_EQ(first->refCount, 1u);  // the table gave its reference back
  first->Release();
  EXPECT_EQ(ActionModelSet[8].models.size(), 4u);
  log_.clear();
  ModelPlayerExit();
  const std::string start = "-------------------------->> Model Player Exit start <<--------------------------\n";
  const std::string over = "-------------------------->> Model Player Exit orver <<--------------------------\n";
  EXPECT_EQ(log_.find(start), 0u);
  // Must come before the substr: with a shorter log the unsigned subtraction would wrap around.
  ASSERT_GE(log_.size(), over.size());
  EXPECT_EQ(log_.substr(log_.size() - over.size()), over);
  for (const ActionModelSetEntry& e : ActionModelSet) EXPECT_TRUE(e.models.empty() && e.textures.empty());
}

}  // namespace
