// Vectors, the light table and the 4x4 matrix, with the small set of matrix, plane and
// quaternion routines the 3-D code leans on. Conventions: row vectors multiplied on the left
// (p x M), translation in row 4, left-handed rotations; element (r, c) 1-based is storage
// element (r - 1) x 4 + (c - 1).
#pragma once
#include "engine/types.h"

struct Vector3 {
  f32 x, y, z;
};

// A plane a x + b y + c z + d = 0; points with a positive value lie on its inner side.
struct Plane {
  f32 a, b, c, d;
};

struct Quaternion {
  f32 x, y, z, w;
};

// Four floats in one register, for work done four lanes at a time (GCC and Clang give the
// operators lane by lane, each rounding as the single operation does).
typedef f32 F32x4 __attribute__((vector_size(16)));

class Matrix {
 public:
  Matrix() {}
  Matrix(const Matrix& other) = default;
  Matrix& operator=(const Matrix& other) = default;

  f32* GetPointer() { return m; }
  const f32* GetPointer() const { return m; }
  void SetElements(const f32* values);
  // The four rows, each written whole (a later wide read of a row then finds it in one piece).
  void SetRowVectors(F32x4 r0, F32x4 r1, F32x4 r2, F32x4 r3);
  f32 Get(u32 row, u32 col) const { return m[(row - 1) * 4 + (col - 1)]; }
  void Set(u32 row, u32 col, f32 value) { m[(row - 1) * 4 + (col - 1)] = value; }
  void SetIdentity();
  void SetScaling(f32 x, f32 y, f32 z);
  void SetTranslation(f32 x, f32 y, f32 z);
  void SetRotationX(i32 angle);
  void SetRotationY(i32 angle);
  void SetRotationZ(i32 angle);
  void SetRotationXYZ(i32 a, i32 b, i32 c);
  // The rotation of q (x, y, z, w), not normalised first, in the models' form: the transpose
  // of MatrixRotationQuaternion's.
  void SetRotationQuaternion(const f32* q);
  void SetTranspose(const Matrix& other);
  void SetInverse(const Matrix& other);
  void SetProduct(const Matrix& a, const Matrix& b);
  void Transpose();
  void Invert();
  void Multiply(const Matrix& other);

  // 16-byte aligned so the matrix routines may use wide loads on any Matrix, also on the stack.
  alignas(16) f32 m[16];
};

// ------------------------------------------------------------------------ lights

// One light record in the device's light layout.
struct ColorValue {
  f32 r, g, b, a;
};
struct LightRecord {
  u32 type;  // 3 directional
  ColorValue diffuse, specular, ambient;
  Vector3 position, direction;
  f32 range, falloff, attenuation0, attenuation1, attenuation2, theta, phi;
};
struct LightTableState {
  LightRecord lights[4];
  u32 enabled[4];
  f32 ambient;  // one grey level
};
constexpr u32 kLightCount = 4;
constexpr u32 kLightDirectional = 3;

// The four directional lights the game sets before drawing; all zero at start.
extern LightTableState LightTable;

void EnableLight(u32 index, u32 enable);
void SetLightAmbient(f32 level);
void SetLightColor(u32 index, f32 r, f32 g, f32 b);
void SetLightDirection(u32 index, Vector3* direction);
void GetLightAmbient(f32* out);
void GetLightColor(u32 index, f32* r, f32* g, f32* b);
void GetLightDirection(u32 index, Vector3* out);
void GetLightPosition(u32 index, Vector3* out);

// ------------------------------------------------------------------------ vectors

void SetVector3(Vector3* v, f32 x, f32 y, f32 z);
Vector3* CopyVector3(Vector3* dst, const Vector3* src);
f32 DotVector3(const Vector3* a, const Vector3* b);
void CrossVector3(Vector3* out, const Vector3* a, const Vector3* b);
// No guard against a zero vector: callers pass non-zero ones.
void NormalizeVector3(Vector3* v);
// a - b in one shared vector, overwritten by the next call: copy it at once.
Vector3* SubtractVector3(const Vector3* a, const Vector3* b);
void TransformNormalVector3(Vector3* out, const Vector3* v, const Matrix* m);
void TransformPointVector3(Vector3* out, const Vector3* v, const Matrix* m);
void ProjectVector3(Vector3* out, const Vector3* v, const Matrix* m);
void RotateVector3(Vector3* v, const Matrix* m);
// Turns an orientation's three axes (the rows right, up, front) by a rotation about the x (axis
// 0), y (1) or z (2) axis, as the objects' RotateX, RotateY and RotateZ do.
void RotateAxes(i32 angle, int axis, Vector3* right, Vector3* up, Vector3* front);
void TransformVector3(Vector3* v, const Matrix* m);

// ------------------------------------------------------------------------ matrix routines

// out := a x b (a applied first); out may be a or b.
Matrix* MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b);
Matrix* MatrixTranspose(Matrix* out, const Matrix* m);
// Null, with out untouched, for a singular matrix; the determinant goes to *determinant if given.
Matrix* MatrixInverse(Matrix* out, f32* determinant, const Matrix* m);
Matrix* MatrixOrthoLH(Matrix* out, f32 width, f32 height, f32 nearZ, f32 farZ);
Matrix* MatrixPerspectiveFovLH(Matrix* out, f32 fovY, f32 aspect, f32 nearZ, f32 farZ);
Matrix* MatrixLookAtLH(Matrix* out, const Vector3* eye, const Vector3* at, const Vector3* up);
Matrix* MatrixRotationQuaternion(Matrix* out, const Quaternion* q);
// The reflection about a plane (normalised first).
Matrix* MatrixReflect(Matrix* out, const Plane* plane);
// v x M with the result divided by its w.
Vector3* Vec3TransformCoord(Vector3* out, const Vector3* v, const Matrix* m);

Quaternion* QuaternionSlerp(Quaternion* out, const Quaternion* a, const Quaternion* b, f32 t);

// The plane through three points, its normal (p1 - p0) x (p2 - p0) normalised.
Plane* PlaneFromPoints(Plane* out, const Vector3* p0, const Vector3* p1, const Vector3* p2);
Plane* PlaneNormalize(Plane* out, const Plane* plane);
f32 PlaneDotCoord(const Plane* plane, const Vector3* p);
// Where the line through p0 and p1 meets the plane; null when it runs parallel to it.
Vector3* PlaneIntersectLine(Vector3* out, const Plane* plane, const Vector3* p0, const Vector3* p1);
// 1 when the ray from position along direction (forward only) meets the box.
u32 BoxBoundProbe(const Vector3* minimum, const Vector3* maximum, const Vector3* position,
                  const Vector3* direction);
