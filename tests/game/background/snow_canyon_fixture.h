// The snow and desert backgrounds on the recording device: a test pack with small height maps,
// the heroine in the player list, phase frames counted as the Game update counts them, and
// readers of what a model was left with.
#pragma once
#include <string>
#include <vector>

#include "background_fixture.h"
#include "engine/model_parts.h"
#include "engine/random.h"
#include "game/player/player_list.h"

class SnowCanyonFixture : public BackgroundFixture {
 protected:
  void SetUp() override {
    BackgroundFixture::SetUp();
    std::vector<TestPicture> pictures = BgPackPictures();
    // Heights of 0x40 / 255 of the field's height everywhere.
    for (const char* name : {"02_hightrock1", "03_hightsand", "03_hightrock"}) pictures.push_back({name, 65, 65, 0xFF400000});
    folder_.Write("mdl/bgMdl.dat", TestPack(pictures));
    std::vector<PlayerRecord>().swap(PlayerList);
    gPlayState.phase = 0;
    gPlayState.phaseFrames = 0;
    gPlayState.frameIndex = 0;
    gPlayState.arenaHalfWidth = 320.0f;
    gPlayState.arenaHalfHeight = 240.0f;
    gScreenView.zoom = 1.0f;
  }
  void TearDown() override {
    BackgroundFixture::TearDown();
    std::vector<PlayerRecord>().swap(PlayerList);
  }

  // The heroine, as the only record of the list.
  static PlayerRecord& AddHeroine(f32 x, f32 y, i32 action = 0) {
    PlayerRecord p{};
    p.id = ManualPlayerId;
    p.position.x = x;
    p.position.y = y;
    p.action = action;
    std::vector<PlayerRecord>().swap(PlayerList);
    PlayerList.push_back(p);
    return PlayerList[0];
  }

  static void EnterPhase(u32 phase, u32 frames = 0) {
    gPlayState.phase = phase;
    gPlayState.phaseFrames = frames;
  }

  // One Game frame of the backgrounds: every sound may start again, the update, then the
  // counters the Game update adds to. True when sound id started.
  static bool Frame(i32 soundId = 53) {
    for (SoundEffectGate& g : gSoundEffect.gates) g.mayPlay = 1;
    BackgroundUpdateAll();
    gPlayState.phaseFrames += 1;
    gPlayState.frameIndex += 1;
    return gSoundEffect.gates[soundId].mayPlay == 0;
  }

  // A height-field model built from the test pack in place of the one the module loaded.
  void SwapInTerrain(Surface*& heightMap, Model*& terrain, const char* name, i32 meshes, f32 size, f32 height) {
    BackgroundRelease(terrain);
    BackgroundRelease(heightMap);
    heightMap = CreateSurfaceFromPack((folder_.path + "/mdl/bgMdl.dat").c_str(), name, 4, nullptr);
    terrain = CreateHightFieldModel(heightMap, meshes, size, size, height, 10, nullptr);
    ASSERT_GT(terrain->GetMeshCount(), 0) << name;
  }

  static const MaterialProps& FirstMaterial(Model* m) {
    return static_cast<Material*>(m->MeshAt(0)->materials.GetAt(0))->props;
  }
  static f32 Alpha(Model* m) { return FirstMaterial(m).diffuse.a; }
  static f32 OffsetU(Model* m) { return m->MeshAt(0)->textureOffsetU; }
  static f32 OffsetV(Model* m) { return m->MeshAt(0)->textureOffsetV; }
  static Vector3 Translation(const ModelDraw& d) { return {d.world.m[12], d.world.m[13], d.world.m[14]}; }

  // The colour of every recorded target clear.
  static std::vector<u32> TargetClears() {
    std::vector<u32> out;
    for (const auto& c : Calls(RecCall::Clear))
      if (c.a & DCLEAR_TARGET) out.push_back(c.b);
    return out;
  }
  static bool Logged(const std::string& line, const std::string& log) { return log.find(line) != std::string::npos; }
};
