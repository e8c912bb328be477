// Pictures on fixed curves: grow, shrink, fade, drift, follow, vanish.
#include <cmath>

#include "engine/random.h"
#include "game/effect/effect_update.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"

namespace {

// Tested with <= because the float steps may jump past zero without landing on it.
bool FadedOut(const EffectRecord& e) { return e.alpha <= 0.0f; }
bool ShrunkOut(const EffectRecord& e) { return e.scale <= 0.0f; }

// position := the source enemy's while it is found; else the last position seen stays.
void FollowEnemy(EffectRecord& e) {
  const i32 k = EnemyFindById(e.sourceId);
  if (k < 0) return;
  e.pos.x = EnemyTable[k].position[0];
  e.pos.y = EnemyTable[k].position[1];
  e.pos.z = EnemyTable[k].position[2];
}

void CapAlpha(EffectRecord& e) {
  if (e.alpha > 1.0f) e.alpha = 1.0f;
}

// Sword slash arcs and the sparkle crosses: fade, grow, flicker among four pictures.
bool Flickering(EffectRecord& e, i32 base, f32 fade, f32 grow) {
  e.alpha -= fade;
  e.scale += grow;
  // The type itself is rewritten on each update, so all the types that can come out must lead back
  // to the same case, or the effect would change behaviour halfway.
  e.type = EffectFlicker(base, 400);
  return FadedOut(e);
}

}  // namespace

// Moves one record on by one update and returns false when its type has no curve here. No case
// creates an effect, so the reference can be held throughout; a case that did would need to copy
// the record first, because creators may move the list.
bool EffectFadeRule(i32 index, bool* erase) {
  EffectRecord& e = EffectList[index];
  const i32 age = e.age;
  // Kept apart from e.type, which the flickering cases overwrite.
  const i32 t = e.type;
  bool& out = *erase;
  switch (t) {
    case 10: case 11: case 12: case 13:
      // From alpha 1 this lasts about 40 updates, in which the scale gains about 3.2.
      e.alpha -= 0.025f;
      e.scale += 0.08f;
      e.type = EffectFlicker(10, 400);
      out = FadedOut(e);
      return true;
    case 15:
      e.scale += 0.05f;
      e.alpha -= 0.05f;
      out = FadedOut(e);
      return true;
    case 20: case 21:
      e.scale += 0.03f;
      e.alpha -= t == 20 ? 0.03f : 0.02f;
      EffectTravel(e, e.spin, e.rate / 20.0f);
      out = FadedOut(e);
      return true;
    case 30: case 31: case 32: case 33: case 34: case 35: case 3990:
      e.scale += 0.05f;
      // Ends on size and not on alpha: from scale 0 that takes about 20 updates.
      out = e.scale >= 1.0f;
      return true;
    case 40: case 45: case 46: case 47: case 49: case 5940: case 7800:
      // Growth is steady for ten ages, then slows by 5 percent per update while the fade quickens.
      // From alpha 1 the first part takes 0.2 and the rest about 32 more updates.
      if (age < 10) {
        e.scale += e.rate;
        e.alpha -= 0.02f;
      } else {
        e.rate *= 0.95f;
        e.scale += e.rate;
        e.alpha -= 0.025f;
      }
      out = FadedOut(e);
      return true;
    case 50:
      e.scale += 0.01f;
      e.alpha -= 0.02f;
      // The age ends it before the fade does: from alpha 1 it is cut off at about 0.36.
      out = age >= 32;
      return true;
    case 60: case 61: case 62: case 65: case 66: case 67:
      e.scale -= 0.025f;
      e.alpha -= 0.025f;
      out = ShrunkOut(e);
      return true;
    case 80: case 81: case 82: case 83: case 200: case 201: case 202: case 203: case 204:
    case 210: case 211: case 212: case 213: case 214: case 215:
      e.scale += 0.1f;
      e.alpha -= 0.1f;
      EffectTravel(e, e.angle, t >= 210 ? 30.0f : 10.0f);
      out = FadedOut(e);
      return true;
    case 5920:
      // The rate drives growth and fade together, so it sets the lifetime: from alpha 1 a rate of
      // 1 takes about ten updates and 2 about five. It must be positive for the record to end.
      e.scale += e.rate * 0.1f;
      e.alpha -= e.rate * 0.1f;
      out = FadedOut(e);
      return true;
    case 400: case 410: case 411:
      e.scale += 0.025f;
      e.alpha -= 0.05f;
      EffectTravel(e, e.angle, 2.0f);
      out = FadedOut(e);
      return true;
    case 510: case 511: case 512: case 520: case 521: case 522: case 7400: case 7401:
      e.alpha -= 0.1f;
      out = FadedOut(e);
      return true;
    case 602: case 631:
      e.alpha -= 0.1f;
      e.scale += 0.075f;
      out = FadedOut(e);
      return true;
    case 620: case 621: case 640: case 641: case 651:
      e.scale += e.rate;
      // The steps form a shrinking series, so the total growth stays below five times the starting
      // rate.
      e.rate *= 0.8f;
      e.alpha -= 0.05f;
      out = FadedOut(e);
      return true;
    case 630:
      e.alpha -= 0.1f;
      e.scale *= 0.975f;
      out = FadedOut(e);
      return true;
    case 660: case 661: case 1900:
      out = age >= 2;
      return true;
    case 670: case 671: {
      e.alpha -= 0.1f;
      e.scale += 0.2f;
      // The picture turns with the player's aim for the first two ages, then keeps its last
      // direction. If the player is not found the spin stays as it was.
      if (age < 2) {
        const i32 p = PlayerFindById(static_cast<u32>(e.sourceId));
        if (p >= 0) e.spin = PlayerList[p].aimAngle;
      }
      out = FadedOut(e);
      return true;
    }
    case 680:
      e.alpha -= 0.075f;
      e.scale += 0.2f;
      out = FadedOut(e);
      return true;
    case 710:
      e.scale *= 0.9f;
      // Multiplying by 0.9 only nears zero, so the age has to end this one.
      out = age > 50;
      return true;
    case 900:
      e.scale -= 0.01f;
      e.alpha += 0.01f;
      // The alpha rises here as the picture shrinks, so the end has to be judged by the scale.
      out = ShrunkOut(e);
      return true;
    case 901:
      e.scale += 0.015f;
      e.alpha -= 0.025f;
      out = FadedOut(e);
      return true;
    case 902: case 903:
      e.scale += e.rate / 500.0f;
      e.alpha -= t == 902 ? 0.025f : 0.0125f;
      EffectTravel(e, e.angle, e.rate);
      out = FadedOut(e);
      return true;
    case 910: case 911:
      e.alpha += e.rate;
      // A fade-in: the record is removed once it is fully opaque.
      out = e.alpha >= 1.0f;
      return true;
    case 920: case 921: case 925:
      e.alpha -= e.rate;
      out = FadedOut(e);
      return true;
    case 930:
      if (e.scale > 1.0f) e.scale -= 0.05f;
      // The alpha is set afresh from the age, so the fade factor on the next line does not build
      // up between updates. At age 85 the sine is 1, giving 0.65, and the factor is 0.75, so the
      // alpha is about 0.49.
      e.alpha = 0.5f + 0.15f * std::sin(kTwoPi * static_cast<f32>(age % 20) / 20.0f);
      if (age > 80) e.alpha *= static_cast<f32>(100 - age) / 20.0f;
      out = age >= 100;
      return true;
    case 941:
      if (e.scale > 1.0f) e.scale -= 0.1f;
      e.alpha = 0.5f + 0.15f * std::sin(kTwoPi * static_cast<f32>(age % 10) / 10.0f);
      if (age > 30) {
        e.alpha *= static_cast<f32>(40 - age) / 10.0f;
      } else if (age % 10 == 0) {
        SoundEffectPlayTimed(54, 5);
      }
      out = age >= 40;
      return true;
    case 1001:
      // The rate is a sideways speed in this case, not a growth step.
      e.pos.x += e.rate;
      if (age >= 5) e.scale -= 0.01f;
      e.alpha -= 0.03f;
      out = FadedOut(e);
      return true;
    case 1920:
      e.alpha -= 0.05f;
      out = age >= 20;
      return true;
    case 3600: case 8009:
      e.alpha -= t == 3600 ? 0.1f : 0.025f;
      e.scale += 0.075f;
      out = FadedOut(e);
      return true;
    case 3901: case 3930:
      e.alpha -= 0.025f;
      out = FadedOut(e);
      return true;
    case 3910: case 3911:
      e.scale += 0.1f;
      e.alpha -= 0.1f;
      out = FadedOut(e);
      return true;
    case 3920:
      e.scale += 0.05f;
      e.alpha -= 0.05f;
      out = FadedOut(e);
      return true;
    case 3950:
      e.alpha -= 0.05f;
      e.scale += 0.125f;
      out = FadedOut(e);
      return true;
    case 5000:
      e.alpha -= 0.1f;
      FollowEnemy(e);
      out = FadedOut(e);
      return true;
    case 5500:
      e.alpha -= 0.025f;
      out = FadedOut(e);
      return true;
    case 5510:
      e.alpha -= 0.05f;
      // The size is tied to the alpha, so the picture reaches full size just as it disappears.
      e.scale = 1.0f - e.alpha;
      FollowEnemy(e);
      out = FadedOut(e);
      return true;
    case 5910:
      if (age < 10) {
        e.alpha += 0.1f;
        e.scale -= 0.05f;
      } else {
        e.alpha -= 0.1f;
        // The flag is written in the second phase only, because the alpha may still be at or below
        // zero while the picture fades in.
        out = FadedOut(e);
      }
      return true;
    case 6300: case 8010:
      e.alpha -= 0.05f;
      out = FadedOut(e);
      return true;
    case 6890:
      e.scale += 0.2f;
      e.alpha -= 0.05f;
      out = FadedOut(e);
      return true;
    case 6960: case 6961:
      e.scale += e.rate;
      e.rate *= 0.95f;
      // The alpha holds for the first ages, so the quick early growth is seen at full strength.
      if (age > 10) e.alpha -= 0.025f;
      out = FadedOut(e);
      return true;
    case 7220:
      e.scale += 0.1f;
      e.alpha -= 0.05f;
      out = FadedOut(e);
      return true;
    case 7900:
      FollowEnemy(e);
      e.scale += e.rate;
      // The growth dies away: its total stays below ten times the starting rate, so the shield
      // swells fast and then holds its size until the age ends it.
      e.rate *= 0.9f;
      e.alpha += 0.1f;
      CapAlpha(e);
      out = age > 300;
      return true;
    case 7910:
      if (age <= 200) {
        e.scale += e.rate;
        e.rate *= 0.9f;
        e.alpha += 0.1f;
        CapAlpha(e);
      } else {
        e.scale *= 0.9f;
        e.alpha -= 0.1f;
        // The fade is over long before age 400, so the floor stops the alpha from running far
        // below zero while the record lives on.
        if (e.alpha < 0.0f) e.alpha = 0.0f;
      }
      out = age > 400;
      return true;
    case 7950:
      FollowEnemy(e);
      e.scale += e.rate;
      // Here the rate gains 5 percent per update, so the growth speeds up until the age ends it.
      e.rate *= 1.05f;
      e.alpha += 0.05f;
      CapAlpha(e);
      out = age > 250;
      return true;
    case 8101: case 8501: case 8521:
      e.alpha -= 0.0125f;
      e.scale += 0.075f;
      out = FadedOut(e);
      return true;
    case 8502:
      e.alpha -= 0.02f;
      e.scale += 0.075f;
      out = FadedOut(e);
      return true;
    case 8510: case 8511: case 8512: case 8513:
      e.alpha -= 0.05f;
      out = FadedOut(e);
      return true;
    case 8600:
      // The scale shrinks from the first update while the alpha waits, so the streak is seen
      // stretching before it fades. From alpha 1 it is gone at about age 35.
      if (age > 15) e.alpha -= 0.05f;
      e.scale *= 0.85f;
      out = FadedOut(e);
      return true;
    case 8610:
      e.alpha -= 0.05f;
      e.scale += 0.075f;
      out = FadedOut(e);
      return true;
    case 8910: case 8911: case 8912: case 8913:
      out = Flickering(e, 8910, 0.025f, 0.25f);
      return true;
    case 8920: case 8921: case 8922: case 8923:
      out = Flickering(e, 8920, 0.025f, 0.08f);
      return true;
    case 9911:
      // Blinks every four ages, then fades over the last ten. At age 25 the blink gives 0.5 and
      // the fade factor 0.5, so the alpha is 0.25.
      e.alpha = (age / 4) % 2 == 0 ? 0.5f : 1.0f;
      if (age > 20) e.alpha *= static_cast<f32>(30 - age) / 10.0f;
      out = age >= 30;
      return true;
    default:
      break;
  }
  // The banded impact rings.
  if ((t >= 100 && t <= 106) || (t >= 110 && t <= 116) || (t >= 120 && t <= 126) || (t >= 130 && t <= 136) ||
      (t >= 140 && t <= 146)) {
    // The rate speeds up growth and fade alike, so it changes the duration but hardly the final
    // size: from alpha 1 the scale gains about 2.7 at a rate of 1 or 2.
    e.scale += e.rate * 0.2f;
    e.alpha -= e.rate * 0.075f;
    out = FadedOut(e);
    return true;
  }
  if ((t >= 150 && t <= 155) || (t >= 160 && t <= 165)) {
    e.scale += 0.1f;
    e.alpha -= 0.04f;
    // From alpha 1 the fade would take 25 updates, so the age limit removes the ring when it is
    // almost invisible.
    out = age >= 24;
    return true;
  }
  return false;
}
