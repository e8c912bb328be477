#include "engine/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app_frame.h"
#include "engine/culling.h"

namespace {

// The current camera: zero until the first Apply.
Matrix g_currentView;
Matrix g_currentProjection;
Matrix g_currentViewProjection;
Vector3 g_currentEye;
Vector3 g_frustumCorners[8];
Plane g_frustumPlanes[6];
PlaneColumns g_frustumColumns;
// 0 while the last applied camera had no invertible view-projection (a near plane of 0, say):
// then there is no frustum to cull against, and nothing is culled.
u8 g_frustumValid = 0;

CameraDeviceTransformHook g_transformHook = nullptr;
CameraViewportSizeHook g_viewportHook = nullptr;

// Frustum planes from corner triples, in the same face order as a box's.
const int kFrustumPlaneCorners[6][3] = {{0, 1, 2}, {6, 7, 5}, {2, 6, 4}, {7, 3, 5}, {2, 3, 6}, {1, 0, 4}};

f32 LengthSquared(const Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

bool IsExactlyVertical(const Vector3& f) { return f.x == 0.0f && f.z == 0.0f && (f.y == 1.0f || f.y == -1.0f); }

// a x b normalised into *out, unless a and b are (nearly) parallel.
bool NormalizedCross(Vector3* out, const Vector3& a, const Vector3& b) {
  Vector3 c;
  CrossVector3(&c, &a, &b);
  if (!(LengthSquared(c) > 1e-12f * LengthSquared(a) * LengthSquared(b))) return false;
  NormalizeVector3(&c);
  *out = c;
  return true;
}

// An up direction that is never parallel to the unit vector f: its z turned away from a
// vertical front, the world up for a level one.
Vector3 FallbackUp(const Vector3& f) { return f.y != 0.0f ? Vector3{0.0f, 0.0f, -f.y} : Vector3{0.0f, 1.0f, 0.0f}; }

}  // namespace

void CameraSetDeviceTransformHook(CameraDeviceTransformHook hook) { g_transformHook = hook; }
void CameraSetViewportSizeHook(CameraViewportSizeHook hook) { g_viewportHook = hook; }

void CameraGetViewportSize(f32* width, f32* height) {
  if (g_viewportHook) {
    g_viewportHook(width, height);
    return;
  }
  u32 w = 0, h = 0;
  GetScreenSize(&w, &h);
  *width = f32(w);
  *height = f32(h);
}

// ------------------------------------------------------------------------ module

u32 InitializeCamera() {
  g_cameraList.Clear();
  return 1;
}

void DestroyCamera() { g_cameraList.ReleaseAll(); }

Camera* CreateCamera() {
  Camera* camera = new Camera();
  g_cameraList.PushBack(camera);
  return camera;
}

u32 GetCameraCount() { return g_cameraList.GetCount(); }

void GetCameraViewProjection(Matrix* out) { *out = g_currentViewProjection; }
void GetCameraView(Matrix* out) { *out = g_currentView; }
Vector3* GetCameraEye(Vector3* out) {
  *out = g_currentEye;
  return out;
}

void GetCameraFrustum(Vector3 corners[8], Plane planes[6]) {
  for (int i = 0; i < 8; ++i) corners[i] = g_frustumCorners[i];
  for (int i = 0; i < 6; ++i) planes[i] = g_frustumPlanes[i];
}

void ReapplyCamera() {
  if (!g_transformHook) return;
  g_transformHook(CAMERA_TRANSFORM_VIEW, &g_currentView);
  g_transformHook(CAMERA_TRANSFORM_PROJECTION, &g_currentProjection);
}

u32 IsBoxVisible(const Vector3* corners, const Plane* planes) {
  if (!g_frustumValid) return 1;
  u32 result = TestBoxAgainstFrustum(corners, planes, g_frustumCorners, g_frustumPlanes);
  return result == 0 || result == 2 ? 1 : 0;
}

namespace {
u32 VisibleByCorners(u32 result) {
  switch (result) {
    case BOX_CORNER_INSIDE: return 1;
    case BOX_OUTSIDE_ONE_PLANE: return 0;
    default: return BOX_UNDECIDED;
  }
}
}  // namespace

u32 IsBoxVisibleByCorners(const Vector3* corners) {
  if (!g_frustumValid) return 1;
  return VisibleByCorners(TestBoxCornersAgainstColumns(corners, &g_frustumColumns));
}

u32 IsBoxVisibleByCornersAsBuilt(const Vector3* minimum, const Vector3* maximum, const Matrix* transform,
                                 Vector3 corners[8], u32* built) {
  *built = 0;
  if (!g_frustumValid) return 1;
  return VisibleByCorners(TestBoxCornersAsBuilt(minimum, maximum, transform, &g_frustumColumns, corners, built));
}

// ------------------------------------------------------------------------ Camera

Camera::Camera()
    : front{0, 0, 1},
      up{0, 1, 0},
      right{1, 0, 0},
      position{0, 0, 0},
      nearPlane(0),
      farPlane(0),
      aspect(0),
      fieldOfView(0) {
  projection.SetIdentity();
  view.SetIdentity();
  viewProjection.SetIdentity();
}

Camera::~Camera() {}

void Camera::SetPerspective(f32 fovDegrees, f32 nearZ, f32 farZ, f32 aspectRatio) {
  if (aspectRatio == 0.0f) {
    f32 w, h;
    CameraGetViewportSize(&w, &h);
    aspectRatio = w / h;
  }
  fieldOfView = fovDegrees * 6.2831855f * 0.0027777778f;
  nearPlane = nearZ;
  farPlane = farZ;
  aspect = aspectRatio;
  MatrixPerspectiveFovLH(&projection, fieldOfView, aspect, nearZ, farZ);
}

void Camera::SetOrthographic(f32 width, f32 height, f32 nearZ, f32 farZ) {
  MatrixOrthoLH(&projection, width, height, nearZ, farZ);
  nearPlane = nearZ;
  farPlane = farZ;
  fieldOfView = 1.0f;
  aspect = width / height;
}

void Camera::GetViewProjection(Matrix* out) { *out = viewProjection; }
void Camera::GetView(Matrix* out) { *out = view; }
void Camera::GetProjection(Matrix* out) { *out = projection; }

u32 Camera::ResetView() {
  front = {0, 0, 1};
  up = {0, 1, 0};
  right = {1, 0, 0};
  position = {0, 0, 0};
  return 0;
}

void Camera::UpdateView() {
  NormalizeVector3(&right);
  NormalizeVector3(&up);
  NormalizeVector3(&front);
  const f32 rows[16] = {right.x, up.x, front.x, 0, right.y, up.y, front.y, 0, right.z, up.z, front.z, 0,
                        -DotVector3(&position, &right), -DotVector3(&position, &up),
                        -DotVector3(&position, &front), 1};
  view.SetElements(rows);
  viewProjection.SetProduct(view, projection);
}

void Camera::Yaw(i32 angle) { RotateY(angle); }
void Camera::Pitch(i32 angle) { RotateX(angle); }
void Camera::Roll(i32 angle) { RotateZ(angle); }

void Camera::RotateX(i32 angle) { RotateAxes(angle, 0, &right, &up, &front); }
void Camera::RotateY(i32 angle) { RotateAxes(angle, 1, &right, &up, &front); }
void Camera::RotateZ(i32 angle) { RotateAxes(angle, 2, &right, &up, &front); }

void Camera::Move(f32 dx, f32 dy, f32 dz) {
  position.x += dx;
  position.y += dy;
  position.z += dz;
}

void Camera::LookAt(const Vector3* eye, const Vector3* target, const Vector3* upVector) {
  Vector3 f = *SubtractVector3(target, eye);
  // An eye on its target has no direction to look in: the axes stay as they were.
  if (!(LengthSquared(f) > 0.0f)) {
    position = *eye;
    return;
  }
  NormalizeVector3(&f);
  Vector3 u = upVector ? *upVector : Vector3{0.0f, 1.0f, 0.0f};
  if (IsExactlyVertical(f)) u = {0.0f, 0.0f, -f.y};
  Vector3 r;
  // An up along the line of sight gives no right axis; turn it away rather than divide by 0.
  if (!NormalizedCross(&r, u, f)) NormalizedCross(&r, FallbackUp(f), f);
  CrossVector3(&u, &f, &r);
  NormalizeVector3(&u);
  front = f;
  up = u;
  right = r;
  position = *eye;
}

void Camera::LookFromLight(u32 lightIndex) {
  Vector3 lightPosition = {0, 0, 0}, direction = {0, 0, 0};
  GetLightPosition(lightIndex, &lightPosition);
  GetLightDirection(lightIndex, &direction);
  position = lightPosition;
  // A light that was never given a direction leaves the axes as they were.
  if (!(LengthSquared(direction) > 0.0f)) return;
  Vector3 f = direction;
  NormalizeVector3(&f);
  Vector3 u = IsExactlyVertical(f) ? Vector3{0.0f, 0.0f, -f.y} : Vector3{0.0f, 1.0f, 0.0f};
  Vector3 r;
  if (!NormalizedCross(&r, f, u)) NormalizedCross(&r, f, FallbackUp(f));
  CrossVector3(&u, &f, &r);
  NormalizeVector3(&u);
  front = f;
  up = u;
  right = r;
}

Vector3* Camera::GetFront(Vector3* out) { return CopyVector3(out, &front); }
Vector3* Camera::GetUp(Vector3* out) { return CopyVector3(out, &up); }
Vector3* Camera::GetRight(Vector3* out) { return CopyVector3(out, &right); }
Vector3* Camera::GetPosition(Vector3* out) { return CopyVector3(out, &position); }

void Camera::SetView(const Matrix* m) {
  view = *m;
  viewProjection.SetProduct(view, projection);
}

void Camera::Apply() {
  if (g_transformHook) {
    g_transformHook(CAMERA_TRANSFORM_VIEW, &view);
    g_transformHook(CAMERA_TRANSFORM_PROJECTION, &projection);
  }
  g_currentView = view;
  g_currentProjection = projection;
  g_currentViewProjection = viewProjection;
  g_currentEye = position;

  Matrix inverse;
  // A singular view-projection has no frustum to speak of. Keeping the last one would cull this
  // camera's meshes against another view, so culling is off until a camera has one again.
  g_frustumValid = MatrixInverse(&inverse, nullptr, &g_currentViewProjection) ? 1 : 0;
  if (!g_frustumValid) return;
  for (int k = 0; k < 8; ++k) {
    Vector3 clip = {(k & 1) ? 1.0f : -1.0f, (k & 2) ? 1.0f : -1.0f, (k & 4) ? 1.0f : 0.0f};
    Vec3TransformCoord(&g_frustumCorners[k], &clip, &inverse);
  }
  for (int i = 0; i < 6; ++i) {
    const int* c = kFrustumPlaneCorners[i];
    PlaneFromPoints(&g_frustumPlanes[i], &g_frustumCorners[c[0]], &g_frustumCorners[c[1]], &g_frustumCorners[c[2]]);
  }
  BuildPlaneColumns(g_frustumPlanes, &g_frustumColumns);
}
