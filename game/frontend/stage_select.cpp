/*
 * Runs the stage select as a state machine: an intro, choosing, then either the weapon chooser, a
 * start or a leave. StageUpdate initialises on demand, reads input, steps the state and the ramps,
 * and ends in either StageExit or StageDraw. The ramps in gStageState drive the picture: intro the
 * wheel's size, nameAlpha the stage name and the noise, storyAlpha the story panel, flash the
 * white-out. Drawing first renders the preview into its own target, then lays the interface over
 * it.
 */
#include "game/frontend/stage_select.h"

#include <cmath>
#include <cstdio>

#include "engine/app_frame.h"
#include "engine/camera.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/primitive2d.h"
#include "engine/render_state.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "game/background/background.h"
#include "game/frontend/frontend.h"
#include "game/frontend/scene_frame.h"
#include "game/frontend/select_draw.h"
#include "game/frontend/select_step.h"
#include "game/frontend/weapon_list.h"
#include "game/shell/bgm.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/main_loop.h"
#include "game/shell/menu_name.h"
#include "game/shell/mode3d.h"
#include "game/shell/replay.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"

StageState gStageState;
// This and the stripe scroll live outside StageState and are not reset by StageInit, so both carry
// on from where the last visit left them.
i32 StageNoiseFrame = 0;
f32 StageStripeScroll = 0.0f;

namespace {

const char* const kStoryKeys[9] = {
    "COM_STORY_STAGE_PR", "COM_STORY_STAGE1", "COM_STORY_STAGE2", "COM_STORY_STAGE3", "COM_STORY_STAGE4",
    "COM_STORY_STAGE5",   "COM_STORY_STAGE6", "COM_STORY_STAGE7", "COM_STORY_STAGE8",
};

// Keeps an out-of-range selection from indexing past the four difficulties by falling back to 0.
u32 Difficulty() { return gMenuSelection.difficulty < 4 ? gMenuSelection.difficulty : 0; }

// Puts the cursor's story into the panel.
void StorySet() {
  StageState& s = gStageState;
  StageStorySet(&s.storyStyle, StageIsOpen(s.cursor) ? StageStoryKey(s.cursor) : "COM_STORY_UNKNOWN");
}

// Does nothing for a cursor outside the nine entries of the preview table.
void StartPreview() {
  const StageState& s = gStageState;
  if (s.cursor >= 0 && s.cursor < 9) BackgroundStart((i32)BackgroundPreviewTable[s.cursor]);
}

// Follows every cursor change. Zeroing both alphas makes the new name and story fade in again, and
// the old background is stopped before the next one starts. The simple option runs no backgrounds
// at all.
void Move() {
  StageState& s = gStageState;
  s.nameAlpha = 0.0f;
  StorySet();
  if (!gKeyBordOption.SimpleStageSelect) {
    BackgroundStopAll();
    StartPreview();
  }
  SoundEffectPlay(MENU_SOUND_CURSOR);
  s.storyAlpha = 0.0f;
}

void ChoosingUpdate() {
  StageState& s = gStageState;
  if (MenuPressed(s.input, INPUT_STATE_UP)) {
    s.cursor = s.cursor <= 0 ? s.count - 1 : s.cursor - 1;
    // The cursor jumps at once, and the scroll holds the wheel back by one slot. Going from 3 to
    // 2, stage 2 is placed at 0 - 1 slots, just where it was, and then glides in over about ten
    // frames. Down does the same with the opposite sign.
    s.scroll = -1.0f;
    Move();
  }
  if (MenuPressed(s.input, INPUT_STATE_DOWN)) {
    s.cursor = s.cursor >= s.count - 1 ? 0 : s.cursor + 1;
    s.scroll = 1.0f;
    Move();
  }
  // Built from references, so the shared steps change gStageState itself.
  const SelectFlow flow{s.input, s.state, s.stateCounter, s.nextScene};
  if (MenuPressed(s.input, MenuDecide)) SelectStartOrRefuse(flow, StageIsOpen(s.cursor), STAGE_STARTING, (u32)s.cursor);
  SelectCancelOrLoadout(flow, STAGE_LEAVING, STAGE_CHOOSER);
}

Texture* Load(const char* pack, const char* name) { return CreateTextureFromPack(pack, name, 1, nullptr); }

void Draw(Texture* picture, const RECT& dst, const RECT& src, u32 colour) {
  if (picture) picture->Draw(&dst, 0.0f, &src, colour, BLEND_NORMAL);
}

}  // namespace

// Answers for the selected difficulty only; a stage outside 0 to 19 counts as closed.
bool StageIsOpen(i32 stage) {
  if (stage < 0 || stage >= 20) return false;
  return gSystemData.stageOpen[Difficulty()][stage] == 1;
}

const char* StageStoryKey(i32 stage) { return stage >= 0 && stage < 9 ? kStoryKeys[stage] : "COM_STORY_UNKNOWN"; }

void StageInit() {
  StageState& s = gStageState;
  SceneLogBanner("Stage", "Init start");
  // Stage 8 joins the wheel only once it is open; the other stages are shown even when closed.
  s.count = StageIsOpen(8) ? 9 : 8;
  // A start stage from elsewhere (a boss battle, a damaged request) is brought onto the wheel.
  const u32 start = gMenuSelection.startStage;
  // Compared unsigned, so any value past the end lands on the last stage: 15 with 8 stages gives
  // 7.
  s.cursor = start < (u32)s.count ? (i32)start : s.count - 1;
  s.frameCounter = 0;
  s.state = STAGE_INTRO;
  s.stateCounter = 0;
  s.nextScene = 0;
  s.input = InputState{};
  s.scroll = s.nameAlpha = s.intro = s.flash = s.storyAlpha = 0.0f;
  s.storyStyle = StoryPanelStyle{12, 0, 0, 0xFF646464, 20.0f, 345.0f};

  s.stageName = Load("mdl\\selectMdl.dat", "stage_name");
  s.stageName2 = Load("mdl\\selectMdl.dat", "stage_name2");
  s.system = Load("mdl\\selectMdl.dat", "select_system");
  s.stripe = Load("mdl\\selectMdl.dat", "stage_stripe");
  // Left null without the simple option; Draw skips a null picture.
  s.thumbnail = gKeyBordOption.SimpleStageSelect ? Load("mdl\\selectMdl.dat", "thumbnail") : nullptr;
  s.noise = Load("mdl\\menuMdl.dat", "menu_noise");
  s.ring = Load("mdl\\menuMdl.dat", "ring_stage");
  char name[32];
  for (int i = 0; i < 9; ++i) {
    snprintf(name, sizeof name, "stage0%d", i);
    s.stagePicture[i] = Load("mdl\\selectMdl.dat", name);
  }
  for (int i = 0; i < 4; ++i) {
    // The names run from stage96 to stage99, the four frames that stand in for a closed stage.
    snprintf(name, sizeof name, "stage%d", 96 + i);
    s.lockedPicture[i] = Load("mdl\\selectMdl.dat", name);
  }
  s.camera = CreateCamera();
  // Takes the stripe texture, so it has to follow the loads above.
  s.sphere = SelectSphereCreate(s.stripe);
  s.previewTarget = CreateRenderTarget(640, 480, nullptr);
  s.previewDepth = CreateDepthBuffer(1024, 1024, nullptr);

  WeaponSubInit();
  CommentSet("COM_STAGE_SELECT", 0);
  MenuNameSet(5);
  FadeSet(4);
  SlowReset();
  // Without this StageUpdate would initialise again on the next frame and load everything a second
  // time.
  gSceneState.needsInit = 0;
  BgmRequest(1, true);
  // Needs the cursor and the panel style set above.
  StorySet();
  SceneLogBanner("Stage", "Init orver");
  if (!gKeyBordOption.SimpleStageSelect) StartPreview();
}

void StageUpdate() {
  StageState& s = gStageState;
  if (gSceneState.needsInit) StageInit();
  // While the chooser is open this scene's own input is not read. It is read afresh before
  // ChoosingUpdate next runs.
  if (s.state == STAGE_CHOOSER)
    WeaponSubUpdate();
  else
    SceneReadMenuInput(&s.input);
  BackgroundUpdateAll();

  bool leave = false;
  switch (s.state) {
    case STAGE_INTRO:
      // The exact comparison works because SceneAlphaRamp clamps to 1. The ramp takes about 40
      // frames, and the fade must be over as well.
      if (!gFade.active && s.intro == 1.0f) {
        s.state = STAGE_CHOOSING;
        s.stateCounter = 0;
      }
      break;
    case STAGE_CHOOSING:
      ChoosingUpdate();
      break;
    case STAGE_LEAVING:
      leave = !gFade.active;
      break;
    case STAGE_STARTING:
      SceneAlphaRamp(&s.flash, true, 0.025f, 0.0f);
      // The flash has reached full white by about frame 40, and the fade starts at 50. The exit
      // test begins only after that, since an inactive fade before frame 50 would end the scene
      // too soon.
      if (s.stateCounter == 50) FadeSet(1);
      if (s.stateCounter > 50 && !gFade.active) leave = true;
      break;
    case STAGE_CHOOSER:
      SelectChooserReturn(SelectFlow{s.input, s.state, s.stateCounter, s.nextScene}, STAGE_CHOOSING, "COM_STAGE_SELECT");
      break;
    default:
      break;
  }

  s.frameCounter = SceneCounterStep(s.frameCounter);
  s.stateCounter = SceneCounterStep(s.stateCounter);

  SceneAlphaRamp(&s.nameAlpha, true, 0.05f, 0.05f);
  SceneScrollSettle(&s.scroll);
  // Falls only while a play is starting, which sends the wheel back outwards; cancelling to the
  // title leaves it in place.
  SceneAlphaRamp(&s.intro, !(s.nextScene == SCENE_GAME && s.state == STAGE_STARTING), 0.025f, 0.025f);
  SceneAlphaRamp(&s.storyAlpha, true, 0.05f, 0.05f);

  // The exit releases the textures and targets, so a leaving frame draws nothing.
  if (leave)
    StageExit();
  else
    StageDraw();
  FadeUpdate();
}

void StageExit() {
  StageState& s = gStageState;
  SceneLogBanner("Stage", "Exit start");
  for (Texture** t : {&s.stageName, &s.stageName2, &s.system, &s.stripe, &s.thumbnail, &s.noise, &s.ring})
    SceneRelease(*t);
  for (Texture*& t : s.stagePicture) SceneRelease(t);
  for (Texture*& t : s.lockedPicture) SceneRelease(t);
  SceneRelease(s.previewTarget);
  SceneRelease(s.previewDepth);
  SceneRelease(s.camera);
  SceneRelease(s.sphere);
  BackgroundStopAll();
  WeaponSubExit();
  // The loadout is carried over only into a play, not back to the title.
  if (s.nextScene == SCENE_GAME) SelectCarryLoadout();
  SceneSwitch(SCENE_STAGE, s.nextScene);
  SceneLogBanner("Stage", "Exit orver");
}

// Uses two scenes, one for the preview and backdrop and one for the interface. Later calls cover
// earlier ones, so the flash and the fade come last.
void StageDraw() {
  if (BeginScene()) {
    ClearTarget(0xFFFFFFFF);
    ClearZBuffer(1.0f);
    StagePreviewDraw();
    StageBackdropDraw();
    EndScene();
  }
  if (BeginScene()) {
    StageNameDraw();
    StageWheelDraw();
    StageStoryDraw(false);
    WeaponSubDraw();
    StageFrameDraw();
    WeaponSubSummaryDraw();
    WeaponSubHintDraw();
    CommentDraw();
    StageFlashDraw();
    FadeDraw();
    EndScene();
  }
  Mode3DPresent();
}

void StagePreviewDraw() {
  StageState& s = gStageState;
  const bool open = StageIsOpen(s.cursor);
  // The background is drawn into a separate target so that only the strip from y 140 to 300 is
  // copied to the screen. A closed stage leaves the plain grey of the clear.
  if (s.previewTarget) s.previewTarget->SetAsRenderTarget();
  if (s.previewDepth) s.previewDepth->SetAsDepthBuffer();
  ClearTarget(0xFF555555);
  ClearZBuffer(1.0f);
  if (open) {
    BackgroundDrawAll(1);
    BackgroundDrawAll(0);
  }
  ResetRenderTarget();
  // The preview used its own depth buffer, so the screen's is put back before anything else is
  // drawn.
  if (gScreenView.depthBuffer) gScreenView.depthBuffer->SetAsDepthBuffer();
  if (s.previewTarget) s.previewTarget->CopyToRenderTarget(0, 140, 0, 140, 640, 300);

  if (open && gKeyBordOption.SimpleStageSelect) {
    const i32 st = s.cursor;
    // Thumbnails fill columns of six: stage 7 is column 1, row 1, so the source starts at (200,
    // 80).
    const RECT src = {200 * (st / 6), 80 * (st % 6), 200 * (st / 6) + 199, 80 * (st % 6) + 79};
    Draw(s.thumbnail, RECT{0, 140, 400, 300}, src, 0xFFFFFFFF);
  }

  // Moves to the next of four noise frames every second frame.
  if (s.frameCounter % 2 == 0) StageNoiseFrame = StageNoiseFrame >= 3 ? 0 : StageNoiseFrame + 1;
  const i32 n = StageNoiseFrame;
  const RECT noiseSrc = {256 * (n / 2), 256 * (n % 2), 256 * (n / 2) + 255, 256 * (n % 2) + 255};
  // The noise is strong right after a move and thins out as the name appears: alpha 180 at
  // nameAlpha 0, 20 at 1.
  Draw(s.noise, RECT{0, 140, 640, 300}, noiseSrc, SceneColour((u32)(180 - (i32)(160.0f * s.nameAlpha)) & 0xFF, 0xFFFFFF));

  Begin2D(BLEND_ADD);
  const RECT band = {0, 140, 640, 300};
  // White covers the strip at the start and clears with the intro; it returns when a play starts,
  // as intro falls again.
  FillRect(&band, SceneColour(SceneAlphaByte(1.0f - s.intro, 255.0f), 0xFFFFFF));
  End2D();
  Begin2D(BLEND_NORMAL);
  const RECT right = {340, 140, 640, 300};
  FillRect(&right, 0xFFF0F0F0);
  // Softens the left edge of the solid area, running from opaque at x 340 to clear at x 240.
  SelectFadingBand(340, 240, 140, 300, 0xFFF0F0F0);
  End2D();
}

void StageBackdropDraw() {
  StageState& s = gStageState;
  // The panel opens with the story: at alpha 0 its parts are shifted by 20 pixels, at alpha 1 by
  // none.
  const i32 sh = 20 - (i32)(20.0f * s.storyAlpha);
  Begin2D(BLEND_NORMAL);
  const RECT band = {0, 310 - sh, 640, 325 - sh};
  FillRect(&band, SceneColour(SceneAlphaByte(s.storyAlpha, 255.0f), 0xF0F0F0));
  const RECT shade = {0, 325 - sh, 360, 420 + sh};
  // One corner reaches an alpha of only 24 (192 / 8); the other three stay at 0, so the shade is a
  // faint gradient.
  const u32 corner = SceneColour((u32)((i32)(192.0f * s.storyAlpha) / 8) & 0xFF, 0x808080);
  const u32 colours[4] = {corner, 0x808080, 0x808080, 0x808080};
  FillGradientRect(&shade, colours);
  FillEllipse(640, 240, 860, 10, 10, 0xFFF0F0F0);
  End2D();

  // The camera and states have to be set before the sphere is drawn.
  SelectCameraApply(s.camera, 640.0f, 480.0f);
  SelectSphereStates();
  StageStripeScroll += 0.0025f;
  if (StageStripeScroll > 1.0f) StageStripeScroll -= 1.0f;
  SelectSphereDraw(s.sphere, 320.0f, StageStripeScroll);
  SelectRingDraw(s.ring, 8, 640.0f, s.frameCounter);
}

void StageNameDraw() {
  const StageState& s = gStageState;
  // A closed stage uses name 11, which is row 1 of the second name picture.
  const i32 n = StageIsOpen(s.cursor) ? s.cursor : 11;
  // The name slides in from 128 pixels to the left as it fades in.
  const i32 u = (i32)(128.0f * (1.0f - s.nameAlpha));
  const RECT src = {0, 50 * (n % 10), 511, 50 * (n % 10) + 49};
  Draw(n < 10 ? s.stageName : s.stageName2, RECT{5 - u, 95, 415 - u, 135}, src,
       SceneColour(SceneAlphaByte(s.nameAlpha, 255.0f), 0xFFFFFF));
  const i32 sh = 20 - (i32)(20.0f * s.storyAlpha);
  Draw(s.system, RECT{15, 309 - sh, 105, 325 - sh}, RECT{0, 0, 99, 19},
       SceneColour(SceneAlphaByte(s.storyAlpha, 255.0f), 0xFFFFFF));
}

void StageWheelDraw() {
  const StageState& s = gStageState;
  // The count is a divisor below, so an empty wheel is skipped.
  if (s.count <= 0) return;
  const f32 f = s.state == STAGE_STARTING ? 30.0f : 25.0f;
  const f32 out = 1.0f - s.intro;
  // The radius shrinks to 200 as the intro completes. At intro 0 it is 200 + 50 + 625 = 875, or
  // 1150 with the larger factor used when starting, which throws the pictures further out.
  const f32 R = 200.0f + 50.0f * out + (f * out) * (f * out);
  const u32 colour = SceneColour(SceneAlphaByte(s.intro, 255.0f), 0xFFFFFF);
  const RECT src = {0, 0, 127, 127};
  for (i32 i = 0; i < s.count; ++i) {
    // The remainder may be negative for stages before the cursor, which is harmless because the
    // angle is periodic. The stage under the cursor gets angle 0, the wheel's leftmost point at
    // (440, 240).
    const f32 angle = 2.0f * kSelectPi * (f32)((i - s.cursor) % s.count) / (f32)s.count +
                      2.0f * kSelectPi * s.scroll / (f32)s.count;
    const i32 x = 640 - (i32)(R * std::cos(angle));
    const i32 y = 240 + (i32)(R * std::sin(angle));
    // Closed stages all show the same frame, changing every second frame.
    Texture* picture = StageIsOpen(i) && i < 9 ? s.stagePicture[i] : s.lockedPicture[(s.frameCounter / 2) % 4];
    Draw(picture, RECT{x - 64, y - 64, x + 64, y + 64}, src, colour);
  }
}

void StageFrameDraw() { SceneFrameBarsDraw(640); }

void StageFlashDraw() {
  const StageState& s = gStageState;
  Begin2D(BLEND_ADD);
  const RECT screen = {0, 0, 640, 480};
  FillRect(&screen, SceneColour(SceneAlphaByte(s.flash, 255.0f), 0xFFFFFF));
  End2D();
}
