/*
 * Checks the matrix, vector, light, quaternion and plane functions against values that can be
 * worked out by hand. Vectors are rows multiplied from the left, so a translation sits in row 4
 * and the left factor of a product acts first. Integer angles count 65536 to a full turn, while
 * the projection functions take radians. The tests are independent apart from the lights, which
 * write to the global LightTable and therefore clear it before and after use.
 */
#include "engine/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// SetElements receives a bare pointer without a count, so the list has to supply all sixteen
// values, row by row.
Matrix Rows(std::initializer_list<f32> values) {
  Matrix m;
  m.SetElements(values.begin());
  return m;
}

// Get counts rows and columns from 1, not 0. A tolerance of 0 demands equal elements, which suits
// results that were merely copied or moved.
void ExpectMatrixNear(const Matrix& a, const Matrix& b, f32 tolerance = 1e-5f) {
  for (u32 r = 1; r <= 4; ++r)
    for (u32 c = 1; c <= 4; ++c) EXPECT_NEAR(a.Get(r, c), b.Get(r, c), tolerance) << "(" << r << "," << c << ")";
}

void ExpectVectorNear(const Vector3& v, f32 x, f32 y, f32 z, f32 tolerance = 1e-5f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

Matrix Identity() {
  Matrix m;
  m.SetIdentity();
  return m;
}

}  // namespace

TEST(Matrix, ElementAddressingAndAlignment) {
  Matrix m = Rows({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  // Element (r, c) lies at index (r - 1) * 4 + (c - 1): (1, 4) is 3, (4, 1) is 12, and (2, 3)
  // below is 6.
  EXPECT_EQ(m.Get(1, 4), 3.0f);
  EXPECT_EQ(m.Get(4, 1), 12.0f);
  m.Set(2, 3, 99.0f);
  EXPECT_EQ(m.GetPointer()[6], 99.0f);
  // The leading char would push the matrix to an unaligned offset if the type did not demand
  // 16-byte alignment itself.
  struct Holder {
    char c;
    Matrix m;
  } holder;
  Matrix copy(holder.m);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(holder.m.GetPointer()) % 16, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.GetPointer()) % 16, 0u);
  Matrix t;
  t.SetTranslation(1, 2, 3);
  EXPECT_EQ(t.Get(4, 1), 1.0f);
  EXPECT_EQ(t.Get(4, 3), 3.0f);
  EXPECT_EQ(t.Get(4, 4), 1.0f);
}

TEST(Matrix, QuarterTurnsAreLeftHanded) {
  struct Case {
    const char* what;
    void (Matrix::*set)(i32);
    Vector3 in;
    Vector3 out;
  } cases[] = {
      {"z", &Matrix::SetRotationZ, {1, 0, 0}, {0, 1, 0}},
      {"x", &Matrix::SetRotationX, {0, 1, 0}, {0, 0, 1}},
      {"y", &Matrix::SetRotationY, {0, 0, 1}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    // 16384 is a quarter of 65536. The other two angles, 81920 and -49152, differ from it by one
    // whole turn and must give the same rotation.
    for (i32 angle : {16384, 16384 + 65536, 16384 - 65536}) {  // whole turns are dropped
      Matrix m;
      (m.*c.set)(angle);
      Vector3 v;
      TransformNormalVector3(&v, &c.in, &m);
      SCOPED_TRACE(c.what);
      ExpectVectorNear(v, c.out.x, c.out.y, c.out.z);
    }
  }
}

TEST(Matrix, QuaternionFormsAndHalfAngles) {
  // A quarter turn about z as a quaternion.
  f32 h = sqrtf(0.5f);
  // The order is x, y, z, w. A quarter turn uses the sine and cosine of 45 degrees, and both equal
  // h.
  f32 q[4] = {0, 0, h, h};
  Matrix model;
  model.SetRotationQuaternion(q);
  ExpectMatrixNear(model, Rows({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  Quaternion quat = {0, 0, h, h};
  Matrix library;
  MatrixRotationQuaternion(&library, &quat);
  Matrix rz;
  rz.SetRotationZ(16384);
  ExpectMatrixNear(library, rz);  // the library form is the rotation itself, the model form its transpose

  // XYZ builds its quaternion from half angles: a quarter turn about x gives the model form.
  Matrix xyz;
  // 16384 halves to 8192, an eighth of a turn, whose sine and cosine are again sqrt(0.5). The
  // transpose of a rotation is its inverse, hence the negative angle in the matrix it is compared
  // with.
  xyz.SetRotationXYZ(16384, 0, 0);
  Matrix back;
  back.SetRotationX(-16384);
  ExpectMatrixNear(xyz, back);
  // The half angle truncates toward zero: -3 halves to -1, like -2, unlike -4.
  Matrix a, b, c;
  a.SetRotationXYZ(-3, 0, 0);
  b.SetRotationXYZ(-2, 0, 0);
  c.SetRotationXYZ(-4, 0, 0);
  // Equal half angles feed identical numbers into the same arithmetic, so the elements must match
  // exactly.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(a.m[i], b.m[i]) << i;
  // Index 6 is element (2, 3), which holds the sine of the x turn. At angles this small the
  // cosines are almost 1 and would hardly tell the two apart.
  EXPECT_NE(a.m[6], c.m[6]);
}

TEST(Matrix, ProductInverseTranspose) {
  Matrix t, s, ts;
  t.SetTranslation(1, 0, 0);
  s.SetScaling(2, 3, 4);
  ts.SetProduct(t, s);  // translate first, then scale
  Vector3 origin = {0, 0, 0}, p;
  // The origin moves to (1, 0, 0) and is then doubled to (2, 0, 0). With the factors swapped it
  // would end at (1, 0, 0).
  TransformPointVector3(&p, &origin, &ts);
  ExpectVectorNear(p, 2, 0, 0);

  Matrix inv;
  inv.SetInverse(s);
  ExpectMatrixNear(inv, Rows({0.5f, 0, 0, 0, 0, 1 / 3.0f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1}));
  Matrix tinv;
  tinv.SetTranslation(1, 2, 3);
  tinv.Invert();
  ExpectMatrixNear(tinv, Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1}));

  // A full matrix times its inverse is the identity.
  Matrix full = Rows({2, 1, 0, 0.5f, -1, 3, 2, 0, 0, 1, 4, 1, 5, -2, 3, 1});
  Matrix fullInv;
  fullInv.SetInverse(full);
  // Multiply changes its own matrix, so it works on a copy and full stays intact for the transpose
  // check below.
  Matrix product = full;
  product.Multiply(fullInv);
  ExpectMatrixNear(product, Identity(), 1e-5f);

  // A singular matrix leaves the target as it was.
  Matrix singular = Rows({1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1});
  Matrix target = t;
  // Starts at 1 so that the 0 checked below proves the determinant is written even when no inverse
  // exists. Row 2 is twice row 1, which makes the matrix singular.
  f32 det = 1;
  EXPECT_EQ(MatrixInverse(&target, &det, &singular), nullptr);
  EXPECT_EQ(det, 0.0f);
  ExpectMatrixNear(target, t, 0);

  Matrix tr;
  tr.SetTranspose(full);
  EXPECT_EQ(tr.Get(1, 4), full.Get(4, 1));
  tr.Transpose();
  ExpectMatrixNear(tr, full, 0);
}

TEST(Matrix, ProjectionsAndLookAt) {
  Matrix ortho;
  MatrixOrthoLH(&ortho, 640, 480, 0, 1000);
  // The scales are 2 / width, 2 / height and 1 / (far - near), here 1 / 1000.
  ExpectMatrixNear(ortho, Rows({2 / 640.0f, 0, 0, 0, 0, 2 / 480.0f, 0, 0, 0, 0, 0.001f, 0, 0, 0, 0, 1}));
  Matrix persp;
  MatrixPerspectiveFovLH(&persp, 3.14159265f / 2, 2.0f, 1, 101);
  // A 90 degree field of view gives a y scale of 1, and the aspect of 2 halves it for x. Depth
  // uses 101 / (101 - 1) = 1.01 and -1 * 1.01, and the 1 in column 4 copies z into w.
  ExpectMatrixNear(persp, Rows({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0}));
  // Looking from (0, 0, -5) at the origin: the view only moves the world by 5.
  Vector3 eye = {0, 0, -5}, at = {0, 0, 0}, up = {0, 1, 0};
  Matrix view;
  MatrixLookAtLH(&view, &eye, &at, &up);
  ExpectMatrixNear(view, Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1}));
  // Looking along +x: world +x becomes view +z.
  Vector3 eye2 = {0, 0, 0}, at2 = {10, 0, 0}, p = {3, 0, 0}, v;
  MatrixLookAtLH(&view, &eye2, &at2, &up);
  TransformPointVector3(&v, &p, &view);
  ExpectVectorNear(v, 0, 0, 3);
}

TEST(Vectors, OperationsAndTheSharedDifference) {
  Vector3 a = {1, 2, 3}, b = {4, 5, 6}, c;
  EXPECT_EQ(DotVector3(&a, &b), 32.0f);
  CrossVector3(&c, &a, &b);
  ExpectVectorNear(c, -3, 6, -3, 0);
  Vector3* d1 = SubtractVector3(&b, &a);
  // SubtractVector3 returns a pointer to one shared result, so this call overwrites the (3, 3, 3)
  // that d1 pointed to. A caller must copy the result before subtracting again.
  Vector3* d2 = SubtractVector3(&a, &a);
  EXPECT_EQ(d1, d2);
  ExpectVectorNear(*d1, 0, 0, 0, 0);
  Vector3 n = {3, 0, 4};
  NormalizeVector3(&n);
  ExpectVectorNear(n, 0.6f, 0, 0.8f);
  // A projection divides by w; a point transform ignores it.
  Matrix m = Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0});
  // Column 4 of m makes w equal to z, here 2, so the projection yields (2, 4, 2) / 2 = (1, 2, 1).
  Vector3 p = {2, 4, 2}, out;
  ProjectVector3(&out, &p, &m);
  ExpectVectorNear(out, 1, 2, 1);
  TransformPointVector3(&out, &p, &m);
  ExpectVectorNear(out, 2, 4, 2);
  Matrix t;
  t.SetTranslation(1, 1, 1);
  Vector3 q = {1, 2, 3};
  // RotateVector3 works in place and leaves the translation out; TransformVector3 below adds it.
  RotateVector3(&q, &t);
  ExpectVectorNear(q, 1, 2, 3, 0);
  TransformVector3(&q, &t);
  ExpectVectorNear(q, 2, 3, 4, 0);
}

TEST(Lights, TableWritesAndIgnoredIndices) {
  LightTable = {};
  // The indices 4, 7 and 9 lie past the end of the table, and the comparison with an empty table
  // shows that none of these calls wrote to it.
  SetLightColor(4, 1, 1, 1);
  EnableLight(7, 1);
  Vector3 far = {1, 1, 1};
  SetLightDirection(9, &far);
  EXPECT_EQ(far.x, 1.0f);  // ignored index: the caller's vector stays as it was
  LightTableState empty = {};
  EXPECT_EQ(memcmp(&LightTable, &empty, sizeof empty), 0);

  SetLightAmbient(0.25f);
  SetLightColor(0, 0.5f, 0.75f, 1.0f);
  Vector3 d = {0, -2, 0};
  SetLightDirection(0, &d);
  ExpectVectorNear(d, 0, -1, 0, 0);  // normalised in place
  EnableLight(0, 1);
  f32 ambient, r, g, b;
  GetLightAmbient(&ambient);
  GetLightColor(0, &r, &g, &b);
  EXPECT_EQ(ambient, 0.25f);
  EXPECT_EQ(g, 0.75f);
  // SetLightColor takes three components and the alpha is filled in as 1.
  EXPECT_EQ(LightTable.lights[0].diffuse.a, 1.0f);
  EXPECT_EQ(LightTable.lights[0].type, 3u);
  EXPECT_EQ(LightTable.enabled[0], 1u);
  // pos starts at 9 so that the zeros expected below prove GetLightPosition wrote to it.
  Vector3 dir, pos = {9, 9, 9};
  GetLightDirection(0, &dir);
  ExpectVectorNear(dir, 0, -1, 0, 0);
  GetLightPosition(0, &pos);
  ExpectVectorNear(pos, 0, 0, 0, 0);
  // Switching a light off clears its enabled flag but keeps the stored light, so its type remains
  // 3.
  EnableLight(0, 0);
  EXPECT_EQ(LightTable.enabled[0], 0u);
  EXPECT_EQ(LightTable.lights[0].type, 3u);
  LightTable = {};
}

TEST(Quaternions, SlerpTakesTheShortWay) {
  f32 s = sinf(3.14159265f / 8), c = cosf(3.14159265f / 8);
  Quaternion identity = {0, 0, 0, 1}, quarter = {0, 0, sqrtf(0.5f), sqrtf(0.5f)}, out;
  // quarter turns 90 degrees about z. Halfway is 45 degrees, and a quaternion holds half of that,
  // 22.5 degrees or pi / 8, as s and c.
  QuaternionSlerp(&out, &identity, &quarter, 0.5f);
  EXPECT_NEAR(out.z, s, 1e-6f);
  EXPECT_NEAR(out.w, c, 1e-6f);
  QuaternionSlerp(&out, &identity, &quarter, 0.0f);
  EXPECT_NEAR(out.w, 1, 1e-6f);
  QuaternionSlerp(&out, &identity, &quarter, 1.0f);
  EXPECT_NEAR(out.z, sqrtf(0.5f), 1e-6f);
  // With all signs reversed this is the same rotation as quarter, but its dot product with
  // identity is negative. Slerp has to flip one end, or it would travel the long way round and
  // miss s and c.
  Quaternion minusQuarter = {0, 0, -sqrtf(0.5f), -sqrtf(0.5f)};
  QuaternionSlerp(&out, &identity, &minusQuarter, 0.5f);
  EXPECT_NEAR(out.z, s, 1e-6f);
  EXPECT_NEAR(out.w, c, 1e-6f);
  QuaternionSlerp(&out, &identity, &identity, 0.3f);  // equal ends: no division by sin 0
  EXPECT_EQ(out.w, 1.0f);
}

TEST(Planes, PointsIntersectionsReflectionAndBoxProbe) {
  Vector3 p0 = {0, 1, 0}, p1 = {0, 1, 1}, p2 = {1, 1, 0};
  Plane plane;
  // The order of the points decides which way the normal faces; swapping p1 and p2 would turn it
  // to -y and make d positive.
  PlaneFromPoints(&plane, &p0, &p1, &p2);  // y = 1, normal (p1 - p0) x (p2 - p0) = +y
  EXPECT_NEAR(plane.a, 0, 1e-6f);
  EXPECT_NEAR(plane.b, 1, 1e-6f);
  EXPECT_NEAR(plane.d, -1, 1e-6f);
  Vector3 above = {5, 3, 5};
  EXPECT_NEAR(PlaneDotCoord(&plane, &above), 2, 1e-6f);

  // Both points lie above the plane, so the hit at y = 1 is found by extending the line beyond b.
  // The second pair runs parallel to the plane and has no hit.
  Vector3 a = {2, 5, 3}, b = {2, 3, 3}, hit;
  ASSERT_NE(PlaneIntersectLine(&hit, &plane, &a, &b), nullptr);  // a line, not only the segment
  ExpectVectorNear(hit, 2, 1, 3);
  Vector3 c = {0, 5, 0}, d = {1, 5, 0};
  EXPECT_EQ(PlaneIntersectLine(&hit, &plane, &c, &d), nullptr);

  // This is 2y - 2 = 0, again y = 1, with a normal of length 2. MatrixReflect must normalise it
  // first: y = 3 mirrors to -1, whereas the raw values would give 3 - 2 * 4 * 2 = -13.
  Plane unnormalised = {0, 2, 0, -2};
  Matrix mirror;
  MatrixReflect(&mirror, &unnormalised);
  Vector3 m;
  TransformPointVector3(&m, &above, &mirror);
  ExpectVectorNear(m, 5, -1, 5);

  Vector3 lo = {-1, -1, -1}, hi = {1, 1, 1};
  // The probe is a ray, so a box behind the start does not count, while a start inside the box
  // does. In the last case y falls from 2 by 0.2 per unit of z and reaches the top face, y = 1, at
  // z = 0.
  struct Case {
    Vector3 from, direction;
    u32 hit;
  } cases[] = {
      {{0, 0, -5}, {0, 0, 1}, 1}, {{0, 0, -5}, {0, 0, -1}, 0}, {{0, 3, -5}, {0, 0, 1}, 0},
      {{0, 0, 0}, {1, 0, 0}, 1},  {{-5, -5, -5}, {1, 1, 1}, 1}, {{0, 2, -5}, {0, -0.2f, 1}, 1},
  };
  for (const Case& k : cases)
    EXPECT_EQ(BoxBoundProbe(&lo, &hi, &k.from, &k.direction), k.hit)
        << k.from.x << "," << k.from.y << "," << k.from.z;
}
