// The per-frame digest of the play state: an FNV-1a hash over every field a frame can change.
// Each module's pools feed it from their own header beside this one, so live play and playback
// can be compared frame by frame.
#pragma once
#include <cstddef>
#include <type_traits>

#include "engine/matrix.h"
#include "engine/types.h"

struct Digest {
  u64 h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const u8* b = (const u8*)p;
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  // Plain values only: a record with padding or pointers is fed field by field.
  template <typename T>
  void Value(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    Bytes(&v, sizeof v);
  }
};

inline void DigestVector3(Digest& d, const Vector3& v) {
  d.Value(v.x);
  d.Value(v.y);
  d.Value(v.z);
}
