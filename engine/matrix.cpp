/*
 * Supplies the engine's matrix, vector, quaternion and plane arithmetic, along with the table of
 * lights. Matrices are 16 floats stored row by row and applied to row vectors, so translation sits
 * in elements 12 to 14 and the left factor of a product acts first. The Matrix methods mostly
 * forward to the free routines, which build their result in a local array before copying it out,
 * so multiplying, transposing and inverting work in place. The light functions share the global
 * LightTable and ignore an index out of range.
 */
#include "engine/matrix.h"

#include "engine/random.h"

#include <cmath>
#include <cstring>

namespace {

// Rotations read the engine's sine table (built at engine start by BuildAngleTables).
f32 AngleSin(u32 angle) { return GetSin((u16)(angle & 0xFFFF)); }
f32 AngleCos(u32 angle) { return GetCos(angle); }

void SetRows(Matrix* out, const f32 (&rows)[16]) { memcpy(out->m, rows, sizeof rows); }

}  // namespace

LightTableState LightTable = {};

// ------------------------------------------------------------------------ Matrix

void Matrix::SetElements(const f32* values) { memcpy(m, values, sizeof m); }

void Matrix::SetRowVectors(F32x4 r0, F32x4 r1, F32x4 r2, F32x4 r3) {
  memcpy(m, &r0, 16);
  memcpy(m + 4, &r1, 16);
  memcpy(m + 8, &r2, 16);
  memcpy(m + 12, &r3, 16);
}

void Matrix::SetIdentity() { SetScaling(1.0f, 1.0f, 1.0f); }

void Matrix::SetScaling(f32 x, f32 y, f32 z) {
  SetRowVectors(F32x4{x, 0, 0, 0}, F32x4{0, y, 0, 0}, F32x4{0, 0, z, 0}, F32x4{0, 0, 0, 1});
}

void Matrix::SetTranslation(f32 x, f32 y, f32 z) {
  SetRowVectors(F32x4{1, 0, 0, 0}, F32x4{0, 1, 0, 0}, F32x4{0, 0, 1, 0}, F32x4{x, y, z, 1});
}

// With row vectors a positive angle turns y towards z: at sine 1 and cosine 0, (0, 1, 0) becomes
// (0, 0, 1). SetRotationY turns z towards x in the same way, and SetRotationZ turns x towards y.
void Matrix::SetRotationX(i32 angle) {
  f32 s = AngleSin(u32(angle)), c = AngleCos(u32(angle));
  SetRows(this, {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1});
}

void Matrix::SetRotationY(i32 angle) {
  f32 s = AngleSin(u32(angle)), c = AngleCos(u32(angle));
  SetRows(this, {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1});
}

void Matrix::SetRotationZ(i32 angle) {
  f32 s = AngleSin(u32(angle)), c = AngleCos(u32(angle));
  SetRows(this, {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

// Builds one quaternion from the three angles and lets SetRotationQuaternion expand it. Apart from
// the rounding of the halves, the result is the transpose of SetRotationX(a) times SetRotationY(b)
// times SetRotationZ(c), so with a alone it turns the opposite way from SetRotationX(a).
void Matrix::SetRotationXYZ(i32 a, i32 b, i32 c) {
  // Half angles as signed whole numbers: -3 halves to -1.
  i32 ha = a / 2, hb = b / 2, hc = c / 2;
  f32 s1 = AngleSin(u32(ha)), c1 = AngleCos(u32(ha));
  f32 s2 = AngleSin(u32(hb)), c2 = AngleCos(u32(hb));
  f32 s3 = AngleSin(u32(hc)), c3 = AngleCos(u32(hc));
  f32 q[4] = {c3 * c2 * s1 - s3 * s2 * c1, c3 * s2 * c1 + s3 * c2 * s1, s3 * c2 * c1 - c3 * s2 * s1,
              c3 * c2 * c1 + s3 * s2 * s1};
  SetRotationQuaternion(q);
}

// Expects a unit quaternion, x, y, z, w; nothing is normalised here. For (0, 0, 0.7071, 0.7071)
// the first row is about (0, -1, 0), the transpose of what SetRotationZ gives for a quarter turn.
// MatrixRotationQuaternion supplies the other direction.
void Matrix::SetRotationQuaternion(const f32* q) {
  f32 x = q[0], y = q[1], z = q[2], w = q[3];
  SetRows(this, {1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y), 0,  //
                 2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x), 0,  //
                 2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y), 0,  //
                 0, 0, 0, 1});
}

void Matrix::SetTranspose(const Matrix& other) { MatrixTranspose(this, &other); }
void Matrix::SetInverse(const Matrix& other) { MatrixInverse(this, nullptr, &other); }
void Matrix::SetProduct(const Matrix& a, const Matrix& b) { MatrixMultiply(this, &a, &b); }
void Matrix::Transpose() { MatrixTranspose(this, this); }
// A matrix without an inverse is left unchanged, because MatrixInverse returns before writing.
void Matrix::Invert() { MatrixInverse(this, nullptr, this); }
void Matrix::Multiply(const Matrix& other) { MatrixMultiply(this, this, &other); }

// ------------------------------------------------------------------------ lights

void EnableLight(u32 index, u32 enable) {
  if (index >= kLightCount) return;
  // The type is set on disabling as well; enabled alone records whether the light is on.
  LightTable.lights[index].type = kLightDirectional;
  LightTable.enabled[index] = enable;
}

void SetLightAmbient(f32 level) { LightTable.ambient = level; }

void SetLightColor(u32 index, f32 r, f32 g, f32 b) {
  if (index >= kLightCount) return;
  LightTable.lights[index].diffuse = {r, g, b, 1.0f};
}

void SetLightDirection(u32 index, Vector3* direction) {
  if (index >= kLightCount) return;
  // Normalises the caller's own vector as well as the stored copy.
  NormalizeVector3(direction);
  LightTable.lights[index].direction = *direction;
}

void GetLightAmbient(f32* out) { *out = LightTable.ambient; }

// An index out of range leaves the outputs unwritten, so the caller should give them values first.
void GetLightColor(u32 index, f32* r, f32* g, f32* b) {
  if (index >= kLightCount) return;
  *r = LightTable.lights[index].diffuse.r;
  *g = LightTable.lights[index].diffuse.g;
  *b = LightTable.lights[index].diffuse.b;
}

void GetLightDirection(u32 index, Vector3* out) {
  if (index >= kLightCount) return;
  *out = LightTable.lights[index].direction;
}

void GetLightPosition(u32 index, Vector3* out) {
  if (index >= kLightCount) return;
  *out = LightTable.lights[index].position;
}

// ------------------------------------------------------------------------ vectors

void SetVector3(Vector3* v, f32 x, f32 y, f32 z) { *v = {x, y, z}; }

Vector3* CopyVector3(Vector3* dst, const Vector3* src) {
  *dst = *src;
  return dst;
}

f32 DotVector3(const Vector3* a, const Vector3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

void CrossVector3(Vector3* out, const Vector3* a, const Vector3* b) {
  // Worked out in a local so that out may be one of the inputs. (1, 0, 0) cross (0, 1, 0) gives
  // (0, 0, 1).
  Vector3 r = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
  *out = r;
}

// The vector must have some length, since the division by it is not guarded.
void NormalizeVector3(Vector3* v) {
  f32 inv = 1.0f / sqrtf(v->x * v->x + v->y * v->y + v->z * v->z);
  v->x *= inv;
  v->y *= inv;
  v->z *= inv;
}

Vector3* SubtractVector3(const Vector3* a, const Vector3* b) {
  // The result lives in one static that the next call overwrites. Copy it at once, as
  // MatrixLookAtLH and PlaneFromPoints do.
  static Vector3 difference;
  difference = {a->x - b->x, a->y - b->y, a->z - b->z};
  return &difference;
}

// Leaves out the translation row, as suits directions. The local result lets RotateVector3 pass
// the same vector as input and output.
void TransformNormalVector3(Vector3* out, const Vector3* v, const Matrix* m) {
  const f32* e = m->m;
  Vector3 r = {v->x * e[0] + v->y * e[4] + v->z * e[8], v->x * e[1] + v->y * e[5] + v->z * e[9],
               v->x * e[2] + v->y * e[6] + v->z * e[10]};
  *out = r;
}

void TransformPointVector3(Vector3* out, const Vector3* v, const Matrix* m) {
  const f32* e = m->m;
  Vector3 r = {v->x * e[0] + v->y * e[4] + v->z * e[8] + e[12], v->x * e[1] + v->y * e[5] + v->z * e[9] + e[13],
               v->x * e[2] + v->y * e[6] + v->z * e[10] + e[14]};
  *out = r;
}

void ProjectVector3(Vector3* out, const Vector3* v, const Matrix* m) {
  const f32* e = m->m;
  // w is computed before anything is written, so out may be v. The matrix must not bring the point
  // to w = 0, as the division is unchecked.
  f32 w = v->x * e[3] + v->y * e[7] + v->z * e[11] + e[15];
  Vector3 r;
  TransformPointVector3(&r, v, m);
  *out = {r.x / w, r.y / w, r.z / w};
}

void RotateVector3(Vector3* v, const Matrix* m) { TransformNormalVector3(v, v, m); }

void RotateAxes(i32 angle, int axis, Vector3* right, Vector3* up, Vector3* front) {
  Matrix r;
  if (axis == 0) r.SetRotationX(angle);
  else if (axis == 1) r.SetRotationY(angle);
  else r.SetRotationZ(angle);
  // The old axes are copied first because each new axis mixes all three. The turn is therefore
  // about the object's own axis: for axis 0 at sine 1 and cosine 0, up becomes the old front and
  // front becomes minus the old up.
  const Vector3 a[3] = {*right, *up, *front};
  Vector3 out[3];
  for (int i = 0; i < 3; ++i) {
    out[i].x = r.m[i * 4 + 0] * a[0].x + r.m[i * 4 + 1] * a[1].x + r.m[i * 4 + 2] * a[2].x;
    out[i].y = r.m[i * 4 + 0] * a[0].y + r.m[i * 4 + 1] * a[1].y + r.m[i * 4 + 2] * a[2].y;
    out[i].z = r.m[i * 4 + 0] * a[0].z + r.m[i * 4 + 1] * a[1].z + r.m[i * 4 + 2] * a[2].z;
  }
  *right = out[0], *up = out[1], *front = out[2];
}
void TransformVector3(Vector3* v, const Matrix* m) { TransformPointVector3(v, v, m); }

Vector3* Vec3TransformCoord(Vector3* out, const Vector3* v, const Matrix* m) {
  ProjectVector3(out, v, m);
  return out;
}

// ------------------------------------------------------------------------ matrix routines

Matrix* MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b) {
  // The order matters: a translation by (1, 0, 0) times a scaling by 2 moves the origin to x = 2,
  // while the reverse product moves it to x = 1.
  f32 r[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r[i * 4 + j] = a->m[i * 4] * b->m[j] + a->m[i * 4 + 1] * b->m[4 + j] + a->m[i * 4 + 2] * b->m[8 + j] +
                     a->m[i * 4 + 3] * b->m[12 + j];
  memcpy(out->m, r, sizeof r);
  return out;
}

Matrix* MatrixTranspose(Matrix* out, const Matrix* m) {
  f32 r[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r[j * 4 + i] = m->m[i * 4 + j];
  memcpy(out->m, r, sizeof r);
  return out;
}

Matrix* MatrixInverse(Matrix* out, f32* determinant, const Matrix* m) {
  const f32* a = m->m;
  // Cofactors by 2x2 sub-determinants of the top and bottom row pairs.
  f32 s0 = a[0] * a[5] - a[4] * a[1], s1 = a[0] * a[6] - a[4] * a[2], s2 = a[0] * a[7] - a[4] * a[3];
  f32 s3 = a[1] * a[6] - a[5] * a[2], s4 = a[1] * a[7] - a[5] * a[3], s5 = a[2] * a[7] - a[6] * a[3];
  f32 c5 = a[10] * a[15] - a[14] * a[11], c4 = a[9] * a[15] - a[13] * a[11], c3 = a[9] * a[14] - a[13] * a[10];
  f32 c2 = a[8] * a[15] - a[12] * a[11], c1 = a[8] * a[14] - a[12] * a[10], c0 = a[8] * a[13] - a[12] * a[9];
  f32 det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  // The determinant is reported even when the inverse fails; in that case null is returned and out
  // stays untouched.
  if (determinant) *determinant = det;
  if (det == 0.0f || !std::isfinite(det)) return nullptr;
  f32 inv = 1.0f / det;
  // A scaling by 2, 4, 5 gives s0 = 8, c5 = 5 and det = 40, so the first element is 4 * 5 / 40 =
  // 0.5.
  f32 r[16] = {
      (a[5] * c5 - a[6] * c4 + a[7] * c3) * inv,   (-a[1] * c5 + a[2] * c4 - a[3] * c3) * inv,
      (a[13] * s5 - a[14] * s4 + a[15] * s3) * inv, (-a[9] * s5 + a[10] * s4 - a[11] * s3) * inv,
      (-a[4] * c5 + a[6] * c2 - a[7] * c1) * inv,  (a[0] * c5 - a[2] * c2 + a[3] * c1) * inv,
      (-a[12] * s5 + a[14] * s2 - a[15] * s1) * inv, (a[8] * s5 - a[10] * s2 + a[11] * s1) * inv,
      (a[4] * c4 - a[5] * c2 + a[7] * c0) * inv,   (-a[0] * c4 + a[1] * c2 - a[3] * c0) * inv,
      (a[12] * s4 - a[13] * s2 + a[15] * s0) * inv, (-a[8] * s4 + a[9] * s2 - a[11] * s0) * inv,
      (-a[4] * c3 + a[5] * c1 - a[6] * c0) * inv,  (a[0] * c3 - a[1] * c1 + a[2] * c0) * inv,
      (-a[12] * s3 + a[13] * s1 - a[14] * s0) * inv, (a[8] * s3 - a[9] * s1 + a[10] * s0) * inv,
  };
  memcpy(out->m, r, sizeof r);
  return out;
}

Matrix* MatrixOrthoLH(Matrix* out, f32 width, f32 height, f32 nearZ, f32 farZ) {
  // Depth runs from 0 at nearZ to 1 at farZ. For 1 and 101 the scale is 0.01 and the offset -0.01,
  // so z = 101 gives 1.01 - 0.01 = 1.
  SetRows(out, {2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, 1.0f / (farZ - nearZ), 0, 0, 0,
                nearZ / (nearZ - farZ), 1});
  return out;
}

Matrix* MatrixPerspectiveFovLH(Matrix* out, f32 fovY, f32 aspect, f32 nearZ, f32 farZ) {
  // fovY is in radians, unlike the whole-number angles of the SetRotation methods.
  f32 h = cosf(fovY * 0.5f) / sinf(fovY * 0.5f);
  // The 1 in element 11 copies z into w for the later divide. With planes 1 and 5, q is 1.25: z =
  // 5 gives 6.25 - 1.25 = 5, and 5 / 5 = 1, while z = 1 gives 0.
  f32 q = farZ / (farZ - nearZ);
  SetRows(out, {h / aspect, 0, 0, 0, 0, h, 0, 0, 0, 0, q, 1, 0, 0, -q * nearZ, 0});
  return out;
}

Matrix* MatrixLookAtLH(Matrix* out, const Vector3* eye, const Vector3* at, const Vector3* up) {
  Vector3 z = *SubtractVector3(at, eye);
  NormalizeVector3(&z);
  Vector3 x, y;
  // up must not be parallel to the view direction, or this cross product is zero and cannot be
  // normalised. y needs no normalising, being the product of two perpendicular unit vectors.
  CrossVector3(&x, up, &z);
  NormalizeVector3(&x);
  CrossVector3(&y, &z, &x);
  // The axes go into the columns, and the last row moves the eye to the origin.
  SetRows(out, {x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -DotVector3(&x, eye), -DotVector3(&y, eye),
                -DotVector3(&z, eye), 1});
  return out;
}

Matrix* MatrixRotationQuaternion(Matrix* out, const Quaternion* q) {
  f32 v[4] = {q->x, q->y, q->z, q->w};
  out->SetRotationQuaternion(v);
  out->Transpose();
  return out;
}

Matrix* MatrixReflect(Matrix* out, const Plane* plane) {
  Plane p;
  // The formula needs a unit normal. For the plane (0, 1, 0, -3), a point at y = 5 goes to -5 + 6
  // = 1, as far below 3 as it was above.
  PlaneNormalize(&p, plane);
  SetRows(out, {1 - 2 * p.a * p.a, -2 * p.a * p.b, -2 * p.a * p.c, 0,  //
                -2 * p.b * p.a, 1 - 2 * p.b * p.b, -2 * p.b * p.c, 0,  //
                -2 * p.c * p.a, -2 * p.c * p.b, 1 - 2 * p.c * p.c, 0,  //
                -2 * p.d * p.a, -2 * p.d * p.b, -2 * p.d * p.c, 1});
  return out;
}

Quaternion* QuaternionSlerp(Quaternion* out, const Quaternion* a, const Quaternion* b, f32 t) {
  f32 cosine = a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
  f32 sign = 1.0f;
  // The shorter way round: q and -q are the same rotation.
  if (cosine < 0.0f) {
    cosine = -cosine;
    sign = -1.0f;
  }
  f32 wa = 1.0f - t, wb = t;
  // For nearly equal rotations the sine in the divisor goes to zero, so the plain linear weights
  // stay. The test also keeps a cosine rounded above 1 away from acosf.
  if (1.0f - cosine > 1e-6f) {
    f32 omega = acosf(cosine);
    f32 s = sinf(omega);
    wa = sinf((1.0f - t) * omega) / s;
    wb = sinf(t * omega) / s;
  }
  // The sign flip goes into b's weight, which has the effect of blending towards -b.
  wb *= sign;
  Quaternion r = {wa * a->x + wb * b->x, wa * a->y + wb * b->y, wa * a->z + wb * b->z, wa * a->w + wb * b->w};
  *out = r;
  return out;
}

// ------------------------------------------------------------------------ planes

Plane* PlaneFromPoints(Plane* out, const Vector3* p0, const Vector3* p1, const Vector3* p2) {
  Vector3 e1 = *SubtractVector3(p1, p0);
  Vector3 e2 = *SubtractVector3(p2, p0);
  Vector3 n;
  CrossVector3(&n, &e1, &e2);
  f32 length = sqrtf(n.x * n.x + n.y * n.y + n.z * n.z);
  // Points on one line give a zero normal, which is left as it is, and the plane then comes out
  // all zero. Otherwise the order of the points decides which side the normal faces.
  if (length > 0.0f) n = {n.x / length, n.y / length, n.z / length};
  *out = {n.x, n.y, n.z, -(n.x * p0->x + n.y * p0->y + n.z * p0->z)};
  return out;
}

Plane* PlaneNormalize(Plane* out, const Plane* plane) {
  // d is scaled together with the normal so that the plane stays where it was: (0, 2, 0, -6)
  // becomes (0, 1, 0, -3). A zero normal gives an all-zero plane.
  f32 length = sqrtf(plane->a * plane->a + plane->b * plane->b + plane->c * plane->c);
  f32 inv = length > 0.0f ? 1.0f / length : 0.0f;
  *out = {plane->a * inv, plane->b * inv, plane->c * inv, plane->d * inv};
  return out;
}

// With a unit normal this is the signed distance, positive on the side the normal points to.
f32 PlaneDotCoord(const Plane* plane, const Vector3* p) {
  return plane->a * p->x + plane->b * p->y + plane->c * p->z + plane->d;
}

Vector3* PlaneIntersectLine(Vector3* out, const Plane* plane, const Vector3* p0, const Vector3* p1) {
  Vector3 direction = {p1->x - p0->x, p1->y - p0->y, p1->z - p0->z};
  f32 along = plane->a * direction.x + plane->b * direction.y + plane->c * direction.z;
  // A line parallel to the plane gives null, even if it lies within it, and out is not written.
  if (along == 0.0f) return nullptr;
  // t is not limited to 0 to 1, so the hit may lie beyond either point. For the plane (0, 1, 0,
  // -3) and a line from y = 5 to y = 1, t is -2 / -4 = 0.5, which lands on y = 3.
  f32 t = -PlaneDotCoord(plane, p0) / along;
  *out = {p0->x + t * direction.x, p0->y + t * direction.y, p0->z + t * direction.z};
  return out;
}

u32 BoxBoundProbe(const Vector3* minimum, const Vector3* maximum, const Vector3* position,
                  const Vector3* direction) {
  const f32 lo[3] = {minimum->x, minimum->y, minimum->z};
  const f32 hi[3] = {maximum->x, maximum->y, maximum->z};
  const f32 p[3] = {position->x, position->y, position->z};
  const f32 d[3] = {direction->x, direction->y, direction->z};
  // Narrows the stretch of the ray that lies between the box's faces, one axis at a time. Starting
  // at 0 rejects boxes behind the position, while a position inside the box counts as a hit.
  f32 enter = 0.0f, leave = INFINITY;
  for (int i = 0; i < 3; ++i) {
    // Without movement along an axis the division is impossible, so the position itself must lie
    // between the two faces.
    if (d[i] == 0.0f) {
      if (p[i] < lo[i] || p[i] > hi[i]) return 0;
      continue;
    }
    f32 t0 = (lo[i] - p[i]) / d[i], t1 = (hi[i] - p[i]) / d[i];
    // A negative direction meets the high face first, so the two distances are put in order.
    if (t0 > t1) {
      f32 swap = t0;
      t0 = t1;
      t1 = swap;
    }
    if (t0 > enter) enter = t0;
    if (t1 < leave) leave = t1;
    // Only a strict excess is a miss, so a ray that just touches an edge still hits. For a box
    // from 0 to 1, starting at x = 2 and heading along +x gives -2 and -1, so leave falls below
    // enter.
    if (enter > leave) return 0;
  }
  return 1;
}
