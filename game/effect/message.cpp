/*
 * Keeps a list of short-lived markers drawn over the scene: words that rise and then flatten, and
 * caution markers that follow an enemy. Callers append records through MessageAdd; MessageUpdate
 * moves, ages and removes them, and MessageDraw reads the same list without changing it. Positions
 * stay in world units and are turned into screen pixels at draw time from the current zoom and
 * view centre. MessageInit has to load the word pictures before any word can show, and MessageExit
 * releases them.
 */
#include "game/effect/message.h"

#include <cmath>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "engine/texture.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"

std::vector<MessageRecord> MessageList;
Texture* MessageTextures[6] = {};

namespace {

// The caution marker's sizes by kind (4 small, 5 large).
struct CautionRow {
  f32 steadyRadius;
  // Multiplied by the square of the frames left to the steady phase, or passed since it, so the
  // circle closes fast and settles gently.
  f32 growth;
  f32 ringHalf;
  f32 markHalf;
};
// steady radius, growth factor, ring half size, circling mark half size
const CautionRow kCautionRows[2] = {
    {30.0f, 0.5f, 48.0f, 24.0f},
    {60.0f, 0.75f, 96.0f, 48.0f},
};

// Both axes are mirrored: the view centre lands on (320, 240), and a larger world x or y moves
// left or up on screen. With zoom 2, a point 100 units beyond the centre in x gives sx = 320 - 50
// = 270.
void ScreenPoint(f32 x, f32 y, f32* sx, f32* sy) {
  const f32 k = gScreenView.zoom;
  *sx = 320.0f - (x - gScreenView.centreX) / k;
  *sy = 240.0f - (y - gScreenView.centreY) / k;
}

RECT CutRect(f32 left, f32 top, f32 right, f32 bottom) {
  return RECT{(i32)left, (i32)top, (i32)right, (i32)bottom};
}

// The alpha is cut to a whole number and moved to the top byte, so it must lie within 0 to 255.
// White(64) gives 0x40FFFFFF.
u32 White(f32 alpha) { return (u32)(i32)alpha << 24 | 0x00FFFFFFu; }

void MessageDrawWord(const MessageRecord& m) {
  Texture* texture = MessageTextures[m.kind];
  if (!texture) return;
  const f32 k = gScreenView.zoom;
  f32 sx, sy;
  ScreenPoint(m.position[0], m.position[1], &sx, &sy);
  f32 w = 50.0f / k;
  f32 h = 50.0f / k;
  // From age 20 the word widens while it flattens: at age 40 the half width is 80 and the half
  // height 0, both before the zoom.
  if (m.age > 20) {
    w = (50.0f + 1.5f * (f32)(m.age - 20)) / k;
    h = (50.0f - 2.5f * (f32)(m.age - 20)) / k;
  }
  // Even ages are drawn strongly and odd ages faintly, which makes the word flicker on every
  // update.
  u32 colour = (m.age % 2 == 0 ? 0xE1u : 0x60u) << 24 | 0x00FFFFFFu;
  RECT dest = CutRect(sx - w, sy - h, sx + w, sy + h);
  RECT src = {0, 0, 127, 127};
  texture->Draw(&dest, 0.0f, &src, colour, 1);
}

void MessageDrawCaution(const MessageRecord& m) {
  // Kinds 4 and 5 select rows 0 and 1; MessageDraw lets no other kind through to here.
  const CautionRow& c = kCautionRows[m.kind - 4];
  const f32 k = gScreenView.zoom;
  f32 r, a;
  // Closing in: a small marker starts at radius 30 + 0.5 * 20 * 20 = 230 with alpha 0, and reaches
  // 30 with full alpha at age 20.
  if (m.age < 20) {
    f32 d = (f32)(20 - m.age);
    r = c.steadyRadius + c.growth * d * d;
    a = (f32)m.age / 20.0f;
  } else if (m.age <= 130) {
    r = c.steadyRadius;
    a = 1.0f;
  } else {
    // The opening run backwards: alpha is 0 at age 150, the age at which MessageUpdate removes the
    // marker, so it does not vanish abruptly.
    f32 d = (f32)(m.age - 130);
    r = c.steadyRadius + c.growth * d * d;
    a = (f32)(150 - m.age) / 20.0f;
  }
  // Two ages dimmed, two at full strength: ages 0 and 1 are dimmed, 2 and 3 are not.
  if ((m.age / 2) % 2 == 0) a = 0.75f * a;
  f32 sx, sy;
  ScreenPoint(m.position[0], m.position[1], &sx, &sy);
  RECT src = {0, 0, 255, 255};
  if (Texture* ring = gEffectTextures.shotitC) {
    f32 R = c.ringHalf / k;
    RECT dest = CutRect(sx - R, sy - R, sx + R, sy + R);
    ring->Draw(&dest, 1.0f, &src, White(64.0f * a), 2);
  }
  // One full turn over ages 20 to 130. At 130 the value is 1, the same angle as 0, so falling back
  // to 0 afterwards causes no jump.
  f32 u = (m.age >= 20 && m.age <= 130) ? (f32)(m.age - 20) / 110.0f : 0.0f;
  // Three marks a third of a turn apart, each rotated to match its own angle on the circle.
  for (i32 i = -1; i <= 1; ++i) {
    f32 t = 2.0f * kPi * ((f32)i / 3.0f + u);
    f32 mx, my;
    ScreenPoint(m.position[0] + (r / k) * std::cos(t), m.position[1] + (r / k) * std::sin(t), &mx, &my);
    f32 half = c.markHalf / k;
    RECT dest = CutRect(mx - half, my - half, mx + half, my + half);
    i32 turn = (i32)RadianToAngle(t);
    u32 colour = White(255.0f * a);
    if (gEffectTextures.shotitB) gEffectTextures.shotitB->DrawRotate(&dest, 1.0f, &src, turn, colour, 1);
    if (gEffectTextures.shotit) gEffectTextures.shotit->DrawRotate(&dest, 1.0f, &src, turn, colour, 2);
  }
}

}  // namespace

void MessageLoadTextures() {
  static const char* const kNames[4] = {"msg_canl", "msg_pass", "msg_chrg", "msg_gurd"};
  // The old pointers are dropped without a release, so loaded pictures must go through MessageExit
  // before this runs again.
  for (Texture*& t : MessageTextures) t = nullptr;
  for (int i = 0; i < 4; ++i) MessageTextures[i] = CreateTextureFromPack("mdl\\msgMdl.dat", kNames[i], 1, nullptr);
}

void MessageInit() {
  WriteLog("-------------------------->> Message Init start <<--------------------------\n");
  MessageLoadTextures();
  std::vector<MessageRecord>().swap(MessageList);
  WriteLog("-------------------------->> Message Init orver <<--------------------------\n");
}

void MessageExit() {
  WriteLog("-------------------------->> Message Exit start <<--------------------------\n");
  for (Texture*& t : MessageTextures) {
    if (t) t->Release();
    t = nullptr;
  }
  std::vector<MessageRecord>().swap(MessageList);
  WriteLog("-------------------------->> Message Exit orver <<--------------------------\n");
}

// The kind is not checked here. A kind outside 0 to 5 would be neither drawn nor removed by
// MessageUpdate.
void MessageAdd(const f32* position, i32 kind, i32 id) {
  MessageRecord m{};
  m.kind = kind;
  m.position[0] = position[0];
  m.position[1] = position[1];
  m.position[2] = position[2];
  m.age = 0;
  m.enemyId = id;
  MessageList.push_back(m);
}

void MessageAdd(const Vector3* position, i32 kind, i32 id) {
  const f32 at[3] = {position->x, position->y, position->z};
  MessageAdd(at, kind, id);
}

void MessageUpdate() {
  for (size_t i = 0; i < MessageList.size(); ++i) {
    MessageRecord& m = MessageList[i];
    bool remove = false;
    if (m.kind >= 0 && m.kind <= 3) {
      m.position[1] += 1.5f;
      remove = m.age > 40;
    } else if (m.kind == 4 || m.kind == 5) {
      // Tested before the age goes up, so a marker added at age 0 sounds on its first update and
      // then at 15, 30 and 45.
      if (gConfigRecord.skit == 1 && (m.age == 0 || m.age == 15 || m.age == 30 || m.age == 45)) SoundEffectPlay(54);
      i32 e = EnemyFindById(m.enemyId);
      if (e >= 0) {
        const EnemyRecord& enemy = EnemyTable[(size_t)e];
        m.position[0] = enemy.position[0];
        m.position[1] = enemy.position[1];
        m.position[2] = enemy.position[2];
      } else {
        // When the enemy can't be found, jumping to the final age makes the test below remove the
        // marker in this same pass.
        m.age = 150;
      }
      remove = m.age >= 150;
    }
    if (remove) {
      MessageList.erase(MessageList.begin() + (std::ptrdiff_t)i);
      // At index 0 this wraps around, and the loop's increment brings it back to 0, so the record
      // that moved into the gap is not skipped.
      --i;
    } else {
      MessageList[i].age += 1;
    }
  }
}

void MessageDraw() {
  // This hides the messages without stopping them: MessageUpdate has no such test and goes on
  // ageing them.
  if (gConfigRecord.skit == 0 && gPlayState.stage != 0) return;
  for (const MessageRecord& m : MessageList) {
    if (m.kind >= 0 && m.kind <= 3) {
      MessageDrawWord(m);
    } else if (m.kind == 4 || m.kind == 5) {
      MessageDrawCaution(m);
    }
  }
}
