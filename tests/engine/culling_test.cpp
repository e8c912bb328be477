#include "engine/culling.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/camera.h"

namespace {

void Viewport640x480(f32* w, f32* h) {
  *w = 640;
  *h = 480;
}

// The frustum of a camera at the origin looking along +z: 90 degrees, aspect 1, near 1, far 100.
struct Frustum {
  Vector3 corners[8];
  Plane planes[6];
  Frustum() {
    InitializeCamera();
    Camera* camera = CreateCamera();
    camera->SetPerspective(90, 1, 100, 1);
    camera->UpdateView();
    camera->Apply();
    GetCameraFrustum(corners, planes);
    camera->Release();
  }
};

struct Box {
  Vector3 corners[8];
  Plane planes[6];
  Box(Vector3 lo, Vector3 hi, const Matrix* transform = nullptr) {
    Matrix identity;
    identity.SetIdentity();
    BuildBoxCornersAndPlanes(&lo, &hi, corners, planes, transform ? transform : &identity);
  }
};

}  // namespace

TEST(Culling, BoxCornersAndInwardPlanes) {
  Box box({-1, -1, -1}, {1, 1, 1});
  Vector3 origin = {0, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_GT(PlaneDotCoord(&box.planes[i], &origin), 0.0f) << i;
  EXPECT_EQ(box.corners[0].x, -1.0f);
  EXPECT_EQ(box.corners[5].x, 1.0f);
  EXPECT_EQ(box.corners[5].y, -1.0f);
  EXPECT_EQ(box.corners[5].z, 1.0f);
  // Plane 3 is the maximum x side, plane 4 the maximum y side.
  EXPECT_NEAR(box.planes[3].a, -1, 1e-6f);
  EXPECT_NEAR(box.planes[4].b, -1, 1e-6f);

  Matrix move;
  move.SetTranslation(10, 0, 0);
  Box moved({-1, -1, -1}, {1, 1, 1}, &move);
  EXPECT_EQ(moved.corners[1].x, 11.0f);
  Vector3 inside = {10, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_GT(PlaneDotCoord(&moved.planes[i], &inside), 0.0f) << i;
}

// The corners share their products across the box, yet each must be exactly the point
// Vec3TransformCoord gives, and each plane exactly PlaneFromPoints over them: culling results and
// every replay depend on those bits.
TEST(Culling, BoxCornersAreTheTransformedPointsBitForBit) {
  Matrix turn, move, scale, projection, turned, projected;
  turn.SetRotationY(5000);
  move.SetTranslation(3.25f, -7.5f, 1000.125f);
  scale.SetScaling(0.3f, 7.0f, -1.7f);
  turned.SetProduct(turn, move);
  MatrixPerspectiveFovLH(&projection, 0.9f, 1.333f, 0.5f, 3000.0f);
  projected.SetProduct(turned, projection);
  struct Case {
    const char* what;
    Vector3 lo, hi;
    const Matrix* m;
  } cases[] = {
      {"turned and moved", {-1.1f, -0.7f, -3.3f}, {2.9f, 0.45f, 0.01f}, &turned},
      {"scaled", {-10, 0, -0.125f}, {13.7f, 9.1f, 4.4f}, &scale},
      {"through a projection (w not one)", {-100, -50, 20}, {80, 60, 900}, &projected},
  };
  for (const Case& c : cases) {
    Box box(c.lo, c.hi, c.m);
    for (int k = 0; k < 8; ++k) {
      Vector3 p = {(k & 1) ? c.hi.x : c.lo.x, (k & 2) ? c.hi.y : c.lo.y, (k & 4) ? c.hi.z : c.lo.z}, want;
      Vec3TransformCoord(&want, &p, c.m);
      EXPECT_EQ(std::memcmp(&box.corners[k], &want, sizeof want), 0) << c.what << " corner " << k;
    }
    for (int i = 0; i < 6; ++i) {
      const u8* q = kBoxFacePlaneCorners[i];
      Plane want;
      PlaneFromPoints(&want, &box.corners[q[0]], &box.corners[q[1]], &box.corners[q[2]]);
      EXPECT_EQ(std::memcmp(&box.planes[i], &want, sizeof want), 0) << c.what << " plane " << i;
    }
  }
}

TEST(Culling, BoxAgainstFrustumResults) {
  CameraSetViewportSizeHook(Viewport640x480);
  Frustum f;
  // A thin plate beyond the frustum's top-left edge, turned 45 degrees about z: its corners lie
  // outside different planes, and it touches nothing.
  Matrix turn, place, plate;
  turn.SetRotationZ(8192);
  place.SetTranslation(-12, 12, 10);
  plate.SetProduct(turn, place);
  struct Case {
    const char* what;
    Box box;
    u32 result;
  } cases[] = {
      {"wholly in front", Box({-1, -1, 9}, {1, 1, 11}), BOX_CORNER_INSIDE},
      {"behind the near plane", Box({-1, -1, -5}, {1, 1, 0.5f}), BOX_OUTSIDE_ONE_PLANE},
      {"past the far plane", Box({-1, -1, 150}, {1, 1, 160}), BOX_OUTSIDE_ONE_PLANE},
      {"larger than the frustum, around it", Box({-200, -200, -200}, {200, 200, 200}), BOX_CROSSING},
      {"long and thin across it", Box({-50, -0.1f, 10}, {50, 0.1f, 10.2f}), BOX_CROSSING},
      {"apart, outside no common plane", Box({-5, -0.1f, -1}, {5, 0.1f, 1}, &plate), BOX_SEPARATE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TestBoxAgainstFrustum(c.box.corners, c.box.planes, f.corners, f.planes), c.result) << c.what;
    // The corners alone decide the first two; the rest are left to the planes.
    const u32 byCorners = c.result == BOX_SEPARATE ? BOX_CROSSING : c.result;
    EXPECT_EQ(TestBoxCornersAgainstFrustum(c.box.corners, f.planes), byCorners) << c.what;
    const u32 visible = c.result == BOX_CORNER_INSIDE || c.result == BOX_CROSSING;
    EXPECT_EQ(IsBoxVisible(c.box.corners, c.box.planes), visible) << c.what;
    const u32 quick = IsBoxVisibleByCorners(c.box.corners);
    EXPECT_EQ(quick, byCorners == BOX_CROSSING ? BOX_UNDECIDED : visible) << c.what;
  }
  DestroyCamera();
  CameraSetViewportSizeHook(nullptr);
}

TEST(Culling, SegmentAgainstQuad) {
  const Vector3 quad[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  Plane plane;
  PlaneFromPoints(&plane, &quad[0], &quad[1], &quad[2]);
  const Vector3 reversed[4] = {quad[3], quad[2], quad[1], quad[0]};
  struct Case {
    Vector3 a, b;
    u32 result;
  } cases[] = {
      {{1, 1, -1}, {1, 1, 1}, 1},   {{3, 1, -1}, {3, 1, 1}, 0},  {{1, 1, 1}, {1, 1, 2}, 0},
      {{1, 1, -2}, {1, 1, -1}, 0},  {{0.5f, 1.5f, 1}, {1.5f, 0.5f, -1}, 1}, {{1, 1, 0}, {1, 1, 3}, 1},
      {{1, 1, 0}, {2, 1, 0}, 0},  // in the plane: no crossing point
  };
  for (const Case& c : cases) {
    const Vector3 segment[2] = {c.a, c.b};
    EXPECT_EQ(SegmentCrossesQuad(segment, quad, &plane), c.result) << c.a.x << "," << c.a.y << "," << c.a.z;
    EXPECT_EQ(SegmentCrossesQuad(segment, reversed, &plane), c.result);  // either winding
  }
  // A degenerate quad (all on one line) lets no point through.
  const Vector3 line[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  const Vector3 through[2] = {{1, 0, -1}, {1, 0, 1}};
  EXPECT_EQ(SegmentCrossesQuad(through, line, &plane), 0u);
}

TEST(Picking, ScreenPointsBackIntoTheWorld) {
  CameraSetViewportSizeHook(Viewport640x480);
  InitializeCamera();
  Camera* camera = CreateCamera();
  camera->SetPerspective(90, 1, 1000, 0);  // aspect 4:3, h = 1
  camera->UpdateView();
  camera->Apply();
  struct Case {
    Vector3 screen;
    Vector3 world;  // not divided by w: the direction through that pixel at depth 1
  } cases[] = {
      {{320, 240, 0}, {0, 0, 1}},
      {{640, 240, 0}, {1.3333334f, 0, 1}},
      {{320, 0, 0.5f}, {0, 1, 1}},
      {{0, 480, 1}, {-1.3333334f, -1, 1}},
  };
  for (const Case& c : cases) {
    Vector3 out;
    ScreenToWorld(&out, &c.screen);
    // Scale to z = 1 to compare directions.
    EXPECT_NEAR(out.x / out.z, c.world.x, 1e-4f) << c.screen.x << "," << c.screen.y;
    EXPECT_NEAR(out.y / out.z, c.world.y, 1e-4f);
  }
  Vector3 centre = {320, 240, 0}, out;
  ScreenToWorld(&out, &centre);
  EXPECT_NEAR(out.z, 1.0f, 1e-4f);
  camera->Release();
  DestroyCamera();
  CameraSetViewportSizeHook(nullptr);
}

TEST(Picking, RayAgainstAMeshBox) {
  Vector3 lo = {-1, -1, -1}, hi = {1, 1, 1};
  Matrix identity;
  identity.SetIdentity();
  Matrix moved;
  moved.SetTranslation(0, 0, 10);
  struct Case {
    const Matrix* mesh;
    Vector3 start, end;
    u32 hit;
  } cases[] = {
      {&identity, {0, 0, -5}, {0, 0, 1}, 1},
      {&identity, {0, 5, -5}, {0, 0, 1}, 0},
      // Both ends are moved into mesh space; the second then serves as the direction.
      {&moved, {0, 0, 0}, {0, 0, 20}, 1},
      {&moved, {0, 0, 20}, {0, 0, 21}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RayHitsMeshBox(c.mesh, &lo, &hi, &c.start, &c.end), c.hit) << c.start.z << " " << c.end.z;
}
