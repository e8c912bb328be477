// The services the text panels draw and sound through, filled from the modules that own them.
#include <cstring>

#include "engine/font_sprite.h"
#include "engine/primitive2d.h"
#include "engine/texture.h"
#include "game/shell/bgm.h"
#include "game/shell/text_services.h"
#include "game/shell/comment.h"
#include "game/shell/game_scene.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"
#include "platform/audio_out.h"

namespace {

// A text's glyphs: the buffer reduced to its characters, and the sheets rendered from it.
struct TextFont {
  FontBuffer* buffer;
  FontSprite* sprite;
};

// The buffer must be reduced to its character set before the sprite is made, since the glyph
// sheets are rendered from it. The returned TextFont owns both until FontRelease.
void* FontCreate(const char* sjisText, const char* face, i32 size, i32 bold) {
  FontBuffer* buffer = CreateFontBuffer(sjisText, (u32)strlen(sjisText));
  buffer->MakeCharacterSet();
  FontSprite* sprite = CreateFontSprite(buffer, 1024, 1, face, size, bold, nullptr);
  return new TextFont{buffer, sprite};
}

void FontRelease(void* font) {
  TextFont* f = static_cast<TextFont*>(font);
  if (!f) return;
  // The sprite goes first because it was made from the buffer.
  if (f->sprite) f->sprite->Release();
  if (f->buffer) f->buffer->Release();
  delete f;
}

void FontClear(void* font) {
  // A null handle is ignored here, as in queueing and drawing, so a panel without a font needs no
  // check.
  if (TextFont* f = static_cast<TextFont*>(font)) f->sprite->Clear();
}

void FontQueue(void* font, const char* sjisText, i32 x, i32 y, u32 colour, f32 depth) {
  if (TextFont* f = static_cast<TextFont*>(font)) f->sprite->DrawText(sjisText, x, y, depth, colour);
}

void FontDraw(void* font) {
  if (TextFont* f = static_cast<TextFont*>(font)) f->sprite->Render();
}

void GradientRect(f32 x0, f32 y0, f32 x1, f32 y1, u32 colour0, u32 colour1) {
  Begin2D(1);
  RECT r = {(i32)x0, (i32)y0, (i32)x1, (i32)y1};
  // The first and last corners take colour0 and the two between them colour1. The rectangle is cut
  // to whole pixels.
  const u32 colours[4] = {colour0, colour1, colour1, colour0};
  FillGradientRect(&r, colours);
  End2D();
}

void* TextureLoad(const char* pack, const char* name) {
  Texture* t = CreateTextureFromPack(pack, name, 1, nullptr);
  // An invalid texture is released and reported as null, so callers have just one failure value to
  // handle, and TextureRelease and TextureDraw accept it.
  if (!t->IsValid()) {
    t->Release();
    return nullptr;
  }
  return t;
}

void TextureRelease(void* texture) {
  if (texture) static_cast<Texture*>(texture)->Release();
}

void TextureDraw(void* texture, i32 srcLeft, i32 srcTop, i32 srcRight, i32 srcBottom, f32 left, f32 top, f32 right,
                 f32 bottom, u32 colour, f32 depth) {
  // Null is a normal case: the talk stores it for characters that no line uses.
  if (!texture) return;
  Rect2D d = {left, top, right, bottom};
  Rect2D s = {(f32)srcLeft, (f32)srcTop, (f32)srcRight, (f32)srcBottom};
  static_cast<Texture*>(texture)->DrawF(&d, depth, &s, colour, 1);
}

// Each index is checked before it is used, and a sound without a slot or buffer counts as silent.
// Sounding means a play position other than 0, so a buffer at its very start also counts as
// silent.
bool SoundSounding(i32 id) {
  if (id < 0 || id >= kSoundEffectIdCount) return false;
  i32 slot = gSoundEffect.gates[id].slot;
  if (slot < 0 || slot >= kSoundSlotCount || !gSoundEffect.slots[slot].buffer[0]) return false;
  uint32_t position = 0;
  PlatformSoundGetPosition(gSoundEffect.slots[slot].buffer[0], &position);
  return position != 0;
}

// The entries are matched by position, so their order must follow the fields of TextServiceHooks.
// Several share a signature, such as FontClear and FontDraw, and swapping those would still
// compile. The table is static, so the pointer handed out at installation stays valid.
const TextServiceHooks kHooks = {
    FontCreate,
    FontRelease,
    FontClear,
    FontQueue,
    FontDraw,
    GradientRect,
    TextureLoad,
    TextureRelease,
    TextureDraw,
    SoundEffectLoadVoice,
    SoundEffectPlay,
    SoundEffectUnload,
    SoundSounding,
    BgmSetFade,
    [] { return gConfigRecord.voiceOn; },
    [] { return (i32)gPlayState.stage; },
    [] { return gPlayState.frameIndex; },
};

}  // namespace

// The table the game runs with; the main loop installs it before its first frame.
void TextServicesInstall() { SetTextServiceHooks(&kHooks); }
