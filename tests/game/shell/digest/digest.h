// The per-frame digest of the play state: an FNV-1a hash over every field a frame can change.
// Each module's pools feed it from their own header beside this one, so live play and playback
// can be compared frame by frame.
#pragma once
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/matrix.h"
#include "engine/types.h"
#include "game/shell/geometry.h"

struct Digest {
  u64 h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const u8* b = (const u8*)p;
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  // Plain values only: a record with padding or pointers is fed from its list of fields.
  template <typename T>
  void Value(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    Bytes(&v, sizeof v);
  }
};

// A record's list of fields is a tuple that an overload DigestFieldsOf(const Record*) returns,
// next to the record's pool. Each field is a member pointer, or a function (Digest&, const
// Record&) for what a member cannot say (a nested member, a count in another width, a condition).
// A field is fed by its kind: a record with a list field by field, an array element by element,
// a growable list as its u64 length and then its elements, anything else as its bytes.
template <typename T>
concept DigestRecord = requires(const T* r) { DigestFieldsOf(r); };

template <typename T>
void Feed(Digest& d, const T& v);

template <typename T>
void Feed(Digest& d, const std::vector<T>& list) {
  d.Value((u64)list.size());
  for (const T& e : list) Feed(d, e);
}

template <typename R, typename F>
void FeedField(Digest& d, const R& r, const F& field) {
  if constexpr (std::is_member_object_pointer_v<F>)
    Feed(d, r.*field);
  else
    field(d, r);
}

// The fields of a list named here rather than by the record's type (for a record that two
// modules feed in two ways).
template <typename R, typename... F>
void FeedFields(Digest& d, const R& r, const std::tuple<F...>& fields) {
  std::apply([&](const auto&... field) { (FeedField(d, r, field), ...); }, fields);
}

template <typename T>
void Feed(Digest& d, const T& v) {
  if constexpr (DigestRecord<T>)
    FeedFields(d, v, DigestFieldsOf(&v));
  else if constexpr (std::is_array_v<T>)
    for (const auto& e : v) Feed(d, e);
  else
    d.Value(v);
}

// A list whose length goes in as a u32, as the backgrounds' lists do.
template <typename T>
void FeedU32List(Digest& d, const std::vector<T>& list) {
  d.Value((u32)list.size());
  for (const T& e : list) Feed(d, e);
}

// A field that is a list whose length goes in as a u32.
template <auto Member>
struct U32ListField {
  template <typename R>
  void operator()(Digest& d, const R& r) const {
    FeedU32List(d, r.*Member);
  }
};

// The hit shapes that several pools' records carry.
inline auto DigestFieldsOf(const HitShape*) {
  return std::tuple{&HitShape::halfWidth, &HitShape::halfLength, &HitShape::radius};
}
inline auto DigestFieldsOf(const HitArea*) { return std::tuple{&HitArea::shape, &HitArea::angle}; }
