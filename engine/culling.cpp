/*
 * Turns a box and a transform into eight world corners and six planes, then sorts that box against
 * a frustum in stages of rising cost. The corners alone come first, then the edges of each solid
 * against the faces of the other, and last one frustum corner against the box planes. The corner
 * stage reads the planes regrouped by coefficient, so that four are evaluated at once. The index
 * tables all depend on one corner numbering, so a change to it must reach every table. Separate
 * helpers map a screen point back into the world and probe a mesh's box with a ray.
 */
#include "engine/culling.h"

#include <cmath>
#include <cstring>

#include "engine/camera.h"

// Each row walks around its face, so neighbouring entries share an edge; SegmentCrossesQuad needs
// that order. The winding differs from row to row, which is allowed because that test measures it.
const u8 kBoxFaceQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}, {2, 6, 7, 3}, {0, 4, 5, 1}};
// Row i describes the same face as row i of kBoxFaceQuads. The order of the three points decides
// which way the normal faces, so swapping two of them would turn inside into outside.
const u8 kBoxFacePlaneCorners[6][3] = {{0, 1, 2}, {6, 7, 5}, {2, 6, 4}, {7, 3, 5}, {2, 3, 6}, {1, 0, 4}};
// The two corners of an edge differ in exactly one bit: 5 and 7 differ in bit 1, so that edge runs
// along y.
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
      // At most 72 pairs are tried, and the first crossing ends the search.
      if (SegmentCrossesQuad(segment, quad, &facePlanes[f])) return true;
    }
  }
  return false;
}

typedef i32 I32x4 __attribute__((vector_size(16)));

// The copy puts no alignment demand on p, but four floats must be readable there.
F32x4 LoadF32x4(const f32* p) {
  F32x4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Bit i set where lane i is below zero.
u32 NegativeLanes(F32x4 v) {
#if defined(__SSE__)
  // The comparison comes before the sign bits are gathered; taken straight from v, they would
  // count -0.0 as below zero.
  return (u32)__builtin_ia32_movmskps((F32x4)(v < 0.0f));
#else
  // A true lane holds all ones, so masking lane i with 1 << i leaves just its own bit.
  const I32x4 m = v < 0.0f;
  return (u32)((m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8));
#endif
}

// A box's corners through a transform: each coordinate is ((x*e[j] + y*e[4+j]) + z*e[8+j]) +
// e[12+j], over w, as Vec3TransformCoord sums it; the eight corners share their products, which
// are computed once, the four coordinates side by side.
struct BoxCornerMaker {
  F32x4 px[2], py[2], pz[2], r3;
  bool unitW;

  BoxCornerMaker(const Vector3* minimum, const Vector3* maximum, const Matrix* transform) {
    const f32* e = transform->m;
    const F32x4 r0 = LoadF32x4(e), r1 = LoadF32x4(e + 4), r2 = LoadF32x4(e + 8);
    r3 = LoadF32x4(e + 12);
    // Index 0 holds the product for the minimum and index 1 for the maximum, so a bit of the
    // corner number can select it.
    px[0] = minimum->x * r0, px[1] = maximum->x * r0;
    py[0] = minimum->y * r1, py[1] = maximum->y * r1;
    pz[0] = minimum->z * r2, pz[1] = maximum->z * r2;
    // An affine transform of a finite box sums every w to exactly 1 (the zero products add to a
    // zero, and zero plus one is one), and a division by 1 returns its dividend unchanged.
    unitW = e[3] == 0.0f && e[7] == 0.0f && e[11] == 0.0f && e[15] == 1.0f && std::isfinite(minimum->x) &&
            std::isfinite(minimum->y) && std::isfinite(minimum->z) && std::isfinite(maximum->x) &&
            std::isfinite(maximum->y) && std::isfinite(maximum->z);
  }
  void Make(int k, Vector3* out) const {
    // Corner 5 is binary 101: px[1], py[0] and pz[1], that is maximum x, minimum y, maximum z. The
    // additions keep this order because another order could round differently.
    const F32x4 sum = px[k & 1] + py[(k >> 1) & 1] + pz[(k >> 2) & 1] + r3;
    const F32x4 corner = unitW ? sum : sum / sum[3];
    // Copies x, y and z only; the w lane stays behind.
    std::memcpy(out, &corner, sizeof(Vector3));
  }
};

// Six planes four at a time: each lane is PlaneDotCoord's ((a x + b y) + c z) + d for one plane;
// the empty planes give 0, never below it.
struct PlaneLanes {
  // The names ending in 0 hold planes 0 to 3, those ending in 1 hold planes 4 to 7.
  F32x4 a0, b0, c0, d0, a1, b1, c1, d1;

  explicit PlaneLanes(const PlaneColumns* p)
      : a0(LoadF32x4(p->a)), b0(LoadF32x4(p->b)), c0(LoadF32x4(p->c)), d0(LoadF32x4(p->d)),
        a1(LoadF32x4(p->a + 4)), b1(LoadF32x4(p->b + 4)), c1(LoadF32x4(p->c + 4)), d1(LoadF32x4(p->d + 4)) {}
  // Bit p set where the point lies outside plane p.
  u32 Outcode(const Vector3& v) const {
    const F32x4 low = a0 * v.x + b0 * v.y + c0 * v.z + d0, high = a1 * v.x + b1 * v.y + c1 * v.z + d1;
    // A point outside planes 1 and 4 gives low bits 0010 and high bits 0001, so 0x12. The mask
    // keeps the six real planes.
    return (NegativeLanes(low) | NegativeLanes(high) << 4) & 0x3F;
  }
};

struct Point2 {
  f32 u, v;
};

f32 Cross2(Point2 a, Point2 b) { return a.u * b.v - a.v * b.u; }
Point2 Minus(Point2 a, Point2 b) { return {a.u - b.u, a.v - b.v}; }

}  // namespace

void BuildBoxCorners(const Vector3* minimum, const Vector3* maximum, Vector3 corners[8], const Matrix* transform) {
  const BoxCornerMaker maker(minimum, maximum, transform);
  for (int k = 0; k < 8; ++k) maker.Make(k, &corners[k]);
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

void BuildPlaneColumns(const Plane planes[6], PlaneColumns* out) {
  *out = PlaneColumns{};
  for (int p = 0; p < 6; ++p) {
    out->a[p] = planes[p].a;
    out->b[p] = planes[p].b;
    out->c[p] = planes[p].c;
    out->d[p] = planes[p].d;
  }
}

u32 TestBoxCornersAgainstColumns(const Vector3 boxCorners[8], const PlaneColumns* planes) {
  const PlaneLanes lanes(planes);
  u32 common = 0x3F;
  for (int k = 0; k < 8; ++k) {
    const u32 outcode = lanes.Outcode(boxCorners[k]);
    // Zero means the point is behind no plane; a point exactly on a plane counts as inside.
    if (outcode == 0) return BOX_CORNER_INSIDE;
    // Keeps the planes that every corner so far lies outside: outcodes 0x03 and 0x05 leave 0x01.
    common &= outcode;
  }
  return common ? BOX_OUTSIDE_ONE_PLANE : BOX_CROSSING;
}

u32 TestBoxCornersAsBuilt(const Vector3* minimum, const Vector3* maximum, const Matrix* transform,
                          const PlaneColumns* planes, Vector3 corners[8], u32* built) {
  const BoxCornerMaker maker(minimum, maximum, transform);
  const PlaneLanes lanes(planes);
  u32 common = 0x3F;
  for (int k = 0; k < 8; ++k) {
    // If corner 2 is the first one inside, *built ends at 3 and corners[3] onward are not written.
    maker.Make(k, &corners[k]);
    *built = (u32)k + 1;
    const u32 outcode = lanes.Outcode(corners[k]);
    if (outcode == 0) return BOX_CORNER_INSIDE;
    common &= outcode;
  }
  return common ? BOX_OUTSIDE_ONE_PLANE : BOX_CROSSING;
}

u32 TestBoxCornersAgainstFrustum(const Vector3 boxCorners[8], const Plane frustumPlanes[6]) {
  PlaneColumns columns;
  BuildPlaneColumns(frustumPlanes, &columns);
  return TestBoxCornersAgainstColumns(boxCorners, &columns);
}

u32 TestBoxAgainstFrustum(const Vector3 boxCorners[8], const Plane boxPlanes[6], const Vector3 frustumCorners[8],
                          const Plane frustumPlanes[6]) {
  const u32 byCorners = TestBoxCornersAgainstFrustum(boxCorners, frustumPlanes);
  if (byCorners != BOX_CROSSING) return byCorners;
  // Both directions are needed: a frustum edge can pierce a box face while no box edge touches a
  // frustum face, and the reverse.
  if (EdgesCrossFaces(frustumCorners, boxCorners, boxPlanes)) return BOX_CROSSING;
  if (EdgesCrossFaces(boxCorners, frustumCorners, frustumPlanes)) return BOX_CROSSING;
  // With no crossing and no box corner inside, the frustum is either wholly within the box or
  // wholly apart from it, so one of its corners decides for all eight.
  for (int p = 0; p < 6; ++p)
    if (PlaneDotCoord(&boxPlanes[p], &frustumCorners[0]) < 0.0f) return BOX_SEPARATE;
  return BOX_CROSSING;
}

u32 SegmentCrossesQuad(const Vector3 segment[2], const Vector3 quad[4], const Plane* plane) {
  f32 d0 = PlaneDotCoord(plane, &segment[0]), d1 = PlaneDotCoord(plane, &segment[1]);
  // Only ends strictly on the same side are rejected here; an end that touches the plane goes on
  // to the quad test.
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
  // The sign gives the quad's winding after projection, against which the side of each edge is
  // compared.
  f32 orientation = Cross2(Minus(q[1], q[0]), Minus(q[2], q[0]));
  for (int k = 0; k < 4; ++k) {
    f32 e = Cross2(Minus(q[(k + 1) % 4], q[k]), Minus(p, q[k]));
    // For the square (0,0), (1,0), (1,1), (0,1) the orientation is 1. The point (2, 0.5) gives e =
    // -1 at the second edge, so it lies outside.
    if ((e > 0.0f) == (orientation < 0.0f)) return 0;
  }
  return 1;
}

void ScreenToWorld(Vector3* out, const Vector3* screen) {
  f32 w, h;
  CameraGetViewportSize(&w, &h);
  Matrix v;
  v.SetIdentity();
  // Maps projected x from -1..1 to 0..w and y from 1..-1 to 0..h, since screen y grows downward.
  // With h = 480, y = 1 becomes -240 + 240 = 0. Depth passes through unchanged.
  v.Set(1, 1, w / 2.0f);
  v.Set(2, 2, -h / 2.0f);
  v.Set(4, 1, w / 2.0f);
  v.Set(4, 2, h / 2.0f);
  Matrix m;
  GetCameraViewProjection(&m);
  m.Multiply(v);
  // Starting as a copy of m gives inverse defined contents before MatrixInverse is called.
  Matrix inverse = m;
  MatrixInverse(&inverse, nullptr, &m);
  TransformPointVector3(out, screen, &inverse);
}

u32 RayHitsMeshBox(const Matrix* meshMatrix, const Vector3* boxMinimum, const Vector3* boxMaximum,
                   const Vector3* rayStart, const Vector3* rayEnd) {
  // The fourth row holds the mesh's position; subtracting it makes both ray ends relative to the
  // mesh's origin.
  Vector3 t = {meshMatrix->Get(4, 1), meshMatrix->Get(4, 2), meshMatrix->Get(4, 3)};
  Vector3 a = *SubtractVector3(rayStart, &t);
  Vector3 b = *SubtractVector3(rayEnd, &t);
  TransformNormalVector3(&a, &a, meshMatrix);
  TransformNormalVector3(&b, &b, meshMatrix);
  return BoxBoundProbe(boxMinimum, boxMaximum, &a, &b);
}
