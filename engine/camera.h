// Cameras and the current-camera state every 3-D draw reads: view, projection, their product,
// the eye position and the view frustum (eight world corners, six inward planes).
#pragma once
#include "engine/matrix.h"
#include "engine/object.h"
#include "engine/types.h"

// Which device transform a camera sets.
enum CameraTransform : u32 { CAMERA_TRANSFORM_VIEW = 0, CAMERA_TRANSFORM_PROJECTION = 1 };

// The device fills these when it starts: the transform setter, and the viewport size used for
// an automatic aspect and for picking. Until then a transform goes nowhere and the viewport is
// the screen size.
using CameraDeviceTransformHook = void (*)(u32 transform, const Matrix* m);
using CameraViewportSizeHook = void (*)(f32* width, f32* height);
void CameraSetDeviceTransformHook(CameraDeviceTransformHook hook);
void CameraSetViewportSizeHook(CameraViewportSizeHook hook);
// The viewport's width and height as floats, through the hook above.
void CameraGetViewportSize(f32* width, f32* height);

class Camera : public EngineObject {
 public:
  Camera();
  ~Camera() override;

  virtual void SetPerspective(f32 fovDegrees, f32 nearZ, f32 farZ, f32 aspectRatio);
  virtual void SetOrthographic(f32 width, f32 height, f32 nearZ, f32 farZ);
  virtual void GetViewProjection(Matrix* out);
  virtual void GetView(Matrix* out);
  virtual void GetProjection(Matrix* out);
  virtual u32 ResetView();
  virtual void UpdateView();
  virtual void Yaw(i32 angle);
  virtual void Pitch(i32 angle);
  virtual void Roll(i32 angle);
  virtual void RotateX(i32 angle);
  virtual void RotateY(i32 angle);
  virtual void RotateZ(i32 angle);
  virtual void Move(f32 dx, f32 dy, f32 dz);
  virtual void LookAt(const Vector3* eye, const Vector3* target, const Vector3* upVector);
  virtual void LookFromLight(u32 lightIndex);
  virtual Vector3* GetFront(Vector3* out);
  virtual Vector3* GetUp(Vector3* out);
  virtual Vector3* GetRight(Vector3* out);
  virtual Vector3* GetPosition(Vector3* out);
  virtual void SetView(const Matrix* m);
  virtual void Apply();

  Matrix projection;
  Matrix view;
  Matrix viewProjection;
  Vector3 front;
  Vector3 up;
  Vector3 right;
  Vector3 position;
  f32 nearPlane;
  f32 farPlane;
  f32 aspect;
  f32 fieldOfView;  // radians
};

u32 InitializeCamera();
void DestroyCamera();
// A new camera at the back of the camera list; the holder gives it back with Release.
Camera* CreateCamera();
// Cameras alive, in creation order.
u32 GetCameraCount();

void GetCameraViewProjection(Matrix* out);
void GetCameraView(Matrix* out);
Vector3* GetCameraEye(Vector3* out);
// The current frustum as the last Apply built it.
void GetCameraFrustum(Vector3 corners[8], Plane planes[6]);
// Sets the device's view and projection again (after a device reset).
void ReapplyCamera();
// 1 when a box (eight corners, six planes) may be seen through the current frustum.
u32 IsBoxVisible(const Vector3* corners, const Plane* planes);
// The same answer from the corners alone where they decide it (IsBoxVisible's first test), else
// BOX_UNDECIDED: the box's planes are needed.
constexpr u32 BOX_UNDECIDED = 2;
u32 IsBoxVisibleByCorners(const Vector3* corners);
// The same answer for the box minimum..maximum through the transform, its corners (as
// BuildBoxCorners gives them) built only as far as the test needs: *built of them are written.
u32 IsBoxVisibleByCornersAsBuilt(const Vector3* minimum, const Vector3* maximum, const Matrix* transform,
                                 Vector3 corners[8], u32* built);
