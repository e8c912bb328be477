// The quads a 2-D draw put on the recording device, with the texture bound for each.
#pragma once
#include <cstring>
#include <vector>

#include "../../engine/device_test_util.h"
#include "engine/primitive2d.h"
#include "engine/texture.h"

namespace frontend_test {

struct Quad {
  i32 left, top;        // the screen rectangle's top-left corner
  u32 colour;           // of the first corner
  const void* texture;  // the device texture bound for it, null for a fill
};

// Every quad (and line) drawn, in order, with the texture bound on stage 0 at the time.
inline std::vector<Quad> Quads() {
  std::vector<Quad> out;
  const void* bound = nullptr;
  for (const RecordedCall& c : PlatformRecordingCalls()) {
    if (c.call == RecCall::SetTexture && c.a == 0) bound = c.object;
    if (c.call != RecCall::Draw) continue;
    if (c.bytes.size() == 4 * sizeof(TexturedScreenVertex)) {
      TexturedScreenVertex v;
      memcpy(&v, c.bytes.data(), sizeof v);
      out.push_back({(i32)(v.x + 0.5f), (i32)(v.y + 0.5f), v.colour, bound});
    } else if (c.bytes.size() >= sizeof(ScreenVertex)) {
      ScreenVertex v;
      memcpy(&v, c.bytes.data(), sizeof v);
      out.push_back({(i32)(v.x + 0.5f), (i32)(v.y + 0.5f), v.colour, nullptr});
    }
  }
  return out;
}

}  // namespace frontend_test
