/*
 * Drives a camera through its setters and checks the axes, the matrices and the frustum that come
 * out. Moves, turns and LookAt change the position and axes, UpdateView turns those into the view
 * matrix, and Apply sends view and projection to the device hook and makes them the current
 * camera, which the GetCamera functions and the box culling then read. The fixture puts a recorder
 * in the device's place, so the tests need no window. The hooks, the recorded calls, the light
 * table and the applied camera are globals shared between tests.
 */
#include "engine/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app_frame.h"
#include "engine/culling.h"

namespace {

// Holds the matrix by value, so a record keeps what was sent even when the camera changes
// afterwards.
struct DeviceCall {
  u32 transform;
  Matrix m;
};
std::vector<DeviceCall> g_calls;
void RecordTransform(u32 transform, const Matrix* m) { g_calls.push_back({transform, *m}); }
// A 4:3 viewport: 640 / 480 = 1.3333, the aspect that SetPerspective should find when it is given
// 0.
void Viewport640x480(f32* w, f32* h) {
  *w = 640;
  *h = 480;
}

struct CameraTest : testing::Test {
  void SetUp() override {
    g_calls.clear();
    InitializeCamera();
    CameraSetDeviceTransformHook(RecordTransform);
    CameraSetViewportSizeHook(Viewport640x480);
  }
  // The hooks outlive the fixture object, so they are taken out again here. A test may already
  // have called DestroyCamera itself, so that call has to work on an empty list too.
  void TearDown() override {
    DestroyCamera();
    CameraSetDeviceTransformHook(nullptr);
    CameraSetViewportSizeHook(nullptr);
  }
};

// Get counts rows and columns from 1. The comparison is exact; a NaN element differs from
// everything and so gives false.
bool IsIdentity(const Matrix& m) {
  for (u32 r = 1; r <= 4; ++r)
    for (u32 c = 1; c <= 4; ++c)
      if (m.Get(r, c) != (r == c ? 1.0f : 0.0f)) return false;
  return true;
}

// A tolerance of 0 asks for the exact values; a NaN component fails at any tolerance.
void ExpectVectorNear(const Vector3& v, f32 x, f32 y, f32 z, f32 tolerance = 1e-5f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

TEST_F(CameraTest, PerspectiveAndOrthographic) {
  Camera* camera = CreateCamera();
  camera->SetPerspective(90, 1, 1000, 0);  // aspect from the viewport
  EXPECT_NEAR(camera->aspect, 1.3333334f, 1e-6f);
  EXPECT_NEAR(camera->fieldOfView, 1.5707964f, 1e-6f);
  Matrix p;
  camera->GetProjection(&p);
  // The y scale is 1 / tan(45°) = 1, and x divides that by the aspect: 1 / 1.3333 = 0.75. Depth
  // uses far / (far - near) = 1000 / 999 and, in row 4, -near times that. The 1 at (3, 4) copies
  // the view depth into w.
  EXPECT_NEAR(p.Get(2, 2), 1.0f, 1e-6f);
  EXPECT_NEAR(p.Get(1, 1), 0.75f, 1e-6f);
  EXPECT_NEAR(p.Get(3, 3), 1000 / 999.0f, 1e-6f);
  EXPECT_EQ(p.Get(3, 4), 1.0f);
  EXPECT_NEAR(p.Get(4, 3), -1000 / 999.0f, 1e-6f);
  EXPECT_EQ(p.Get(4, 4), 0.0f);
  camera->SetPerspective(60, 1, 2000, 2.0f);
  EXPECT_EQ(camera->aspect, 2.0f);

  camera->SetOrthographic(640, 480, 0, 1000);
  camera->GetProjection(&p);
  EXPECT_NEAR(p.Get(1, 1), 2 / 640.0f, 1e-9f);
  EXPECT_NEAR(p.Get(3, 3), 0.001f, 1e-9f);
  EXPECT_EQ(camera->fieldOfView, 1.0f);
  EXPECT_NEAR(camera->aspect, 1.3333334f, 1e-6f);
  EXPECT_EQ(camera->farPlane, 1000.0f);
  camera->Release();
}

TEST_F(CameraTest, ViewFromAxesAndPosition) {
  Camera* camera = CreateCamera();
  // Moved and turned first, so that the identity below shows ResetView undoing both.
  camera->Move(5, 5, 5);
  camera->RotateY(1234);
  EXPECT_EQ(camera->ResetView(), 0u);
  camera->UpdateView();
  Matrix v;
  camera->GetView(&v);
  EXPECT_TRUE(IsIdentity(v));
  // The view moves the world opposite to the camera: at z = -10 with front along +z, the origin
  // lies 10 ahead, hence +10 in row 4.
  camera->Move(0, 0, -10);
  camera->UpdateView();
  camera->GetView(&v);
  EXPECT_EQ(v.Get(4, 1), 0.0f);
  EXPECT_EQ(v.Get(4, 2), 0.0f);
  EXPECT_EQ(v.Get(4, 3), 10.0f);
  EXPECT_EQ(v.Get(4, 4), 1.0f);

  // Rotations turn the axes about the camera's own axes.
  camera->ResetView();
  // 16384 is a quarter turn: front swings from +z to +x, and right from +x to -z.
  camera->Yaw(16384);
  ExpectVectorNear(camera->right, 0, 0, -1);
  ExpectVectorNear(camera->front, 1, 0, 0);
  // Front now lies along the world's x axis, so a pitch about that axis would leave it unmoved;
  // about the camera's own right it swings down to -y.
  camera->Pitch(16384);  // about the new right axis
  ExpectVectorNear(camera->front, 0, -1, 0);
  ExpectVectorNear(camera->up, 1, 0, 0);
  camera->ResetView();
  camera->Roll(16384);
  ExpectVectorNear(camera->right, 0, 1, 0);
  ExpectVectorNear(camera->up, -1, 0, 0);

  // SetView keeps the axes; the next UpdateView replaces the view again.
  camera->ResetView();
  Matrix other;
  other.SetTranslation(1, 2, 3);
  camera->SetView(&other);
  camera->GetView(&v);
  EXPECT_EQ(v.Get(4, 2), 2.0f);
  ExpectVectorNear(camera->front, 0, 0, 1, 0);
  camera->UpdateView();
  camera->GetView(&v);
  EXPECT_TRUE(IsIdentity(v));
  camera->Release();
}

TEST_F(CameraTest, LookAtAgreesWithTheLibraryLookAt) {
  Camera* camera = CreateCamera();
  Vector3 eye = {3, 4, -7}, target = {-2, 1, 5}, up = {0, 1, 0};
  // The null up must act as (0, 1, 0), the vector handed to the library below.
  camera->LookAt(&eye, &target, nullptr);
  camera->UpdateView();
  Matrix mine, library;
  camera->GetView(&mine);
  MatrixLookAtLH(&library, &eye, &target, &up);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(mine.m[i], library.m[i], 1e-5f) << i;
  camera->Release();
}

TEST_F(CameraTest, VerticalAndDegenerateViewsNeverGiveNaN) {
  Camera* camera = CreateCamera();
  Vector3 eye = {0, 0, 0}, aboveEye = {0, 5, 0}, belowEye = {0, -3, 0};
  // Looking along the up vector makes its cross product with front zero, so another up is needed.
  // With up = (0, 0, -1) and front = (0, 1, 0), up x front = (1, 0, 0): right stays on +x, as it
  // does looking down.
  camera->LookAt(&eye, &aboveEye, nullptr);
  ExpectVectorNear(camera->front, 0, 1, 0, 0);
  ExpectVectorNear(camera->up, 0, 0, -1, 0);
  ExpectVectorNear(camera->right, 1, 0, 0, 0);
  camera->LookAt(&eye, &belowEye, nullptr);
  ExpectVectorNear(camera->up, 0, 0, 1, 0);
  ExpectVectorNear(camera->right, 1, 0, 0, 0);

  // Not exactly vertical, with the up given along the line of sight.
  struct Case {
    Vector3 eye, target, up;
  } cases[] = {
      {{1, 1, 1}, {1, 9, 1.0000001f}, {0, 1, 0}},
      {{0, 0, 0}, {0, 3, 4}, {0, 3, 4}},
      {{0, 0, 0}, {7, 0, 0}, {-1, 0, 0}},
      {{2, 2, 2}, {2, 2, 2}, {0, 1, 0}},  // the eye on its target
  };
  for (const Case& c : cases) {
    // Starts from the default axes, so nothing carries over from the case before.
    camera->ResetView();
    camera->LookAt(&c.eye, &c.target, &c.up);
    camera->UpdateView();
    EXPECT_TRUE(Finite(camera->front) && Finite(camera->up) && Finite(camera->right))
        << c.target.x << "," << c.target.y << "," << c.target.z;
    Matrix v;
    camera->GetView(&v);
    for (f32 e : v.m) EXPECT_TRUE(std::isfinite(e));
    EXPECT_NEAR(DotVector3(&camera->front, &camera->right), 0, 1e-5f);
  }

  // From a light: right is front x up, not negated.
  LightTable = {};
  Vector3 d = {0, 0, 2};
  SetLightDirection(0, &d);
  // With front (0, 0, 1) and a starting up of (0, 1, 0), front x up = (-1, 0, 0), and front x
  // right then gives up = (0, -1, 0). Compared with LookAt, the picture is turned half way round
  // the line of sight.
  camera->LookFromLight(0);
  ExpectVectorNear(camera->right, -1, 0, 0);
  ExpectVectorNear(camera->up, 0, -1, 0);
  Vector3 down = {0, -1, 0};
  SetLightDirection(1, &down);
  camera->LookFromLight(1);
  EXPECT_TRUE(Finite(camera->up) && Finite(camera->right));
  ExpectVectorNear(camera->right, -1, 0, 0);
  ExpectVectorNear(camera->up, 0, 0, -1);
  camera->ResetView();
  camera->LookFromLight(2);  // never given a direction
  ExpectVectorNear(camera->front, 0, 0, 1, 0);
  LightTable = {};
  camera->Release();
}

TEST_F(CameraTest, ApplyHandsTheMatricesToTheDevice) {
  Camera* camera = CreateCamera();
  camera->Apply();
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].transform, u32(CAMERA_TRANSFORM_VIEW));
  EXPECT_EQ(g_calls[1].transform, u32(CAMERA_TRANSFORM_PROJECTION));
  EXPECT_TRUE(IsIdentity(g_calls[0].m));
  EXPECT_TRUE(IsIdentity(g_calls[1].m));
  Matrix vp;
  GetCameraViewProjection(&vp);
  EXPECT_TRUE(IsIdentity(vp));

  camera->SetPerspective(90, 1, 100, 1);
  camera->Move(1, 2, 3);
  camera->UpdateView();
  camera->Apply();
  Vector3 eye;
  EXPECT_EQ(GetCameraEye(&eye), &eye);
  ExpectVectorNear(eye, 1, 2, 3, 0);
  Matrix view;
  GetCameraView(&view);
  EXPECT_EQ(view.Get(4, 3), -3.0f);
  // Emptied so that the two calls counted next come from ReapplyCamera, which gets no camera and
  // must resend the matrices applied last.
  g_calls.clear();
  ReapplyCamera();
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].m.Get(4, 3), -3.0f);
  EXPECT_EQ(g_calls[1].m.Get(3, 4), 1.0f);
  camera->Release();
}

TEST_F(CameraTest, FrustumOfAKnownCamera) {
  Camera* camera = CreateCamera();
  camera->SetPerspective(90, 1, 100, 1);
  camera->UpdateView();
  camera->Apply();
  Vector3 corners[8];
  Plane planes[6];
  GetCameraFrustum(corners, planes);
  // At 90 degrees and aspect 1 the half width equals the depth: 1 at the near plane, 100 at the
  // far one. Corners 0 to 3 are near and 4 to 7 far.
  ExpectVectorNear(corners[0], -1, -1, 1, 1e-4f);
  ExpectVectorNear(corners[3], 1, 1, 1, 1e-4f);
  ExpectVectorNear(corners[4], -100, -100, 100, 1e-2f);
  ExpectVectorNear(corners[7], 100, 100, 100, 1e-2f);
  const f32 r = sqrtf(0.5f);
  // The normals point inwards, so ax + by + cz + d is positive inside: (0, 0, 10) gives 9 for
  // near, 90 for far and 10r for the sides.
  const Plane expected[6] = {
      {0, 0, 1, -1},   // near
      {0, 0, -1, 100}, // far
      {r, 0, r, 0},    // left
      {-r, 0, r, 0},   // right
      {0, -r, r, 0},   // top
      {0, r, r, 0},    // bottom
  };
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(planes[i].a, expected[i].a, 1e-4f);
    EXPECT_NEAR(planes[i].b, expected[i].b, 1e-4f);
    EXPECT_NEAR(planes[i].c, expected[i].c, 1e-4f);
    EXPECT_NEAR(planes[i].d, expected[i].d, 2e-3f);
  }

  // Boxes in front and behind.
  Matrix identity;
  identity.SetIdentity();
  Vector3 lo = {-1, -1, 9}, hi = {1, 1, 11}, bc[8];
  Plane bp[6];
  BuildBoxCornersAndPlanes(&lo, &hi, bc, bp, &identity);
  EXPECT_EQ(IsBoxVisible(bc, bp), 1u);
  Vector3 lo2 = {-1, -1, -11}, hi2 = {1, 1, -9};
  BuildBoxCornersAndPlanes(&lo2, &hi2, bc, bp, &identity);
  EXPECT_EQ(IsBoxVisible(bc, bp), 0u);
  camera->Release();
}

// A near plane of 0 makes the view-projection singular: that camera culls nothing, rather than
// culling against the frustum of the camera applied before it; the next sound camera culls again.
TEST_F(CameraTest, SingularCameraCullsNothingUntilASoundOneIsApplied) {
  Matrix identity;
  identity.SetIdentity();
  Vector3 bc[8];
  Plane bp[6];
  struct Case {
    Vector3 lo, hi;
    u32 frontCamera, zeroNear, frontAgain;  // seen by the first camera, the singular one, the third
  } cases[] = {
      {{-1, -1, 9}, {1, 1, 11}, 1, 1, 1},      // ahead of both
      {{-1, -1, -11}, {1, 1, -9}, 0, 1, 0},    // behind the sound cameras
      {{500, -1, 9}, {502, 1, 11}, 0, 1, 0},   // far to the side
  };
  Camera* sound = CreateCamera();
  sound->SetPerspective(90, 1, 100, 1);
  sound->UpdateView();
  Camera* zeroNear = CreateCamera();
  // With near = 0 the term -near * far / (far - near) is 0 as well, which leaves row 4 of the
  // projection all zero and the matrix without an inverse.
  zeroNear->SetPerspective(50, 0.0f, 3000, 1.333f);
  const Vector3 eye = {0, 0, 0}, target = {0, -1, 0.01f};
  zeroNear->LookAt(&eye, &target, nullptr);
  zeroNear->UpdateView();
  for (const Case& c : cases) {
    // Built once for the three checks, so a changed answer can come only from the camera applied
    // in between.
    BuildBoxCornersAndPlanes(&c.lo, &c.hi, bc, bp, &identity);
    sound->Apply();
    EXPECT_EQ(IsBoxVisible(bc, bp), c.frontCamera) << c.lo.x << " " << c.lo.z;
    zeroNear->Apply();
    EXPECT_EQ(IsBoxVisible(bc, bp), c.zeroNear) << c.lo.x << " " << c.lo.z;
    sound->Apply();
    EXPECT_EQ(IsBoxVisible(bc, bp), c.frontAgain) << c.lo.x << " " << c.lo.z;
  }
  zeroNear->Release();
  sound->Release();
}

TEST_F(CameraTest, ListReleasesWhatIsLeft) {
  Camera* a = CreateCamera();
  Camera* b = CreateCamera();
  // This second reference keeps b alive through DestroyCamera, which drops one and empties the
  // list; without it, reading b->refCount afterwards would touch a deleted object.
  b->AddRef();
  EXPECT_EQ(GetCameraCount(), 2u);
  EXPECT_EQ(a->Release(), 0);
  EXPECT_EQ(GetCameraCount(), 1u);
  DestroyCamera();
  EXPECT_EQ(GetCameraCount(), 0u);
  EXPECT_EQ(b->refCount, 1u);  // another holder still has it
  EXPECT_EQ(b->Release(), 0);
}

TEST_F(CameraTest, ViewportFallsBackToTheScreenSize) {
  CameraSetViewportSizeHook(nullptr);
  SetScreenSize(320, 240);
  f32 w = 0, h = 0;
  CameraGetViewportSize(&w, &h);
  EXPECT_EQ(w, 320.0f);
  EXPECT_EQ(h, 240.0f);
}
