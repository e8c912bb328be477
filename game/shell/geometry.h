// The plain 2-D math every play module shares, in single precision. Points are the first two
// floats of a position (x, y); angles are radians, world +x (the screen's left) being 0.
#pragma once
#include "engine/types.h"

constexpr f32 kPi = 3.14159274f;
constexpr f32 kTwoPi = 6.28318548f;
constexpr f32 kQuarterPi = 0.785398185f;
constexpr f32 kThreeQuarterPi = 2.35619450f;

struct Polar {
  f32 angle;
  f32 length;
};

// A box (half-width > 0) and/or a circle (radius > 0), centred on the owner's position.
struct HitShape {
  f32 halfWidth;
  f32 halfLength;
  f32 radius;
};

// A shape with an angle slot after it, the form the area queries and enemy bodies use; the
// tests turn the shape by the owner's angle, not by the slot.
struct HitArea {
  HitShape shape;
  f32 angle;
};

int NumberDigitCount(int n);
int NumberDigitAt(int n, int position);
f32 PointDistance(const f32* a, const f32* b);
void AngleWrap(f32* angle);
f32 AngleWrapped(f32 angle);
void PolarAdd(const Polar* a, Polar* b);
void PolarCollide(const f32* posA, Polar* velA, const f32* posB, Polar* velB, f32 massA, f32 massB, f32 factor);
void AngleTurnToward(f32* angle, f32 target, f32 maxStep);
f32 AngleTurnTowardDiff(f32* angle, f32 target, f32 maxStep);
f32 AngleDiff(f32 from, f32 to);
void VectorRotate(f32* v, f32 angle);
int AngleQuadrant(f32 angle);
f32 LineSideProduct(const f32* p0, const f32* p1, const f32* q1, const f32* q2);
void LineIntersection(f32* out, const f32* a1, const f32* a2, const f32* b1, const f32* b2);
int PointSideOfLine(const f32* a, const f32* b, const f32* p);
bool TriangleContainsPoint(const f32* a, const f32* b, const f32* c, const f32* p);
bool ShapeHitTest(const f32* posA, const f32* posB, const HitShape* shapeA, const HitShape* shapeB, f32 angleA,
                  f32 angleB);
