// Recording stand-ins for the font, picture and sound services of the text panels, and hand-made
// text resources put in place of the built-in ones.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "game/shell/comment.h"
#include "platform/resource.h"

// The hooks are plain function pointers, so their lambdas can capture nothing and reach the
// recorder through the static current pointer. One instance can therefore record at a time.
struct FakeTextServices {
  struct Queued {
    std::string text;
    i32 x, y;
    u32 colour;
  };
  struct Rect {
    f32 x0, y0, x1, y1;
    u32 c0, c1;
  };
  struct Picture {
    std::string pack, name;
  };
  struct Drawn {
    int picture;  // index into pictures
    i32 sl, st, sr, sb;
    f32 l, t, r, b;
    u32 colour;
    f32 depth;
  };

  std::vector<std::string> fonts;  // the text of each font made
  int fontsReleased = 0;
  std::vector<Queued> queued;
  int fontDraws = 0;
  std::vector<Rect> rects;
  std::vector<Picture> pictures;
  int picturesReleased = 0;
  std::vector<Drawn> drawn;
  std::vector<std::string> voicesLoaded;  // "name|archive"
  int plays = 0;
  int unloads = 0;
  bool sounding = false;
  std::vector<i32> fades;
  u8 voiceOn = 1;
  i32 stage = 1;
  u32 frameIndex = 0;

  static inline FakeTextServices* current = nullptr;

  // Call this before the code under test makes a font or picture, so that each handle it holds is
  // one the fake gave out.
  void Install() {
    current = this;
    // Static storage keeps the table alive after Install returns. Since the lambdas look up
    // current at each call, the one table serves every later instance.
    static const TextServiceHooks hooks = {
        [](const char* text, const char*, i32, i32) -> void* {
          current->fonts.push_back(text);
          // The handle is the count after the push, so the first font gets 1 and no handle is
          // null.
          return (void*)(uintptr_t)current->fonts.size();
        },
        [](void*) { ++current->fontsReleased; },
        [](void*) {},
        [](void*, const char* text, i32 x, i32 y, u32 colour, f32) { current->queued.push_back({text, x, y, colour}); },
        [](void*) { ++current->fontDraws; },
        [](f32 x0, f32 y0, f32 x1, f32 y1, u32 c0, u32 c1) { current->rects.push_back({x0, y0, x1, y1, c0, c1}); },
        [](const char* pack, const char* name) -> void* {
          current->pictures.push_back({pack, name});
          return (void*)(uintptr_t)current->pictures.size();
        },
        [](void*) { ++current->picturesReleased; },
        [](void* t, i32 sl, i32 st, i32 sr, i32 sb, f32 l, f32 tp, f32 r, f32 b, u32 colour, f32 depth) {
          // Turns the picture handle back into an index: handle 1 becomes 0, and a null handle
          // becomes -1.
          current->drawn.push_back({(int)(uintptr_t)t - 1, sl, st, sr, sb, l, tp, r, b, colour, depth});
        },
        [](i32, const char* name, const char* archive) {
          current->voicesLoaded.push_back(std::string(name) + "|" + archive);
          // Loading ends the sounding state, so a loaded voice counts as sounding only once it is
          // played.
          current->sounding = false;
        },
        [](i32) {
          ++current->plays;
          current->sounding = true;
        },
        [](i32) {
          ++current->unloads;
          current->sounding = false;
        },
        [](i32) { return current->sounding; },
        [](i32 level) { current->fades.push_back(level); },
        []() { return current->voiceOn; },
        []() { return current->stage; },
        []() { return current->frameIndex; },
    };
    SetTextServiceHooks(&hooks);
  }
  ~FakeTextServices() {
    SetTextServiceHooks(nullptr);
    current = nullptr;
  }
  // The picture drawn with this name, in draw order.
  std::vector<Drawn> DrawnPicture(const std::string& name) const {
    // Index -1, from a draw with a null handle, is skipped before pictures is indexed.
    std::vector<Drawn> out;
    for (const Drawn& d : drawn)
      if (d.picture >= 0 && pictures[(size_t)d.picture].name == name) out.push_back(d);
    return out;
  }
};

// Hand-made "TXT" resources; the texts are string literals, so Shift-JIS like the built-in ones.
struct FakeResources {
  // The table rows point into the strings held here. Adding or clearing entries can leave those
  // pointers dangling, so Install has to run again before the next lookup.
  std::vector<std::string> bytes;
  std::vector<std::string> names;
  std::vector<PlatformResource> table;

  void Add(const std::string& name, const std::string& data) {
    names.push_back(name);
    bytes.push_back(data);
  }
  void Install() {
    // Rebuilt from nothing each time, so a second Install doesn't repeat the earlier rows.
    table.clear();
    for (size_t i = 0; i < names.size(); ++i)
      table.push_back({"TXT", names[i].c_str(), (const uint8_t*)bytes[i].data(), (uint32_t)bytes[i].size()});
    // The row of nulls ends the table, which is passed on without a length.
    table.push_back({nullptr, nullptr, nullptr, 0});
    PlatformSetResourcesForTest(table.data());
  }
  // Takes the table out of use before its strings are destroyed.
  ~FakeResources() { PlatformSetResourcesForTest(nullptr); }
};
