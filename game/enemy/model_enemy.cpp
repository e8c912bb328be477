/*
 * Builds the textured planes and spheres for the enemies of a stage and appends them to the sets
 * of gModelSetTable. ModelEnemyInit picks the loader list of the current stage; a loader hands its
 * run table to LoadRuns, which unrolls the runs into single frames with SetFrames and gives each
 * to LoadFrame. The position of a frame in its set is just the order of loading, so the order of
 * the rows within a set matters. The same positions decide which frames kLighting touches, so the
 * sets have to be empty when a stage starts loading.
 */
#include "game/enemy/model_enemy.h"

#include <cstdio>
#include <iterator>
#include <vector>

#include "engine/app_frame.h"
#include "engine/model.h"
#include "engine/texture.h"
#include "game/enemy/model_set.h"
#include "game/shell/game_scene.h"

namespace {

// Frames of one set that share a name format, a pack and a shape, in frame order.
struct SpriteRun {
  // Index into gModelSetTable.sets. Neighbouring rows with the same number are joined into one
  // set, each row going on at the position where the row before it stopped.
  i16 set;
  const char* name;    // one %d filled with first..last, or a fixed name (one frame)
  // Both ends are included, so 0 to 5 makes six frames. These are numbers in the name and not
  // positions: a row from 10 to 15 that opens its set fills positions 0 to 5. A fixed name needs
  // first equal to last, since each further number would load the same name again.
  i16 first, last;
  i16 width, height;   // the plane; for a sphere, its size on all three axes
  u8 sphere;
  // Read from the first row of a set only, though both rows of set 144 carry it. The set that
  // follows needs no mark of its own.
  u8 alternate;        // 1: this set and the next one are loaded frame by frame in turn
  // Kept per row because one set can draw on several packs, as set 135 does with kBoss6 and kAdd2.
  const char* pack;
};

constexpr const char* kEnemy = "mdl\\enemyMdl.dat";
constexpr const char* kEnemy3 = "mdl\\enemyMdl3.dat";
constexpr const char* kEnemy4 = "mdl\\enemyMdl4.dat";
constexpr const char* kEnemy5 = "mdl\\enemyMdl5.dat";
constexpr const char* kEnemy6 = "mdl\\enemyMdl6.dat";
constexpr const char* kBoss1 = "mdl\\bossMdl1.dat";
constexpr const char* kBoss2 = "mdl\\bossMdl2.dat";
constexpr const char* kBoss3 = "mdl\\bossMdl3.dat";
constexpr const char* kBoss4 = "mdl\\bossMdl4.dat";
constexpr const char* kBoss5 = "mdl\\bossMdl5.dat";
constexpr const char* kBoss6 = "mdl\\bossMdl6.dat";
constexpr const char* kBoss7 = "mdl\\bossMdl7.dat";
constexpr const char* kAdd = "mdl\\addMdl.dat";
constexpr const char* kAdd2 = "mdl\\addMdl2.dat";
constexpr const char* kBg = "mdl\\bgMdl.dat";
constexpr const char* kTeskAdd = "mdl\\teskAddMdl.dat";

// clang-format off
// set, name, first, last, width, height, sphere, alternate, pack
const SpriteRun kPlugWire[] = {
  {0, "plug_wire%d", 0, 5, 96, 96, 0, 0, kEnemy},
};
// Set 1 holds seven frames, and the size changes inside it: positions 1 and 2 are 192 wide, the
// others 96. A new row is needed wherever the size changes, even when the name goes on.
const SpriteRun kPlugBall[] = {
  {1, "plug_ball%d", 0, 0, 96, 96, 0, 0, kEnemy},
  {1, "plug_ball%d", 1, 2, 192, 192, 0, 0, kEnemy},
  {1, "plug_ball%d", 3, 6, 96, 96, 0, 0, kEnemy},
};
// The legs reuse the numbers 0 to 2 but land at positions 3 to 5, behind the three body frames.
const SpriteRun kPlugShtBody[] = {
  {2, "plug_sht_body%d", 0, 2, 96, 96, 0, 0, kEnemy},
  {2, "plug_sht_legs%d", 0, 2, 96, 96, 0, 0, kEnemy},
};
const SpriteRun kPlugLnchBody[] = {
  {3, "plug_lnch_body%d", 0, 2, 256, 256, 0, 0, kEnemy},
  {3, "plug_lnch_body%d", 3, 4, 144, 144, 0, 0, kEnemy},
};
// Set 4 takes three rows: body 0 to 2, body 3 to 6, then the leg at position 7. Set 6 stands
// before set 5 here, which changes the order of creation but not where a frame is found.
const SpriteRun kPlugGigBody[] = {
  {4, "plug_gig_body%d", 0, 2, 512, 512, 0, 0, kEnemy},
  {4, "plug_gig_body%d", 3, 6, 128, 128, 0, 0, kEnemy},
  {4, "plug_gig_leg", 0, 0, 256, 256, 0, 0, kEnemy},
  {6, "plug_gig_pod%d", 0, 2, 256, 256, 0, 0, kEnemy},
  {5, "plug_gigF%d", 0, 2, 512, 512, 0, 0, kEnemy},
};
// The zero in the format makes two-digit names, so numbers from 10 on need a row without it: set
// 16 goes from alte_hyper09 at position 9 to alte_hyper10 at position 10. Set 11 counts its own
// positions, so alte_gun10 is its position 0. Set 19 alone comes from kAdd2.
const SpriteRun kAlte[] = {
  {7, "alte_stand0%d", 0, 3, 96, 96, 0, 0, kBoss1},
  {8, "alte_forward0%d", 0, 3, 96, 96, 0, 0, kBoss1},
  {9, "alte_back0%d", 0, 3, 96, 96, 0, 0, kBoss1},
  {10, "alte_gun0%d", 0, 5, 96, 96, 0, 0, kBoss1},
  {11, "alte_gun%d", 10, 15, 96, 96, 0, 0, kBoss1},
  {12, "alte_missile0%d", 0, 8, 96, 96, 0, 0, kBoss1},
  {13, "alte_missile5%d", 0, 2, 48, 48, 0, 0, kBoss1},
  {14, "alte_lose0%d", 0, 7, 96, 96, 0, 0, kBoss1},
  {15, "alte_hold0%d", 0, 3, 96, 96, 0, 0, kBoss1},
  {16, "alte_hyper0%d", 0, 9, 96, 96, 0, 0, kBoss1},
  {16, "alte_hyper%d", 10, 10, 96, 96, 0, 0, kBoss1},
  {17, "alte_site%d", 0, 6, 54, 54, 0, 0, kBoss1},
  {18, "alte_fire0%d", 0, 1, 48, 48, 0, 0, kBoss1},
  {19, "alte_clmr0%d", 0, 5, 64, 64, 0, 0, kAdd2},
};
const SpriteRun kPlugFlyer[] = {
  {20, "plug_flyer%d", 0, 8, 96, 96, 0, 0, kEnemy},
};
const SpriteRun kPlugBugS[] = {
  {22, "plug_bugS%d", 0, 8, 96, 96, 0, 0, kEnemy},
  {23, "plug_bugF0%d", 0, 9, 72, 72, 0, 0, kEnemy},
  {23, "plug_bugF%d", 10, 20, 72, 72, 0, 0, kEnemy},
};
const SpriteRun kPlugBluster[] = {
  {21, "plug_bluster0%d", 0, 5, 192, 192, 0, 0, kEnemy},
};
const SpriteRun kPlugMoth[] = {
  {24, "plug_moth0%d", 0, 2, 256, 256, 0, 0, kEnemy},
  {24, "plug_moth0%d", 3, 8, 320, 320, 0, 0, kEnemy},
  {24, "plug_moth0%d", 9, 9, 96, 96, 0, 0, kEnemy},
  {24, "plug_moth%d", 10, 11, 96, 96, 0, 0, kEnemy},
};
const SpriteRun kRockSml[] = {
  {25, "rock_sml%d", 0, 2, 96, 96, 0, 0, kEnemy},
};
const SpriteRun kRockBig[] = {
  {26, "rock_big%d", 0, 0, 192, 192, 0, 0, kEnemy},
};
const SpriteRun kCihStand[] = {
  {27, "cih_stand0%d", 0, 7, 96, 96, 0, 0, kBoss2},
};
const SpriteRun kCihForward[] = {
  {28, "cih_forward0%d", 0, 3, 96, 96, 0, 0, kBoss2},
};
const SpriteRun kCihBack[] = {
  {29, "cih_back0%d", 0, 3, 96, 96, 0, 0, kBoss2},
};
const SpriteRun kCihLose[] = {
  {34, "cih_lose0%d", 0, 1, 96, 96, 0, 0, kBoss2},
};
const SpriteRun kCihSprink[] = {
  {30, "cih_sprink0%d", 0, 7, 96, 96, 0, 0, kBoss2},
};
const SpriteRun kCihWireS[] = {
  {33, "cih_wireS0%d", 0, 5, 96, 96, 0, 0, kBoss2},
};
const SpriteRun kCihWireX[] = {
  {32, "cih_wireX0%d", 0, 5, 96, 96, 0, 0, kBoss2},
};
const SpriteRun kCihOver[] = {
  {31, "cih_over0%d", 0, 5, 96, 96, 0, 0, kBoss2},
};
const SpriteRun kPlugVul[] = {
  {35, "plug_vul0%d", 0, 9, 96, 96, 0, 0, kEnemy3},
  {35, "plug_vul%d", 10, 11, 96, 96, 0, 0, kEnemy3},
};
const SpriteRun kPlugTorto[] = {
  {36, "plug_torto0%d", 0, 5, 192, 192, 0, 0, kEnemy3},
  {37, "plug_torto1%d", 0, 2, 192, 192, 0, 0, kEnemy3},
  {38, "plug_torto5%d", 0, 2, 64, 64, 0, 0, kEnemy3},
};
const SpriteRun kPlugSlater[] = {
  {39, "plug_slater0%d", 0, 0, 96, 96, 0, 0, kEnemy3},
  {39, "plug_slater0%d", 1, 2, 192, 192, 0, 0, kEnemy3},
  {39, "plug_slater0%d", 3, 6, 96, 96, 0, 0, kEnemy3},
};
const SpriteRun kPlugSquid[] = {
  {40, "plug_squid0%d", 0, 9, 192, 192, 0, 0, kEnemy3},
  {40, "plug_squid%d", 10, 17, 192, 192, 0, 0, kEnemy3},
  {41, "plug_squid2%d", 0, 2, 192, 192, 0, 0, kEnemy3},
  {42, "sqd_cone0%d", 0, 8, 256, 256, 0, 0, kEnemy3},
};
const SpriteRun kPlugBab[] = {
  {44, "plug_bab0%d", 0, 2, 512, 512, 0, 0, kEnemy3},
  {45, "plug_bab1%d", 0, 2, 512, 512, 0, 0, kEnemy3},
  {47, "plug_bab2%d", 0, 2, 256, 256, 0, 0, kEnemy3},
  {46, "plug_bab3%d", 0, 2, 256, 256, 0, 0, kEnemy3},
  {46, "plug_bab4%d", 0, 2, 256, 256, 0, 0, kEnemy3},
};
const SpriteRun kMiraStand[] = {
  {48, "mira_stand0%d", 0, 3, 96, 96, 0, 0, kBoss3},
};
const SpriteRun kMiraForward[] = {
  {49, "mira_forward0%d", 0, 3, 96, 96, 0, 0, kBoss3},
};
const SpriteRun kMiraBack[] = {
  {50, "mira_back0%d", 0, 3, 96, 96, 0, 0, kBoss3},
};
const SpriteRun kMiraThrow[] = {
  {51, "mira_throw0%d", 0, 3, 96, 96, 0, 0, kBoss3},
};
const SpriteRun kMiraThrowD[] = {
  {52, "mira_throwD0%d", 0, 3, 96, 96, 0, 0, kBoss3},
};
const SpriteRun kMiraLose[] = {
  {53, "mira_lose0%d", 0, 1, 96, 96, 0, 0, kBoss3},
};
// Position 4 of this set, mira_wheel04, has a row in kLighting, so a frame put in ahead of it
// would move the lighting to another frame.
const SpriteRun kMiraWheel[] = {
  {54, "mira_wheel0%d", 0, 4, 128, 128, 0, 0, kBoss3},
};
const SpriteRun kMiraDirk[] = {
  {55, "mira_dirk0%d", 0, 2, 64, 64, 0, 0, kBoss3},
};
const SpriteRun kMiraGimlet[] = {
  {56, "mira_gimlet0%d", 0, 1, 128, 128, 0, 0, kBoss3},
  {59, "mira_slash", 0, 0, 128, 128, 0, 0, kBoss3},
};
const SpriteRun kMiraCross[] = {
  {57, "mira_cross0%d", 0, 2, 64, 64, 0, 0, kBoss3},
};
const SpriteRun kMiraTor[] = {
  {58, "mira_tor0%d", 0, 3, 128, 128, 0, 0, kBoss3},
};
const SpriteRun kBulbDwarf[] = {
  {60, "bulb_dwarf0%d", 0, 3, 192, 192, 0, 0, kEnemy4},
  {60, "bulb_dwarf0%d", 4, 7, 96, 96, 0, 0, kEnemy4},
};
const SpriteRun kBulbWisp[] = {
  {61, "bulb_wisp0%d", 0, 5, 92, 92, 0, 0, kEnemy4},
  {62, "wisp_fld", 0, 0, 92, 92, 0, 0, kEnemy4},
  {63, "ring_core0%d", 0, 2, 42, 42, 0, 0, kEnemy4},
};
const SpriteRun kBulbKraken[] = {
  {64, "bulb_kraken0%d", 0, 4, 128, 128, 0, 0, kEnemy4},
  {65, "bulb_kraken1%d", 0, 5, 256, 256, 0, 0, kEnemy4},
  {66, "bulb_kraken5%d", 0, 8, 72, 72, 0, 0, kEnemy4},
};
// Set 68 has 19 frames, of which kLighting changes positions 6 to 17; the first six and the last,
// bulb_uroF18, stay as created. Set 70 stands before set 69, which matters only for the order of
// creation.
const SpriteRun kBulbUroH[] = {
  {67, "bulb_uroH0%d", 0, 2, 192, 192, 0, 0, kEnemy4},
  {68, "bulb_uroF0%d", 0, 9, 96, 96, 0, 0, kEnemy4},
  {68, "bulb_uroF%d", 10, 18, 96, 96, 0, 0, kEnemy4},
  {70, "bulb_uro1%d", 0, 1, 96, 96, 0, 0, kEnemy4},
  {69, "bulb_uroS0%d", 0, 4, 64, 64, 0, 0, kEnemy4},
};
const SpriteRun kSham[] = {
  {71, "sham_stand0%d", 0, 2, 96, 96, 0, 0, kBoss4},
  {72, "sham_forward0%d", 0, 2, 96, 96, 0, 0, kBoss4},
  {73, "sham_back0%d", 0, 2, 96, 96, 0, 0, kBoss4},
  {74, "sham_lose0%d", 0, 3, 96, 96, 0, 0, kBoss4},
  {76, "sham_ActA%d", 0, 4, 96, 96, 0, 0, kBoss4},
  {77, "sham_ActB%d", 0, 3, 96, 96, 0, 0, kBoss4},
  {78, "sham_ActC%d", 0, 4, 96, 96, 0, 0, kBoss4},
  {79, "sham_ActH%d", 0, 4, 96, 96, 0, 0, kBoss4},
};
// One set from two packs: blk_00 becomes position 0 and blkS_00 position 1.
const SpriteRun kBlk[] = {
  {75, "blk_00", 0, 0, 52, 52, 0, 0, kBoss4},
  {75, "blkS_00", 0, 0, 52, 52, 0, 0, kAdd},
};
const SpriteRun kBulbTroll[] = {
  {80, "bulb_troll0%d", 0, 2, 192, 192, 0, 0, kEnemy5},
  {80, "bulb_troll0%d", 3, 7, 96, 96, 0, 0, kEnemy5},
  {81, "bulb_trollF0%d", 0, 7, 192, 192, 0, 0, kEnemy5},
  {82, "bulb_trollF1%d", 0, 1, 96, 96, 0, 0, kEnemy5},
};
const SpriteRun kBulbHarpy[] = {
  {83, "bulb_harpy0%d", 0, 2, 192, 192, 0, 0, kEnemy5},
  {83, "bulb_harpy0%d", 3, 5, 96, 96, 0, 0, kEnemy5},
};
const SpriteRun kBulbArgos[] = {
  {84, "bulb_argos0%d", 0, 2, 192, 192, 0, 0, kEnemy5},
  {85, "bulb_argos1%d", 0, 3, 96, 96, 0, 0, kEnemy5},
};
// One name series spread over three sets: bulb_gorgon03 is position 0 of set 91 and bulb_gorgon04
// is position 0 of set 92, so the number in a name can't be used as a position here.
const SpriteRun kBulbGorgon[] = {
  {90, "bulb_gorgon0%d", 0, 2, 192, 192, 0, 0, kEnemy5},
  {91, "bulb_gorgon0%d", 3, 3, 192, 192, 0, 0, kEnemy5},
  {92, "bulb_gorgon0%d", 4, 7, 96, 96, 0, 0, kEnemy5},
};
const SpriteRun kBulbHump[] = {
  {93, "bulb_hump0%d", 0, 5, 96, 96, 0, 0, kEnemy5},
};
const SpriteRun kBulbBouq[] = {
  {86, "bulb_bouq0%d", 0, 0, 192, 192, 0, 0, kEnemy5},
  {86, "bulb_bouq0%d", 1, 3, 96, 96, 0, 0, kEnemy5},
  {87, "bulb_bouqF0%d", 0, 8, 384, 384, 0, 0, kEnemy5},
  {89, "bulb_bouqP0%d", 0, 3, 144, 144, 0, 0, kEnemy5},
  {88, "bulb_bouqB0%d", 0, 1, 240, 240, 0, 0, kEnemy5},
};
const SpriteRun kNathStand[] = {
  {94, "nath_stand0%d", 0, 2, 96, 96, 0, 0, kBoss5},
  {97, "nath_lose0%d", 0, 1, 96, 96, 0, 0, kBoss5},
};
const SpriteRun kNathForward[] = {
  {95, "nath_forward0%d", 0, 2, 96, 96, 0, 0, kBoss5},
};
const SpriteRun kNathBack[] = {
  {96, "nath_back0%d", 0, 2, 96, 96, 0, 0, kBoss5},
};
// Set 116 is built from four fixed names, with the 48 wide bomb_wire at position 0 and the three
// 96 wide frames behind it. Several sets of this table have rows in kLighting that start at
// position 1 or 3, so the first frames of those sets keep the lighting they were created with.
const SpriteRun kNathAttach[] = {
  {103, "attach_body0%d", 0, 4, 192, 192, 0, 0, kBoss5},
  {104, "attach_ovip0%d", 0, 2, 192, 192, 0, 0, kBoss5},
  {98, "attach_sldrL0%d", 0, 0, 96, 96, 0, 0, kBoss5},
  {99, "attach_sldrR0%d", 0, 0, 96, 96, 0, 0, kBoss5},
  {111, "attach_joint", 0, 0, 72, 72, 0, 0, kBoss5},
  {105, "attach_wingL0%d", 0, 2, 192, 192, 0, 0, kBoss5},
  {106, "attach_wingR0%d", 0, 2, 192, 192, 0, 0, kBoss5},
  {101, "attach_handL0%d", 0, 0, 192, 192, 0, 0, kBoss5},
  {102, "attach_handR0%d", 0, 0, 192, 192, 0, 0, kBoss5},
  {112, "attach_canon0%d", 0, 2, 384, 384, 0, 0, kBoss5},
  {114, "attach_ref0%d", 0, 2, 192, 192, 0, 0, kBoss5},
  {113, "attach_fannel0%d", 0, 4, 64, 64, 0, 0, kBoss5},
  {107, "attach_legL0%d", 0, 0, 384, 384, 0, 0, kBoss5},
  {108, "attach_legR0%d", 0, 0, 384, 384, 0, 0, kBoss5},
  {109, "attach_cowl0%d", 0, 2, 192, 192, 0, 0, kBoss5},
  {110, "attach_gener0%d", 0, 5, 96, 96, 0, 0, kBoss5},
  {115, "bomb_cont", 0, 0, 96, 96, 0, 0, kBoss5},
  {116, "bomb_wire", 0, 0, 48, 48, 0, 0, kBoss5},
  {116, "bomb_wireH00", 0, 0, 96, 96, 0, 0, kBoss5},
  {116, "bomb_wireH01", 0, 0, 96, 96, 0, 0, kBoss5},
  {116, "bomb_wireH02", 0, 0, 96, 96, 0, 0, kBoss5},
  {117, "nath_mis%d", 0, 2, 72, 72, 0, 0, kBoss5},
};
const SpriteRun kPlugBlitz[] = {
  {120, "plug_blitz0%d", 0, 9, 96, 96, 0, 0, kEnemy6},
  {120, "plug_blitz%d", 10, 11, 96, 96, 0, 0, kEnemy6},
  {121, "plug_blitzS0%d", 0, 9, 96, 96, 0, 0, kEnemy6},
};
const SpriteRun kPlugFish[] = {
  {122, "plug_fish0%d", 0, 9, 256, 256, 0, 0, kEnemy6},
  {122, "plug_fish%d", 10, 11, 256, 256, 0, 0, kEnemy6},
};
// plug_pillar00 alone makes set 123, so set 124 is one behind its names: plug_pillar01 is position
// 0 and plug_pillar11 position 10.
const SpriteRun kPlugPillar[] = {
  {123, "plug_pillar0%d", 0, 0, 768, 768, 0, 0, kEnemy6},
  {124, "plug_pillar0%d", 1, 9, 384, 384, 0, 0, kEnemy6},
  {124, "plug_pillar%d", 10, 11, 384, 384, 0, 0, kEnemy6},
  {125, "plug_pillar5%d", 0, 2, 128, 128, 0, 0, kEnemy6},
  {126, "plug_laser", 0, 0, 128, 128, 0, 0, kEnemy6},
  {127, "plug_missile%d", 0, 4, 144, 144, 0, 0, kEnemy6},
};
const SpriteRun kPlugAnmn[] = {
  {128, "plug_anmn%d", 50, 64, 192, 192, 0, 0, kEnemy6},
  {129, "plug_anmn0%d", 0, 6, 144, 144, 0, 0, kEnemy6},
};
const SpriteRun kSb[] = {
  {130, "sb_stand0%d", 0, 2, 96, 96, 0, 0, kBoss6},
  {131, "sb_forward0%d", 0, 2, 96, 96, 0, 0, kBoss6},
  {132, "sb_back0%d", 0, 2, 96, 96, 0, 0, kBoss6},
  {133, "sb_actA0%d", 0, 6, 96, 96, 0, 0, kBoss6},
  {134, "sb_actB0%d", 0, 6, 96, 96, 0, 0, kBoss6},
};
// What the stage-6 boss adds at the fourth difficulty: the same frames as the stage-7 loader's.
const SpriteRun kSbFourth[] = {
  {160, "sb2_laser%d", 0, 2, 64, 64, 0, 0, kBoss7},
  {152, "07_extension", 0, 0, 256, 256, 1, 0, kBoss7},
  {152, "sb2_light", 0, 0, 960, 960, 0, 0, kBoss7},
  {146, "sb2_tank0%d", 0, 1, 256, 256, 0, 0, kBoss7},
  {146, "sb2_tank0%d", 2, 3, 320, 320, 0, 0, kBoss7},
};
// Set 135 gets 36 frames here: sb_bomb at positions 0 to 17 and sb_bombB at 18 to 35. kSb2 fills
// the same set with the first 18 only, so positions from 18 on exist just where this table is
// loaded.
const SpriteRun kSbBomb[] = {
  {135, "sb_bomb0%d", 0, 9, 64, 64, 0, 0, kBoss6},
  {135, "sb_bomb%d", 10, 17, 64, 64, 0, 0, kBoss6},
  {135, "sb_bombB0%d", 0, 9, 64, 64, 0, 0, kAdd2},
  {135, "sb_bombB%d", 10, 17, 64, 64, 0, 0, kAdd2},
  {136, "sb_bomb5%d", 0, 8, 64, 64, 0, 0, kBoss6},
  {137, "sb_bit0%d", 0, 6, 48, 48, 0, 0, kBoss6},
};
const SpriteRun kSbFlame[] = {
  {138, "sb_flame0%d", 0, 5, 48, 48, 0, 0, kBoss6},
  {139, "sb_flame1%d", 0, 5, 48, 48, 0, 0, kBoss6},
  {140, "sb_ballB00", 0, 0, 128, 128, 0, 0, kAdd2},
  {141, "sb_ballR00", 0, 0, 128, 128, 0, 0, kAdd2},
};
// The rows marked alternate make sets 144 and 145 load as sb2_wheelB00, sb2_wheel00, sb2_wheelB01,
// sb2_wheel01 and so on through ten frames each; sets 158 and 159 do the same with seven each. In
// set 152 the sphere is position 0 and the plane position 1.
const SpriteRun kSb2[] = {
  {142, "sb2_core0%d", 0, 1, 256, 256, 0, 0, kBoss7},
  {153, "sb2_stb0%d", 0, 5, 128, 128, 0, 0, kBoss7},
  {143, "sb2_shell0%d", 0, 1, 512, 512, 0, 0, kBoss7},
  {152, "07_extension", 0, 0, 256, 256, 1, 0, kBoss7},
  {152, "sb2_light", 0, 0, 960, 960, 0, 0, kBoss7},
  {146, "sb2_tank0%d", 0, 1, 256, 256, 0, 0, kBoss7},
  {146, "sb2_tank0%d", 2, 3, 320, 320, 0, 0, kBoss7},
  {144, "sb2_wheelB0%d", 0, 4, 320, 320, 0, 1, kBoss7},
  {144, "sb2_wheelB1%d", 0, 4, 320, 320, 0, 1, kBoss7},
  {145, "sb2_wheel0%d", 0, 4, 320, 320, 0, 0, kBoss7},
  {145, "sb2_wheel1%d", 0, 4, 320, 320, 0, 0, kBoss7},
  {147, "sb2_frame0%d", 0, 1, 512, 512, 0, 0, kBoss7},
  {148, "sb2_burner0%d", 0, 0, 320, 320, 0, 0, kBoss7},
  {149, "sb2_tenta0%d", 0, 5, 72, 72, 0, 0, kBoss7},
  {150, "sb2_tentaB0%d", 0, 5, 72, 72, 0, 0, kBoss7},
  {151, "sb2_tentaR0%d", 0, 5, 72, 72, 0, 0, kBoss7},
  {154, "sb2S_core0%d", 0, 1, 320, 320, 0, 0, kBoss7},
  {157, "sb2S_stb0%d", 0, 5, 128, 128, 0, 0, kBoss7},
  {155, "sb2S_shell0%d", 0, 1, 640, 640, 0, 0, kBoss7},
  {158, "sb2_bit0%d", 0, 6, 48, 48, 0, 1, kBoss7},
  {159, "sb_bit0%d", 0, 6, 48, 48, 0, 0, kBoss7},
  {135, "sb_bomb0%d", 0, 9, 64, 64, 0, 0, kBoss6},
  {135, "sb_bomb%d", 10, 17, 64, 64, 0, 0, kBoss6},
  {160, "sb2_laser%d", 0, 2, 64, 64, 0, 0, kBoss7},
  {161, "sb2_missile0%d", 0, 9, 128, 128, 0, 0, kBoss7},
  {161, "sb2_missile%d", 10, 17, 128, 128, 0, 0, kBoss7},
  {162, "sb2_shield%d", 0, 3, 128, 128, 0, 0, kBoss7},
};
const SpriteRun kHime[] = {
  {163, "hime_stand0%d", 0, 2, 96, 96, 0, 0, kAdd2},
  {164, "hime_forward0%d", 0, 2, 96, 96, 0, 0, kAdd2},
  {165, "hime_back0%d", 0, 2, 96, 96, 0, 0, kAdd2},
  {170, "hime_dead0%d", 0, 1, 96, 96, 0, 0, kAdd2},
  {166, "hime_actA0%d", 0, 6, 96, 96, 0, 0, kAdd2},
  {167, "hime_actB0%d", 0, 4, 96, 96, 0, 0, kAdd2},
  {168, "hime_actC0%d", 0, 7, 96, 96, 0, 0, kAdd2},
  {169, "hime_flick0%d", 0, 6, 96, 96, 0, 0, kAdd2},
  {171, "hime_roll0%d", 0, 0, 96, 96, 0, 0, kAdd2},
  {177, "hime_aura%d", 0, 1, 128, 128, 0, 0, kAdd2},
};
const SpriteRun kHimeChain[] = {
  {172, "hime_chain0%d", 0, 3, 48, 48, 0, 0, kAdd2},
};
// The only planes in these tables that are not square, 192 by 164, so width and height must not be
// swapped here.
const SpriteRun kHimeLnceB[] = {
  {173, "hime_lnceB%d", 0, 2, 192, 164, 0, 0, kAdd2},
  {174, "hime_lnceR%d", 0, 2, 192, 164, 0, 0, kAdd2},
};
const SpriteRun kHimeFthrB[] = {
  {175, "hime_fthrB0%d", 0, 2, 64, 64, 0, 0, kAdd2},
  {176, "hime_fthrR0%d", 0, 2, 64, 64, 0, 0, kAdd2},
};
const SpriteRun kHimeSword[] = {
  {178, "hime_sword%d", 0, 1, 512, 512, 0, 0, kAdd2},
};
const SpriteRun kHimeLaser[] = {
  {179, "hime_laser", 0, 0, 256, 256, 0, 0, kAdd2},
};
// Set 190 follows its rows and not the numbers in its names: 02_snow and mrn_earth01 are spheres
// at positions 0 and 1, then mrn_earth00, mrn_earth02 and mrn_earth03 are planes at 2 to 4. Set
// 191 takes numbers 50 to 52, yet its positions start at 0. Set 199 needs a second row just for
// mrn_funnel10.
const SpriteRun kMrn[] = {
  {180, "mrn_stand0%d", 0, 2, 96, 96, 0, 0, kAdd2},
  {182, "mrn_forward0%d", 0, 2, 96, 96, 0, 0, kAdd2},
  {183, "mrn_back0%d", 0, 2, 96, 96, 0, 0, kAdd2},
  {184, "mrn_dash0%d", 0, 5, 96, 96, 0, 0, kAdd2},
  {189, "mrn_catch0%d", 0, 3, 96, 96, 0, 0, kAdd2},
  {185, "mrn_rifle0%d", 0, 5, 96, 96, 0, 0, kAdd2},
  {186, "mrn_launch0%d", 0, 4, 96, 96, 0, 0, kAdd2},
  {187, "mrn_sword0%d", 0, 6, 96, 96, 0, 0, kAdd2},
  {188, "mrn_swordR0%d", 0, 8, 96, 96, 0, 0, kAdd2},
  {181, "mrn_dead0%d", 0, 1, 96, 96, 0, 0, kAdd2},
  {191, "tesk_launcher%d", 50, 52, 48, 48, 0, 0, kTeskAdd},
  {192, "mrn_missileW0%d", 0, 2, 128, 128, 0, 0, kAdd2},
  {193, "mrn_btry0%d", 0, 0, 64, 64, 0, 0, kAdd2},
  {194, "mrn_slash", 0, 0, 96, 96, 0, 0, kAdd2},
  {195, "lay", 0, 0, 256, 256, 0, 0, kAdd2},
  {195, "mrn_lay", 0, 0, 256, 256, 0, 0, kAdd2},
  {196, "mrn_cone0%d", 0, 8, 256, 256, 0, 0, kAdd2},
  {197, "mateor0%d", 0, 2, 1024, 1024, 0, 0, kAdd2},
  {198, "mrn_shockB0%d", 0, 3, 144, 144, 0, 0, kAdd2},
  {199, "mrn_funnel0%d", 0, 9, 48, 48, 0, 0, kAdd2},
  {199, "mrn_funnel%d", 10, 10, 48, 48, 0, 0, kAdd2},
  {190, "02_snow", 0, 0, 128, 128, 1, 0, kBg},
  {190, "mrn_earth01", 0, 0, 128, 128, 1, 0, kAdd2},
  {190, "mrn_earth00", 0, 0, 278, 278, 0, 0, kAdd2},
  {190, "mrn_earth02", 0, 0, 400, 400, 0, 0, kAdd2},
  {190, "mrn_earth03", 0, 0, 480, 480, 0, 0, kAdd2},
};

// The frames that get a lighting mode after their texture is bound, and what follows it.
enum LightingFollow : u8 { FOLLOW_NOTHING, FOLLOW_REBUILD_SHADER, FOLLOW_BAKE_LIGHTING };
// One rule for a range of positions in one set, both ends included. LoadFrame compares them with
// the position of the new frame, so they count from 0 through all rows of the set.
struct SpriteLighting {
  i16 set;
  i16 first, last;  // frame positions
  u32 mode;
  LightingFollow then;
};
// No set has more than one row, and sets that are not listed keep the lighting their models were
// created with. Check a row whenever frames are added to its set or moved within it: set 104 has
// three frames, and its range 1 to 2 leaves out only the first.
const SpriteLighting kLighting[] = {
  {54, 4, 4, 0x100, FOLLOW_REBUILD_SHADER},
  {56, 0, 1, 0x100, FOLLOW_REBUILD_SHADER},
  {64, 1, 2, 0x400, FOLLOW_NOTHING},
  {67, 1, 2, 0x400, FOLLOW_NOTHING},
  {68, 6, 17, 0x400, FOLLOW_NOTHING},
  {88, 0, 1, 0x100, FOLLOW_NOTHING},
  {89, 2, 3, 0x100, FOLLOW_NOTHING},
  {103, 3, 4, 0x100, FOLLOW_NOTHING},
  {113, 3, 4, 0x100, FOLLOW_NOTHING},
  {104, 1, 2, 0x100, FOLLOW_NOTHING},
  {105, 1, 2, 0x100, FOLLOW_NOTHING},
  {106, 1, 2, 0x100, FOLLOW_NOTHING},
  {109, 1, 2, 0x100, FOLLOW_NOTHING},
  {112, 1, 2, 0x100, FOLLOW_NOTHING},
  {114, 1, 2, 0x100, FOLLOW_NOTHING},
  {110, 3, 5, 0x100, FOLLOW_NOTHING},
  {172, 0, 3, 0x400, FOLLOW_BAKE_LIGHTING},
  {173, 0, 2, 0x400, FOLLOW_BAKE_LIGHTING},
  {174, 0, 2, 0x400, FOLLOW_BAKE_LIGHTING},
  {175, 0, 2, 0x400, FOLLOW_BAKE_LIGHTING},
  {176, 0, 2, 0x400, FOLLOW_BAKE_LIGHTING},
  {177, 0, 1, 0x400, FOLLOW_BAKE_LIGHTING},
  {178, 0, 1, 0x400, FOLLOW_BAKE_LIGHTING},
  {179, 0, 0, 0x400, FOLLOW_BAKE_LIGHTING},
  {190, 0, 4, 0x400, FOLLOW_REBUILD_SHADER},
  {192, 0, 2, 0x400, FOLLOW_REBUILD_SHADER},
  {193, 0, 0, 0x400, FOLLOW_REBUILD_SHADER},
  {198, 0, 3, 0x200, FOLLOW_NOTHING},
};
// clang-format on

struct SpriteFrame {
  // Points into one of the constant tables above, which live as long as the program, so the
  // pointer stays valid.
  const SpriteRun* run;
  i32 number;  // the number put into the run's name
};

// Appends one frame to the set: texture, then shape, then binding and lighting. It adds and never
// replaces, so loading the same table twice puts a second copy behind the first, at positions its
// lighting row may not cover: a second mira_wheel04 would be at 9, not 4.
void LoadFrame(i32 set, const SpriteFrame& f) {
  const SpriteRun& r = *f.run;
  char name[64];
  // A fixed name has no %d, and snprintf then ignores the number. A name over 63 characters would
  // be cut off to fit.
  snprintf(name, sizeof name, r.name, f.number);
  // The highest set number in the tables is 199, so the sets must reach at least that far.
  ModelSet& s = gModelSetTable.sets[set];
  // Position of the new frame, taken before anything is added. Textures and planes share it, so
  // the two lists must be of equal length on entry and each must grow by exactly one here.
  size_t j = s.planes.size();
  s.textures.push_back(CreateTextureFromPack(r.pack, name, 1, nullptr));
  if (r.sphere)
    s.planes.push_back(CreateSphereModel((f32)r.width, (f32)r.width, (f32)r.width, 50, 50, nullptr));
  else
    s.planes.push_back(CreatePlaneModel((f32)r.width, (f32)r.height, 2, 2, 1.0f, nullptr));
  Model* m = s.planes[j];
  m->SetTexture(0, s.textures[j], -1, -1);
  for (const SpriteLighting& l : kLighting) {
    if (l.set != set || (i32)j < l.first || (i32)j > l.last) continue;
    m->SetLightingMode(l.mode, -1);
    if (l.then == FOLLOW_REBUILD_SHADER) m->RebuildShader(-1);
    if (l.then == FOLLOW_BAKE_LIGHTING) m->BakeLighting(-1);
  }
}

// The frames of the set that starts at runs[i], in frame order; i moves past them.
std::vector<SpriteFrame> SetFrames(const SpriteRun* runs, size_t count, size_t* i) {
  std::vector<SpriteFrame> frames;
  // The row is read before the index is checked, so the caller must pass an index below count.
  i16 set = runs[*i].set;
  // At the start of kPlugGigBody this takes three rows, gives 3 + 4 + 1 = 8 frames and leaves i at
  // 3, the first row of set 6.
  for (; *i < count && runs[*i].set == set; ++*i)
    for (i32 n = runs[*i].first; n <= runs[*i].last; ++n) frames.push_back({&runs[*i], n});
  return frames;
}

// Each set of a loader in turn, frame by frame; a set marked alternate and the set after it
// take their frames in turn (position 0 of the first, position 0 of the second, and so on).
template <size_t N>
void LoadRuns(const SpriteRun (&runs)[N]) {
  // SetFrames moves i, not this loop. Each call takes at least one row, which is what makes the
  // loop end.
  size_t i = 0;
  while (i < N) {
    // Read before SetFrames moves i to the next set.
    bool alternate = runs[i].alternate != 0;
    i32 setA = runs[i].set;
    std::vector<SpriteFrame> a = SetFrames(runs, N, &i);
    // A marked set with nothing after it loads like a plain one.
    if (!alternate || i >= N) {
      for (const SpriteFrame& f : a) LoadFrame(setA, f);
      continue;
    }
    i32 setB = runs[i].set;
    std::vector<SpriteFrame> b = SetFrames(runs, N, &i);
    // Runs to the end of the longer set, so when one is shorter the rest of the other follows in
    // order. Taking turns changes only the order of creation: frame k of either set still lands at
    // position k of its own set, if that set was empty before.
    for (size_t k = 0; k < a.size() || k < b.size(); ++k) {
      if (k < a.size()) LoadFrame(setA, a[k]);
      if (k < b.size()) LoadFrame(setB, b[k]);
    }
  }
}

using Loader = void (*)();

// The loaders of stages 1 to 5, which their boss battles 10 to 14 load alike, in call order.
const std::vector<Loader> kStage1Loaders = {ModelEnemyLoadPlugBall, ModelEnemyLoadPlugShtBody, ModelEnemyLoadPlugLnchBody, ModelEnemyLoadPlugGigBody,
     ModelEnemyLoadAlte};
// These lists are copied into kStageLoaders when the program starts. Such objects in one source
// file are set up from top to bottom, so the lists have to stay above it; one moved below would be
// copied before it was filled.
const std::vector<Loader> kStage2Loaders = {ModelEnemyLoadPlugFlyer, ModelEnemyLoadPlugBugS, ModelEnemyLoadPlugBluster, ModelEnemyLoadPlugMoth,
     ModelEnemyLoadRockSml, ModelEnemyLoadRockBig, ModelEnemyLoadCihStand, ModelEnemyLoadCihForward,
     ModelEnemyLoadCihBack, ModelEnemyLoadCihLose, ModelEnemyLoadCihSprink, ModelEnemyLoadCihOver,
     ModelEnemyLoadCihWireS, ModelEnemyLoadCihWireX};
const std::vector<Loader> kStage3Loaders = {ModelEnemyLoadPlugVul, ModelEnemyLoadPlugTorto, ModelEnemyLoadPlugSlater, ModelEnemyLoadPlugSquid,
     ModelEnemyLoadPlugBab, ModelEnemyLoadMiraStand, ModelEnemyLoadMiraForward, ModelEnemyLoadMiraBack,
     ModelEnemyLoadMiraThrow, ModelEnemyLoadMiraThrowD, ModelEnemyLoadMiraLose, ModelEnemyLoadMiraWheel,
     ModelEnemyLoadMiraDirk, ModelEnemyLoadMiraGimlet, ModelEnemyLoadMiraCross, ModelEnemyLoadMiraTor};
const std::vector<Loader> kStage4Loaders = {ModelEnemyLoadBulbDwarf, ModelEnemyLoadBulbWisp, ModelEnemyLoadBulbKraken, ModelEnemyLoadBulbUroH,
     ModelEnemyLoadSham, ModelEnemyLoadBlk};
const std::vector<Loader> kStage5Loaders = {ModelEnemyLoadBulbTroll, ModelEnemyLoadBulbHarpy, ModelEnemyLoadBulbArgos, ModelEnemyLoadBulbBouq,
     ModelEnemyLoadBulbGorgon, ModelEnemyLoadBulbHump, ModelEnemyLoadNathStand, ModelEnemyLoadNathForward,
     ModelEnemyLoadNathBack, ModelEnemyLoadNathAttach};

// The loaders of each stage, in call order.
const std::vector<Loader> kStageLoaders[19] = {
    /* 0 */ {ModelEnemyLoadPlugWire},
    /* 1 */ kStage1Loaders,
    /* 2 */ kStage2Loaders,
    /* 3 */ kStage3Loaders,
    /* 4 */ kStage4Loaders,
    /* 5 */ kStage5Loaders,
    /* 6 */ {ModelEnemyLoadPlugBlitz, ModelEnemyLoadPlugFish, ModelEnemyLoadPlugPillar, ModelEnemyLoadPlugAnmn,
     ModelEnemyLoadAlte, ModelEnemyLoadSb, ModelEnemyLoadSbBomb, ModelEnemyLoadSbFlame},
    /* 7 */ {ModelEnemyLoadSb2, ModelEnemyLoadSbFlame},
    /* 8 */ {ModelEnemyLoadHime, ModelEnemyLoadHimeChain, ModelEnemyLoadHimeLnceB, ModelEnemyLoadHimeSword,
     ModelEnemyLoadHimeLaser, ModelEnemyLoadHimeFthrB, ModelEnemyLoadMrn},
    /* 9 */ {},
    /* 10 */ kStage1Loaders,
    /* 11 */ kStage2Loaders,
    /* 12 */ kStage3Loaders,
    /* 13 */ kStage4Loaders,
    /* 14 */ kStage5Loaders,
    /* 15 */ {ModelEnemyLoadAlte, ModelEnemyLoadSb, ModelEnemyLoadSbBomb, ModelEnemyLoadSbFlame},
    /* 16 */ {ModelEnemyLoadSb2, ModelEnemyLoadSbFlame},
    /* 17 */ {ModelEnemyLoadHime, ModelEnemyLoadHimeChain, ModelEnemyLoadHimeLnceB, ModelEnemyLoadHimeSword,
     ModelEnemyLoadHimeLaser, ModelEnemyLoadHimeFthrB},
    /* 18 */ {ModelEnemyLoadMrn},
};

}  // namespace

// Only adds to the sets, so whatever an earlier stage left in them must be gone before this call.
void ModelEnemyInit() {
  WriteLog("-------------------------->> Model Enemy Init start <<--------------------------\n");
  // The cast turns a negative stage into a very large number, so one test covers both ends: -1
  // becomes 4294967295 and loads nothing. Stage 9 passes the test but has an empty list.
  u32 stage = (u32)gPlayState.stage;
  if (stage < std::size(kStageLoaders))
    for (Loader load : kStageLoaders[stage]) load();
  WriteLog("-------------------------->> Model Enemy Init orver <<--------------------------\n");
}

// The loaders are plain functions without arguments, so the stage lists can hold pointers to them.
// The table goes to LoadRuns as an array and not as a pointer, since its length N is taken from
// the type.
void ModelEnemyLoadPlugWire() { LoadRuns(kPlugWire); }
void ModelEnemyLoadPlugBall() { LoadRuns(kPlugBall); }
void ModelEnemyLoadPlugShtBody() { LoadRuns(kPlugShtBody); }
void ModelEnemyLoadPlugLnchBody() { LoadRuns(kPlugLnchBody); }
void ModelEnemyLoadPlugGigBody() { LoadRuns(kPlugGigBody); }
// Stages 6 and 15 load these frames too, besides stages 1 and 10.
void ModelEnemyLoadAlte() { LoadRuns(kAlte); }
void ModelEnemyLoadPlugFlyer() { LoadRuns(kPlugFlyer); }
void ModelEnemyLoadPlugBugS() { LoadRuns(kPlugBugS); }
void ModelEnemyLoadPlugBluster() { LoadRuns(kPlugBluster); }
void ModelEnemyLoadPlugMoth() { LoadRuns(kPlugMoth); }
void ModelEnemyLoadRockSml() { LoadRuns(kRockSml); }
void ModelEnemyLoadRockBig() { LoadRuns(kRockBig); }
void ModelEnemyLoadCihStand() { LoadRuns(kCihStand); }
void ModelEnemyLoadCihForward() { LoadRuns(kCihForward); }
void ModelEnemyLoadCihBack() { LoadRuns(kCihBack); }
void ModelEnemyLoadCihLose() { LoadRuns(kCihLose); }
void ModelEnemyLoadCihSprink() { LoadRuns(kCihSprink); }
void ModelEnemyLoadCihOver() { LoadRuns(kCihOver); }
void ModelEnemyLoadCihWireS() { LoadRuns(kCihWireS); }
void ModelEnemyLoadCihWireX() { LoadRuns(kCihWireX); }
void ModelEnemyLoadPlugVul() { LoadRuns(kPlugVul); }
void ModelEnemyLoadPlugTorto() { LoadRuns(kPlugTorto); }
void ModelEnemyLoadPlugSlater() { LoadRuns(kPlugSlater); }
void ModelEnemyLoadPlugSquid() { LoadRuns(kPlugSquid); }
void ModelEnemyLoadPlugBab() { LoadRuns(kPlugBab); }
void ModelEnemyLoadMiraStand() { LoadRuns(kMiraStand); }
void ModelEnemyLoadMiraForward() { LoadRuns(kMiraForward); }
void ModelEnemyLoadMiraBack() { LoadRuns(kMiraBack); }
void ModelEnemyLoadMiraThrow() { LoadRuns(kMiraThrow); }
void ModelEnemyLoadMiraThrowD() { LoadRuns(kMiraThrowD); }
void ModelEnemyLoadMiraLose() { LoadRuns(kMiraLose); }
void ModelEnemyLoadMiraWheel() { LoadRuns(kMiraWheel); }
void ModelEnemyLoadMiraDirk() { LoadRuns(kMiraDirk); }
void ModelEnemyLoadMiraGimlet() { LoadRuns(kMiraGimlet); }
void ModelEnemyLoadMiraCross() { LoadRuns(kMiraCross); }
void ModelEnemyLoadMiraTor() { LoadRuns(kMiraTor); }
void ModelEnemyLoadBulbDwarf() { LoadRuns(kBulbDwarf); }
void ModelEnemyLoadBulbWisp() { LoadRuns(kBulbWisp); }
void ModelEnemyLoadBulbKraken() { LoadRuns(kBulbKraken); }
void ModelEnemyLoadBulbUroH() { LoadRuns(kBulbUroH); }
void ModelEnemyLoadSham() { LoadRuns(kSham); }
void ModelEnemyLoadBlk() { LoadRuns(kBlk); }
void ModelEnemyLoadBulbTroll() { LoadRuns(kBulbTroll); }
void ModelEnemyLoadBulbHarpy() { LoadRuns(kBulbHarpy); }
void ModelEnemyLoadBulbArgos() { LoadRuns(kBulbArgos); }
void ModelEnemyLoadBulbBouq() { LoadRuns(kBulbBouq); }
void ModelEnemyLoadBulbGorgon() { LoadRuns(kBulbGorgon); }
void ModelEnemyLoadBulbHump() { LoadRuns(kBulbHump); }
void ModelEnemyLoadNathStand() { LoadRuns(kNathStand); }
void ModelEnemyLoadNathForward() { LoadRuns(kNathForward); }
void ModelEnemyLoadNathBack() { LoadRuns(kNathBack); }
void ModelEnemyLoadNathAttach() { LoadRuns(kNathAttach); }
void ModelEnemyLoadPlugBlitz() { LoadRuns(kPlugBlitz); }
void ModelEnemyLoadPlugFish() { LoadRuns(kPlugFish); }
void ModelEnemyLoadPlugPillar() { LoadRuns(kPlugPillar); }
void ModelEnemyLoadPlugAnmn() { LoadRuns(kPlugAnmn); }
void ModelEnemyLoadSb() {
  LoadRuns(kSb);
  // Difficulty counts from 0, so 3 is the fourth. Sets 146, 152 and 160 are also filled by kSb2,
  // but stages 6 and 15 don't call that loader, so these frames are not loaded twice.
  if (gPlayState.difficulty == 3) LoadRuns(kSbFourth);
}
// Fills set 135, as ModelEnemyLoadSb2 does. A stage that listed both would get the sb_bomb frames
// twice, with the second copy behind the first.
void ModelEnemyLoadSbBomb() { LoadRuns(kSbBomb); }
// Called in stages 6, 7, 15 and 16, next to either ModelEnemyLoadSb or ModelEnemyLoadSb2.
void ModelEnemyLoadSbFlame() { LoadRuns(kSbFlame); }
void ModelEnemyLoadSb2() { LoadRuns(kSb2); }
void ModelEnemyLoadHime() { LoadRuns(kHime); }
void ModelEnemyLoadHimeChain() { LoadRuns(kHimeChain); }
void ModelEnemyLoadHimeLnceB() { LoadRuns(kHimeLnceB); }
void ModelEnemyLoadHimeSword() { LoadRuns(kHimeSword); }
void ModelEnemyLoadHimeLaser() { LoadRuns(kHimeLaser); }
void ModelEnemyLoadHimeFthrB() { LoadRuns(kHimeFthrB); }
// Stage 8 calls this after the kHime loaders, while stage 18 calls it alone; the two groups share
// no set number.
void ModelEnemyLoadMrn() { LoadRuns(kMrn); }
