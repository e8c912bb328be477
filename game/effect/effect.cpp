/*
 * Turns a numeric effect type into a live record and owns the textures the effects are drawn with.
 * EffectCreate finds the type's row in a constant table, copies the row's fixed values, applies
 * its one special step and appends the record to EffectList, which the update and draw code then
 * walk by index. EffectInit fills the texture handles and EffectExit releases and clears them;
 * both also empty the pool. The index EffectCreate returns is good until a record before it is
 * erased, and references into the pool can break on any append.
 */
#include "game/effect/effect.h"

#include <cmath>
#include <cstdio>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "engine/texture.h"
#include "game/shell/geometry.h"

// The one pool that creation, update and draw share. It is a plain vector, so an append may move
// every record: code that creates effects while working on one must hold an index or a copy, not a
// reference.
std::vector<EffectRecord> EffectList;
EffectTextureSet EffectTextures;
// Six frames to a set, because EffectFlameFrame yields 0 to 5 and SmallFlame indexes these arrays
// with it.
Texture* HeroineFlameFrames[6];
Texture* BossFlameFrames0[6];
Texture* BossFlameFrames1[6];

namespace {

// What a row does beyond its fixed values; each special draws at most one random number.
enum class Special : u8 {
  None,
  RandomRate,      // rate = random lo..hi
  RaisedRate,      // rate = lo + random 0..hi
  RandomScale,     // scale = random lo..hi
  RandomSpin,      // spin = random -pi..pi
  AheadBy50,       // pos moves 50 units along the angle
  WrappedSpin,     // spin = the angle wrapped into -pi..pi
  WrappedSpinAux2, // the same, and aux 2
  GrowingScale,    // scale s = random lo..hi, rate = 2 s s
  RaisedBy50,      // pos y += 50
};

// One table row: the starting values for a span of types. The special runs after the fixed values
// are copied, so a 0 in the field it writes is only a placeholder, as with the scale of a
// RandomScale row.
struct EffectRow {
  i32 first, last;  // the types the row serves, both included
  // Compared for equality with the pass being drawn, not tested as a mask, so a row must name
  // exactly one layer.
  u32 layer;
  f32 scale, alpha, rate;
  Special special;
  // Parameters of the special. Only the random rate, random scale and growing scale cases read
  // them; elsewhere they stay 0.
  f32 lo, hi;
};

// The trailing defaults let a plain row stop after its rate, which leaves it with no special step.
constexpr EffectRow Row(i32 first, i32 last, u32 layer, f32 scale, f32 alpha, f32 rate,
                        Special special = Special::None, f32 lo = 0.0f, f32 hi = 0.0f) {
  return {first, last, layer, scale, alpha, rate, special, lo, hi};
}
constexpr EffectRow Row1(i32 type, u32 layer, f32 scale, f32 alpha, f32 rate, Special special = Special::None,
                         f32 lo = 0.0f, f32 hi = 0.0f) {
  return Row(type, type, layer, scale, alpha, rate, special, lo, hi);
}

// Searched from the top and the first match wins, so a new range must not overlap an earlier one
// or its types get the earlier values. Type 12, for example, falls in 10 to 13 and starts on layer
// 0x40 with scale 0.5, alpha 1 and rate 0. A type outside every range, such as 14, cannot be
// created at all.
constexpr EffectRow kEffectRows[] = {
    // Slash arcs and their kin.
    Row(10, 13, 0x40, 0.5f, 1.0f, 0), Row1(15, 0x40, 0.5f, 1.0f, 0), Row1(602, 0x40, 0.5f, 1.0f, 0),
    Row1(631, 0x40, 0.5f, 1.0f, 0), Row(8910, 8913, 0x40, 0.5f, 1.0f, 0), Row(8920, 8923, 0x40, 0.5f, 1.0f, 0),
    Row(20, 21, 0x40, 0, 1.0f, 0, Special::RaisedRate, 100.0f, 200.0f),
    Row(30, 35, 0x20, 0, 1.0f, 0), Row(55, 56, 0x20, 0, 1.0f, 0), Row1(559, 0x20, 0, 1.0f, 0),
    Row1(700, 0x20, 0, 1.0f, 0), Row1(1930, 0x20, 0, 1.0f, 0), Row1(3500, 0x20, 0, 1.0f, 0),
    Row1(3990, 0x20, 0, 1.0f, 0),
    Row1(40, 0x40, 0, 1.0f, 0.2f), Row(45, 47, 0x40, 0, 1.0f, 0.2f), Row1(5940, 0x40, 0, 1.0f, 0.2f),
    Row1(7800, 0x40, 0, 1.0f, 0.2f),
    Row1(49, 0x40, 0, 1.0f, 0.3f),
    Row(50, 51, 0x20, 1.0f, 1.0f, 0), Row(60, 62, 0x20, 1.0f, 1.0f, 0), Row(65, 67, 0x20, 1.0f, 1.0f, 0),
    Row1(630, 0x20, 1.0f, 1.0f, 0), Row1(710, 0x20, 1.0f, 1.0f, 0), Row1(6900, 0x20, 1.0f, 1.0f, 0),
    Row1(6905, 0x20, 1.0f, 1.0f, 0), Row1(7220, 0x20, 1.0f, 1.0f, 0), Row(7230, 7231, 0x20, 1.0f, 1.0f, 0),
    Row(8510, 8513, 0x20, 1.0f, 1.0f, 0),
    Row(80, 83, 0x40, 1.0f, 1.0f, 0, Special::AheadBy50), Row(200, 204, 0x40, 1.0f, 1.0f, 0, Special::AheadBy50),
    Row(210, 215, 0x40, 1.0f, 1.0f, 0, Special::AheadBy50),
    Row(100, 106, 0x40, 0.5f, 1.0f, 1.0f), Row(110, 116, 0x40, 0.5f, 1.0f, 1.0f),
    Row(120, 126, 0x40, 0.5f, 1.0f, 1.0f), Row(130, 136, 0x40, 0.5f, 1.0f, 1.0f),
    Row(140, 146, 0x40, 0.5f, 1.0f, 1.0f), Row1(5920, 0x40, 0.5f, 1.0f, 1.0f),
    Row(150, 155, 0x40, 0.75f, 1.0f, 1.0f), Row(160, 165, 0x40, 0.75f, 1.0f, 1.0f),
    Row1(400, 0x40, 0.25f, 1.0f, 0), Row(410, 411, 0x40, 0.25f, 1.0f, 0),
    Row(510, 512, 0x40, 0, 1.0f, 0, Special::RandomScale, 0.5f, 0.75f),
    Row(520, 522, 0x40, 0, 1.0f, 0, Special::RandomScale, 0.5f, 0.75f),
    Row(7400, 7401, 0x40, 0, 1.0f, 0, Special::RandomScale, 0.5f, 0.75f),
    Row1(550, 0x20, 0.1f, 1.0f, 0, Special::RandomSpin), Row1(555, 0x20, 0.1f, 1.0f, 0, Special::RandomSpin),
    Row1(6920, 0x20, 0.1f, 1.0f, 0, Special::RandomSpin), Row1(6925, 0x20, 0.1f, 1.0f, 0, Special::RandomSpin),
    Row1(6940, 0x20, 0.1f, 1.0f, 0, Special::RandomSpin), Row1(6945, 0x20, 0.1f, 1.0f, 0, Special::RandomSpin),
    Row1(7300, 0x20, 0.1f, 1.0f, 0, Special::RandomSpin), Row1(7305, 0x20, 0.1f, 1.0f, 0, Special::RandomSpin),
    Row(551, 552, 0x40, 0.1f, 1.0f, 0, Special::RandomSpin), Row1(7310, 0x40, 0.1f, 1.0f, 0, Special::RandomSpin),
    Row1(7315, 0x40, 0.1f, 1.0f, 0, Special::RandomSpin),
    Row1(553, 0x20, 0.3f, 1.0f, 0, Special::RandomSpin),
    Row1(554, 0x40, 0.4f, 1.0f, 0, Special::RandomSpin),
    Row1(556, 0x40, 0.3f, 1.0f, 0), Row(6921, 6921, 0x40, 0.3f, 1.0f, 0), Row1(6926, 0x40, 0.3f, 1.0f, 0),
    Row1(6941, 0x40, 0.3f, 1.0f, 0), Row1(6946, 0x40, 0.3f, 1.0f, 0),
    Row1(570, 0x20, 2.0f, 0, 0), Row1(690, 0x20, 2.0f, 0, 0), Row1(4910, 0x20, 2.0f, 0, 0),
    Row1(5930, 0x20, 2.0f, 0, 0), Row(7100, 7102, 0x20, 2.0f, 0, 0), Row1(8750, 0x20, 2.0f, 0, 0),
    Row1(601, 0x40, 1.0f, 0, 0), Row1(611, 0x40, 1.0f, 0, 0), Row1(635, 0x40, 1.0f, 0, 0),
    Row(620, 621, 0x40, 0.5f, 1.0f, 0.3f), Row(640, 641, 0x40, 0.5f, 1.0f, 0.3f), Row1(651, 0x40, 0.5f, 1.0f, 0.3f),
    Row1(660, 0x40, 1.0f, 1.0f, 0), Row1(670, 0x40, 1.0f, 1.0f, 0), Row1(671, 0x40, 1.0f, 1.0f, 0),
    Row1(680, 0x40, 1.0f, 1.0f, 0), Row1(705, 0x40, 1.0f, 1.0f, 0), Row1(1900, 0x40, 1.0f, 1.0f, 0),
    Row1(1910, 0x40, 1.0f, 1.0f, 0), Row1(3600, 0x40, 1.0f, 1.0f, 0), Row1(5000, 0x40, 1.0f, 1.0f, 0),
    Row1(5500, 0x40, 1.0f, 1.0f, 0), Row1(6930, 0x40, 1.0f, 1.0f, 0), Row1(6935, 0x40, 1.0f, 1.0f, 0),
    Row1(7500, 0x40, 1.0f, 1.0f, 0), Row(8000, 8002, 0x40, 1.0f, 1.0f, 0), Row1(8005, 0x40, 1.0f, 1.0f, 0),
    Row1(8009, 0x40, 1.0f, 1.0f, 0), Row1(8010, 0x40, 1.0f, 1.0f, 0), Row1(8101, 0x40, 1.0f, 1.0f, 0),
    Row(8501, 8502, 0x40, 1.0f, 1.0f, 0), Row(8520, 8522, 0x40, 1.0f, 1.0f, 0), Row1(8600, 0x40, 1.0f, 1.0f, 0),
    Row(8605, 8606, 0x40, 1.0f, 1.0f, 0), Row1(8610, 0x40, 1.0f, 1.0f, 0),
    Row1(661, 0x40, 0.75f, 1.0f, 0),
    Row1(900, 0x40, 1.0f, 0, 0.1f),
    Row1(901, 0x40, 0, 1.0f, 0.1f),
    Row1(902, 0x40, 0, 1.0f, 0, Special::RandomRate, 7.5f, 15.0f),
    Row1(903, 0x40, 0, 1.0f, 0, Special::RandomRate, 3.5f, 7.5f),
    Row(910, 911, 0x80, 0, 0, 0.005f),
    Row(920, 921, 0x80, 0, 1.0f, 0.005f), Row1(925, 0x80, 0, 1.0f, 0.005f),
    Row1(930, 0x80, 1.5f, 0, 0, Special::WrappedSpinAux2),
    Row1(941, 0x80, 1.5f, 0, 0, Special::WrappedSpin),
    Row1(1001, 0x10, 0, 1.0f, 0, Special::GrowingScale, 0.5f, 2.0f),
    Row1(1920, 0x40, 0, 1.0f, 0, Special::RandomScale, 0.5f, 1.0f),
    Row1(3901, 0x10, 1.0f, 0.5f, 0), Row1(3930, 0x10, 1.0f, 0.5f, 0),
    Row(3910, 3911, 0x10, 1.0f, 1.0f, 0), Row1(3920, 0x10, 1.0f, 1.0f, 0), Row1(3950, 0x10, 1.0f, 1.0f, 0),
    Row1(6300, 0x10, 1.0f, 1.0f, 0),
    Row1(3915, 0x40, 1.5f, 0, 0),
    Row1(4300, 0x40, 0, 0, 0), Row1(4500, 0x40, 0, 0, 0), Row1(4510, 0x40, 0, 0, 0), Row1(5900, 0x40, 0, 0, 0),
    Row1(5910, 0x40, 0, 0, 0), Row(6950, 6951, 0x40, 0, 0, 0),
    Row1(4310, 0x40, 2.0f, 0, 0), Row1(5310, 0x40, 2.0f, 0, 0),
    Row(4900, 4901, 0x40, 0, 1.0f, 0),
    Row1(5510, 0x80, 0, 1.0f, 0),
    Row1(6800, 0x80, 1.5f, 1.0f, 0),
    Row1(6890, 0x20, 0.5f, 1.0f, 0),
    Row(6960, 6961, 0x40, 0, 1.0f, 0.25f),
    Row1(6970, 0x10, 0, 0, 0), Row(7000, 7001, 0x10, 0, 0, 0), Row(7005, 7006, 0x10, 0, 0, 0),
    Row(7200, 7201, 0x10, 0, 0, 0),
    Row1(7900, 0x40, 0, 0, 0.1f), Row1(7910, 0x40, 0, 0, 0.1f),
    Row1(7950, 0x40, 0, 0, 0.01f),
    Row1(8100, 0x40, 1.0f, 1.0f, 1.0f), Row(8105, 8106, 0x40, 1.0f, 1.0f, 1.0f),
    Row(8400, 8401, 0x40, 0, 1.0f, 0.01f), Row1(8500, 0x40, 0, 1.0f, 0.01f), Row(8505, 8506, 0x40, 0, 1.0f, 0.01f),
    Row(8700, 8701, 0x20, 1.5f, 1.0f, 0), Row(8710, 8711, 0x20, 1.5f, 1.0f, 0), Row(8720, 8721, 0x20, 1.5f, 1.0f, 0),
    Row1(9911, 0x40, 1.0f, 1.0f, 0, Special::RaisedBy50),
};

// A linear scan with both ends inclusive. The null result is what EffectCreate turns into -1.
const EffectRow* FindEffectRow(i32 type) {
  for (const EffectRow& row : kEffectRows)
    if (type >= row.first && type <= row.last) return &row;
  return nullptr;
}

// The 26 sheets in load order ("message" after "diffuse2"); release goes by the same order.
struct SheetEntry {
  // A pointer to member, so the same row can say which handle to fill in EffectInit and which to
  // release in EffectExit.
  Texture* EffectTextureSet::*handle;
  const char* pack;
  const char* entry;
};
// Adding a sheet here is enough to have it both loaded and released, since both loops run over
// this table.
const SheetEntry kSheets[] = {
    {&EffectTextureSet::bomb, "mdl\\effectMdl.dat", "bomb"},
    {&EffectTextureSet::bomb2, "mdl\\addMdl.dat", "bomb2"},
    {&EffectTextureSet::bomb3, "mdl\\addMdl.dat", "bomb3"},
    {&EffectTextureSet::ring, "mdl\\effectMdl.dat", "ring"},
    {&EffectTextureSet::ring2, "mdl\\effectMdl.dat", "ring2"},
    {&EffectTextureSet::shock, "mdl\\effectMdl.dat", "shock"},
    {&EffectTextureSet::diffuse, "mdl\\effectMdl.dat", "diffuse"},
    {&EffectTextureSet::diffuse2, "mdl\\effectMdl.dat", "diffuse2"},
    {&EffectTextureSet::message, "mdl\\effectMdl.dat", "message"},
    {&EffectTextureSet::shield, "mdl\\effectMdl.dat", "shield"},
    {&EffectTextureSet::explosion, "mdl\\addMdl.dat", "explosion"},
    {&EffectTextureSet::explosion2, "mdl\\effectMdl.dat", "explosion2"},
    {&EffectTextureSet::explosion3, "mdl\\effectMdl.dat", "explosion3"},
    {&EffectTextureSet::impact, "mdl\\effectMdl.dat", "impact"},
    {&EffectTextureSet::impact2, "mdl\\effectMdl.dat", "impact2"},
    {&EffectTextureSet::impact3, "mdl\\effectMdl.dat", "impact3"},
    {&EffectTextureSet::slash, "mdl\\effectMdl.dat", "slash"},
    {&EffectTextureSet::elect, "mdl\\effectMdl.dat", "elect"},
    {&EffectTextureSet::destroy, "mdl\\effectMdl.dat", "destroy"},
    {&EffectTextureSet::caution0, "mdl\\effectMdl.dat", "caution0"},
    {&EffectTextureSet::caution1, "mdl\\effectMdl.dat", "caution1"},
    {&EffectTextureSet::emark, "mdl\\effectMdl.dat", "emark"},
    {&EffectTextureSet::emarkB, "mdl\\effectMdl.dat", "emarkB"},
    {&EffectTextureSet::shotit, "mdl\\effectMdl.dat", "shotit"},
    {&EffectTextureSet::shotitB, "mdl\\effectMdl.dat", "shotitB"},
    {&EffectTextureSet::shotitC, "mdl\\effectMdl.dat", "shotitC"},
};

// The format must take exactly one integer, and the finished name must fit in 31 characters,
// because snprintf cuts off the rest. "tesk_flame%d" with 50 gives "tesk_flame50".
Texture* LoadFrame(const char* pack, const char* format, i32 number) {
  char name[32];
  std::snprintf(name, sizeof name, format, number);
  return CreateTextureFromPack(pack, name, 1, nullptr);
}

// Takes the handle by reference so that it can be nulled. A second call on the same handle then
// does nothing, and the draw helpers skip the null texture.
void ReleaseHeld(Texture*& t) {
  if (t) t->Release();
  t = nullptr;
}

}  // namespace

void EffectInit() {
  WriteLog("-------------------------->> Effect Init start <<--------------------------\n");
  // Handles are overwritten without releasing what they held, so a repeated init needs an
  // EffectExit before it.
  for (const SheetEntry& s : kSheets) EffectTextures.*s.handle = CreateTextureFromPack(s.pack, s.entry, 1, nullptr);
  // The heroine's frames are numbered 50 to 55 in their pack, while the boss names carry the set
  // digit before the frame digit: i = 3 loads "sb_flame03" and "sb_flame13".
  for (i32 i = 0; i < 6; ++i) {
    HeroineFlameFrames[i] = LoadFrame("mdl\\teskMdl.dat", "tesk_flame%d", 50 + i);
    BossFlameFrames0[i] = LoadFrame("mdl\\bossMdl6.dat", "sb_flame0%d", i);
    BossFlameFrames1[i] = LoadFrame("mdl\\bossMdl6.dat", "sb_flame1%d", i);
  }
  // Swapping with an empty temporary gives back the pool's memory too; clear would keep the
  // capacity.
  std::vector<EffectRecord>().swap(EffectList);
  WriteLog("-------------------------->> Effect Init orver <<--------------------------\n");
}

void EffectExit() {
  WriteLog("-------------------------->> Effect Exit start <<--------------------------\n");
  for (const SheetEntry& s : kSheets) ReleaseHeld(EffectTextures.*s.handle);
  for (Texture*& t : HeroineFlameFrames) ReleaseHeld(t);
  for (Texture*& t : BossFlameFrames1) ReleaseHeld(t);
  for (Texture*& t : BossFlameFrames0) ReleaseHeld(t);
  std::vector<EffectRecord>().swap(EffectList);
  WriteLog("-------------------------->> Effect Exit orver <<--------------------------\n");
}

// Position must point to a valid vector for a known type. It may point into EffectList itself,
// because it is copied before the append that could move the list. An unknown type returns -1 and
// leaves the pool unchanged.
i32 EffectCreate(i32 type, const Vector3* position, f32 angle, i32 sourceId, i32 initialAge) {
  const EffectRow* row = FindEffectRow(type);
  if (!row) return -1;
  // Value-initialised, so fields not assigned below do not start with garbage.
  EffectRecord e{};
  e.type = type;
  e.age = initialAge;
  e.sourceId = sourceId;
  e.layer = row->layer;
  e.pos = *position;
  // Set before the switch so that the WrappedSpinAux2 case can replace it with 2.
  e.aux = 1;
  e.scale = row->scale;
  e.alpha = row->alpha;
  e.rate = row->rate;
  e.angle = angle;
  // Angle and spin start equal but are used apart: movement follows the angle, while the sprites
  // are turned by the spin. Changing the spin below therefore does not alter the heading.
  e.spin = angle;
  switch (row->special) {
    case Special::None: break;
    case Special::RandomRate: e.rate = GetRandomFloat(row->lo, row->hi); break;
    // Here hi is the width of the range and not its top: types 20 and 21, with 100 and 200, get a
    // rate between 100 and 300.
    case Special::RaisedRate: e.rate = row->lo + GetRandomFloat(0.0f, row->hi); break;
    case Special::RandomScale: e.scale = GetRandomFloat(row->lo, row->hi); break;
    case Special::RandomSpin: e.spin = GetRandomFloat(-kPi, kPi); break;
    // Moves the starting point along the heading: an angle of 0 adds 50 to x, a quarter turn adds
    // 50 to y.
    case Special::AheadBy50:
      e.pos.x += std::cos(angle) * 50.0f;
      e.pos.y += std::sin(angle) * 50.0f;
      break;
    // Falls through on purpose, since this case needs the wrap as well.
    case Special::WrappedSpinAux2: e.aux = 2; [[fallthrough]];
    // The caution sign drawing compares the size of the spin with a quarter turn, which only works
    // on a wrapped value: 6.2 would count as far round, although it is almost 0.
    case Special::WrappedSpin: AngleWrap(&e.spin); break;
    case Special::GrowingScale: {
      // Drawn once and kept, because the scale and the rate must come from the same number. A draw
      // of 0.5 gives rate 0.5, and a draw of 2 gives rate 8.
      f32 s = GetRandomFloat(row->lo, row->hi);
      e.scale = s;
      e.rate = 2.0f * s * s;
      break;
    }
    case Special::RaisedBy50: e.pos.y += 50.0f; break;
  }
  // May reallocate the pool, after which references and pointers to its records are dead.
  EffectList.push_back(e);
  return (i32)EffectList.size() - 1;
}

// Removes matching records and keeps the order of the rest. Later records move down, so indices
// saved before the call may name a different effect afterwards.
void EffectEraseType(i32 type) {
  // The index advances only when nothing was erased, because the next record slides into the freed
  // place. With types 5, 5, 7 and an erase of 5, slot 0 is tested three times and the 7 remains.
  for (size_t i = 0; i < EffectList.size();) {
    if (EffectList[i].type == type)
      EffectList.erase(EffectList.begin() + (std::ptrdiff_t)i);
    else
      ++i;
  }
}

