// The placeholder data set read back through the engine's and the game's own loaders: every
// picture as an image, a texture and a surface of its stated size, every model through the X
// reader with its material texture, every sound from its archive, every music stretch at the
// music module's offsets and the opening movie. No loader may log a failure.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/image_file.h"
#include "engine/media_file.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "game/shell/bgm.h"
#include "game/shell/sound_effect.h"
#include "platform/audio_out.h"
#include "platform/backend.h"
#include "platform/music_player.h"
#include "platform/xfile.h"
#include "platform/xmesh.h"
#include "tests/engine/texture_device_util.h"
#include "tests/tools/data_set_files.h"
#include "tools/data_set_table.h"

using namespace data_set_files;

namespace {

struct Entry {
  const DataImageRow* row;
  std::string name;
};

std::vector<Entry> EveryPicture() {
  std::vector<Entry> out;
  for (const DataImageRow& row : kDataImages)
    for (int n = row.first; n <= row.last; ++n) out.push_back({&row, DataImageEntryName(row, n)});
  return out;
}

class DataSetLoad : public TextureDevice {
 protected:
  void SetUp() override {
    TextureDevice::SetUp();
    const DataSetFolder& set = TheDataSet();
    ASSERT_EQ(set.status, 0) << set.output;
    root_ = &set;
  }
  void TearDown() override {
    g_mediaList.ReleaseAll();
    TextureDevice::TearDown();
    PlatformSelectBackend(PlatformBackend::Real);
  }
  void ExpectNoFailureLogged() { EXPECT_EQ(FirstFailureLine(log_), ""); }
  const DataSetFolder* root_ = nullptr;
};

TEST_F(DataSetLoad, EveryPictureReadsThroughTheImageReaderAtItsSize) {
  std::vector<Entry> all = EveryPicture();
  for (const Entry& e : all) {
    ImageFile* image = CreateImageFile();
    const char* m = image->LoadFromPack(root_->Game(e.row->pack).c_str(), e.name.c_str(), nullptr);
    EXPECT_EQ(m, nullptr) << e.row->pack << " " << e.name << ": " << m;
    u32 w = 0, h = 0;
    image->GetSize(&w, &h);
    EXPECT_EQ(w, e.row->width) << e.name;
    EXPECT_EQ(h, e.row->height) << e.name;
    // Opaque through and through (a blank entry clear): a half-read entry would leave zeroed
    // pixels at its end.
    if (image->pixels && w && h) {
      const u8 alpha = e.row->blank ? 0 : 255;
      EXPECT_EQ(image->pixels[3], alpha) << e.name;
      EXPECT_EQ(image->pixels[size_t(w) * h * 4 - 1], alpha) << e.name;
    }
    image->Release();
  }
  ExpectNoFailureLogged();
}

TEST_F(DataSetLoad, EveryPictureBecomesATextureAndASurfaceOnTheDevice) {
  Start();
  std::vector<Entry> all = EveryPicture();
  int completed = 0;
  for (const Entry& e : all) {
    std::string pack = root_->Game(e.row->pack);
    Texture* t = CreateTextureFromPack(pack.c_str(), e.name.c_str(), 1, nullptr);
    EXPECT_TRUE(t->IsValid()) << pack << " " << e.name;
    EXPECT_EQ(t->GetImageWidth(), e.row->width) << e.name;
    EXPECT_EQ(t->GetImageHeight(), e.row->height) << e.name;
    t->Release();
    Surface* s = CreateSurfaceFromPack(pack.c_str(), e.name.c_str(), FORMAT_ALPHATEXTURE, nullptr);
    EXPECT_TRUE(s->IsValid()) << pack << " " << e.name;
    EXPECT_EQ(s->GetWidth(), e.row->width) << e.name;
    EXPECT_EQ(s->GetHeight(), e.row->height) << e.name;
    s->Release();
    // Keep the log to the lines of this entry's two loads.
    std::string failure = FirstFailureLine(log_);
    EXPECT_EQ(failure, "");
    for (size_t p = log_.find("Complete!"); p != std::string::npos; p = log_.find("Complete!", p + 1)) ++completed;
    log_.clear();
    if (!failure.empty()) break;
  }
  EXPECT_EQ(completed, int(all.size()) * 2);
}

TEST_F(DataSetLoad, EveryModelReadsWithItsMaterialTexture) {
  for (const DataModelRow& row : kDataModels) {
    XFileDocument doc;
    std::string error;
    ASSERT_TRUE(XFileLoad(root_->Game(row.path).c_str(), &doc, &error)) << row.path << ": " << error;
    XSceneData scene;
    XSceneLoad(doc, &scene);
    EXPECT_GE(XSceneFindFrame(scene, row.frame), 0) << row.path;
    ASSERT_FALSE(scene.meshes.empty()) << row.path;
    for (const XMeshEntry& mesh : scene.meshes) {
      EXPECT_TRUE(mesh.loaded) << row.path << ": " << mesh.error;
      EXPECT_FALSE(mesh.mesh.indices.empty()) << row.path;
      // The box the row states, centred or not.
      EXPECT_FLOAT_EQ(mesh.mesh.boxMax[0] - mesh.mesh.boxMin[0], row.sizeX) << row.path;
      EXPECT_FLOAT_EQ(mesh.mesh.boxMax[1] - mesh.mesh.boxMin[1], row.sizeY) << row.path;
      EXPECT_FLOAT_EQ(mesh.mesh.boxMax[2] - mesh.mesh.boxMin[2], row.sizeZ) << row.path;
      ASSERT_FALSE(mesh.mesh.materials.empty()) << row.path;
      for (const XMaterialData& mat : mesh.mesh.materials) {
        ASSERT_TRUE(mat.hasTexture) << row.path;
        EXPECT_EQ(mat.textureFile, row.texture) << row.path;
        // The model's textures come from the texture pack, under the file name without its
        // extension.
        std::string entry = mat.textureFile.substr(0, mat.textureFile.rfind('.'));
        ImageFile* image = CreateImageFile();
        const char* m = image->LoadFromPack(root_->Game("mdl\\3dtex.dat").c_str(), entry.c_str(), nullptr);
        EXPECT_EQ(m, nullptr) << row.path << ": texture " << entry << " not in mdl\\3dtex.dat";
        image->Release();
      }
    }
  }
  ExpectNoFailureLogged();
}

TEST_F(DataSetLoad, EverySoundLoadsFromItsArchiveAndTheEffectsLoadAsTheGameAsks) {
  ASSERT_EQ(SoundDeviceCreate(), 1);
  gSoundEffect.folder[0] = 0;
  for (SoundSlot& s : gSoundEffect.slots) s = SoundSlot{};
  // The game names its archives ".\se.dat" after its own folder.
  snprintf(gSoundEffect.folder, sizeof gSoundEffect.folder, "%s\\", root_->windows.c_str());
  for (const DataSoundRow& row : kDataSounds) {
    SoundEffectSetArchive((std::string(".\\") + row.archive).c_str());
    i32 slot = SoundEffectLoadSlot(row.name, 2);
    ASSERT_GE(slot, 0) << row.archive << " lacks " << row.name;
    EXPECT_EQ(gSoundEffect.slots[slot].frequency[0], kDataSoundRate) << row.name;
    EXPECT_EQ(gSoundEffect.slots[slot].frequency[1], kDataSoundRate) << row.name;
    SoundEffectFreeSlot(slot);
  }
  // The start-up load of the 65 effects by their ids finds every one.
  SoundEffectLoadAll();
  for (i32 id = 0; id < 65; ++id) EXPECT_GE(gSoundEffect.gates[id].slot, 0) << SoundEffectEntryName(id);
  SoundEffectUnloadAll();
  SoundDeviceRelease();
  EXPECT_FALSE(PlatformAudioIsOpen());
  ExpectNoFailureLogged();
}

TEST_F(DataSetLoad, EveryMusicTrackPlaysFromTheMusicModulesStretch) {
  BgmInit();
  ASSERT_EQ(gBgm.available, 1);
  ASSERT_EQ(std::size(kDataTracks), 20u);
  std::string archive = root_->Game(kDataMusicArchive);
  for (const DataTrackRow& row : kDataTracks) {
    const BgmTrack& t = gBgm.table[row.track];
    EXPECT_EQ(t.offset, row.offset) << "track " << row.track;
    EXPECT_EQ(t.length, row.length) << "track " << row.track;
    PlatformMusicPlayer* p = PlatformMusicCreate(archive.c_str(), t.offset, t.length);
    ASSERT_NE(p, nullptr) << "track " << row.track;
    PlatformMusicPlay(p, false);
    PlatformMusicSetVolume(p, 100.0f);
    // The placeholder loop is one second long: it is heard, and it ends.
    std::vector<int16_t> out(2 * 4410);
    int total = 0;
    bool sound = false;
    for (int i = 0; i < 20; ++i) {
      std::fill(out.begin(), out.end(), int16_t(0));
      int n = PlatformMusicMix(p, out.data(), 4410);
      total += n;
      for (int k = 0; k < n * 2; ++k) sound = sound || out[size_t(k)] != 0;
      if (n < 4410) break;
    }
    EXPECT_TRUE(sound) << "track " << row.track;
    EXPECT_EQ(total, int(kDataMusicRate * kDataMusicSeconds)) << "track " << row.track;
    PlatformMusicRelease(p);
  }
  BgmExit();
  ExpectNoFailureLogged();
}

TEST_F(DataSetLoad, TheOpeningMovieOpensAsAMediaFile) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "no ffmpeg: make_data writes no movie";
  Start();
  ASSERT_EQ(InitializeMediaStream(), 1u);
  MediaFile* m = CreateMediaFile(root_->Game(kDataMovie).c_str(), nullptr);
  EXPECT_EQ(m->opened, 1u) << log_;
  EXPECT_EQ(m->GetWidth(), 640);
  EXPECT_EQ(m->GetHeight(), 480);
  EXPECT_GT(m->duration, 0);
  ExpectNoFailureLogged();
  m->Release();
  DestroyMediaStream();
}

}  // namespace
