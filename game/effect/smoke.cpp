/*
 * Holds a pool of smoke, sand and bubble records and draws them with four shared sets of picture
 * planes. SmokeCreate fills a record by type, SmokeUpdate moves, scales and fades it by the same
 * type, and SmokeDraw chooses the picture from its age or type. A new type therefore needs a case
 * in all three. SmokeInit loads the planes and empties the pool; SmokeExit releases the planes and
 * frees the pool.
 */
#include "game/effect/smoke.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app_frame.h"
#include "engine/model.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/shell/geometry.h"

std::vector<SmokeRecord> SmokeList;
SmokeModelSet SmokeWhite, SmokeBlack, SmokeSand, SmokeBubbles;

namespace {

// Loading and releasing both walk this table, so a set added here is handled by both. The count
// must match the picture ranges used in SmokeDraw.
struct SmokeSetRow {
  SmokeModelSet* set;
  const char* pattern;
  i32 count;
  f32 size;
};
// set, picture name pattern, pictures, plane size
const SmokeSetRow kSmokeSets[4] = {
    {&SmokeWhite, "smoke_0%d", 8, 32.0f},
    {&SmokeBlack, "black_smoke_0%d", 4, 32.0f},
    {&SmokeSand, "sand_smoke_0%d", 4, 32.0f},
    {&SmokeBubbles, "bubl_0%d", 6, 24.0f},
};

// One picture of a set; a set that failed to fill, or a picture missing from the pack, gives
// nothing to draw rather than a read past the list or a blank square.
Model* SmokePlane(const SmokeModelSet& set, i32 index) {
  if (index < 0 || (size_t)index >= set.planes.size() || (size_t)index >= set.textures.size()) return nullptr;
  Texture* texture = set.textures[(size_t)index];
  if (!texture || !texture->IsValid()) return nullptr;
  return set.planes[(size_t)index];
}

// The plane is shared by all records that show this picture, so its transform and colour are set
// again each time. A null plane, as SmokePlane may return, draws nothing.
void SmokeDrawPlane(Model* plane, f32 alpha, f32 red, f32 green, f32 blue, f32 rotation, f32 sx, f32 sy,
                    const Vector3& p) {
  if (!plane) return;
  plane->ResetTransform();
  plane->SetColor(alpha, red, green, blue, -1);
  plane->RotateZ((i32)RadianToAngle(rotation));
  plane->SetScale(sx, sy, 1.0f);
  plane->SetPosition(p.x, p.y, 0.0f);
  plane->UpdateTransform(0);
  plane->Draw();
}

// Takes the loop index by reference and steps it back, so the loop's increment lands on the record
// that filled the gap. At 0 it wraps around and comes back to 0. References into SmokeList must
// not be used afterwards.
void SmokeErase(size_t& i) {
  SmokeList.erase(SmokeList.begin() + (std::ptrdiff_t)i);
  --i;
}

}  // namespace

void SmokeLoadModels() {
  for (const SmokeSetRow& row : kSmokeSets) {
    // Drops the pointers without releasing them, so loaded sets must go through SmokeReleaseModels
    // before loading again.
    row.set->planes.clear();
    row.set->textures.clear();
  }
  for (const SmokeSetRow& row : kSmokeSets) {
    for (i32 i = 0; i < row.count; ++i) {
      char name[32];
      // Numbers start at 0, so the white set reads smoke_00 to smoke_07. The patterns have room
      // for one digit, which fits counts up to 10.
      snprintf(name, sizeof name, row.pattern, i);
      Texture* texture = CreateTextureFromPack("mdl\\smokeMdl.dat", name, 1, nullptr);
      row.set->textures.push_back(texture);
      Model* plane = CreatePlaneModel(row.size, row.size, 2, 2, 1.0f, nullptr);
      row.set->planes.push_back(plane);
      plane->SetTexture(0, texture, -1, -1);
    }
  }
}

void SmokeReleaseModels() {
  for (const SmokeSetRow& row : kSmokeSets) {
    SmokeModelSet& set = *row.set;
    for (size_t i = 0; i < set.planes.size(); ++i) {
      if (set.planes[i]) set.planes[i]->Release();
      set.planes[i] = nullptr;
      // The plane count drives the loop, so the texture list is checked separately in case it is
      // shorter.
      if (i < set.textures.size()) {
        if (set.textures[i]) set.textures[i]->Release();
        set.textures[i] = nullptr;
      }
    }
    std::vector<Model*>().swap(set.planes);
    std::vector<Texture*>().swap(set.textures);
  }
}

void SmokeInit() {
  WriteLog("-------------------------->> Smoke Init start <<--------------------------\n");
  SmokeLoadModels();
  std::vector<SmokeRecord>().swap(SmokeList);
  WriteLog("-------------------------->> Smoke Init orver <<--------------------------\n");
}

void SmokeExit() {
  WriteLog("-------------------------->> Smoke Exit start <<--------------------------\n");
  SmokeReleaseModels();
  std::vector<SmokeRecord>().swap(SmokeList);
  WriteLog("-------------------------->> Smoke Exit orver <<--------------------------\n");
}

// Returns the new record's index, or -1 for a type it doesn't know, in which case nothing is
// added. The index holds until SmokeUpdate erases an earlier record and shifts the rest down. A
// negative initialAge delays the smoke by that many updates.
i32 SmokeCreate(const Vector3* position, i32 type, f32 angle, i32 sourceId, i32 initialAge) {
  SmokeRecord s{};
  s.type = type;
  s.age = initialAge;
  s.sourceId = sourceId;
  s.layer = 0x40;
  s.position = *position;
  s.scale = 1.0f;
  s.alpha = 1.0f;
  s.tone = 1.0f;
  s.angle = angle;
  s.spin = angle;
  s.rate = 0.0f;
  s.blendMode = 1;
  switch (type) {
    case 10:
    case 11:
    case 100: {
      f32 spin = GetRandomFloat(-kPi, kPi);
      s.spin = spin;
      s.scale = 0.8f;
      s.alpha = 1.0f;
      s.rate = 0.0f;
      break;
    }
    case 20: {
      f32 spin = GetRandomFloat(-kPi, kPi);
      f32 drift = GetRandomFloat(-kPi, kPi);
      s.spin = spin;
      // For this type rate holds a direction in radians, not a speed; SmokeUpdate moves the puff
      // along it by 1.5 per update.
      s.rate = drift;
      s.alpha = 1.0f;
      s.scale = 0.5f;
      break;
    }
    case 301:
      // The spin is the direction of travel here and rate the speed; SmokeDraw does not turn the
      // plume by it.
      s.spin = angle;
      s.alpha = 1.0f;
      s.scale = 0.5f;
      s.rate = 10.0f;
      break;
    case 400: {
      s.spin = angle;
      i32 pick = GetRandomInt(0, 100);
      f32 alpha = GetRandomFloat(0.15f, 0.45f);
      // Callers ask for 400 and the record is stored as one of 400 to 405, which SmokeDraw uses to
      // choose the picture. Asking for 401 to 405 directly ends in the default case.
      s.type = 400 + pick % 6;
      s.alpha = alpha;
      s.scale = 0.5f;
      f32 rise = GetRandomFloat(0.75f, 1.5f);
      s.rate = rise;
      // Bubbles carry a different layer bit from the other types, so a draw call can select them
      // separately through its mask.
      s.layer = 0x10;
      break;
    }
    default:
      return -1;
  }
  SmokeList.push_back(s);
  return (i32)SmokeList.size() - 1;
}

void SmokeUpdate() {
  for (size_t i = 0; i < SmokeList.size(); ++i) {
    SmokeRecord& s = SmokeList[i];
    // While the delay runs the record neither moves nor fades. From -5 it waits five updates, and
    // the sixth is the first to change it.
    if (s.age < 0) {
      s.age += 1;
      continue;
    }
    bool selector = false;
    switch (s.type) {
      case 10:
      case 11:
        s.scale += 0.025f;
        // An alpha of 1 lasts about 40 updates, while the scale grows from 0.8 to about 1.8.
        s.alpha -= 0.025f;
        s.age += 1;
        break;
      case 100:
        s.scale += 0.015f;
        s.alpha -= 0.02f;
        s.age += 1;
        break;
      case 20:
        s.position.x += std::cos(s.rate) * 1.5f;
        s.position.y += std::sin(s.rate) * 1.5f;
        s.scale += 0.075f;
        s.alpha -= 0.01f;
        // Age isn't counted up for this type; after any delay it serves as the picture selector
        // set below.
        selector = true;
        break;
      case 301:
        s.position.x += std::cos(s.spin) * s.rate;
        s.position.y += std::sin(s.spin) * s.rate;
        // A steady lift on top of the travel along spin, whatever the direction.
        s.position.y += 0.75f;
        s.scale += 0.2f;
        s.alpha -= 0.025f;
        selector = true;
        break;
      case 400:
      case 401:
      case 402:
      case 403:
      case 404:
      case 405: {
        f32 drift = GetRandomFloat(0.0f, 1.5f);
        s.position.x += drift + 0.5f;
        f32 rise = GetRandomFloat(0.0f, 2.0f);
        // The rise is 2 to 4 units times rate. As rate is 0.75 to 1.5, a bubble climbs between 1.5
        // and 6 units per update.
        s.position.y += (rise + 2.0f) * s.rate;
        s.age += 1;
        if (s.scale < 1.0f) s.scale += 0.01f;
        // Bubbles don't fade; they end by passing this height. The continue below skips the alpha
        // test, which must not touch the record after the erase.
        if (s.position.y > 240.0f) SmokeErase(i);
        continue;
      }
      default:
        continue;
    }
    // A selector divisible by 3 is replaced by a new random one, and any other value stays. A pick
    // of 50 is kept and shows picture (50 / 2) % 4 = 1 from then on, while a pick of 51 is
    // replaced on the next update.
    if (selector && s.age % 3 == 0) {
      i32 pick = GetRandomInt(0, 100);
      s.age = pick;
    }
    if (s.alpha <= 0.0f) SmokeErase(i);
  }
}

void SmokeDraw(u32 layerMask) {
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_FOGENABLE, 0);
  SetRenderState(DRS_ALPHABLENDENABLE, 1);
  for (const SmokeRecord& s : SmokeList) {
    // Delayed records stay hidden, which also keeps negative ages out of the picture sums below.
    if (s.age < 0 || (s.layer & layerMask) == 0) continue;
    SetBlendMode(s.blendMode);
    // Darkens the smoke towards mid grey as it fades: alpha 1 gives 1.0 and alpha 0.5 gives 0.75.
    f32 white = s.alpha / 2.0f + 0.5f;
    f32 rotation = s.spin + kPi;
    switch (s.type) {
      case 10:
        // A new picture every 6 updates, held at the last of the eight: age 13 shows picture 2,
        // and ages from 42 on show picture 7.
        SmokeDrawPlane(SmokePlane(SmokeWhite, std::min(s.age / 6, 7)), s.alpha, white, white, white, rotation,
                       s.scale, s.scale, s.position);
        break;
      case 100:
        SmokeDrawPlane(SmokePlane(SmokeWhite, std::min(s.age / 12, 7)), s.alpha, white, white, white, rotation,
                       s.scale, s.scale, s.position);
        break;
      case 11:
        // The white puff is drawn first at double size, so the black one lies over its middle.
        SmokeDrawPlane(SmokePlane(SmokeWhite, std::min(s.age / 6, 7)), s.alpha, white, white, white, rotation,
                       2.0f * s.scale, 2.0f * s.scale, s.position);
        SmokeDrawPlane(SmokePlane(SmokeBlack, (s.age / 2) % 4), s.alpha, 1.0f, 1.0f, 1.0f, rotation, s.scale,
                       s.scale, s.position);
        break;
      case 20:
        SmokeDrawPlane(SmokePlane(SmokeBlack, (s.age / 2) % 4), s.alpha, 1.0f, 1.0f, 1.0f, rotation, s.scale,
                       s.scale, s.position);
        break;
      case 301: {
        // Colour and alpha fall together, so the plume darkens as it thins out.
        f32 c = s.tone * s.alpha;
        SmokeDrawPlane(SmokePlane(SmokeSand, (s.age / 2) % 4), c, c, c, c, -kPi / 2.0f, s.scale, s.scale + 1.0f,
                       s.position);
        break;
      }
      case 400:
      case 401:
      case 402:
      case 403:
      case 404:
      case 405: {
        // The size pulses between half and full over 100 updates. With rate 1 and scale 0.5 it is
        // 0.5 at age 25 and 0.25 at age 75.
        f32 v = (0.75f + 0.25f * std::sin(2.0f * kPi * (f32)(s.age % 100) / 100.0f)) * s.rate * s.scale;
        SetBlendMode(2);
        // The remainder maps the six stored types onto all six pictures, though not in order: 400
        // gives picture 4, 402 gives 0 and 405 gives 3.
        SmokeDrawPlane(SmokePlane(SmokeBubbles, s.type % 6), s.alpha, 1.0f, 1.0f, 1.0f, s.spin, v, v, s.position);
        // Puts the blend mode back, so that drawing after a final bubble doesn't inherit the
        // bubble's mode.
        SetBlendMode(1);
        break;
      }
      default:
        break;
    }
  }
}
