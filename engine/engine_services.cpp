// The engine services that the application frame starts and stops, in one table.
#include "engine/app_frame.h"
#include "engine/camera.h"
#include "engine/font.h"
#include "engine/font_sprite.h"
#include "engine/graphics.h"
#include "engine/input_device.h"
#include "engine/list_sprite.h"
#include "engine/mci.h"
#include "engine/model.h"
#include "engine/perticle.h"
#include "engine/present.h"
#include "engine/primitive3d.h"
#include "engine/render_state.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "engine/media_file.h"
#include "engine/random.h"
#include "engine/scrambled.h"
#include "engine/services.h"
#include "engine/sprite.h"
#include "engine/text_input.h"
#include "engine/thread_table.h"
#include "engine/vertex_shader.h"
#include "platform/window.h"

namespace {



// The object lists of the graphics service, set up in the frame's order; the device-loss walk
// learns each list's walkers here.
void ObjectListsInit() {
  InitializeCamera();
  // The camera's view and projection reach the device (the models and batches draw with them).
  CameraSetDeviceTransformHook([](u32 t, const Matrix* m) {
    if (PlatformDevice* d = GetDevice()) d->SetTransform(t == CAMERA_TRANSFORM_VIEW ? DTS_VIEW : DTS_PROJECTION, m->m);
  });
  InitializeVertexShader();
  InitializeTexture();
  InitializeSprite();
  InitializeScene();
  InitializeModel();
  InitializeSurface();
  InitializeListSprite();
  InitializeFont();
  InitializeFontSprite();
  InitializeFontFx();
  InitializeSheet();
  InitializePrimitiveList2();
  InitializePrimitive3D();
  InitializePerticle();
  RegisterDeviceLossWalker(LOSS_SURFACES, OnDeviceLostSurfaces, OnDeviceResetSurfaces);
  RegisterDeviceLossWalker(LOSS_TEXTURES, OnDeviceLostTextures, OnDeviceResetTextures);
  RegisterDeviceLossWalker(LOSS_SPRITES, OnDeviceLostSprites, OnDeviceResetSprites);
  RegisterDeviceLossWalker(LOSS_LIST_SPRITES, OnDeviceLostListSprites, OnDeviceResetListSprites);
  RegisterDeviceLossWalker(LOSS_PRIMITIVES, OnDeviceLostPrimitiveList2, OnDeviceResetPrimitiveList2);
  RegisterDeviceLossWalker(LOSS_PRIMITIVE3DS, OnDeviceLostPrimitive3Ds, OnDeviceResetPrimitive3Ds);
  RegisterDeviceLossWalker(LOSS_PERTICLES, OnDeviceLostPerticles, OnDeviceResetPerticles);
  RegisterDeviceLossWalker(LOSS_MODELS, OnDeviceLostModels, OnDeviceResetModels);
  RegisterDeviceLossWalker(LOSS_SCENES, OnDeviceLostScenes, OnDeviceResetScenes);
  RegisterDeviceLossWalker(LOSS_CAMERA, nullptr, ReapplyCamera);
  SetDeviceTextureResolver([](Texture* t) { return t->GetD3DTexture(); });
  SetDepthSurfaceSelector([](Surface* s) { return s->SetAsDepthBuffer(); });
}

// Released in the frame's shutdown order, which is not the mirror of the set-up.
void ObjectListsRelease() {
  DestroyPerticle();
  DestroyPrimitive3D();
  DestroyPrimitiveList2();
  DestroySheet();
  DestroyFontFx();
  DestroyFontSprite();
  DestroyFont();
  DestroyListSprite();
  DestroySprite();
  DestroyScene();
  DestroyModel();
  DestroyVertexShader();
  DestroySurface();
  DestroyTexture();
  DestroyCamera();
}

const EngineFrameHookTable kServices = {
    BuildAngleTables,  // buildAngleTables
    TextInputInit,     // textInputInit
    TextInputExit,     // textInputExit
    TextInputChar,     // textInputChar
    InitializeGraphics,  // graphicsInit
    DestroyGraphics,     // graphicsRelease
    ObjectListsInit,     // objectListsInit
    ObjectListsRelease,  // objectListsRelease
    InitDirectInput,   // directInputInit
    DestroyDirectInput,      // directInputExit
    [] { InitializeDirectSound(); },  // directSoundInit
    DestroyDirectSound,      // directSoundExit
    [] { InitializeDirectMusic(); },  // directMusicInit
    DestroyDirectMusic,      // directMusicExit
    [] { InitializeDirectShowAudio(); },  // directShowInit
    DestroyDirectShowAudio,  // directShowExit
    [] { InitializeDirectPlay(); },  // directPlayInit
    DestroyDirectPlay,       // directPlayExit
    [] { InitializeMediaStream(); },  // mediaStreamInit
    DestroyMediaStream,      // mediaStreamExit
    [] { InitializeMci(); },  // mciInit
    DestroyMci,              // mciExit
    CloseNetworkWindow,      // networkWindowClose
    InitializeThreadTable,  // threadTableInit
    DestroyThreadTable,     // threadTableDestroy
    SuspendAllThreads,      // suspendThreads
    ResumeAllThreads,       // resumeThreads
    InputAddWheelDelta,      // mouseWheel
    InputSetDoubleClick,     // mouseDoubleClick
    HandleMciNotify,         // mciNotify
    HandleDirectShowEvents,  // audioServiceEvent
    GetMemoryStatus,  // memoryStatus
};

}  // namespace

const EngineFrameHookTable& EngineFrameDefaultHooks() { return kServices; }
