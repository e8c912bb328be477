/*
 * Does plane geometry for movement and hit tests: angles in radians, velocities as an angle and a
 * length, and overlap of circles and turned rectangles. ShapeHitTest leads the collision part,
 * building corners with VectorRotate and deciding by side-of-line tests and distances. The turn
 * and difference methods bring their angles into the range from minus pi to pi through AngleWrap
 * first. Nothing is remembered between calls.
 */
#include "game/shell/geometry.h"

#include <cmath>

namespace {

// The library functions run in double and come back as float.
f32 Sqrt(f32 v) { return (f32)std::sqrt((double)v); }
f32 Cos(f32 a) { return (f32)std::cos((double)a); }
f32 Sin(f32 a) { return (f32)std::sin((double)a); }
f32 Atan2(f32 y, f32 x) { return (f32)std::atan2((double)y, (double)x); }
f32 Fabs(f32 v) { return (f32)std::fabs((double)v); }

f32 Cross(f32 ux, f32 uy, f32 vx, f32 vy) { return ux * vy - uy * vx; }

// One step is enough because both angles were wrapped, so their difference lies within two pi.
// From 3.0 to -3.0 the raw -6.0 becomes about 0.28, the short way round.
f32 FoldOnce(f32 d) {
  if (d > kPi) return d - kTwoPi;
  if (d < -kPi) return d + kTwoPi;
  return d;
}

struct Box {
  f32 corner[4][2];
};

// The two shapes list their corners in opposite directions, but in both, neighbours in the list
// share an edge and corners 0 and 2 are opposite, which InsideBox and the edge loops rely on.
void MakeCorners(Box* box, const f32* pos, const HitShape* s, f32 angle, bool shapeA) {
  const f32 w = s->halfWidth, l = s->halfLength;
  const f32 localA[4][2] = {{-w, -l}, {+w, -l}, {+w, +l}, {-w, +l}};
  const f32 localB[4][2] = {{-w, -l}, {-w, +l}, {+w, +l}, {+w, -l}};
  for (int i = 0; i < 4; ++i) {
    f32 v[2] = {shapeA ? localA[i][0] : localB[i][0], shapeA ? localA[i][1] : localB[i][1]};
    VectorRotate(v, angle);
    box->corner[i][0] = v[0] + pos[0];
    box->corner[i][1] = v[1] + pos[1];
  }
}

// Splits the rectangle along the diagonal from corner 0 to corner 2 and tests both triangles.
bool InsideBox(const Box& b, const f32* p) {
  return TriangleContainsPoint(b.corner[1], b.corner[2], b.corner[0], p) ||
         TriangleContainsPoint(b.corner[3], b.corner[0], b.corner[2], p);
}

bool BoxAgainstCircle(const Box& b, const f32* centre, f32 radius) {
  for (const auto& c : b.corner)
    if (PointDistance(c, centre) < radius) return true;
  for (int i = 0; i < 4; ++i) {
    const f32* P = b.corner[i];
    const f32* Q = b.corner[(i + 1) % 4];
    f32 a = Q[1] - P[1];
    f32 bb = P[0] - Q[0];
    f32 c = Q[0] * P[1] - Q[1] * P[0];
    f32 dist = Fabs(a * centre[0] + bb * centre[1] + c) / Sqrt(a * a + bb * bb);
    f32 alongP = (Q[0] - P[0]) * (centre[0] - P[0]) + (Q[1] - P[1]) * (centre[1] - P[1]);
    f32 alongQ = (P[0] - Q[0]) * (centre[0] - Q[0]) + (P[1] - Q[1]) * (centre[1] - Q[1]);
    // The distance is to the endless line, so both products must be positive: the foot of the
    // perpendicular then lies between P and Q.
    if (dist <= radius && alongP > 0 && alongQ > 0) return true;
  }
  // Catches a small circle wholly inside the box, which touches no corner or edge.
  return InsideBox(b, centre);
}

}  // namespace

// Zero and negative numbers count as one digit.
int NumberDigitCount(int n) {
  int count = 1;
  while (n >= 10) {
    n /= 10;
    ++count;
  }
  return count;
}

// Position 1 is the units digit: for 472, position 2 gives 7. Positions past the front of the
// number give 0.
int NumberDigitAt(int n, int position) {
  for (int i = 1; i < position; ++i) n /= 10;
  return n % 10;
}

f32 PointDistance(const f32* a, const f32* b) {
  f32 dx = a[0] - b[0];
  f32 dy = a[1] - b[1];
  f32 sum = dx * dx + dy * dy;
  return Sqrt(sum);
}

void AngleWrap(f32* angle) {
  f32 a = *angle;
  // An infinite angle never comes into range (NaN fails both tests and is left as it is).
  if (std::isinf(a)) return;
  while (a < -kPi || a > kPi) {
    f32 before = a;
    if (a < -kPi) a += kTwoPi;
    if (a > kPi) a -= kTwoPi;
    // Beyond 2^27 a step of 2 pi rounds away to nothing and would loop for ever: reduce such an
    // angle once and step on from there. Below that every step moves it, however large it is.
    if (a == before) a = (f32)std::fmod((double)a, (double)kTwoPi);
  }
  *angle = a;
}

f32 AngleWrapped(f32 angle) {
  AngleWrap(&angle);
  return angle;
}

// The sum replaces b; a is left alone.
void PolarAdd(const Polar* a, Polar* b) {
  f32 x = Cos(a->angle) * a->length + Cos(b->angle) * b->length;
  f32 y = Sin(a->angle) * a->length + Sin(b->angle) * b->length;
  b->angle = Atan2(y, x);
  b->length = Sqrt(x * x + y * y);
}

// Changes just the velocity parts along the line between the centres. With equal masses, factor 2
// swaps those parts and factor 1 makes them equal. The masses must not add up to zero.
void PolarCollide(const f32* posA, Polar* velA, const f32* posB, Polar* velB, f32 massA, f32 massB, f32 factor) {
  f32 n = Atan2(posA[1] - posB[1], posA[0] - posB[0]);
  f32 nx = Cos(n), ny = Sin(n);
  f32 vax = Cos(velA->angle) * velA->length, vay = Sin(velA->angle) * velA->length;
  f32 vbx = Cos(velB->angle) * velB->length, vby = Sin(velB->angle) * velB->length;
  f32 total = massA + massB;
  f32 kA = massB / total * factor * ((vbx - vax) * nx + (vby - vay) * ny);
  f32 kB = massA / total * factor * ((vax - vbx) * nx + (vay - vby) * ny);
  f32 ax = vax + kA * nx, ay = vay + kA * ny;
  f32 bx = vbx + kB * nx, by = vby + kB * ny;
  velA->angle = Atan2(ay, ax);
  velA->length = Sqrt(ax * ax + ay * ay);
  velB->angle = Atan2(by, bx);
  velB->length = Sqrt(bx * bx + by * by);
}

// Returns the difference from before the turn. The new angle can pass pi by up to one step; the
// next call wraps it again.
f32 AngleTurnTowardDiff(f32* angle, f32 target, f32 maxStep) {
  AngleWrap(angle);
  AngleWrap(&target);
  f32 d = FoldOnce(target - *angle);
  if (Fabs(d) < maxStep)
    *angle = target;
  else if (d > 0)
    *angle += maxStep;
  else if (d < 0)
    *angle -= maxStep;
  return d;
}

void AngleTurnToward(f32* angle, f32 target, f32 maxStep) { AngleTurnTowardDiff(angle, target, maxStep); }

f32 AngleDiff(f32 from, f32 to) {
  AngleWrap(&from);
  AngleWrap(&to);
  return FoldOnce(to - from);
}

void VectorRotate(f32* v, f32 angle) {
  f32 c = Cos(angle), s = Sin(angle);
  f32 x = v[0], y = v[1];
  v[0] = x * c - y * s;
  v[1] = y * c + x * s;
}

// Expects a wrapped angle. Quarter 1 is centred on 0, 2 on half pi, 3 on minus half pi and 4 on
// pi; an unwrapped 6.28 would give 4.
int AngleQuadrant(f32 a) {
  if (a > -kQuarterPi && a <= kQuarterPi) return 1;
  if (a > kQuarterPi && a <= kThreeQuarterPi) return 2;
  if (a >= -kThreeQuarterPi && a < -kQuarterPi) return 3;
  return 4;
}

// Negative when q1 and q2 lie on opposite sides of the line through p0 and p1, zero when either is
// on it.
f32 LineSideProduct(const f32* p0, const f32* p1, const f32* q1, const f32* q2) {
  f32 ux = p1[0] - p0[0], uy = p1[1] - p0[1];
  f32 s1 = Cross(ux, uy, q1[0] - p1[0], q1[1] - p1[1]);
  f32 s2 = Cross(ux, uy, q2[0] - p1[0], q2[1] - p1[1]);
  return s1 * s2;
}

// Solves the two line equations by determinants in double. The lines are endless, so the point may
// lie outside both segments, and they must not be parallel, as det is then zero.
void LineIntersection(f32* out, const f32* a1, const f32* a2, const f32* b1, const f32* b2) {
  double A1 = (double)a2[1] - a1[1], B1 = (double)a1[0] - a2[0];
  double C1 = (double)a1[0] * a2[1] - (double)a1[1] * a2[0];
  double A2 = (double)b2[1] - b1[1], B2 = (double)b1[0] - b2[0];
  double C2 = (double)b1[0] * b2[1] - (double)b1[1] * b2[0];
  double det = A1 * B2 - A2 * B1;
  out[0] = (f32)((C1 * B2 - C2 * B1) / det);
  out[1] = (f32)((A1 * C2 - A2 * C1) / det);
}

// With y upward, 1 means p is to the right when looking from a to b.
int PointSideOfLine(const f32* a, const f32* b, const f32* p) {
  f32 c = Cross(p[0] - a[0], p[1] - a[1], b[0] - a[0], b[1] - a[1]);
  return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

bool TriangleContainsPoint(const f32* a, const f32* b, const f32* c, const f32* p) {
  // Refuses a flat triangle: its centroid would lie on every edge line, and the products below
  // could reject nothing.
  if ((c[1] - a[1]) * (c[0] - b[0]) == (c[1] - b[1]) * (c[0] - a[0])) return false;
  // The centroid is inside, so p is inside when no edge separates the two.
  f32 g[2] = {(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3};
  if (LineSideProduct(a, c, p, g) < 0) return false;
  if (LineSideProduct(b, c, p, g) < 0) return false;
  if (LineSideProduct(b, a, p, g) < 0) return false;
  return true;
}

// A radius above zero gives a shape a circle and a halfWidth above zero a rectangle; it may have
// both, and one overlapping pair is enough for a hit.
bool ShapeHitTest(const f32* posA, const f32* posB, const HitShape* shapeA, const HitShape* shapeB, f32 angleA,
                  f32 angleB) {
  const f32 dx = posA[0] - posB[0];
  const f32 dy = posA[1] - posB[1];
  const f32 adx = Fabs(dx), ady = Fabs(dy);
  if (shapeA->radius > 0 && shapeB->radius > 0) {
    f32 s = shapeA->radius + shapeB->radius;
    if (adx <= s && ady <= s && Sqrt(dx * dx + dy * dy) < s) return true;
  }
  const bool boxA = shapeA->halfWidth > 0, boxB = shapeB->halfWidth > 0;
  Box a, b;
  // Corners are filled in just for shapes with a rectangle, so a and b may be read only behind
  // these flags.
  if (boxA) MakeCorners(&a, posA, shapeA, angleA, true);
  if (boxB) MakeCorners(&b, posB, shapeB, angleB, false);
  if (boxA && boxB) {
    // A half diagonal is at most about 1.42 times the longer half side, so 1.5 never rejects a
    // real overlap: 10 by 20 reaches 22.4 and is allowed 30.
    f32 reach = 1.5f * std::fmax(shapeA->halfWidth, shapeA->halfLength) +
                1.5f * std::fmax(shapeB->halfWidth, shapeB->halfLength);
    if (adx <= reach && ady <= reach) {
      for (int i = 0; i < 4; ++i) {
        const f32* a0 = a.corner[i];
        const f32* a1 = a.corner[(i + 1) % 4];
        for (int j = 0; j < 4; ++j) {
          const f32* b0 = b.corner[j];
          const f32* b1 = b.corner[(j + 1) % 4];
          // Two edges cross when each one separates the ends of the other; mere touching gives
          // zero and does not count.
          if (LineSideProduct(a0, a1, b0, b1) < 0 && LineSideProduct(b0, b1, a0, a1) < 0) return true;
        }
      }
      // Finds a box lying wholly inside the other, where no edges cross.
      if (InsideBox(a, posB) || InsideBox(b, posA)) return true;
    }
  }
  if (boxA && shapeB->radius > 0 && BoxAgainstCircle(a, posB, shapeB->radius)) return true;
  if (boxB && shapeA->radius > 0 && BoxAgainstCircle(b, posA, shapeA->radius)) return true;
  return false;
}
