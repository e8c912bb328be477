/*
 * Runs short-lived smoke and flame records through emission, ageing and drawing. The caller owns
 * the lists and passes them to each step: CityFireEmit appends records for burning points, the two
 * Age functions move and erase them, and the Draw functions turn a record's age or picture phase
 * into an index into the billboards. Those billboards must therefore be created before drawing and
 * released afterwards.
 */
#include "game/background/city_fire.h"

#include <algorithm>
#include <cstdio>

#include "engine/model.h"
#include "engine/random.h"
#include "engine/texture.h"
#include "game/background/background.h"

// A const array is private to its source file by default; the extern declaration in the included
// header makes it shared. With fewer rows than CityFirePointCount, the rest would become points at
// (0, 0).
const f32 CityFirePointTable[CityFirePointCount][2] = {
    {600.0f, 1200.0f},   {680.0f, 600.0f},   {-600.0f, -650.0f}, {-720.0f, -100.0f}, {-200.0f, -1300.0f},
    {-250.0f, -500.0f},  {850.0f, 50.0f},    {-1500.0f, -500.0f}, {-50.0f, -600.0f}, {-750.0f, 300.0f},
    {-950.0f, 500.0f},   {1700.0f, 200.0f},  {120.0f, -900.0f},  {1500.0f, -150.0f}, {750.0f, -250.0f},
    {560.0f, 700.0f},    {700.0f, -550.0f},  {100.0f, 800.0f},   {-800.0f, 600.0f},  {550.0f, -230.0f},
    {-560.0f, 1000.0f},  {-60.0f, 700.0f},
};

void CityFireFillPoints(std::vector<CityFirePoint>& points, u8 burning) {
  std::vector<CityFirePoint>().swap(points);
  for (const auto& p : CityFirePointTable) points.push_back({p[0], p[1], burning});
}

void CityFireEmit(i32 frameCounter, const std::vector<CityFirePoint>& points, std::vector<CitySmokePuff>& smoke,
                  std::vector<CityFlame>& flames) {
  if (frameCounter % 10 == 0) {
    for (const CityFirePoint& p : points) {
      if (!p.burning) continue;
      // Random starting phases spread the puffs over the 40-frame picture cycle, so those born
      // together do not change picture together.
      const i32 phase = GetRandomInt(0, 40);
      smoke.push_back({p.x, 0.0f, p.z, 1.0f, 1.0f, 0.5f, phase});
    }
  }
  if (frameCounter % 9 == 0) {
    for (const CityFirePoint& p : points) {
      if (!p.burning) continue;
      const f32 x = p.x + GetRandomFloat(-25.0f, 25.0f);
      const f32 z = p.z + GetRandomFloat(-25.0f, 25.0f);
      const f32 size = 1.0f + GetRandomFloat(0.0f, 1.0f);
      flames.push_back({x, 0.0f, z, 1.0f, size, 0});
    }
  }
}

void CitySmokeAge(std::vector<CitySmokePuff>& smoke) {
  for (size_t i = 0; i < smoke.size();) {
    CitySmokePuff& p = smoke[i];
    // 4000 is a multiple of the 40-frame cycle, so the wrap causes no jump: 3999 shows picture 3
    // and 0 shows picture 0.
    p.picturePhase = (p.picturePhase + 1) % 4000;
    p.y += 1.0f;
    p.x += GetRandomFloat(-1.0f, 1.0f) * p.size;
    p.z += GetRandomFloat(-1.0f, 1.0f) * p.size;
    p.size += 0.01f;
    p.red -= 0.005f;
    if (p.red < 0.0f) p.red = 0.0f;
    // A puff lasts about 400 frames. Its red is gone after about 200, so it spends the second half
    // black.
    p.alpha -= 0.0025f;
    // Erasing moves the next record into slot i, so the index advances only when the record is
    // kept.
    if (p.alpha <= 0.0f)
      smoke.erase(smoke.begin() + (std::ptrdiff_t)i);
    else
      ++i;
  }
}

void CityFlameAge(std::vector<CityFlame>& flames) {
  for (size_t i = 0; i < flames.size();) {
    CityFlame& f = flames[i];
    f.age += 1;
    f.size += 0.01f;
    // In float: an integer division would put every flame at alpha 0 on its first frame.
    f.alpha = 1.0f - (f32)f.age / 120.0f;
    // Alpha reaches 0 at age 120, so the surviving flames have ages 1 to 119.
    if (f.alpha <= 0.0f)
      flames.erase(flames.begin() + (std::ptrdiff_t)i);
    else
      ++i;
  }
}

// The cap keeps an age of 120 or more from indexing past the six flame billboards.
i32 CityFlamePicture(i32 age) { return std::min(age / 20, 5); }

i32 CitySmokePicture(i32 picturePhase) { return (picturePhase / 10) % 4; }

namespace {

// Returns the billboard and hands its picture back through the reference; the caller keeps both
// for release.
Model* Billboard(Texture*& picture, const char* pack, const char* name) {
  picture = CreateTextureFromPack(pack, name, 1, nullptr);
  Model* m = CreateBillboardModel(32.0f, 32.0f, nullptr);
  m->SetTexture(0, picture, -1, -1);
  m->SetFogMode(0x10000000, -1);
  m->BakeLighting(-1);
  return m;
}


}  // namespace

// Fills the slots without releasing what they held, so a second call needs CityFireModelsRelease
// first.
void CityFireModelsCreate(CityFireModels& m) {
  char name[32];
  for (int i = 0; i < 4; ++i) {
    snprintf(name, sizeof name, "gray_smoke_0%d", i);
    m.smoke[i] = Billboard(m.smokePictures[i], "mdl\\smokeMdl.dat", name);
  }
  for (int i = 0; i < 6; ++i) {
    snprintf(name, sizeof name, "tesk_flame5%d", i);
    m.flames[i] = Billboard(m.flamePictures[i], "mdl\\teskMdl.dat", name);
  }
}

void CityFireModelsRelease(CityFireModels& m) {
  for (int i = 0; i < 4; ++i) {
    BackgroundRelease(m.smoke[i]);
    BackgroundRelease(m.smokePictures[i]);
  }
  for (int i = 0; i < 6; ++i) {
    BackgroundRelease(m.flames[i]);
    BackgroundRelease(m.flamePictures[i]);
  }
}

void CityFireDrawFlames(const CityFireModels& m, const std::vector<CityFlame>& flames) {
  for (const CityFlame& f : flames)
    BackgroundBillboardDraw(m.flames[CityFlamePicture(f.age)], f.alpha / 2.0f, 1.0f, 1.0f, 1.0f, f.size, f.x, f.y, f.z);
}

void CityFireDrawSmoke(const CityFireModels& m, const std::vector<CitySmokePuff>& smoke) {
  for (const CitySmokePuff& p : smoke)
    BackgroundBillboardDraw(m.smoke[CitySmokePicture(p.picturePhase)], p.alpha, p.red, 0.0f, 0.0f, p.size, p.x, p.y, p.z);
}
