#include "engine/culling.h"

#include <cmath>

#include "engine/camera.h"

const u8 kBoxFaceQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}, {2, 6, 7, 3}, {0, 4, 5, 1}};
const u8 kBoxFacePlaneCorners[6][3] = {{0, 1, 2}, {6, 7, 5}, {2, 6, 4}, {7, 3, 5}, {2, 3, 6}, {1, 0, 4}};
const u8 kBoxEdges[12][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                             {4, 6}, {5, 7}, {0, 4}, {2, 6}, {1, 5}, {3, 7}};

namespace {

// Does any edge of the first solid cross any face of the second?
bool EdgesCrossFaces(const Vector3 edgeCorners[8], const Vector3 faceCorners[8], const Plane facePlanes[6]) {
  for (const u8* edge : kBoxEdges) {
    const Vector3 segment[2] = {edgeCorners[edge[0]], edgeCorners[edge[1]]};
    for (int f = 0; f < 6; ++f) {
      const u8* q = kBoxFaceQuads[f];
      const Vector3 quad[4] = {faceCorners[q[0]], faceCorners[q[1]], faceCorners[q[2]], faceCorners[q[3]]};
      if (SegmentCrossesQuad(segment, quad, &facePlanes[f])) return true;
    }
  }
  return false;
}

struct Point2 {
  f32 u, v;
};

f32 Cross2(Point2 a, Point2 b) { return a.u * b.v - a.v * b.u; }
Point2 Minus(Point2 a, Point2 b) { return {a.u - b.u, a.v - b.v}; }

}  // namespace

void BuildBoxCorners(const Vector3* minimum, const Vector3* maximum, Vector3 corners[8], const Matrix* transform) {
  // Each corner's coordinate is ((x*e[j] + y*e[4+j]) + z*e[8+j]) + e[12+j], over w, as
  // Vec3TransformCoord sums it; the eight corners share their products, which are computed once.
  const f32* e = transform->m;
  const f32 xs[2] = {minimum->x, maximum->x}, ys[2] = {minimum->y, maximum->y}, zs[2] = {minimum->z, maximum->z};
  f32 sum[4][8];
  for (int j = 0; j < 4; ++j) {
    const f32 px[2] = {xs[0] * e[j], xs[1] * e[j]};
    const f32 py[2] = {ys[0] * e[4 + j], ys[1] * e[4 + j]};
    const f32 pz[2] = {zs[0] * e[8 + j], zs[1] * e[8 + j]};
    for (int k = 0; k < 8; ++k) sum[j][k] = px[k & 1] + py[(k >> 1) & 1] + pz[(k >> 2) & 1] + e[12 + j];
  }
  for (int k = 0; k < 8; ++k) {
    const f32 w = sum[3][k];
    corners[k] = {sum[0][k] / w, sum[1][k] / w, sum[2][k] / w};
  }
}

void BuildBoxPlanes(const Vector3 corners[8], Plane planes[6]) {
  for (int i = 0; i < 6; ++i) {
    const u8* c = kBoxFacePlaneCorners[i];
    PlaneFromPoints(&planes[i], &corners[c[0]], &corners[c[1]], &corners[c[2]]);
  }
}

void BuildBoxCornersAndPlanes(const Vector3* minimum, const Vector3* maximum, Vector3 corners[8], Plane planes[6],
                              const Matrix* transform) {
  BuildBoxCorners(minimum, maximum, corners, transform);
  BuildBoxPlanes(corners, planes);
}

u32 TestBoxCornersAgainstFrustum(const Vector3 boxCorners[8], const Plane frustumPlanes[6]) {
  u32 common = 0x3F;
  for (int k = 0; k < 8; ++k) {
    u32 outcode = 0;
    for (int p = 0; p < 6; ++p)
      if (PlaneDotCoord(&frustumPlanes[p], &boxCorners[k]) < 0.0f) outcode |= 1u << p;
    if (outcode == 0) return BOX_CORNER_INSIDE;
    common &= outcode;
  }
  return common ? BOX_OUTSIDE_ONE_PLANE : BOX_CROSSING;
}

u32 TestBoxAgainstFrustum(const Vector3 boxCorners[8], const Plane boxPlanes[6], const Vector3 frustumCorners[8],
                          const Plane frustumPlanes[6]) {
  const u32 byCorners = TestBoxCornersAgainstFrustum(boxCorners, frustumPlanes);
  if (byCorners != BOX_CROSSING) return byCorners;
  if (EdgesCrossFaces(frustumCorners, boxCorners, boxPlanes)) return BOX_CROSSING;
  if (EdgesCrossFaces(boxCorners, frustumCorners, frustumPlanes)) return BOX_CROSSING;
  for (int p = 0; p < 6; ++p)
    if (PlaneDotCoord(&boxPlanes[p], &frustumCorners[0]) < 0.0f) return BOX_SEPARATE;
  return BOX_CROSSING;
}

u32 SegmentCrossesQuad(const Vector3 segment[2], const Vector3 quad[4], const Plane* plane) {
  f32 d0 = PlaneDotCoord(plane, &segment[0]), d1 = PlaneDotCoord(plane, &segment[1]);
  if ((d0 > 0.0f && d1 > 0.0f) || (d0 < 0.0f && d1 < 0.0f)) return 0;
  Vector3 hit;
  if (!PlaneIntersectLine(&hit, plane, &segment[0], &segment[1])) return 0;

  // Project onto the two axes the normal leans on least.
  f32 a = fabsf(plane->a), b = fabsf(plane->b), c = fabsf(plane->c);
  auto project = [&](const Vector3& p) -> Point2 {
    if (a > b && a > c) return {p.y, p.z};
    if (b > a && b > c) return {p.x, p.z};
    return {p.x, p.y};
  };
  Point2 q[4] = {project(quad[0]), project(quad[1]), project(quad[2]), project(quad[3])};
  Point2 p = project(hit);
  f32 orientation = Cross2(Minus(q[1], q[0]), Minus(q[2], q[0]));
  for (int k = 0; k < 4; ++k) {
    f32 e = Cross2(Minus(q[(k + 1) % 4], q[k]), Minus(p, q[k]));
    if ((e > 0.0f) == (orientation < 0.0f)) return 0;
  }
  return 1;
}

void ScreenToWorld(Vector3* out, const Vector3* screen) {
  f32 w, h;
  CameraGetViewportSize(&w, &h);
  Matrix v;
  v.SetIdentity();
  v.Set(1, 1, w / 2.0f);
  v.Set(2, 2, -h / 2.0f);
  v.Set(4, 1, w / 2.0f);
  v.Set(4, 2, h / 2.0f);
  Matrix m;
  GetCameraViewProjection(&m);
  m.Multiply(v);
  Matrix inverse = m;
  MatrixInverse(&inverse, nullptr, &m);
  TransformPointVector3(out, screen, &inverse);
}

u32 RayHitsMeshBox(const Matrix* meshMatrix, const Vector3* boxMinimum, const Vector3* boxMaximum,
                   const Vector3* rayStart, const Vector3* rayEnd) {
  Vector3 t = {meshMatrix->Get(4, 1), meshMatrix->Get(4, 2), meshMatrix->Get(4, 3)};
  Vector3 a = *SubtractVector3(rayStart, &t);
  Vector3 b = *SubtractVector3(rayEnd, &t);
  TransformNormalVector3(&a, &a, meshMatrix);
  TransformNormalVector3(&b, &b, meshMatrix);
  return BoxBoundProbe(boxMinimum, boxMaximum, &a, &b);
}
