// The recording device with the lists the models need, a camera looking down +z, and readers of
// the pre-lit vertices that mesh draws hand the device.
#pragma once
#include <cstring>
#include <vector>

#include "device_test_util.h"
#include "engine/camera.h"
#include "engine/model.h"
#include "engine/primitive3d.h"
#include "engine/texture.h"
#include "engine/vertex_shader.h"

// Gives model tests a running engine on a recording device. SetUp starts the subsystems, applies a
// camera and empties the records; a test then draws, and the readers turn a recorded draw's bytes
// into vertex structs. The structs must match the drawn layout byte for byte, 32 bytes without fog
// and 36 with it. TearDown releases the camera before the subsystems go.
struct DrawnVertex {
  f32 x, y, z;
  u32 colour;
  f32 u0, v0, u1, v1;
};

// The same with the program's fog factor, as fogging programs hand them over.
struct DrawnFogVertex {
  f32 x, y, z;
  u32 colour;
  f32 fog;
  f32 u0, v0, u1, v1;
};

class ModelTest : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Start();
    CameraSetDeviceTransformHook([](u32 t, const Matrix* m) {
      // The device is looked up on each call, so with no device the transform is simply dropped.
      if (PlatformDevice* d = GetDevice()) d->SetTransform(t == CAMERA_TRANSFORM_VIEW ? DTS_VIEW : DTS_PROJECTION, m->m);
    });
    InitializeCamera();
    InitializeVertexShader();
    InitializeTexture();
    InitializeModel();
    InitializePrimitive3D();
    std::memset(&LightTable, 0, sizeof LightTable);
    camera_ = CreateCamera();
    camera_->SetPerspective(90.0f, 1.0f, 1000.0f, 640.0f / 480.0f);
    Vector3 eye = {0, 0, -10}, at = {0, 0, 0}, up = {0, 1, 0};
    camera_->LookAt(&eye, &at, &up);
    camera_->UpdateView();
    camera_->Apply();
    // Cleared last, so a test sees only its own calls and log text, not those of set-up.
    PlatformRecordingCalls().clear();
    log_.clear();
  }
  void TearDown() override {
    if (camera_) camera_->Release();
    camera_ = nullptr;
    DestroyPrimitive3D();
    DestroyModel();
    DestroyVertexShader();
    DestroyTexture();
    DestroyCamera();
    CameraSetDeviceTransformHook(nullptr);
    RecordingGraphics::TearDown();
  }
  static std::vector<DrawnVertex> DrawnVertices(const RecordedCall& c) {
    // Whole vertices only: 100 bytes give 3. An empty record skips the copy, since its data
    // pointer may be null.
    std::vector<DrawnVertex> out(c.bytes.size() / sizeof(DrawnVertex));
    if (!out.empty()) std::memcpy(out.data(), c.bytes.data(), out.size() * sizeof(DrawnVertex));
    return out;
  }
  static std::vector<DrawnFogVertex> DrawnFogVertices(const RecordedCall& c) {
    std::vector<DrawnFogVertex> out(c.bytes.size() / sizeof(DrawnFogVertex));
    if (!out.empty()) std::memcpy(out.data(), c.bytes.data(), out.size() * sizeof(DrawnFogVertex));
    return out;
  }
  Camera* camera_ = nullptr;
};
