/*
 * Plays a staff roll over a snowy, clouded sky, timed by a frame counter and a progress value that
 * runs from 0 to 1. Progress drives the camera, the zoom and the manual player's height and starts
 * the closing white and the cut picture; the roll, the black-out and the last piece wait for the
 * counter. Pass 1 draws the sky, and the other passes stack flat layers whose order decides what
 * stays visible. Init must come first, since it loads the textures and refills the roll.
 */
#include "game/background/background75.h"

#include "engine/app_frame.h"
#include "engine/model.h"
#include "engine/perticle.h"
#include "engine/present.h"
#include "engine/primitive2d.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/background/background48.h"
#include "game/player/player_list.h"
#include "game/shell/mode3d.h"

Background75State gBackground75;

namespace {

constexpr const char* kLogName = "Background75";
constexpr const char* kPack = "mdl\\bgMdl.dat";

// picture, source (left, top, right, bottom), centre (x, y)
const StaffRollPiece kRollPieces[] = {
    {0, 0, 0, 255, 63, 525.0f, 580.0f},     {0, 0, 64, 255, 127, 525.0f, 680.0f},
    {0, 0, 128, 255, 191, 525.0f, 780.0f},  {0, 0, 192, 255, 255, 525.0f, 880.0f},
    {0, 256, 0, 511, 255, 525.0f, 1030.0f}, {1, 0, 0, 255, 511, 525.0f, 1280.0f},
    {1, 256, 0, 511, 63, 525.0f, 1580.0f},
};

// The cap at 1 matters because these values are multiplied by 255 to make alpha bytes.
void RiseToOne(f32& value, f32 step) {
  value += step;
  if (value > 1.0f) value = 1.0f;
}

// Expects 0 to 255: 256 would be shifted out of the top byte and come out fully transparent.
u32 White(i32 alpha) { return ((u32)alpha << 24) | 0xFFFFFFu; }

}  // namespace

void Background75SetCamera() {
  const Background75State& s = gBackground75;
  // The first value falls from 1 to 0 with progress; the second grows from 0.005 under full white
  // to 0.125 once the white is gone.
  Background80AimCamera(1.0f - s.progress, 0.125f - 0.12f * s.whiteOut);
}

void Background75Init() {
  BackgroundLogLine(kLogName, "Init start");
  Background75State& s = gBackground75;
  s.frameCount = 0;
  for (f32& a : s.cloudAngles) a = 0.0f;
  s.progress = 0.0f;
  s.whiteOut = 1.0f;
  s.slowDim = 1.0f;
  s.endWhite = 0.0f;
  s.cutAlpha = 0.0f;
  s.lastPieceAlpha = 0.0f;
  s.blackOut = 0.0f;
  s.cutSlide = 0.0f;
  Background80SeedSnow(s.flakePositions, s.flakeVelocities);
  Background80CreateSky(s.cloudTexture, s.cloudModel, s.skyTexture, s.skyModel, s.snowTexture, s.snowBatch);
  s.cutTexture = CreateTextureFromPack(kPack, "75_cuttesk", 1, nullptr);
  s.staffTexture = CreateTextureFromPack(kPack, "ED_staff", 1, nullptr);
  s.staff2Texture = CreateTextureFromPack(kPack, "ED_staff2", 1, nullptr);
  // The update moves the pieces, so each start copies them afresh from the constant table, which
  // keeps the starting heights.
  std::vector<StaffRollPiece>().swap(s.rollPieces);
  for (const StaffRollPiece& p : kRollPieces) s.rollPieces.push_back(p);
  const f32 light[4] = {0.8f, 0.8f, 0.8f, 0.7f};
  for (int k = 0; k < 4; ++k) s.sceneLight[k] = light[k];
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background75Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  Background75State& s = gBackground75;
  Background80ReleaseSky(s.cloudTexture, s.cloudModel, s.skyTexture, s.skyModel, s.snowTexture, s.snowBatch);
  BackgroundRelease(s.cutTexture);
  BackgroundRelease(s.staffTexture);
  BackgroundRelease(s.staff2Texture);
  std::vector<StaffRollPiece>().swap(s.rollPieces);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background75Update() {
  Background75State& s = gBackground75;
  const i32 count = s.frameCount;
  const i32 player = PlayerFindById(ManualPlayerId);
  if (player < 0) WriteLog("▲マニュアルプレイヤーをロストしました。\n");
  Background80TurnClouds(s.cloudAngles);
  Background80FallSnow(s.flakePositions, s.flakeVelocities, 0.75f);
  if (count > 500) {
    // The opening white takes 400 frames to clear, so it is gone at about frame 900.
    if (s.whiteOut > 0.0f) {
      s.whiteOut -= 0.0025f;
      if (s.whiteOut < 0.0f) s.whiteOut = 0.0f;
    }
    // 4000 steps from frame 501 bring progress to 1 at about frame 4500, just before the black-out
    // begins.
    RiseToOne(s.progress, 0.00025f);
  }
  Background80StepSlowDim(s.slowDim);
  gScreenView.zoom = 1.0f + s.progress;
  // The height is set anew from progress each frame: 400 at the start, 100 halfway, -200 at the
  // end. If the player is not found, the scene runs on without this step.
  if (player >= 0) {
    PlayerRecord& p = PlayerList[(size_t)player];
    p.position.x = 300.0f;
    p.position.y = 400.0f - 600.0f * s.progress;
  }
  // At half a unit a frame the last piece, starting at 1580, reaches height 0 after 3160 frames,
  // near frame 3860 and well before the black-out.
  if (count > 700)
    for (StaffRollPiece& piece : s.rollPieces) piece.y -= 0.5f;
  if (s.progress > 0.8f) {
    RiseToOne(s.cutAlpha, 0.0025f);
    s.cutSlide += 0.125f;
  }
  if (count > 4500) RiseToOne(s.blackOut, 0.005f);
  if (count > 4700) RiseToOne(s.lastPieceAlpha, 0.005f);
  s.frameCount += 1;
  // Starts about 200 frames before the cut picture, which waits for 0.8, so the screen is already
  // whitening when the picture fades in.
  if (s.progress > 0.75f) RiseToOne(s.endWhite, 0.0025f);
}

void Background75Draw(BackgroundPass pass) {
  Background75State& s = gBackground75;
  if (pass == 1) {
    Background80SetStates();
    Mode3DSetLight(s.sceneLight[0], s.sceneLight[1], s.sceneLight[2], s.sceneLight[3], false);
    Background75SetCamera();
    ClearTarget(0xFF000000);
    ClearZBuffer(1.0f);
    SetRenderState(DRS_CULLMODE, DCULL_NONE);
    Background80DrawCloudySky(s.skyModel, s.progress * s.slowDim, s.cloudModel, s.cloudAngles, s.slowDim, true, s.snowBatch,
                              s.flakePositions);
    return;
  }

  const i32 white = (i32)(s.whiteOut * 255.0f);
  if (white > 0) Background80FillScreen(White(white));
  Background48SetFrontStates();
  Mode3DSetLight(s.sceneLight[0], s.sceneLight[1], s.sceneLight[2], s.sceneLight[3], false);
  Background75SetCamera();
  // While the opening white lasts the flakes are given black at up to half alpha, to show against
  // it. At a whiteOut of 0.5, white is 127 and dark is 64.
  const i32 dark = (i32)(s.whiteOut * 128.0f);
  Background80DrawFlakes(s.snowBatch, s.flakePositions, (u32)dark << 24, dark > 0);
  if (s.endWhite > 0.0f) Background80FillScreen(White((i32)(s.endWhite * 255.0f)));

  // The band: clear at x 250 to the band colour at 400 (its left edge lies right of its right
  // edge, which turns the gradient round), then solid to the right edge.
  SetBlendMode(BLEND_NORMAL);
  // The band gains alpha as the opening white loses it: 0 under full white, 128 halfway, 255 at
  // the end.
  const u32 band = White(255 - white);
  const u32 corners[4] = {band, 0x00FFFFFFu, 0x00FFFFFFu, band};
  const RECT gradient = {400, 0, 250, 480};
  const RECT solid = {400, 0, 640, 480};
  Begin2D(BLEND_NORMAL);
  FillGradientRect(&gradient, corners);
  FillRect(&solid, band);
  End2D();

  Texture* const pictures[2] = {s.staffTexture, s.staff2Texture};
  // The roll fades out as the closing white comes up, from 255 down to 0.
  StaffRollDraw(s.rollPieces, pictures, (u32)(255 - (i32)(s.endWhite * 255.0f)));

  if (s.cutAlpha > 0.0f) {
    const i32 a = (i32)(s.cutAlpha * 255.0f);
    // The picture is a 720 square centred on this height. With no slide it spans -240 to 480 and
    // ends at the screen's bottom edge; a slide of 100 moves it down to -140 to 580. Its grey
    // rises from 155 to 255 along with its alpha.
    const i32 p = (i32)(s.cutSlide + 120.0f);
    const u32 g = (u32)(155 + (i32)(s.cutAlpha * 100.0f));
    const RECT destination = {-40, p - 360, 680, p + 360};
    const RECT source = {0, 0, 1023, 1023};
    s.cutTexture->Draw(&destination, 0.0f, &source, ((u32)a << 24) | (g << 16) | (g << 8) | g, BLEND_NORMAL);
  }
  // The black covers the layers before it and is full after 200 frames, at about frame 4700, when
  // the last piece starts to fade in on top.
  if (s.blackOut > 0.0f) Background80FillScreen((u32)(i32)(s.blackOut * 255.0f) << 24);
  if (s.lastPieceAlpha > 0.0f) {
    // A 128 by 24 area centred on (320, 240), the middle of the 640 by 480 screen, showing its
    // part of the picture at half size.
    const RECT destination = {256, 228, 384, 252};
    const RECT source = {256, 400, 511, 447};
    s.staff2Texture->Draw(&destination, 0.0f, &source, White((i32)(s.lastPieceAlpha * 255.0f)), BLEND_NORMAL);
  }
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_FOGENABLE, 0);
}
