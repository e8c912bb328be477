/*
 * Keeps sparks in one global list, SparkList, where a record holds its head point, the points it
 * has passed and its fade. SparkCreate fills records from the row of their type, SparkUpdate moves
 * them one step and erases the faded ones, and SparkDraw joins neighbouring trail points with
 * lines. SparkInit and SparkExit both empty the list and give its memory back.
 */
#include "game/effect/spark.h"

#include <cmath>

#include "engine/app_frame.h"
#include "engine/primitive2d.h"
#include "engine/random.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"

std::vector<SparkRecord> SparkList;

namespace {

// What a type starts with: whether it spreads from the angle, whether it turns back toward the
// angle, how fast it turns, and its speed as base + GetRandomFloat(lo, hi).
struct SparkTypeRow {
  i32 type;
  bool spread;
  bool turnsBack;
  f32 turnStep;
  f32 speedBase, speedLo, speedHi;
};
// type, spread, turns back, turn step, speed base, speed lo, speed hi
const SparkTypeRow kSparkTypes[] = {
    {10, true, true, 0.02f, 10.0f, -2.0f, 5.0f},  {100, true, true, 0.01f, 6.0f, -2.0f, 4.0f},
    {110, true, true, 0.01f, 3.0f, -2.0f, 2.0f},  {200, true, false, 0.02f, 10.0f, -2.0f, 5.0f},
    {201, false, false, 0.02f, 10.0f, -2.0f, 5.0f}, {300, true, false, 0.02f, 10.0f, -2.0f, 5.0f},
    {301, false, false, 0.02f, 10.0f, -2.0f, 5.0f},
};

const SparkTypeRow* SparkType(i32 type) {
  for (const SparkTypeRow& row : kSparkTypes)
    if (row.type == type) return &row;
  return nullptr;
}

// Swapping with an empty temporary releases the storage, which clear() would keep as capacity.
void SparkListFree() {
  for (SparkRecord& s : SparkList) std::vector<Vector3>().swap(s.trail);
  std::vector<SparkRecord>().swap(SparkList);
}

}  // namespace

void SparkRecordReset(SparkRecord* record) {
  record->type = 0;
  record->red = record->green = record->blue = 0;
  record->trailLength = 0;
  record->age = 0;
  record->sourceId = 0;
  record->alpha = 0.0f;
  std::vector<Vector3>().swap(record->trail);
  record->direction = 0.0f;
  record->targetDirection = 0.0f;
  record->turnStep = 0.0f;
  record->speed = 0.0f;
}

void SparkInit() {
  WriteLog("-------------------------->> Spark Init start <<--------------------------\n");
  SparkListFree();
  WriteLog("-------------------------->> Spark Init orver <<--------------------------\n");
}

void SparkExit() {
  WriteLog("-------------------------->> Spark Exit start <<--------------------------\n");
  SparkListFree();
  WriteLog("-------------------------->> Spark Exit orver <<--------------------------\n");
}

void SparkCreate(const Vector3* position, i32 type, i32 red, i32 green, i32 blue, i32 trailLength, i32 count,
                 f32 angle, i32 sourceId) {
  const SparkTypeRow* row = SparkType(type);
  if (!row) return;
  for (i32 n = 0; n < count; ++n) {
    SparkRecord s;
    SparkRecordReset(&s);
    s.type = type;
    s.trailLength = trailLength;
    s.age = 0;
    s.trail.push_back(*position);
    s.red = red;
    s.green = green;
    s.blue = blue;
    s.sourceId = sourceId;
    s.alpha = 1.0f;
    s.direction = angle;
    if (row->spread) {
      f32 spread = GetRandomFloat(-kPi / 2.0f, kPi / 2.0f);
      s.direction = angle + spread;
    }
    AngleWrap(&s.direction);
    // Without turning back, the target is the spark's own starting direction, so later wandering
    // is pulled back to that.
    s.targetDirection = row->turnsBack ? angle : s.direction;
    s.turnStep = row->turnStep;
    f32 speed = GetRandomFloat(row->speedLo, row->speedHi);
    // Type 10 gets 10 plus -2 to 5, so 8 to 15 units an update.
    s.speed = row->speedBase + speed;
    SparkList.push_back(std::move(s));
  }
}

void SparkUpdate() {
  for (size_t i = 0; i < SparkList.size(); ++i) {
    SparkRecord& s = SparkList[i];
    // These two types wander: a roll above 50 turns them by up to 10/30, about 0.33 radians,
    // either way and rescales their speed.
    if (s.type == 300 || s.type == 301) {
      i32 roll = GetRandomInt(0, 100);
      if (roll > 50) {
        f32 turn = GetRandomFloat(-10.0f, 10.0f);
        s.direction += turn / 30.0f;
        f32 factor = GetRandomFloat(0.75f, 1.15f);
        s.speed = s.speed * factor;
      }
    }
    const Vector3 head = s.trail.front();
    Vector3 next = {head.x + std::cos(s.direction) * s.speed, head.y + std::sin(s.direction) * s.speed, head.z};
    s.trail.insert(s.trail.begin(), next);
    // One point goes in and at most one comes out, so front() has a point to read. During the
    // first two updates the trail stays at one point, so no line appears before the third.
    if ((i32)s.trail.size() > s.trailLength || s.age < 2) s.trail.pop_back();
    AngleTurnToward(&s.direction, s.targetDirection, s.turnStep);
    // Falling from 1.0, alpha runs out after about 40 updates.
    s.alpha -= 0.025f;
    s.age += 1;
    if (s.alpha <= 0.0f) {
      SparkList.erase(SparkList.begin() + (std::ptrdiff_t)i);
      // Step back so that the spark that moved into this slot is not skipped; at slot 0 the
      // unsigned index wraps and ++i brings it back to 0.
      --i;
    }
  }
}

void SparkDraw() {
  Begin2D(2);
  const f32 k = gScreenView.zoom;
  for (const SparkRecord& s : SparkList) {
    const size_t n = s.trail.size();
    for (size_t j = 1; j < n; ++j) {
      const Vector3& a = s.trail[j - 1];
      const Vector3& b = s.trail[j];
      // Lines fade toward the tail: with 5 points the factors are 1.0, 0.8, 0.6 and 0.4, times the
      // spark's alpha.
      f32 fade = (1.0f - (f32)(j - 1) / (f32)n) * s.alpha * 255.0f;
      u32 alpha = (u32)(i32)fade & 0xFF;
      u32 colour = alpha << 24 | ((u32)s.red & 0xFF) << 16 | ((u32)s.green & 0xFF) << 8 | ((u32)s.blue & 0xFF);
      // The view centre lands on (320, 240) and both axes are flipped, so a larger world x is
      // drawn further left.
      DrawLine(320.0f - (a.x - gScreenView.centreX) / k, 240.0f - (a.y - gScreenView.centreY) / k,
               320.0f - (b.x - gScreenView.centreX) / k, 240.0f - (b.y - gScreenView.centreY) / k, colour);
    }
  }
  End2D();
}
