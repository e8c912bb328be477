// A model's frames, one frame's animation keys and the quadtree cull volumes of a height field.
#include <cstring>

#include "engine/camera.h"
#include "engine/model_parts.h"

// ---- Frame ---------------------------------------------------------------------------------------

Frame::Frame() : parent(nullptr), keySet(nullptr) {
  std::memset(name, 0, sizeof name);
  fileMatrix.SetIdentity();
  combinedMatrix.SetIdentity();
  localMatrix.SetIdentity();
}
Frame::~Frame() {}
const char* Frame::GetName() { return name; }
Matrix* Frame::GetMatrix() { return &combinedMatrix; }
void Frame::SetName(const char* n) {
  std::memset(name, 0, sizeof name);
  // Copying at most sizeof name - 1 characters over zeroed storage keeps the name terminated; a
  // longer one is cut, and null leaves it empty.
  if (n) std::strncpy(name, n, sizeof name - 1);
}
u32 Frame::IsNamed(const char* n) { return n && std::strcmp(name, n) == 0 ? 1 : 0; }
// Stores the pointer only; ~Frame does not delete it, so the key set must outlive its use here.
void Frame::SetKeySet(AnimationKeySet* k) { keySet = k; }

// ---- AnimationKeySet -----------------------------------------------------------------------------

AnimationKeySet::AnimationKeySet()
    : rotationKeyCount(0), scaleKeyCount(0), positionKeyCount(0), matrixKeyCount(0), rotationKeys(nullptr),
      scaleKeys(nullptr), positionKeys(nullptr), matrixKeys(nullptr) {
  std::memset(name, 0, sizeof name);
}
// The set owns its four key arrays, so each must come from new[] and belong to no other set.
AnimationKeySet::~AnimationKeySet() {
  delete[] rotationKeys;
  delete[] scaleKeys;
  delete[] positionKeys;
  delete[] matrixKeys;
}

namespace {
// Halving search over keys sorted by time (count at least 2): a key with key.time <= time <=
// next.time. Callers only search strictly inside the first and last key times.
template <typename K>
K* FindKey(K* keys, i32 count, i32 time) {
  // With times 0, 10, 20, 30 and time 15, mid 2 (20) cuts the window to two keys; mid 1 (10) then
  // has no successor inside it and is returned. The key just past the window is later than time,
  // through an earlier cut or the caller's range check.
  while (count >= 2) {
    i32 mid = count / 2;
    if (keys[mid].time > time) {
      count = mid;
    } else if (mid + 1 >= count || keys[mid + 1].time >= time) {
      return &keys[mid];
    } else {
      keys += mid + 1;
      count -= mid + 1;
    }
  }
  return keys;
}

template <typename K>
i32 KeyIndex(K* keys, u32 count, f32 time, f32* fraction) {
  // -1: before or at the first key; -2: at or after the last; else the key before time.
  i32 T = (i32)time;
  if (T <= keys[0].time) return -1;
  if (T >= keys[count - 1].time) return -2;
  return -3;
}
}  // namespace

MatrixKey* AnimationKeySet::FindMatrixKey(MatrixKey* keys, i32 count, i32 time) { return FindKey(keys, count, time); }
VectorKey* AnimationKeySet::FindPositionKey(VectorKey* keys, i32 count, i32 time) { return FindKey(keys, count, time); }
RotationKey* AnimationKeySet::FindRotationKey(RotationKey* keys, i32 count, i32 time) {
  return FindKey(keys, count, time);
}
VectorKey* AnimationKeySet::FindScaleKey(VectorKey* keys, i32 count, i32 time) { return FindKey(keys, count, time); }

namespace {
Vector3 InterpolateVector(AnimationKeySet* set, VectorKey* keys, u32 count, f32 t, bool position) {
  // T picks the keys by whole time while t keeps its fraction for the blend: between x 0 at time
  // 10 and x 100 at 20, t 15.5 gives f 0.55 and x 55.
  i32 T = (i32)t;
  // The two end checks hold the end values and ensure that k + 1 exists; a single key stops at one
  // of them. count must not be 0.
  if (T <= keys[0].time) return keys[0].value;
  if (T >= keys[count - 1].time) return keys[count - 1].value;
  VectorKey* k = position ? set->FindPositionKey(keys, (i32)count, T) : set->FindScaleKey(keys, (i32)count, T);
  VectorKey* next = k + 1;
  f32 f = (t - (f32)k->time) / (f32)(next->time - k->time);
  return {k->value.x + (next->value.x - k->value.x) * f, k->value.y + (next->value.y - k->value.y) * f,
          k->value.z + (next->value.z - k->value.z) * f};
}
}  // namespace

Matrix* AnimationKeySet::EvaluateScaleKeys(f32 time) {
  // One matrix serves all key sets, so the next call overwrites it and a caller must copy what it
  // wants to keep. The other three evaluators work the same way, each with its own static.
  static Matrix result;
  result.SetIdentity();
  if (scaleKeyCount == 0) return &result;
  Vector3 v = InterpolateVector(this, scaleKeys, scaleKeyCount, time, false);
  result.SetScaling(v.x, v.y, v.z);
  return &result;
}

Matrix* AnimationKeySet::EvaluatePositionKeys(f32 time) {
  static Matrix result;
  result.SetIdentity();
  if (positionKeyCount == 0) return &result;
  Vector3 v = InterpolateVector(this, positionKeys, positionKeyCount, time, true);
  result.SetTranslation(v.x, v.y, v.z);
  return &result;
}

Matrix* AnimationKeySet::EvaluateRotationKeys(f32 time) {
  static Matrix result;
  result.SetIdentity();
  if (rotationKeyCount == 0) return &result;
  // Conjugation reverses the stored rotation. End keys and both blend partners pass through it
  // alike, so the pose does not jump at either end.
  auto conj = [](const RotationKey& k) { return Quaternion{-k.x, -k.y, -k.z, k.w}; };
  Quaternion q;
  i32 T = (i32)time;
  if (T <= rotationKeys[0].time) {
    q = conj(rotationKeys[0]);
  } else if (T >= rotationKeys[rotationKeyCount - 1].time) {
    q = conj(rotationKeys[rotationKeyCount - 1]);
  } else {
    RotationKey* k = FindRotationKey(rotationKeys, (i32)rotationKeyCount, T);
    RotationKey* next = k + 1;
    f32 f = (time - (f32)k->time) / (f32)(next->time - k->time);
    Quaternion a = conj(*k), b = conj(*next);
    QuaternionSlerp(&q, &a, &b, f);
  }
  MatrixRotationQuaternion(&result, &q);
  return &result;
}

Matrix* AnimationKeySet::EvaluateMatrixKeys(f32 time) {
  static Matrix result;
  result.SetIdentity();
  if (matrixKeyCount == 0) return &result;
  i32 T = (i32)time;
  if (T <= matrixKeys[0].time) {
    result = matrixKeys[0].matrix;
  } else if (T >= matrixKeys[matrixKeyCount - 1].time) {
    result = matrixKeys[matrixKeyCount - 1].matrix;
  } else {
    // Matrices are not blended; the found key is used as it stands.
    result = FindMatrixKey(matrixKeys, (i32)matrixKeyCount, T)->matrix;
  }
  return &result;
}

// ---- CullVolume ----------------------------------------------------------------------------------

CullVolume::CullVolume() : children{}, boxMin{}, boxMax{}, corners{}, planes{}, cellIndex(-1), leafMesh(nullptr) {}
// Deletes neither children nor leafMesh, so their owner must free them.
CullVolume::~CullVolume() {}

void CullVolume::DrawVisible(u32* visibleCount, u32* visibleGrid) {
  // A hidden box drops its whole subtree, so a box must enclose those of its children.
  if (!IsBoxVisible(corners, planes)) return;
  // Slot 0 alone tells an inner node from a leaf, so a node with children must fill it.
  if (children[0]) {
    for (CullVolume* c : children)
      if (c) c->DrawVisible(visibleCount, visibleGrid);
    return;
  }
  if (leafMesh) leafMesh->Draw();
  // Grid entries are only set and the count only raised, so the caller must clear both before
  // starting at the root.
  if (visibleGrid && cellIndex >= 0) visibleGrid[cellIndex] = 1;
  if (visibleCount) *visibleCount += 1;
}
