// Short fixed-width names used throughout the engine and the game.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>

using u8 = uint8_t;
using u16 = uint16_t;
using u32 = uint32_t;
using u64 = uint64_t;
using i8 = int8_t;
using i16 = int16_t;
using i32 = int32_t;
using i64 = int64_t;
using f32 = float;
using f64 = double;

// The optional last argument of the loading creators; called with 0 between loading steps.
using ProgressCallback = void (*)(u32);

// Windows-style rectangle and point, as the drawing calls take them.
struct RECT {
  i32 left, top, right, bottom;
};
struct POINT {
  i32 x, y;
};

// An allocator whose growth of a container leaves the new elements unset (default-initialised),
// for buffers that are written whole before anything reads them.
template <typename T>
struct UnsetAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
