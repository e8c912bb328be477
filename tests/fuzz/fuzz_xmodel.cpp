// Hostile X files all the way into a Model on the recording device: loaded, animated, drawn and
// released without a read past any buffer.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "engine/camera.h"
#include "engine/graphics.h"
#include "engine/model.h"
#include "engine/texture.h"
#include "engine/vertex_shader.h"
#include "platform/backend.h"
#include "platform/device.h"
#include "platform/xfile.h"
#include "platform/xmesh.h"

namespace {
std::string g_log;
char g_folder[4096];
bool Start() {
  if (!getcwd(g_folder, sizeof g_folder)) return false;
  PlatformSelectBackend(PlatformBackend::Headless);
  PlatformSelectDeviceBackend(PlatformDeviceBackend::Recording);
  SetLogCapture(&g_log);
  SetWindowMode(1);
  if (InitializeGraphics() != 1) return false;
  InitializeCamera();
  InitializeVertexShader();
  InitializeTexture();
  InitializeModel();
  Camera* cam = CreateCamera();
  cam->SetPerspective(60.0f, 1.0f, 1000.0f, 4.0f / 3.0f);
  Vector3 eye = {0, 0, -10}, at = {0, 0, 0}, up = {0, 1, 0};
  cam->LookAt(&eye, &at, &up);
  cam->UpdateView();
  cam->Apply();
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = Start();
  if (!started) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  XFileDocument doc;
  std::string error;
  if (!XFileParse(bytes.data(), bytes.size(), &doc, &error)) return 0;
  XSceneData scene;
  XSceneLoad(doc, &scene);
  Model* m = NewModel();
  Frame* root = new Frame();
  root->SetName("MASTER_FRAME");
  m->rootFrame = root;
  m->frames.PushBack(root);
  m->LoadFromXFileEnum(&scene, nullptr);
  m->UpdateTransform(0.0f);
  m->UpdateTransform(7.5f);
  m->SetFrustumCull(0, -1);
  m->Draw();
  m->Release();
  PlatformRecordingCalls().clear();
  g_log.clear();
  // Texture look-ups move to the program's folder; the fuzzer's corpus paths are relative.
  if (chdir(g_folder) != 0) __builtin_trap();
  return 0;
}
