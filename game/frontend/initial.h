// Scene 12, the introductory sequence: the story over a widening sky and a flower field, a
// prompt, the configuration screen, the choice between the tutorial stage and stage 1, then the
// introductory run. The title's attract run shows the story only.
#pragma once
#include "engine/types.h"
#include "game/shell/input.h"

class Model;
class Surface;
class Texture;

// The entry modes, written by the scene that switches to scene 12.
enum InitialEntryMode : i32 {
  INITIAL_FIRST_START = 0,  // Loading, while the opening has not been seen
  INITIAL_RETRY = 10,       // back from a failed or abandoned stage of the introductory run
  INITIAL_ATTRACT = 20,     // the title after 1000 idle frames
};

enum InitialSceneStep : i32 {
  INITIAL_STORY = 100,
  INITIAL_PROMPT = 200,
  INITIAL_CONFIG = 300,
  INITIAL_CHOICE = 400,
  INITIAL_LEAVING = 900,
};

// The frames the story runs before the prompt (or, in the attract run, the opening).
constexpr i32 kInitialStoryFrames = 4600;

struct InitialState {
  i32 state;
  i32 stateCounter;
  i32 frameCounter;
  i32 choice;     // 0 tutorial stage, 1 stage 1
  i32 entryMode;  // InitialEntryMode
  InputState input;
  i32 nextScene;  // where the attract run leaves to
  f32 storyLevel, page1Level, page2Level, page3Level, caption1Level, caption2Level, fieldLevel;
  f32 promptLevel, configLevel, choiceLevel;
  i32 fieldDrift;
  i32 animCounter;
  i32 backFlowerY, frontFlowerY;
  Texture* system;  // "inital_system"
  Texture* story[3];
  Texture *skyB, *skyG, *cloud;
  Texture* tesk[6];
  Texture *flowerF, *flower;
  Model *skySphereB, *skySphereG, *cloudSphere;
  Texture* renderTexture;
  Surface* depthBuffer;
};
extern InitialState gInitialState;

// Values of the drawing that last the whole run.
struct InitialDrawValues {
  f32 zoomSkyScroll, zoomCloudScroll;
  f32 blendSkyScroll, blendCloudScroll;
  i32 backFlowerScroll, frontFlowerScroll;
  f32 choicePulse;
};
extern InitialDrawValues gInitialDraw;

void InitialInit();
void InitialExit();
void InitialDraw();
void InitialSkyZoomDraw();
void InitialSkyBlendDraw();
void InitialFieldDraw();
void InitialStoryDraw();
void InitialPromptDraw();
void InitialChoiceDraw();

// The darkness over the story's start: 255 up to frame 401, 0 from frame 910.
i32 InitialDarknessAlpha(i32 frameCounter);
// The zoom pass's source window in the render texture for a frame.
struct InitialZoomWindow {
  i32 left, top, right, bottom;
};
InitialZoomWindow InitialZoomSource(i32 frameCounter);
