// Box culling and picking: a box as eight world corners and six inward planes, its test
// against the view frustum (given the same way), screen points back into the world, and a
// ray against a mesh's box.
#pragma once
#include "engine/matrix.h"
#include "engine/types.h"

// Corner k of a box takes the maximum x when bit 0 of k is set, y for bit 1, z for bit 2.
// Faces, by plane index: the quad of corners, and the three corners the plane is built from.
extern const u8 kBoxFaceQuads[6][4];
extern const u8 kBoxFacePlaneCorners[6][3];
extern const u8 kBoxEdges[12][2];

// Results of TestBoxAgainstFrustum.
enum BoxFrustumResult : u32 {
  BOX_CORNER_INSIDE = 0,     // a box corner lies inside the frustum
  BOX_OUTSIDE_ONE_PLANE = 1,  // every corner lies outside one common frustum plane
  BOX_CROSSING = 2,          // an edge crosses a face, or the frustum lies inside the box
  BOX_SEPARATE = 3,
};

void BuildBoxCornersAndPlanes(const Vector3* minimum, const Vector3* maximum, Vector3 corners[8], Plane planes[6],
                              const Matrix* transform);
// The two halves of BuildBoxCornersAndPlanes: the corners through the transform (each as
// Vec3TransformCoord gives it), then the planes from those corners.
void BuildBoxCorners(const Vector3* minimum, const Vector3* maximum, Vector3 corners[8], const Matrix* transform);
void BuildBoxPlanes(const Vector3 corners[8], Plane planes[6]);
u32 TestBoxAgainstFrustum(const Vector3 boxCorners[8], const Plane boxPlanes[6], const Vector3 frustumCorners[8],
                          const Plane frustumPlanes[6]);
// TestBoxAgainstFrustum's first test, by the box's corners alone: BOX_CORNER_INSIDE,
// BOX_OUTSIDE_ONE_PLANE, or BOX_CROSSING when the rest of the test must decide.
u32 TestBoxCornersAgainstFrustum(const Vector3 boxCorners[8], const Plane frustumPlanes[6]);
// Six planes laid out by coefficient (planes 6 and 7 are empty), for the corner test four planes
// at a time; a frame's frustum is laid out once and tested against every box.
struct PlaneColumns {
  alignas(16) f32 a[8], b[8], c[8], d[8];
};
void BuildPlaneColumns(const Plane planes[6], PlaneColumns* out);
u32 TestBoxCornersAgainstColumns(const Vector3 boxCorners[8], const PlaneColumns* planes);
// The same test over the corners BuildBoxCorners gives, each built as the test reaches it:
// *built tells how many of corners[] it wrote (all eight unless a corner lies inside).
u32 TestBoxCornersAsBuilt(const Vector3* minimum, const Vector3* maximum, const Matrix* transform,
                          const PlaneColumns* planes, Vector3 corners[8], u32* built);
u32 SegmentCrossesQuad(const Vector3 segment[2], const Vector3 quad[4], const Plane* plane);
// A screen point (x, y in pixels, z depth 0 to 1) through the current camera and viewport.
void ScreenToWorld(Vector3* out, const Vector3* screen);
u32 RayHitsMeshBox(const Matrix* meshMatrix, const Vector3* boxMinimum, const Vector3* boxMaximum,
                   const Vector3* rayStart, const Vector3* rayEnd);
