/*
 * Advances and draws the whips held in WhipList. WhipUpdate finds each whip's owner by id, takes
 * its position and facing, turns one swing angle per whip and rebuilds the joint chain from the
 * root outward in the whip's own frame. The turn to the owner's facing comes late: in DrawQuad,
 * and in VectorRotate where an enemy's whip puts flashes along its joints. WhipDraw reads the
 * joints and trails the last update left. WhipInit makes the batches and textures drawing needs,
 * and WhipExit releases them.
 */
#include "game/shot/whip.h"

#include <cmath>
#include <cstddef>

#include "engine/app_frame.h"
#include "engine/primitive3d.h"
#include "engine/random.h"
#include "engine/texture.h"
#include "game/effect/particle.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/flash.h"

// WhipUpdate erases from the middle, so an index from WhipCreate holds only until an earlier whip
// ends.
std::vector<WhipRecord> WhipList;

namespace {

enum { kPlayerBlade, kPlayerTrail, kEnemyBlade, kEnemyTrail, kBatchCount };
const char* const kTextureNames[kBatchCount] = {"ssword", "ssword_blur", "sword", "sword_blur"};
Primitive3D* gBatches[kBatchCount] = {};
Texture* gTextures[kBatchCount] = {};

bool PlayerKind(i32 kind) { return kind == 100 || kind == 200; }
bool EnemyKind(i32 kind) { return (kind >= 9010 && kind <= 9012) || kind == 9020; }

// The enemies' lengths by difficulty: joint spacing, blade half-width, root offset.
void EnemySizes(WhipRecord& w) {
  // Fixed at creation. With 16 joints there are 15 links, so the unrolled chain is 150, 225 or 300
  // long.
  switch (gPlayState.difficulty) {
    case 0: w.jointSpacing = 10.0f; w.bladeHalfWidth = 40.0f; w.rootOffset = 14.0f; break;
    case 1: w.jointSpacing = 15.0f; w.bladeHalfWidth = 60.0f; w.rootOffset = 12.0f; break;
    default: w.jointSpacing = 20.0f; w.bladeHalfWidth = 80.0f; w.rootOffset = 10.0f; break;
  }
}

i32 EnemyLife() {
  switch (gPlayState.difficulty) {
    case 0: return 80;
    case 1: return 60;
    default: return 40;
  }
}

template <typename T>
void ReleaseHeld(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// The swing's speed at age 20, by the owner's facing.
f32 SwingSpeed(i32 kind, f32 facing) {
  // A facing a quarter turn or more from 0 flips the sign, which mirrors the swing. Facings are
  // expected within -pi to pi; 2 pi would count as back.
  bool back = std::fabs(facing) >= kPi / 2.0f;
  switch (kind) {
    case 100: return back ? 0.5f : -0.5f;
    case 200: return back ? -0.75f : 0.75f;
    case 9020: return back ? -0.2f : 0.2f;
    default: return back ? -0.5f : 0.5f;
  }
}

void DrawQuad(Primitive3D* batch, const WhipRecord& w, const Prim3DVertex v[4]) {
  if (!batch) return;
  batch->Clear();
  batch->AddQuad(v);
  batch->ResetTransform();
  batch->RotateX((i32)RadianToAngle(w.tilt));
  batch->RotateZ((i32)RadianToAngle(w.baseAngle));
  batch->Move(w.rootPos.x, w.rootPos.y, 0.0f);
  batch->UpdateTransform();
  batch->Draw();
}

Prim3DVertex Vertex(f32 x, f32 y, u32 colour, f32 u, f32 v) { return Prim3DVertex{x, y, 0.0f, colour, u, v}; }

}  // namespace

// Overwrites the batch and texture pointers without releasing them, so WhipExit has to come
// between two calls.
void WhipInit() {
  WriteLog("-------------------------->> Whip Init start <<--------------------------\n");
  for (i32 b = 0; b < kBatchCount; ++b) {
    gBatches[b] = CreatePrimitive3D(2, 2);
    gTextures[b] = CreateTextureFromPack("mdl\\addMdl2.dat", kTextureNames[b], 1, nullptr);
    if (gBatches[b]) gBatches[b]->SetTexture(gTextures[b]);
  }
  std::vector<WhipRecord>().swap(WhipList);
  WriteLog("-------------------------->> Whip Init orver <<--------------------------\n");
}

void WhipExit() {
  WriteLog("-------------------------->> Whip Exit start <<--------------------------\n");
  for (i32 b = 0; b < kBatchCount; ++b) {
    ReleaseHeld(gBatches[b]);
    ReleaseHeld(gTextures[b]);
  }
  std::vector<WhipRecord>().swap(WhipList);
  WriteLog("-------------------------->> Whip Exit orver <<--------------------------\n");
}

bool WhipRecordForKind(i32 kind, WhipRecord* out) {
  if (!PlayerKind(kind) && !EnemyKind(kind)) return false;
  // The zeroes matter: age, extension, swing and trails start at 0, so the whip begins folded at
  // its root. out is written only on success.
  WhipRecord w{};
  w.kind = kind;
  w.jointCount = 16;
  w.decay = 0.85f;
  if (PlayerKind(kind)) {
    w.stiffness = kind == 100 ? 0.75f : 0.85f;
    w.tilt = kind == 100 ? kPi / 6.0f : kPi / 3.0f;
    w.jointSpacing = 20.0f;
    w.bladeHalfWidth = 80.0f;
    w.rootOffset = 0.0f;
  } else {
    w.stiffness = kind == 9020 ? 0.5f : 0.75f;
    w.tilt = kind == 9020 ? kPi / 8.0f : kPi / 6.0f;
    EnemySizes(w);
  }
  *out = w;
  return true;
}

i32 WhipCreate(i32 kind, i32 side, u32 owner, Vector3 pos, f32 angle) {
  WhipRecord w;
  if (!WhipRecordForKind(kind, &w)) return -1;
  // A player's kind needs side 1: WhipUpdate looks a player up only for that side and then indexes
  // PlayerList with the result.
  w.side = side;
  w.owner = owner;
  w.rootPos = pos;
  w.baseAngle = angle;
  WhipList.push_back(w);
  return (i32)WhipList.size() - 1;
}

void WhipUpdate() {
  for (i32 i = 0; i < (i32)WhipList.size(); ++i) {
    WhipRecord& w = WhipList[(size_t)i];
    // The swing speed is 0 until age 20, so up to then the whip only unrolls, straight along the
    // owner's facing.
    w.swingAngle += w.swingSpeed;
    AngleWrap(&w.swingAngle);
    i32 enemy = -1, player = -1;
    f32 facing = 0.0f;
    Vector3 ownerPos{};
    if (w.side == 2) {
      enemy = EnemyFindById((i32)w.owner);
      if (enemy >= 0) {
        const EnemyRecord& e = EnemyTable[(size_t)enemy];
        facing = e.angle;
        ownerPos = {e.position[0], e.position[1], e.position[2]};
      }
    } else if (w.side == 1) {
      player = PlayerFindById(w.owner);
      if (player >= 0) {
        facing = PlayerList[(size_t)player].aimAngle;
        ownerPos = PlayerList[(size_t)player].position;
      }
    }
    // A whip whose owner is gone, or whose side is neither 1 nor 2, is dropped. Stepping i back
    // lets the loop visit the whip that moved into this slot.
    if (enemy < 0 && player < 0) {
      WhipList.erase(WhipList.begin() + i);
      --i;
      continue;
    }
    w.baseAngle = facing;
    w.rootPos.x = ownerPos.x + w.rootOffset * std::cos(w.swingAngle + w.baseAngle);
    w.rootPos.y = ownerPos.y + w.rootOffset * std::sin(w.swingAngle + w.baseAngle);

    w.joints[0].pos = {0.0f, 0.0f, 0.0f};
    w.joints[0].angle = w.swingAngle;
    w.joints[0].speed = w.swingSpeed;
    // Decaying after the move lets the full speed act once. From 0.5 at decay 0.85 the whole swing
    // nears 0.5 / 0.15, about 3.3 radians.
    w.swingSpeed *= w.decay;
    f32 k = w.stiffness;
    for (i32 j = 1; j < w.jointCount; ++j) {
      WhipJoint& joint = w.joints[j];
      const WhipJoint& before = w.joints[j - 1];
      // Joints chase the swing angle itself, not their neighbour, closing a share k of the gap.
      // The share shrinks outward, so the tip lags: from 0.75 it is 0.64 at joint 2 and about 0.08
      // at joint 15.
      joint.angle += k * AngleDiff(joint.angle, w.swingAngle);
      AngleWrap(&joint.angle);
      k *= w.decay;
      f32 reach = w.extension * w.jointSpacing;
      joint.pos.x = before.pos.x + reach * std::cos(before.angle);
      joint.pos.y = before.pos.y + reach * std::sin(before.angle);
      joint.pos.z = 0.0f;
    }
    for (i32 j = 0; j < w.jointCount; ++j) {
      // Runs from the oldest slot down; the other way the newest point would be copied into every
      // slot. Points are in the whip's frame, so the trail leaves out the owner's own movement.
      for (i32 t = kWhipTrailLength - 1; t > 0; --t) w.trails[j][t] = w.trails[j][t - 1];
      w.trails[j][0] = w.joints[j].pos;
    }
    w.extension += 0.1f;
    if (w.extension > 1.0f) w.extension = 1.0f;

    if (w.age == 20) {
      w.swingSpeed = SwingSpeed(w.kind, facing);
      // Kind 9020 turns at a steady 0.2 until age 39, about 3.8 radians, and its joints share one
      // k while decay is 1.
      if (w.kind == 9020) w.decay = 1.0f;
      SoundEffectPlay(22);
      SoundEffectPlay(10);
    }
    if (w.kind == 9020 && w.age == 39) {
      w.swingSpeed = 2.0f * w.swingSpeed;
      w.decay = 0.85f;
    }

    if (EnemyKind(w.kind)) {
      i32 first = w.kind == 9020 ? 23 : 25;
      if (w.age >= first && w.age <= first + 10) {
        // Joints 0 to 10 of 16 strike, leaving the tip out. The whip is looked up by index, and
        // owner and age are copied out, so a WhipList that grew inside the create calls would
        // leave no stale reference.
        for (i32 j = 0; j <= WhipList[(size_t)i].jointCount - 6; ++j) {
          const WhipRecord& cur = WhipList[(size_t)i];
          f32 v[2] = {cur.joints[j].pos.x, cur.joints[j].pos.y};
          VectorRotate(v, cur.baseAngle);
          Vector3 p = {v[0] + ownerPos.x, v[1] + ownerPos.y, 0.0f};
          f32 angle = cur.joints[j].angle + cur.baseAngle;
          u32 owner = cur.owner;
          i32 age = cur.age;
          FlashCreate(8610, &p, angle, owner, -1, 2);
          // Adding the joint number to the age moves the particles along the whip: at age 25
          // joints 2, 5 and 8 get one, at 26 joints 1, 4, 7 and 10.
          if ((age + j) % 3 == 0) ParticleCreate(0, 1, (i32)owner, 2024, &p, angle);
          if ((age + j) % 5 == 0) ParticleCreate(0, 1, (i32)owner, 1026, &p, angle);
        }
      }
    }

    WhipRecord& cur = WhipList[(size_t)i];
    bool gone;
    if (PlayerKind(cur.kind))
      gone = PlayerList[(size_t)player].action != (cur.kind == 100 ? 177 : 179) || cur.age == 100;
    else
      gone = cur.age >= EnemyLife();
    if (gone) {
      WhipList.erase(WhipList.begin() + i);
      --i;
      continue;
    }
    cur.age += 1;
  }
}

void WhipDraw(u32 side) {
  for (size_t i = 0; i < WhipList.size(); ++i) {
    const WhipRecord& w = WhipList[i];
    if ((u32)w.side != side) continue;
    bool player = PlayerKind(w.kind);
    if (!player && !EnemyKind(w.kind)) continue;
    Primitive3D* trail = gBatches[player ? kPlayerTrail : kEnemyTrail];
    Primitive3D* blade = gBatches[player ? kPlayerBlade : kEnemyBlade];
    u32 trailColour = player ? 0x4040FFC0u : 0x40FFFFFFu;
    // Joints 1 to 12 of 16 carry the trail. Ten stored points make nine bands, so k stops at 8, k
    // + 1 stays inside the array, and v reaches 230.4 of 256.
    for (i32 j = 1; j <= w.jointCount - 5; ++j) {
      for (i32 k = 0; k <= 8; ++k) {
        f32 v0 = (f32)k * 25.6f, v1 = (f32)(k + 1) * 25.6f;
        const Vector3& a = w.trails[j][k];
        const Vector3& b = w.trails[j + 1][k];
        const Vector3& c = w.trails[j + 1][k + 1];
        const Vector3& d = w.trails[j][k + 1];
        Prim3DVertex quad[4] = {Vertex(a.x, a.y, trailColour, 0.0f, v0), Vertex(b.x, b.y, trailColour, 256.0f, v0),
                                Vertex(c.x, c.y, trailColour, 256.0f, v1), Vertex(d.x, d.y, trailColour, 0.0f, v1)};
        DrawQuad(trail, w, quad);
      }
    }
    f32 halfWidth = w.bladeHalfWidth;
    f32 texelStep = 256.0f / (f32)w.jointCount;
    for (i32 j = 0; j <= w.jointCount - 2; ++j) {
      const WhipJoint& a = w.joints[j];
      const WhipJoint& b = w.joints[j + 1];
      // The offset is square to the joint's angle. Neighbouring quads compute the same edge at
      // their shared joint, so the blade bends without gaps.
      f32 ax = std::cos(a.angle + kPi / 2.0f) * halfWidth, ay = std::sin(a.angle + kPi / 2.0f) * halfWidth;
      f32 bx = std::cos(b.angle + kPi / 2.0f) * halfWidth, by = std::sin(b.angle + kPi / 2.0f) * halfWidth;
      f32 v0 = texelStep * (f32)j, v1 = texelStep * (f32)(j + 1);
      Prim3DVertex quad[4] = {Vertex(a.pos.x - ax, a.pos.y - ay, 0xFFFFFFFFu, 0.0f, v0),
                              Vertex(a.pos.x + ax, a.pos.y + ay, 0xFFFFFFFFu, 256.0f, v0),
                              Vertex(b.pos.x + bx, b.pos.y + by, 0xFFFFFFFFu, 256.0f, v1),
                              Vertex(b.pos.x - bx, b.pos.y - by, 0xFFFFFFFFu, 0.0f, v1)};
      DrawQuad(blade, w, quad);
    }
  }
}
