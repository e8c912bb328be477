/*
 * Plays a fixed sequence in which almost everything follows from one frame counter. Init loads the
 * pictures and models and sets the counter to 0; each update advances the sky scroll, the bar fade
 * and the counter. The back layer draws two sky spheres with a sun between them through a camera
 * that sinks and tilts up. The front layer works out positions and alphas from the counter by
 * windows of frames, and later items cover earlier ones, so both the order of its blocks and their
 * frame limits matter.
 */
#include "game/background/background15.h"

#include <algorithm>
#include <cstdio>

#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/primitive2d.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound_effect.h"

Background15State gBackground15;

namespace {

constexpr const char* kLogName = "Background15";
constexpr RECT kScreen = {0, 0, 640, 480};

void ReleaseAll(Background15State& s) {
  BackgroundRelease(s.outerSkyPicture);
  BackgroundRelease(s.outerSky);
  BackgroundRelease(s.innerSkyPicture);
  BackgroundRelease(s.innerSky);
  BackgroundRelease(s.sunPicture);
  BackgroundRelease(s.sun);
  BackgroundRelease(s.haloPicture);
  BackgroundRelease(s.halo);
  for (Texture*& t : s.cutIns) BackgroundRelease(t);
  BackgroundRelease(s.textPicture);
  for (Texture*& t : s.handPictures) BackgroundRelease(t);
  BackgroundRelease(s.logo);
  BackgroundRelease(s.logoGlow);
}

Texture* Picture(const char* name) { return CreateTextureFromPack("mdl\\bgMdl.dat", name, 1, nullptr); }

i32 Clamp255(i32 v) { return std::clamp(v, 0, 255); }

// Puts alpha in the top byte, so it has to be within 0 to 255; 128 gives 0x80FFFFFF. The callers
// clamp it or stay in range through their frame limits.
u32 White(i32 alpha) { return (u32)alpha << 24 | 0xFFFFFFu; }

// Opens and closes its own 2-D batch, so it is called outside any other Begin2D and End2D pair.
void WhiteFill(u32 blendMode, i32 alpha) {
  Begin2D(blendMode);
  FillRect(&kScreen, White(alpha));
  End2D();
}

void SetLight(const Background15State& s) {
  Mode3DSetLightScaled(s.lightRed, s.lightGreen, s.lightBlue, s.ambient, BackgroundSlowFactor(), false);
}

void DrawBackLayer(Background15State& s) {
  SetRenderState(DRS_ALPHABLENDENABLE, 1);
  SetRenderState(DRS_SRCBLEND, DBLEND_SRCALPHA);
  SetRenderState(DRS_ZENABLE, 1);
  SetRenderState(DRS_ZWRITEENABLE, 1);
  SetRenderState(DRS_FOGENABLE, 0);
  EnableLight(0, 1);
  Background15SetCamera();
  SetLight(s);
  SetBlendMode(BLEND_NORMAL);
  BackgroundSkyDraw(s.outerSky, s.skyU1, s.skyV1);
  SetBlendMode(BLEND_ADD);
  s.sun->ResetTransform();
  s.sun->SetPosition(0.0f, 300.0f, 1.0f);
  s.sun->UpdateTransform(0);
  s.sun->Draw();
  SetBlendMode(BLEND_ADD);
  // The halo first shows at frame 801, just after the front layer's white wash and cut-ins have
  // ended.
  if (s.frameCounter > 800) {
    s.halo->ResetTransform();
    s.halo->SetPosition(0.0f, 300.0f, 1.0f);
    s.halo->SetColor(0.5f, 1.0f, 1.0f, 1.0f, -1);
    s.halo->UpdateTransform(0);
    s.halo->Draw();
  }
  SetBlendMode(BLEND_NORMAL);
  BackgroundSkyDraw(s.innerSky, s.skyU2, s.skyV2);
  SetBlendMode(BLEND_NORMAL);
  // These settings outlast the function, so whatever is drawn after the back layer starts with
  // culling and fog off unless it sets its own.
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_FOGENABLE, 0);
  SetLight(s);
}

void DrawFrontLayer(Background15State& s) {
  const i32 n = s.frameCounter;
  BackgroundFrontStates();
  SetLight(s);
  // The white wash and the three cut-ins that fade in one over the other.
  if (n >= 200 && n <= 800) {
    // Rises from 0 at frame 200 to full white at 328, hiding the play behind the cut-ins.
    WhiteFill(BLEND_NORMAL, std::min(255, 2 * n - 400));
    const i32 t = n - 200;
    // The square shrinks about its centre from 800 pixels wide at frame 200 to about 680 at 800,
    // while the centre sinks from y = 180 to about 240.
    const i32 w = (i32)((1.0f - 0.00025f * (f32)t) * 400.0f);
    const i32 h = (i32)(0.1f * (f32)t + 180.0f);
    const RECT source = {0, 0, 1023, 1023};
    const RECT destination = {320 - w, h - w, 320 + w, h + w};
    // The cut-ins start at frames 200, 350 and 500, and each is opaque 85 frames later: 3 * 285 -
    // 600 = 255.
    const i32 alphas[3] = {Clamp255(3 * n - 600), Clamp255(3 * n - 1050), Clamp255(3 * n - 1500)};
    for (int i = 0; i < 3; ++i) s.cutIns[i]->Draw(&destination, 0.0f, &source, White(alphas[i]), BLEND_NORMAL);
  }
  // The first text row drifts right from x = 160 to 200. It is opaque by frame 451 and fades from
  // 550, where 5 * (601 - 550) = 255, down to 5 at 600.
  if (n >= 400 && n <= 600) {
    const i32 x = 160 + (n - 400) / 5;
    const RECT source = {0, 0, 512, 99};
    const RECT destination = {x - 256, 90, x + 256, 190};
    const i32 alpha = n < 550 ? Clamp255(5 * n - 2000) : Clamp255(5 * (601 - n));
    s.textPicture->Draw(&destination, 0.0f, &source, White(alpha), BLEND_NORMAL);
  }
  // The second row of the same picture, on the same fade 200 frames later and further right and
  // down.
  if (n >= 600 && n <= 800) {
    const i32 x = 370 + (n - 600) / 5;
    const RECT source = {0, 100, 512, 199};
    const RECT destination = {x - 256, 280, x + 256, 380};
    const i32 alpha = n < 750 ? Clamp255(5 * n - 3000) : Clamp255(5 * (801 - n));
    s.textPicture->Draw(&destination, 0.0f, &source, White(alpha), BLEND_NORMAL);
  }
  // Brightens to 250 at frame 800, where the flash below takes over at 255. The wash and the
  // cut-ins vanish behind this white instead of with a visible cut.
  if (n > 750 && n <= 800) WhiteFill(BLEND_ADD, 5 * n - 3750);
  if (n >= 800) WhiteFill(BLEND_ADD, std::min(64, (n - 800) / 5));
  if (n >= 800 && n < 2000) {
    const i32 grey = std::min(225, (n - 800) / 2 + 150);
    // The hand rises one pixel every 8 frames and shrinks; after frame 1300 the added term
    // outweighs the rise and it drops. At frame 1999 y is 717 and half is 90, so it is already
    // below the screen when its window ends.
    i32 y = 400 - (n - 800) / 8;
    if (n > 1300) y += (i32)((f32)(n - 1300) / 1.5f);
    const i32 half = (i32)((f32)(320 - (n - 800) / 6) * 0.75f);
    const RECT source = {0, 0, 255, 255};
    const RECT destination = {320 - half, y - half, 320 + half, y + half};
    const u32 colour = 0xFF000000u | (u32)grey << 16 | (u32)grey << 8 | (u32)grey;
    s.handPictures[Background15HandPicture(n)]->Draw(&destination, 0.0f, &source, colour, BLEND_NORMAL);
  }
  // Taken as a float, so that the flash fades out over its 150 frames instead of at once.
  if (n >= 800 && n < 950) WhiteFill(BLEND_ADD, 255 - (i32)((f32)(n - 800) / 150.0f * 255.0f));
  if (n >= 1500 && n <= 3000) {
    const i32 alpha = std::min(255, 2 * n - 3000);
    const RECT source = {0, 0, 511, 511};
    const RECT destination = {80, 0, 560, 480};
    // The glow goes first and the logo over it, both opaque from frame 1628.
    s.logoGlow->Draw(&destination, 0.0f, &source, White(alpha), BLEND_ADD);
    s.logo->Draw(&destination, 0.0f, &source, White(alpha), BLEND_NORMAL);
  }
  // Has no end frame: from 1955 on it is full white, and as it follows the logo it swallows that
  // too. Only the bars are drawn after it.
  if (n > 1700) WhiteFill(BLEND_ADD, std::min(255, n - 1700));
  // Update keeps barFade at or below 1.0, so the alpha fits its byte.
  const u32 bars = (u32)(i32)(s.barFade * 255.0f) << 24 | 0x010101u;
  const RECT top = {0, 0, 640, 80};
  const RECT bottom = {0, 400, 640, 480};
  Begin2D(BLEND_NORMAL);
  FillRect(&top, bars);
  End2D();
  Begin2D(BLEND_NORMAL);
  FillRect(&bottom, bars);
  End2D();
}

}  // namespace

i32 Background15HandPicture(i32 n) {
  // Gives an index from 0 to 7 for any n. Frames 1330 to 1339 give f = 3 and picture 3, 1340 gives
  // 4 + 1 = 5, and 1370 gives 4 + 4 % 4 = 4. The test for a negative f keeps frames before the
  // animation from producing a negative index.
  const i32 f = (n - 1300) / 10;
  if (f < 0) return 0;
  if (f <= 3) return f;
  return 4 + (f - 3) % 4;
}

void Background15Init() {
  Background15State& s = gBackground15;
  BackgroundLogLine(kLogName, "Init start");
  // Gives back what an earlier run still holds before the holders are filled again.
  ReleaseAll(s);
  s.frameCounter = 0;
  s.skyU1 = 0.25f;
  s.skyV1 = 0.3f;
  s.skyU2 = 0.5f;
  s.skyV2 = 0.3f;
  s.barFade = 0.0f;
  s.outerSkyPicture = Picture("15_sky");
  s.outerSky = CreateSphereModel(200.0f, 200.0f, 200.0f, 20, 20, nullptr);
  s.outerSky->SetTexture(0, s.outerSkyPicture, -1, -1);
  s.innerSkyPicture = Picture("15_sky2");
  s.innerSky = CreateSphereModel(195.0f, 195.0f, 195.0f, 20, 20, nullptr);
  s.innerSky->SetTexture(0, s.innerSkyPicture, -1, -1);
  s.sunPicture = Picture("15_sun");
  s.sun = CreateBillboardModel(60.0f, 60.0f, nullptr);
  s.sun->SetTexture(0, s.sunPicture, -1, -1);
  s.haloPicture = Picture("15_halo");
  s.halo = CreateBillboardModel(300.0f, 300.0f, nullptr);
  s.halo->SetTexture(0, s.haloPicture, -1, -1);
  s.cutIns[0] = Picture("15_cut0");
  s.cutIns[1] = Picture("15_cut1");
  s.cutIns[2] = Picture("15_cut2");
  s.textPicture = Picture("15_font");
  for (int i = 0; i < 8; ++i) {
    char name[16];
    snprintf(name, sizeof name, "15_hand0%d", i);
    s.handPictures[i] = Picture(name);
  }
  s.logo = CreateTextureFromPack("mdl\\menuMdl.dat", "menu_logo", 1, nullptr);
  s.logoGlow = CreateTextureFromPack("mdl\\menuMdl.dat", "menu_logoB", 1, nullptr);
  s.lightRed = s.lightGreen = s.lightBlue = 1.0f;
  s.ambient = 1.0f;
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background15Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  ReleaseAll(gBackground15);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background15Update() {
  Background15State& s = gBackground15;
  const i32 n = s.frameCounter;
  s.skyU1 += 0.00015f;
  // Subtracting 1.0 instead of setting 0 keeps the remainder, so the scroll does not jump at the
  // wrap.
  if (s.skyU1 > 1.0f) s.skyU1 -= 1.0f;
  if (n > 450 && s.skyV1 > 0.0f) s.skyV1 -= 0.00035f;
  s.skyU2 += 0.00055f;
  if (s.skyU2 > 1.0f) s.skyU2 -= 1.0f;
  if (n > 450 && s.skyV2 > 0.0f) s.skyV2 -= 0.0005f;
  // The counter rises by one per update, so each of these frames is met once in a run.
  if (n == 850 || n == 1050 || n == 1250) SoundEffectPlay(53);  // the wind
  if (s.barFade < 1.0f) {
    s.barFade += 0.01f;
    if (s.barFade > 1.0f) s.barFade = 1.0f;
  }
  // Set on every update, so it replaces the 1.0 that Init leaves.
  gScreenView.zoom = 0.5f;
  s.frameCounter += 1;
}

// The eye sinks by a tenth of a unit per frame while the target climbs n / 4 above it at a
// distance of 100: level at frame 0, about 45 degrees up at frame 400.
void Background15SetCamera() {
  const f32 n = (f32)gBackground15.frameCounter;
  const Vector3 eye = {0.0f, 180.0f - n / 10.0f, 0.0f};
  const Vector3 target = {0.1f, 180.0f - n / 10.0f + n / 4.0f, 100.0f};
  BackgroundSetCameraView(80.0f, 2000.0f, &eye, &target);
}

void Background15Draw(BackgroundPass pass) {
  Background15State& s = gBackground15;
  // Init fills all the holders together, so an empty outer sky means nothing is loaded.
  if (!s.outerSky) return;
  if (pass == 1)
    DrawBackLayer(s);
  else
    DrawFrontLayer(s);
}
