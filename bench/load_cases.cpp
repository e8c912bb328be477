// The loading cases: the files are written once into the scratch folder in the game's formats,
// then read by the engine's own loaders, inside a started engine (headless, recording device).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_cases.h"
#include "bench/bench_program.h"
#include "engine/font_sprite.h"
#include "engine/image_file.h"
#include "engine/model.h"
#include "platform/music_player.h"
#include "tests/support/sound_files.h"
#include "tools/data_writer.h"

namespace {

bool WriteWhole(const std::string& path, const void* bytes, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes, 1, size, f) == size;
  return fclose(f) == 0 && ok;
}

// ---- Image packs -----------------------------------------------------------------------------

constexpr u32 kPackEntries = 8, kPackSide = 512;

std::string PackEntry(u32 i) { return "bench" + std::to_string(i); }

// Eight 512x512 pictures of the placeholder kind (flat cells, grid lines, numbers), stored as
// they are (type 1) or LZSS-packed (type 5).
const std::string& PackFile(u32 pixelType) {
  static std::string paths[8];
  std::string& path = paths[pixelType & 7];
  if (!path.empty()) return path;
  data_writer::LagPack pack;
  for (u32 i = 0; i < kPackEntries; ++i) {
    std::vector<uint8_t> px = data_writer::MakePicture(kPackSide, kPackSide, 64, 64, i * 64, 7919 * (i + 1));
    data_writer::LagPackAdd(pack, PackEntry(i), kPackSide, kPackSide, pixelType, px);
  }
  std::string file = bench::ScratchFolder() + "/pack" + std::to_string(pixelType) + ".dat";
  if (WriteWhole(file, pack.bytes.data(), pack.bytes.size())) path = file;
  return path;
}

// Decoded pixels a second: every entry of the pack read, unpacked and converted to 32 bits.
void LagPackDecode(benchmark::State& state, u32 pixelType) {
  const std::string& pack = PackFile(pixelType);
  if (pack.empty()) {
    state.SkipWithError("the pack could not be written");
    return;
  }
  bool failed = false;
  bench::RunInEngine(PlatformBackend::Headless, [&] {
    for (auto _ : state) {
      for (u32 i = 0; i < kPackEntries && !failed; ++i) {
        ImageFile* image = CreateImageFile();
        if (const char* error = image->LoadFromPack(pack.c_str(), PackEntry(i).c_str(), nullptr)) {
          state.SkipWithError(error);
          failed = true;
        }
        benchmark::DoNotOptimize(image->pixels);
        image->Release();
      }
      if (failed) break;
    }
  });
  if (failed) return;
  state.SetBytesProcessed((int64_t)state.iterations() * kPackEntries * kPackSide * kPackSide * 4);
}

// ---- X models --------------------------------------------------------------------------------

// A text X file of one frame holding a rolling height field of side x side quads, with normals,
// texture coordinates and one untextured material: the shape of an arena floor or a hill.
std::string GridXFile(u32 side) {
  std::string x = "xof 0303txt 0032\n\nFrame bench_ground {\n  FrameTransformMatrix {\n";
  x += "    1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;\n  }\n";
  u32 n = side + 1, vertices = n * n, faces = side * side * 2;
  char line[160];
  auto height = [&](u32 i, u32 j) { return 8.0 * std::sin(i * 0.3) * std::cos(j * 0.2); };
  x += "  Mesh bench_ground_mesh {\n    " + std::to_string(vertices) + ";\n";
  for (u32 j = 0; j < n; ++j)
    for (u32 i = 0; i < n; ++i) {
      snprintf(line, sizeof line, "    %.4f;%.4f;%.4f;%s\n", i * 10.0 - side * 5.0, height(i, j), j * 10.0 - side * 5.0,
               j * n + i + 1 == vertices ? ";" : ",");
      x += line;
    }
  // The face list, twice: the mesh's and its normals' (the same indices, indented deeper).
  auto faceList = [&](const char* indent) {
    x += indent + std::to_string(faces) + ";\n";
    for (u32 j = 0; j < side; ++j)
      for (u32 i = 0; i < side; ++i) {
        u32 a = j * n + i, b = a + 1, c = a + n, d = c + 1;
        bool last = j + 1 == side && i + 1 == side;
        snprintf(line, sizeof line, "%s3;%u,%u,%u;,\n%s3;%u,%u,%u;%s\n", indent, a, c, d, indent, a, d, b,
                 last ? ";" : ",");
        x += line;
      }
  };
  faceList("    ");
  x += "    MeshNormals {\n      " + std::to_string(vertices) + ";\n";
  for (u32 j = 0; j < n; ++j)
    for (u32 i = 0; i < n; ++i) {
      double dx = height(i + 1, j) - height(i, j), dz = height(i, j + 1) - height(i, j);
      double len = std::sqrt(dx * dx + 100.0 + dz * dz);
      snprintf(line, sizeof line, "      %.4f;%.4f;%.4f;%s\n", -dx / len, 10.0 / len, -dz / len,
               j * n + i + 1 == vertices ? ";" : ",");
      x += line;
    }
  faceList("      ");
  x += "    }\n    MeshTextureCoords {\n      " + std::to_string(vertices) + ";\n";
  for (u32 j = 0; j < n; ++j)
    for (u32 i = 0; i < n; ++i) {
      snprintf(line, sizeof line, "      %.4f;%.4f;%s\n", (double)i / side, (double)j / side,
               j * n + i + 1 == vertices ? ";" : ",");
      x += line;
    }
  x += "    }\n    MeshMaterialList {\n      1;\n      " + std::to_string(faces) + ";\n";
  for (u32 t = 0; t < faces; ++t) x += t + 1 == faces ? "      0;;\n" : "      0,\n";
  x += "      Material {\n        0.800;0.800;0.800;1.000;;\n        5.000;\n        0.100;0.100;0.100;;\n";
  x += "        0.000;0.000;0.000;;\n      }\n    }\n  }\n}\n";
  return x;
}

// File bytes a second: the X file read, parsed and built into the model's frames and meshes.
void XFileModel(benchmark::State& state) {
  static std::string path;
  static size_t size = 0;
  if (path.empty()) {
    std::string text = GridXFile(96);
    std::string file = bench::ScratchFolder() + "/ground.x";
    if (WriteWhole(file, text.data(), text.size())) {
      path = file;
      size = text.size();
    }
  }
  if (path.empty()) {
    state.SkipWithError("the X file could not be written");
    return;
  }
  bool failed = false;
  bench::RunInEngine(PlatformBackend::Headless, [&] {
    for (auto _ : state) {
      Model* model = CreateModelFromXFile(path.c_str(), nullptr);
      if (!model || model->GetMeshCount() != 1) {
        state.SkipWithError("the X file did not load as one mesh");
        failed = true;
        if (model) model->Release();
        break;
      }
      model->Release();
    }
  });
  if (failed) return;
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)size);
}

// ---- Glyph sheets ----------------------------------------------------------------------------

// The whole JIS X 0208 set rendered into FontSprite sheets with the real glyph source, in the
// game's face, at the given size.
void KanjiFontSprite(benchmark::State& state) {
  static const char kGothic[] = "ＭＳ ゴシック";
  i32 size = (i32)state.range(0);
  bool failed = false;
  i32 sheets = 0;
  bench::RunInEngine(PlatformBackend::Headless, [&] {
    for (auto _ : state) {
      FontBuffer* buffer = CreateFontBuffer("", 0);
      buffer->AppendKanji();
      buffer->MakeCharacterSet();
      FontSprite* sprite = CreateFontSprite(buffer, 1024, 1, kGothic, size, 1);
      buffer->Release();
      if (!sprite) {
        state.SkipWithError("no FontSprite was made");
        failed = true;
        break;
      }
      sheets = sprite->sheetCount;
      sprite->Release();
    }
  });
  if (failed) return;
  state.counters["glyphs"] = (double)FontKanjiCodes().size();
  state.counters["sheets"] = sheets;
}

// ---- Music -----------------------------------------------------------------------------------

// The first second of a track as the music player hears it: the stream opened, one second of
// 44.1 kHz stereo decoded and mixed.
void MusicFirstSecond(benchmark::State& state) {
#ifdef TESK_HAVE_VORBISENC
  static std::string path;
  static size_t size = 0;
  if (path.empty()) {
    std::vector<uint8_t> ogg = MakeOggSine(3 * kMusicRate, 440.0f, 0.5f);
    std::string file = bench::ScratchFolder() + "/track.ogg";
    if (!ogg.empty() && WriteWhole(file, ogg.data(), ogg.size())) {
      path = file;
      size = ogg.size();
    }
  }
  if (path.empty()) {
    state.SkipWithError("the track could not be written");
    return;
  }
  std::vector<int16_t> out(2 * 1024);
  for (auto _ : state) {
    PlatformMusicPlayer* player = PlatformMusicCreate(path.c_str(), 0, size);
    if (!player) {
      state.SkipWithError("the track did not open");
      return;
    }
    PlatformMusicSetVolume(player, 100.0f);
    PlatformMusicPlay(player, false);
    int done = 0;
    while (done < kMusicRate) {
      int want = kMusicRate - done < 1024 ? kMusicRate - done : 1024;
      std::fill(out.begin(), out.end(), (int16_t)0);
      int got = PlatformMusicMix(player, out.data(), want);
      benchmark::DoNotOptimize(out.data());
      if (got <= 0) break;
      done += got;
    }
    PlatformMusicRelease(player);
    if (done < kMusicRate) {
      state.SkipWithError("the track ended before its first second");
      return;
    }
  }
#else
  state.SkipWithError("built without libvorbisenc: no track to decode");
#endif
}

}  // namespace

void RegisterLoadCases() {
  benchmark::RegisterBenchmark("Load/LagPack/stored", LagPackDecode, data_writer::kLagPixelBgra8)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Load/LagPack/packed", LagPackDecode, data_writer::kLagPixelBgra8Packed)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Load/XFileModel", XFileModel)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Load/KanjiFontSprite", KanjiFontSprite)->Arg(16)->Arg(20)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Load/MusicFirstSecond", MusicFirstSecond)->Unit(benchmark::kMillisecond);
}
