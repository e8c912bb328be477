/*
 * Runs a blade whose first action depends on how long the button is held: 180 winds up, then
 * slashes, or becomes the guard 183 if the button is still down at frame 14. A later press leads
 * from the slash or the dash 184 to the second swing 182. The guard adds a decoy to PlayerList,
 * which runs action 186 and retires itself when the guard ends. These updates move her with Coast,
 * then lower the speed and step actionFrame themselves. ZapperHeld and ZapperSlashDamage carry
 * state between frames and are single values, not one per player.
 */
#include "game/player/zapper.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/spark.h"
#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/player/sword.h"
#include "game/player/sword_l.h"
#include "game/shell/geometry.h"
#include "game/shell/input.h"
#include "game/shell/game_scene.h"
#include "game/shell/sound_effect.h"
#include "game/shot/flash.h"

// Set to 1 on frame 0 of the wind-up and cleared once the button is seen up. Nothing sets it again
// during that swing, so pressing anew does not bring up the guard.
u8 ZapperHeld = 0;
// Damage for the next strike of the current swing. Both swings reset it before their first strike
// and lower it as strikes connect.
i32 ZapperSlashDamage = 0;

namespace {

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

i32 Strike(i32 i, i32 type, f32 distance, f32 angle) {
  const Vector3 at = GunMuzzlePoint(i, distance, angle);
  return FlashCreate(type, &at, angle, P(i).id, -1, 1);
}

void SetDamage(i32 flash, i32 damage) {
  // A negative index means there is no flash to change.
  if (flash >= 0) FlashList[(size_t)flash].damage = damage;
}

void Glow(i32 i) {
  SoundEffectPlay(39);
  const Vector3 at = P(i).position;
  const i32 id = (i32)P(i).id;
  EffectCreate(135, &at, P(i).aimAngle, id, 0);
  for (i32 k = 0; k < 6; ++k) {
    // Sparks start a sixth of a turn apart, about 1.05; a shift of at most 0.2 keeps them in order
    // around the circle.
    const f32 r = GetRandomFloat(-0.2f, 0.2f);
    SparkCreate(&at, 201, 128, 255, 225, 5, 1, (f32)k / 6.0f * kTwoPi + r, id);
  }
}

void Coast(i32 i) {
  PlayerRecord& p = P(i);
  p.position.x += std::cos(p.moveAngle) * p.speed;
  p.position.y += std::sin(p.moveAngle) * p.speed;
}

void SecondSwingOnPress(i32 i) {
  if (GunButton(i, 180) != 3) return;
  PlayerRecord& p = P(i);
  p.action = 182;
  // Makes the lunge of ZapperSecondUpdate's frame 0 run on the next update.
  p.actionFrame = 0;
  p.cancelAllowed = 0;
  p.heat += 0.3f;
}

void Blade(i32 i, i32 cell) {
  // The draws call Blade before Body, so the glow is laid down first and Body puts the blend mode
  // back to normal.
  SetBlendMode(BLEND_ADD);
  MeleeFrameDraw(i, ActionModel(185, cell), 0.0f);
}

void Body(i32 i, i32 set, i32 cell) {
  SetBlendMode(BLEND_NORMAL);
  ActionFrameDraw(i, ActionModel(set, cell));
}

}  // namespace

void ZapperModelSet(i32 variant) {
  const char letter = variant == 2 ? 'S' : 'G';
  const char* pack = "mdl\\addMdl3.dat";
  char name[32];
  // Two rounds of formatting: this one fills in the letter and turns %%d into %d, which the loader
  // fills with the cell number. Variant 2 gives tesk_zappS0%d.
  snprintf(name, sizeof name, "tesk_zapp%c0%%d", letter);
  ActionModelSetLoad(180, pack, name, 0, 4, 384.0f);
  snprintf(name, sizeof name, "tesk_zapp%c20%%d", letter);
  ActionModelSetLoad(182, pack, name, 0, 4, 384.0f);
  snprintf(name, sizeof name, "tesk_zapp%cD0%%d", letter);
  ActionModelSetLoad(184, pack, name, 0, 5, 384.0f);
  snprintf(name, sizeof name, "tesk_zapp%cG0%%d", letter);
  ActionModelSetLoad(183, pack, name, 0, 3, 192.0f);
  ActionModelSetLoad(185, pack, "tesk_zappSl0%d", 0, 10, 384.0f);
  ActionModelSetLoad(185, pack, "tesk_zappSl%d", 10, 8, 384.0f);
  // Cell 18 is the guard's blade, loaded at 192 like the guard's body set; the swing cells before
  // it use 384.
  ActionModelSetLoad(185, pack, "tesk_zappSl%d", 18, 1, 192.0f);
}

void ZapperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  const u32 button = GunButton(i, 180);
  if (f == 0) {
    if (GunDashWord() != 0) {
      P(i).action = 184;
      P(i).speed = 14.0f;
      P(i).heat += 0.5f;
      ZapperDashUpdate(i);
      return;
    }
    P(i).aimAngle = MeleeLocked(i) ? MeleeLockAngle(i) : MeleeStickOrFacing(i);
    ZapperHeld = 1;
  }
  // A button released this very frame still counts as held.
  if (f >= 0 && f <= 14 && button == 0) ZapperHeld = 0;
  if (f == 14 && ZapperHeld == 1) {
    // Zeroed before the call so that the guard's frame 0, which creates the decoy, runs at once.
    P(i).actionFrame = 0;
    P(i).action = 183;
    ZapperGuardUpdate(i);
    return;
  }
  if (f == 15) {
    P(i).speed = 5.0f;
    // She slides backward, away from the aim, while the strikes go out ahead.
    P(i).moveAngle = P(i).aimAngle + kPi;
    SoundEffectPlay(22);
    P(i).flashHit = 0;
    ZapperSlashDamage = 80;
  }
  if (f == 17 || f == 20 || f == 23) {
    const f32 side = MeleeSide(i);
    // Swings across the aim: for an aim of 0 the strikes go to -pi/4, 0 and pi/4, for an aim of pi
    // to 5pi/4, pi and 3pi/4.
    const f32 a = f == 17 ? P(i).aimAngle - side * kPi / 4.0f : f == 20 ? P(i).aimAngle : P(i).aimAngle + side * kPi / 4.0f;
    const i32 k = Strike(i, 170, 80.0f, a);
    // flashHit is cleared after each strike, so here it tells of the strike three frames before.
    // If the first two connect the damages are 80, 50 and 30; if the second alone does, 80, 80 and
    // 60.
    if (f != 17 && P(i).flashHit == 1) ZapperSlashDamage -= f == 20 ? 30 : 20;
    SetDamage(k, ZapperSlashDamage);
    P(i).flashHit = 0;
  }
  Coast(i);
  PlayerRecord& p = P(i);
  if (p.speed <= 0.0f) {
    p.speed = p.speed * 0.85f;
  } else {
    // The slide set at frame 15 loses 0.2 a frame, so a speed of 5 lasts about 25 frames.
    p.speed -= f < 15 ? 0.8f : 0.2f;
    if (p.speed <= 0.0f) p.speed = 0.0f;
  }
  p.heat -= 0.01f;
  p.actionFrame += 1;
  if (p.actionFrame > 55) p.action = 0;
  if (p.actionFrame > 24) SecondSwingOnPress(i);
  // Read through actionFrame again: a second swing started on the line above has zeroed it, so the
  // dash is not taken as well.
  if (P(i).actionFrame > 25 && GunDashWord() == 3) PlayerDashStart(i, 1);
}

void ZapperSecondUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    MeleeLunge(i, 10.0f, 12.0f, 10.0f);
    P(i).flashHit = 0;
  }
  if (f == 10) {
    SoundEffectPlay(22);
    P(i).flashHit = 0;
    ZapperSlashDamage = 220;
  }
  if (f == 13 || f == 16 || f == 19) {
    const f32 side = MeleeSide(i);
    // The reverse order of the first swing, from the other side of the aim.
    const f32 a = f == 13 ? P(i).aimAngle + side * kPi / 4.0f : f == 16 ? P(i).aimAngle : P(i).aimAngle - side * kPi / 4.0f;
    const i32 type = P(i).hyperTimer != 0 ? 171 : 172;
    const i32 k = Strike(i, type, 100.0f, a);
    // As in ZapperUpdate, with larger steps: 220, 120 and 70 when the first two strikes connect.
    if (f != 13 && P(i).flashHit == 1) ZapperSlashDamage -= f == 16 ? 100 : 50;
    SetDamage(k, ZapperSlashDamage);
    P(i).flashHit = 0;
  }
  Coast(i);
  PlayerRecord& p = P(i);
  p.speed = p.speed <= 0.0f ? 0.0f : p.speed - gPlayState.friction / 2.0f;
  p.heat -= gPlayState.heatCooling;
  p.actionFrame += 1;
  if (p.actionFrame > 40) p.action = 0;
  if (p.actionFrame > 24 && GunDashWord() == 3) PlayerDashStart(i, 1);
}

void ZapperDashUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    const f32 stick = InputDirectionAngle(&gPlayState.input);
    if (stick <= kTwoPi) {
      P(i).aimAngle = stick;
      P(i).speed = 0.0f;
    } else {
      // With neither stick nor lock the speed is left alone, so the 14 set by ZapperUpdate carries
      // her through the glow; the other two cases hold her still.
      P(i).aimAngle = P(i).facingLeft == 1 ? 0.0f : kPi;
      if (MeleeLocked(i)) {
        P(i).aimAngle = MeleeLockAngle(i);
        P(i).speed = 0.0f;
      }
    }
    P(i).moveAngle = P(i).aimAngle;
    P(i).inputAngle = P(i).aimAngle;
    Glow(i);
  }
  if (f == 10) {
    // Aims a second time, so the stick or the lock at frame 10 decides the real direction of the
    // dash.
    MeleeDashStart(i, 10.0f, 12.0f);
    SoundEffectPlay(22);
  }
  if (f == 13) Strike(i, 173, 100.0f, P(i).aimAngle);
  // The second strike goes out behind her with a damage of 120; the first keeps the value it was
  // created with.
  if (f == 17) SetDamage(Strike(i, 173, 100.0f, P(i).aimAngle + kPi), 120);
  Coast(i);
  PlayerRecord& p = P(i);
  p.speed = p.speed > 0.0f ? p.speed - 0.2f : 0.0f;
  p.heat -= 0.01f;
  p.actionFrame += 1;
  if (p.actionFrame > 60) p.action = 0;
  if (p.actionFrame > 24) SecondSwingOnPress(i);
  if (P(i).actionFrame > 24 && GunDashWord() == 3) PlayerDashStart(i, 1);
}

void ZapperGuardUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    WeaponAimResolve(i);
    Glow(i);
    // Appending the decoy may move PlayerList: read her first, address her by index after.
    const Vector3 at = P(i).position;
    const f32 aim = P(i).aimAngle;
    const i32 d = PlayerAddDecoy();
    PlayerRecord& decoy = PlayerList[(size_t)d];
    // Hands the new record to ZapperDecoyUpdate through the action table.
    decoy.action = 186;
    decoy.invulnerable = 1;
    decoy.control = 0x7E;
    decoy.position.x = at.x + 50.0f * std::cos(aim);
    decoy.position.y = at.y + 50.0f * std::sin(aim);
    decoy.position.z = at.z;
    decoy.aimAngle = aim;
    decoy.lockOn = 0;
  }
  // Held, the guard loops back to frame 13.
  if (P(i).actionFrame == 29 && GunButton(i, 180) != 0) P(i).actionFrame -= 16;
  Coast(i);
  PlayerRecord& p = P(i);
  p.speed = p.speed > 0.0f ? p.speed - 0.2f : 0.0f;
  // Guarding adds heat, where the swings and the dash lose it frame by frame.
  p.heat += 0.01f;
  p.actionFrame += 1;
  if (p.actionFrame > 40) p.action = 0;
  if (p.actionFrame > 30 && GunDashWord() == 3) PlayerDashStart(i, 1);
}

void ZapperDecoyUpdate(i32 i) {
  {
    PlayerRecord& d = P(i);
    d.hitArea.shape.halfWidth = 20.0f;
    d.hitArea.shape.halfLength = 40.0f;
    // Written again on each update, so damage to the decoy does not add up from frame to frame.
    d.hp = 9999;
    d.maxHp = 9999;
    d.hittable = 1;
  }
  // Looked up by id each time, as the decoy keeps no link to the player it stands before.
  const i32 o = PlayerFindById(ManualPlayerId);
  if (o == -1) {
    WriteLog("▲マニュアルプレイヤーをロストしました。\n");
    P(i).alive = 0;
    return;
  }
  // Leaving the guard for whatever reason, be it time, a dash or another action, retires the decoy
  // on its next update.
  if (P(o).action == 183) {
    const f32 x = P(o).position.x + 50.0f * std::cos(P(o).aimAngle);
    const f32 y = P(o).position.y + 50.0f * std::sin(P(o).aimAngle);
    P(i).position.x = x;
    P(i).position.y = y;
  } else {
    P(i).alive = 0;
  }
}

void ZapperHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  HyperOpening(i);
  if (f == 0) Glow(i);
  if (f == 40) {
    MeleeLunge(i, 10.0f, 16.0f, 10.0f);
    SoundEffectPlay(22);
    BlurSet(50, 164, 2, 0.0f);
    P(i).flashHit = 0;
  }
  // The cross at frame 50 also zeroes the speed, so the lunge from frame 40 lasts ten frames.
  MeleeStarBurst(i, 120.0f, 50);
  if (f == 54) {
    const Vector3 p = GunMuzzlePoint(i, 130.0f, P(i).aimAngle);
    FlashCreate(175, &p, P(i).aimAngle, P(i).id, -1, 1);
    FlashCreate(176, &p, P(i).aimAngle, P(i).id, -1, 1);
  }
  Coast(i);
  PlayerRecord& p = P(i);
  if (p.speed > 0.0f)
    p.speed -= f < 40 ? 0.8f : 0.2f;
  else
    p.speed = 0.0f;
  p.heat -= 0.01f;
  p.actionFrame += 1;
  if (p.actionFrame > 100) p.action = 0;
  if (p.actionFrame > 60 && GunDashWord() == 3) PlayerDashStart(i, 1);
}

void ZapperDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  // The wind-up holds step 0 to frame 14, then a step takes five frames. The body stops at cell 3
  // from frame 25, while the blade runs on to cell 5 at frame 35.
  const i32 s = f < 15 ? 0 : (f - 15) / 5 + 1;
  Blade(i, std::min(s, 5));
  Body(i, 180, std::min(s, 3));
}

void ZapperSecondDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  const i32 s = f < 10 ? 0 : (f - 10) / 5 + 1;
  Blade(i, 6 + std::min(s, 5));
  Body(i, 182, std::min(s, 3));
}

void ZapperDashDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  // Eight frames to a step here; the blade uses cells 12 to 17.
  const i32 s = f < 10 ? 0 : (f - 10) / 8 + 1;
  Blade(i, 12 + std::min(s, 5));
  Body(i, 184, std::min(s, 4));
}

void ZapperHyperDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  // Borrows the second swing's cells, but with no + 1, so step 0 lasts until frame 44.
  const i32 s = f < 40 ? 0 : (f - 40) / 5;
  Blade(i, 6 + std::min(s, 5));
  Body(i, 182, std::min(s, 3));
}

void ZapperGuardDraw(i32 i) {
  // Gives cells 0, 1, 2, 1 over 16 frames. The guard's jump back is also 16 frames, so frames 29
  // and 13 show the same cell and the loop has no visible step.
  const i32 k = (P(i).actionFrame / 4) % 4;
  Blade(i, 18);
  Body(i, 183, k == 3 ? 1 : k);
}

void ZapperActionRows() {
  GunRow(180, ZapperModelSet, ZapperUpdate, ZapperDraw);
  GunRow(181, nullptr, ZapperHyperUpdate, ZapperHyperDraw);
  GunRow(182, nullptr, ZapperSecondUpdate, ZapperSecondDraw);
  GunRow(183, nullptr, ZapperGuardUpdate, ZapperGuardDraw);
  GunRow(184, nullptr, ZapperDashUpdate, ZapperDashDraw);
  // Serves the decoy record that ZapperGuardUpdate adds.
  GunRow(186, nullptr, ZapperDecoyUpdate, ActionNothing);
}
