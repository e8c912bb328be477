// Effects (slash arcs, blasts, rings, emitters, the stages' pictures), drawn by layer, with the textures that the effect draw and a few other draws share.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "engine/types.h"

// One effect or one smoke puff: 14 four-byte fields.
struct EffectRecord {
  i32 type;
  i32 age;       // negative: frames left before it acts and shows
  i32 sourceId;  // the ObjectHandle, missile serial or caller's value it follows
  u32 layer;     // the draw pass: 0x10, 0x20, 0x40 or 0x80 (a mask for smoke)
  Vector3 pos;
  i32 aux;       // 1, or 2 for type 930; smoke keeps its puff size here
  f32 scale;
  f32 alpha;
  f32 angle;
  f32 spin;      // the drawn rotation; drifting puffs also move along it
  f32 rate;      // the per-type speed, growth or fade step
  i32 extra;     // smoke keeps its blend mode here
};

extern std::vector<EffectRecord> EffectList;

void EffectInit();
void EffectExit();
void EffectUpdate();
void EffectDraw(u32 layer);
// Index of the new effect, or -1 for a type it does not know. Appending may move every
// effect: write into the new record through the index at once.
i32 EffectCreate(i32 type, const Vector3* position, f32 angle, i32 sourceId, i32 initialAge);
// Erases every effect of that type, keeping the order of the others.
void EffectEraseType(i32 type);

class Texture;
// The effect module's sprite sheets, in table order; other draws borrow some of them (the aura
// and barrier ring "shield", the beam and laser draws, the markers and the floating words).
// Null outside EffectInit .. EffectExit.
struct EffectTextureSet {
  Texture* bomb;
  Texture* bomb2;
  Texture* bomb3;
  Texture* ring;
  Texture* ring2;
  Texture* message;
  Texture* shock;
  Texture* diffuse;
  Texture* diffuse2;
  Texture* shield;
  Texture* explosion;
  Texture* explosion2;
  Texture* explosion3;
  Texture* impact;
  Texture* impact2;
  Texture* impact3;
  Texture* slash;
  Texture* elect;
  Texture* destroy;
  Texture* caution0;
  Texture* caution1;
  Texture* emark;
  Texture* emarkB;
  Texture* shotit;
  Texture* shotitB;
  Texture* shotitC;
};
extern EffectTextureSet EffectTextures;
// The heroine's flame frames (effect 400) and the stage-6 boss's two flame sets (410, 411).
extern Texture* HeroineFlameFrames[6];
extern Texture* BossFlameFrames0[6];
extern Texture* BossFlameFrames1[6];
