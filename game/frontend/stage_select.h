// Scene 9, the story mode's stage select: the stages on a wheel about a disc at the right edge,
// the stage's name and story, a live preview of its background in a band across the screen,
// and the loadout chooser; it starts play of an open stage or goes back to the title.
#pragma once
#include "engine/types.h"
#include "game/shell/comment.h"
#include "game/shell/input.h"

class Camera;
class Model;
class Surface;
class Texture;

enum StageStep : i32 {
  STAGE_CHOOSING = 100,
  STAGE_INTRO = 110,
  STAGE_LEAVING = 120,
  STAGE_STARTING = 200,
  STAGE_CHOOSER = 300,
};

struct StageState {
  i32 frameCounter;
  i32 state;
  i32 stateCounter;
  i32 cursor;  // stage index on the wheel, 0 .. count - 1
  i32 count;   // 8, or 9 once stage 8 is open on the difficulty
  InputState input;
  i32 nextScene;
  f32 scroll;  // wheel turn, -1 or +1 after a move, back to 0
  f32 nameAlpha, intro, flash, storyAlpha;
  StoryPanelStyle storyStyle;
  Texture *stageName, *stageName2, *system, *stripe, *thumbnail, *noise, *ring;
  Texture* stagePicture[9];
  Texture* lockedPicture[4];
  Surface *previewTarget, *previewDepth;
  Model* sphere;
  Camera* camera;
};
extern StageState gStageState;

// Run-long animation of the noise frame and the stripes' scroll.
extern i32 StageNoiseFrame;
extern f32 StageStripeScroll;

// A stage is open when its byte for the menu's difficulty is 1.
bool StageIsOpen(i32 stage);
const char* StageStoryKey(i32 stage);

void StageInit();
void StageExit();
void StageDraw();
void StagePreviewDraw();
void StageBackdropDraw();
void StageNameDraw();
void StageWheelDraw();
void StageFrameDraw();
void StageFlashDraw();
