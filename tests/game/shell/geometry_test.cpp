/*
 * Pins down the planar geometry helpers: hit tests between box-and-circle shapes, angle
 * arithmetic, decimal digits, lines and triangles, and polar velocities. The hit cases pass
 * through Hit, which turns two Placed values into the arrays and pointers ShapeHitTest takes; the
 * other tests call the helpers directly. Many cases sit in tables, exactly on a limit or one float
 * beside it, so a changed comparison in a helper can show up as a failure.
 */
#include "game/shell/geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

struct Placed {
  f32 x, y;
  HitShape shape;
  f32 angle;
};

bool Hit(const Placed& a, const Placed& b) {
  f32 pa[2] = {a.x, a.y}, pb[2] = {b.x, b.y};
  return ShapeHitTest(pa, pb, &a.shape, &b.shape, a.angle, b.angle);
}

// The limits differ by pair: two circles exactly r + r apart miss, while a circle whose centre is
// exactly its radius from a box edge hits. A corner is strict again: from corner (1, 1) to centre
// (4, 5) is 3 across and 4 up, so the distance 5 equals the radius and misses.
TEST(ShapeHitTest, CasesOnBothSidesOfTheirBoundaries) {
  const f32 hairUnder2 = std::nextafter(2.0f, 0.0f);
  const f32 hairOver2 = std::nextafter(2.0f, 3.0f);
  // The last two rows turn a long box by 45 degrees. Both circle centres are about 2.12 from its
  // middle, but (1.5, 1.5) lies along the half extent 3, while (1.5, -1.5) lies across the half
  // extent 0.5 and is out of reach.
  struct Case {
    const char* what;
    Placed a, b;
    bool hit;
  } cases[] = {
      {"circles exactly r+r apart", {0, 0, {0, 0, 1}, 0}, {2, 0, {0, 0, 1}, 0}, false},
      {"circles a hair closer", {0, 0, {0, 0, 1}, 0}, {hairUnder2, 0, {0, 0, 1}, 0}, true},
      {"circles diagonal, inside the bounds but too far", {0, 0, {0, 0, 1}, 0}, {1.5f, 1.5f, {0, 0, 1}, 0}, false},
      {"circles miss, crossing boxes hit", {0, 0, {2, 0.2f, 0.1f}, 0}, {0, 1, {2, 0.2f, 0.1f}, kPi / 2}, true},
      {"crossing boxes beyond the reach", {0, 0, {2, 0.2f, 0}, 0}, {0, 6.1f, {2, 0.2f, 0}, kPi / 2}, false},
      {"no half-width and no radius hits nothing", {0, 0, {0, 5, 0}, 0}, {0, 0, {3, 3, 0}, 0}, false},
      {"no half-width: only the circle counts", {0, 3, {0, 5, 1}, 0}, {0, 0, {1, 1, 0}, 0}, false},
      {"no half-width: the circle reaches the box", {0, 1.5f, {0, 5, 1}, 0}, {0, 0, {1, 1, 0}, 0}, true},
      {"small box inside a large one", {0, 0, {0.5f, 0.5f, 0}, 0}, {0.3f, 0.2f, {5, 5, 0}, 0}, true},
      {"large box around a small one", {0.3f, 0.2f, {5, 5, 0}, 0}, {0, 0, {0.5f, 0.5f, 0}, 0}, true},
      {"boxes lying along each other", {0, 0, {1, 1, 0}, 0}, {2, 0, {1, 1, 0}, 0}, false},
      {"boxes overlapping a little", {0, 0, {1, 1, 0}, 0}, {1.9f, 0.5f, {1, 1, 0}, 0}, true},
      {"circle at its radius from an edge", {0, 0, {1, 1, 0}, 0}, {0, 2, {0, 0, 1}, 0}, true},
      {"circle a hair beyond an edge", {0, 0, {1, 1, 0}, 0}, {0, hairOver2, {0, 0, 1}, 0}, false},
      {"circle exactly reaching a corner", {0, 0, {1, 1, 0}, 0}, {4, 5, {0, 0, 5}, 0}, false},
      {"circle just inside a corner", {0, 0, {1, 1, 0}, 0}, {4, 4.99f, {0, 0, 5}, 0}, true},
      {"circle of A against the box of B", {0, 2, {0, 0, 1}, 0}, {0, 0, {1, 1, 0}, 0}, true},
      {"circle of A beyond the box of B", {0, hairOver2, {0, 0, 1}, 0}, {0, 0, {1, 1, 0}, 0}, false},
      {"circle centre inside a turned box", {0, 0, {3, 0.5f, 0}, kPi / 4}, {1.5f, 1.5f, {0, 0, 0.1f}, 0}, true},
      {"circle beside a turned box", {0, 0, {3, 0.5f, 0}, kPi / 4}, {1.5f, -1.5f, {0, 0, 0.1f}, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Hit(c.a, c.b), c.hit) << c.what;
}

TEST(Geometry, AngleWrapping) {
  struct Case {
    f32 in, out;
  } cases[] = {{kPi, kPi}, {-kPi, -kPi}, {3 * kPi / 2, -kPi / 2}, {-3 * kPi / 2, kPi / 2}, {0.5f, 0.5f},
               {-kPi - 0.5f, kPi - 0.5f},
               // Large angles come down by single-precision steps of 2 pi, each rounded, as long
               // as a step still moves them (up to 2^27), not by an exact remainder.
               {70000.0f, -2.15435696f}, {-123456.0f, -0.408158302f}, {1e6f, 2.72260904f},
               {2e7f, -2.56060696f}, {134217728.0f, -2.56060696f}, {-134217728.0f, 2.56060696f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(AngleWrapped(c.in), c.out) << c.in;
  EXPECT_TRUE(std::isnan(AngleWrapped(NAN)));
  // Angles that could never come into range by steps of 2 pi do not hang the game.
  EXPECT_TRUE(std::isinf(AngleWrapped(INFINITY)));
  // Above 2^27 neighbouring floats lie 16 apart, so taking off 2 pi rounds back to the same
  // number; 134217744 is the first float where this happens. For these inputs just the range is
  // pinned down, not the value.
  for (f32 huge : {1e30f, -1e30f, 134217744.0f, -1e9f}) EXPECT_LE(std::fabs(AngleWrapped(huge)), kPi) << huge;
  // The result is second minus first, wrapped: -3 - 3 = -6, plus 2 pi, is about 0.283.
  EXPECT_FLOAT_EQ(AngleDiff(3.0f, -3.0f), -6.0f + kTwoPi);
  EXPECT_FLOAT_EQ(AngleDiff(-3.0f, 3.0f), 6.0f - kTwoPi);
  EXPECT_FLOAT_EQ(AngleDiff(0.0f, 1.0f), 1.0f);
}

TEST(Geometry, TurningTowardATarget) {
  f32 a = 0;
  // The return value is the whole difference before the turn, not the part turned: d is pi
  // although a moves by 0.25.
  f32 d = AngleTurnTowardDiff(&a, kPi, 0.25f);  // d exactly pi turns the positive way
  EXPECT_FLOAT_EQ(d, kPi);
  EXPECT_FLOAT_EQ(a, 0.25f);
  a = 3.0f;
  d = AngleTurnTowardDiff(&a, -3.0f, 0.1f);  // the short way round, and not wrapped after the turn
  EXPECT_FLOAT_EQ(d, -6.0f + kTwoPi);
  EXPECT_FLOAT_EQ(a, 3.1f);
  a = 3.0f;
  AngleTurnToward(&a, -3.0f, 0.5f);  // within one step: snaps to the wrapped target
  EXPECT_FLOAT_EQ(a, -3.0f);
  a = 1.0f;
  AngleTurnToward(&a, 0.5f, 0.5f);  // |d| equal to the step turns by the step
  EXPECT_FLOAT_EQ(a, 0.5f);
  a = 5.0f;
  AngleTurnToward(&a, 5.0f - kTwoPi, 1.0f);  // the caller's angle is wrapped even without a turn
  EXPECT_FLOAT_EQ(a, 5.0f - kTwoPi);
}

TEST(Geometry, QuadrantsAndDigits) {
  // Quadrant 1 leaves out its lower end and keeps its upper one: -pi / 4 gives 4, the next float
  // towards zero gives 1, and pi / 4 still gives 1.
  struct Q {
    f32 a;
    int q;
  } qs[] = {{-kQuarterPi, 4}, {kQuarterPi, 1}, {0, 1}, {kThreeQuarterPi, 2}, {-kThreeQuarterPi, 3},
            {std::nextafter(-kQuarterPi, 0.0f), 1}, {kPi, 4}, {-kPi, 4}, {NAN, 4}};
  for (const Q& c : qs) EXPECT_EQ(AngleQuadrant(c.a), c.q) << c.a;
  struct D {
    int n, count;
  } ds[] = {{0, 1}, {9, 1}, {-5, 1}, {-123456, 1}, {10, 2}, {999, 3}, {1000, 4}, {INT_MAX, 10}};
  for (const D& c : ds) EXPECT_EQ(NumberDigitCount(c.n), c.count) << c.n;
  // Positions count from 1 at the units. The digit keeps the sign of the number, and a position
  // past the last digit gives 0, even 12, whose power of ten does not fit in an int.
  EXPECT_EQ(NumberDigitAt(4321, 3), 3);
  EXPECT_EQ(NumberDigitAt(4321, 1), 1);
  EXPECT_EQ(NumberDigitAt(4321, 5), 0);
  EXPECT_EQ(NumberDigitAt(-4321, 2), -2);
  EXPECT_EQ(NumberDigitAt(INT_MAX, 12), 0);
}

TEST(Geometry, LinesAndTriangles) {
  // The long side of this triangle is x + y = 4, so (2, 2) lies on the border, which counts as
  // inside, and (3, 3) lies beyond it.
  const f32 a[2] = {0, 0}, b[2] = {4, 0}, c[2] = {0, 4};
  const f32 onEdge[2] = {2, 0}, corner[2] = {4, 0}, inside[2] = {1, 1}, outside[2] = {3, 3}, hyp[2] = {2, 2};
  EXPECT_TRUE(TriangleContainsPoint(a, b, c, onEdge));
  EXPECT_TRUE(TriangleContainsPoint(a, b, c, corner));
  EXPECT_TRUE(TriangleContainsPoint(a, b, c, inside));
  EXPECT_TRUE(TriangleContainsPoint(a, b, c, hyp));
  EXPECT_FALSE(TriangleContainsPoint(a, b, c, outside));
  const f32 l1[2] = {1, 1}, l2[2] = {2, 2};
  EXPECT_FALSE(TriangleContainsPoint(a, l1, l2, a));  // collinear corners hold nothing
  const f32 up[2] = {0, 1}, down[2] = {0, -1};
  EXPECT_EQ(PointSideOfLine(a, b, up), -1);
  EXPECT_EQ(PointSideOfLine(a, b, down), 1);
  EXPECT_EQ(PointSideOfLine(a, b, onEdge), 0);
  // A negative product means the two points lie on opposite sides, a positive one the same side,
  // and 0 that a point is on the line.
  EXPECT_LT(LineSideProduct(a, b, up, down), 0);
  EXPECT_EQ(LineSideProduct(a, b, up, onEdge), 0);
  EXPECT_GT(LineSideProduct(a, b, up, l1), 0);
  f32 x[2];
  const f32 p1[2] = {0, 0}, p2[2] = {2, 2}, q1[2] = {0, 2}, q2[2] = {2, 0};
  LineIntersection(x, p1, p2, q1, q2);
  EXPECT_FLOAT_EQ(x[0], 1.0f);
  EXPECT_FLOAT_EQ(x[1], 1.0f);
  const f32 three[2] = {3, 4};
  EXPECT_FLOAT_EQ(PointDistance(three, a), 5.0f);
}

TEST(Geometry, VectorsAndCollisions) {
  f32 v[2] = {1, 0};
  VectorRotate(v, kPi / 2);
  EXPECT_NEAR(v[0], 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(v[1], 1.0f);
  Polar p = {kPi / 2, 1};
  const Polar q = {0, 1};
  PolarAdd(&q, &p);
  EXPECT_FLOAT_EQ(p.angle, kQuarterPi);
  EXPECT_FLOAT_EQ(p.length, std::sqrt(2.0f));
  // Equal masses meeting head on with factor 2 swap their velocities.
  const f32 posA[2] = {0, 0}, posB[2] = {1, 0};
  Polar va = {0, 1}, vb = {kPi, 1};
  PolarCollide(posA, &va, posB, &vb, 1, 1, 2);
  // pi and -pi are the same direction, so the sign is ignored.
  EXPECT_NEAR(std::fabs(va.angle), kPi, 1e-5f);
  EXPECT_NEAR(va.length, 1.0f, 1e-5f);
  EXPECT_NEAR(vb.angle, 0.0f, 1e-5f);
  EXPECT_NEAR(vb.length, 1.0f, 1e-5f);
  // A heavy body barely moves; there is no test that the bodies approach each other.
  va = {0, 0};
  vb = {kPi, 1};
  // With masses 1000 and 1 an elastic hit gives A a speed of 2 / 1001, about 0.002, and leaves B
  // about 0.998.
  PolarCollide(posA, &va, posB, &vb, 1000, 1, 2);
  EXPECT_LT(va.length, 0.01f);
  EXPECT_NEAR(vb.length, 1.0f, 0.01f);
}

}  // namespace
