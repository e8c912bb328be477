/*
 * Keeps two marker lists in gPlayState, one for enemies the players target and one for locks on
 * the player. An acquire call adds a target record and puts its serial in the player's
 * lockedTargets; the serial stays valid when erasing other records moves the table. Removing a
 * serial from that list is what ends a target, since TargetUpdate then fades the record and erases
 * it. A lock marker has no such list and ends with the state of its player and enemy. Both kinds
 * share the same animation steps and drawing.
 */
#include "game/shell/target.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "engine/texture.h"
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/play_hud.h"
#include "game/shell/sound_effect.h"

namespace {

struct Candidate {
  i32 uniqueId;
  f32 distance;
};

// Acquire and TargetRefresh share this test, so the margin that admits an enemy is also the one
// that keeps it.
bool InViewWithMargin(const EnemyRecord& e) {
  f32 p[2] = {e.position[0], e.position[1]};
  return GameInView(p, 50.0f);
}

// Nearest first. Small lists keep equal distances in table order, as the insertion sort does.
void SortCandidates(std::vector<Candidate>& c) {
  // The strict comparison below never moves an entry past an equal one. std::sort promises no
  // order for equal distances, so above 32 entries ties may come out differently.
  if (c.size() <= 32) {
    for (size_t i = 1; i < c.size(); ++i) {
      Candidate v = c[i];
      size_t j = i;
      while (j > 0 && c[j - 1].distance > v.distance) {
        c[j] = c[j - 1];
        --j;
      }
      c[j] = v;
    }
  } else {
    std::sort(c.begin(), c.end(), [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
  }
}

// Players hold serials, not enemy ids, so each one is looked up first; a serial whose record is
// gone yields -1.
bool PlayerTargets(const PlayerRecord& p, i32 uniqueId) {
  for (u32 serial : p.lockedTargets)
    if (TargetGetEnemyId((i32)serial) == uniqueId) return true;
  return false;
}

// Collects the qualifying enemies (optionally only those within the cone) and takes the nearest
// one the player does not target yet.
bool Acquire(i32 playerIndex, bool cone, f32 facing) {
  if (playerIndex < 0 || playerIndex >= (i32)PlayerList.size()) return false;
  std::vector<Candidate> candidates;
  for (const EnemyRecord& e : EnemyTable) {
    if (!e.hittable || !e.visible || !InViewWithMargin(e)) continue;
    const PlayerRecord& p = PlayerList[playerIndex];
    if (cone) {
      f32 toEnemy = PlayerAngleToEnemy(playerIndex, (u32)e.uniqueId);
      // The limit is a third of pi, so the cone reaches 60 degrees to either side of facing.
      if (std::fabs(AngleDiff(facing, toEnemy)) > 1.0471976f) continue;
    }
    f32 a[2] = {p.position.x, p.position.y}, b[2] = {e.position[0], e.position[1]};
    candidates.push_back({e.uniqueId, PointDistance(a, b)});
  }
  SortCandidates(candidates);
  for (const Candidate& c : candidates) {
    // Skipping enemies already targeted makes repeated calls work outward from the nearest to the
    // next.
    if (PlayerTargets(PlayerList[playerIndex], c.uniqueId)) continue;
    TargetRecord r = {(i32)gPlayState.targetSerial, c.uniqueId, 0, 0.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f};
    gPlayState.targetSerial++;
    gPlayState.TargetTable.push_back(r);
    // Both pushes are needed: a record that no player lists would be marked dying by the next
    // TargetUpdate.
    PlayerList[playerIndex].lockedTargets.push_back((u32)r.serial);
    SoundEffectPlay(9);
    return true;
  }
  return false;
}

template <typename Rec>
void LiveStep(Rec& r) {
  // Alpha rises from 0 to full in about ten steps while the scale shrinks by 0.4 a step. The scale
  // may pass below 1, as from 1.2 to 0.8, and is set to 1 on the next step.
  if (r.alpha < 1.0f)
    r.alpha += 0.1f;
  else
    r.alpha = 1.0f;
  if (r.scale > 1.0f) {
    r.scale -= 0.4f;
    r.spin += 0.15f;
  } else {
    r.scale = 1.0f;
    r.spin += 0.05f;
  }
  // One subtraction is enough, because a step adds at most 0.15.
  if (r.spin > kPi) r.spin -= kTwoPi;
}

// One fade step; true when the record is to be removed.
template <typename Rec>
bool FadeStep(Rec& r) {
  // From full alpha the fade takes about twenty steps, in which the scale grows by about 2.
  r.alpha -= 0.05f;
  r.scale += 0.1f;
  r.spin += 0.15f;
  if (r.spin > kPi) r.spin -= kTwoPi;
  return r.alpha <= 0.0f;
}

template <typename Rec>
void DrawMarkers(const std::vector<Rec>& list, Texture* glow, Texture* mark) {
  // One pulse lasts 40 frames and swings the glow between 0.1 and 0.9 of the marker's alpha.
  f32 p = std::sin(kTwoPi * (f32)(gPlayState.frameIndex % 40) / 40.0f);
  for (const Rec& r : list) {
    // Screen positions run against the world axes: at zoom 2, a marker 40 units beyond the centre
    // in x lands at 320 - 20 = 300.
    f32 sx = 320.0f - (r.x - gScreenView.centreX) / gScreenView.zoom;
    f32 sy = 240.0f - (r.y - gScreenView.centreY) / gScreenView.zoom;
    f32 h = r.scale * 80.0f / gScreenView.zoom;
    RECT dst = {(i32)(sx - h), (i32)(sy - h), (i32)(sx + h), (i32)(sy + h)};
    RECT src = {0, 0, 255, 255};
    i32 angle = (i32)RadianToAngle(r.spin);
    u32 a1 = (u32)(i32)((0.4f * p + 0.5f) * r.alpha * 255.0f) & 0xFF;
    u32 a2 = (u32)(i32)(r.alpha * 255.0f) & 0xFF;
    if (glow) glow->DrawRotate(&dst, 1.0f, &src, angle, a1 << 24 | 0xFFFFFF, 1);
    if (mark) mark->DrawRotate(&dst, 1.0f, &src, angle, a2 << 24 | 0xFFFFFF, 2);
  }
}

}  // namespace

bool TargetAcquireNearest(i32 playerIndex) { return Acquire(playerIndex, false, 0.0f); }

// Falls back to every direction, so false means that no qualifying enemy was left to target at
// all.
bool TargetAcquireInFront(i32 playerIndex, f32 facing) {
  if (Acquire(playerIndex, true, facing)) return true;
  return TargetAcquireNearest(playerIndex);
}

// Returns a unique id, not a table index, or -1 when nothing qualifies. View and existing locks
// are not considered.
i32 TargetAcquireRandom() {
  std::vector<i32> c;
  for (const EnemyRecord& e : EnemyTable)
    if (e.hittable && e.visible) c.push_back(e.uniqueId);
  if (c.empty()) return -1;
  // Shuffles the whole list and takes its head. Three candidates use two random numbers and a
  // single one uses none, so changing this loop shifts the random sequence.
  for (size_t i = 2; i <= c.size(); ++i) {
    i32 r = CrtRand();
    std::swap(c[i - 1], c[(size_t)r % i]);
  }
  return c[0];
}

void TargetRefresh(i32 playerIndex) {
  if (playerIndex < 0 || playerIndex >= (i32)PlayerList.size()) return;
  std::vector<u32>& list = PlayerList[playerIndex].lockedTargets;
  for (size_t i = 0; i < list.size();) {
    i32 id = TargetGetEnemyId((i32)list[i]);
    i32 e = id == -1 ? -1 : EnemyFindById(id);
    // The index test comes first, so the table is not read with -1.
    bool keep = e >= 0 && EnemyTable[e].hittable == 1 && EnemyTable[e].visible == 1 && InViewWithMargin(EnemyTable[e]);
    if (keep)
      ++i;
    else
      list.erase(list.begin() + (long)i);
  }
  // Only an emptied list is refilled, and only while the player has lock-on set.
  if (list.empty() && PlayerList[playerIndex].lockOn) TargetAcquireNearest(playerIndex);
}

// Records that are fading out are still found here.
i32 TargetGetEnemyId(i32 serial) {
  for (const TargetRecord& r : gPlayState.TargetTable)
    if (r.serial == serial) return r.enemy;
  return -1;
}

i32 TargetGetEnemyIndex(i32 serial) {
  i32 id = TargetGetEnemyId(serial);
  return id == -1 ? -1 : EnemyFindById(id);
}

// Returns pi when the serial has no record.
f32 TargetAngleFromPlayer(i32 serial, i32 playerIndex) {
  i32 id = TargetGetEnemyId(serial);
  if (id == -1) return kPi;
  return PlayerAngleToEnemy(playerIndex, id);
}

// False also covers a missing target or player.
bool TargetIsBeyondPlayerX(i32 serial, i32 playerIndex) {
  i32 e = TargetGetEnemyIndex(serial);
  if (e < 0 || playerIndex < 0 || playerIndex >= (i32)PlayerList.size()) return false;
  return EnemyTable[e].position[0] > PlayerList[playerIndex].position.x;
}

// New serials are added at the back, so the lock that stays is the oldest; the records of the
// others fade out in TargetUpdate.
void TargetKeepFirst(i32 playerIndex) {
  if (playerIndex < 0 || playerIndex >= (i32)PlayerList.size()) return;
  std::vector<u32>& list = PlayerList[playerIndex].lockedTargets;
  if (list.size() > 1) list.resize(1);
}

void TargetUpdate() {
  std::vector<TargetRecord>& table = gPlayState.TargetTable;
  for (size_t i = 0; i < table.size();) {
    TargetRecord& r = table[i];
    if (!r.dying) {
      bool listed = false;
      for (const PlayerRecord& p : PlayerList)
        if (std::find(p.lockedTargets.begin(), p.lockedTargets.end(), (u32)r.serial) != p.lockedTargets.end()) listed = true;
      if (listed) {
        i32 e = EnemyFindById(r.enemy);
        // When the enemy is gone but still listed, the marker stays at its last position.
        if (e >= 0) {
          r.x = EnemyTable[e].position[0];
          r.y = EnemyTable[e].position[1];
          r.z = EnemyTable[e].position[2];
        }
        LiveStep(r);
        ++i;
        continue;
      }
      // Dying is never undone, and the first fade step runs in this same update.
      r.dying = 1;
    }
    if (FadeStep(r))
      table.erase(table.begin() + (long)i);
    else
      ++i;
  }
}

i32 LockCreate(i32 enemyId) {
  LockMarker m = {enemyId, (i32)gPlayState.lockSerial, (i32)ManualPlayerId, 0, 0.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f};
  gPlayState.lockSerial++;
  gPlayState.LockMarkerList.push_back(m);
  WriteLog("ロックを作成しました\n");
  return m.serial;
}

void LockUpdate() {
  std::vector<LockMarker>& list = gPlayState.LockMarkerList;
  for (size_t i = 0; i < list.size();) {
    LockMarker& m = list[i];
    bool fadeNow = false;
    if (!m.dying) {
      i32 p = PlayerFindById((u32)m.owner);
      i32 e = EnemyFindById(m.enemy);
      // The marker follows the locked-on player, not the enemy, and lives only while both exist
      // and the player is up.
      if (p >= 0 && e >= 0 && PlayerList[p].hp > 0 && PlayerList[p].action != 12) {
        m.x = PlayerList[p].position.x;
        m.y = PlayerList[p].position.y;
        m.z = PlayerList[p].position.z;
        LiveStep(m);
        ++i;
        continue;
      }
      m.dying = 1;
      // A missing player or enemy fades at once; a player down or in action 12 from next frame.
      fadeNow = p < 0 || e < 0;
      if (!fadeNow) {
        ++i;
        continue;
      }
    }
    if (FadeStep(m)) {
      list.erase(list.begin() + (long)i);
      WriteLog("ロックの消滅\n");
    } else {
      ++i;
    }
  }
}

void TargetDraw() { DrawMarkers(gPlayState.TargetTable, gPlayState.hudLockB, gPlayState.hudLock); }
void LockDraw() { DrawMarkers(gPlayState.LockMarkerList, gPlayState.hudLockeB, gPlayState.hudLocke); }
