// Models loaded from X files the tests write: one cube in three encodings, a framed, animated,
// textured model, a skinned mesh, and files that are broken in the ways outside data can be.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "lag_pack_writer.h"
#include "model_test_util.h"
#include "support/xfile_writer.h"

namespace {

// Checks the X file loader from the outside: a test builds a file's bytes in memory, Load writes
// them to a temporary folder and loads them, and the test compares the model, the log text and at
// times the recorded draws with values worked out by hand. The fixture also writes a small texture
// pack for materials to fall back on. Load empties the log first, so what a test reads there
// belongs to the latest load. Models end with Release while the engine is still up.
std::vector<u8> Text(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }

class XModelTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // Material textures come from this pack when no file of their name lies beside the program.
    std::vector<u8> bgra;
    // Four pixels of four bytes fill one 2 x 2 image, and both pack entries share it.
    for (int i = 0; i < 4; ++i) bgra.insert(bgra.end(), {0x10, 0x20, 0x30, 0xFF});
    pack_ = dir_.Write("tex.dat", BuildLagPack({{"wall", 2, 2, 1, bgra}, {"quad", 2, 2, 1, bgra}}));
    // The path is kept in a member, so this pointer stays valid for the whole test and the log
    // checks can compare against the same text.
    SetModelTexturePack(pack_.c_str());
  }
  // The log is emptied after the write and just before the load. The caller owns the returned
  // model and must release it.
  Model* Load(const char* file, const std::vector<u8>& bytes) {
    std::string path = dir_.Write(file, bytes);
    log_.clear();
    return CreateModelFromXFile(path.c_str(), nullptr);
  }
  TempFolder dir_;
  std::string pack_;
};

}  // namespace

// The text form runs first and sets the reference; the binary and packed forms must then give the
// same counts, materials and vertex bytes.
TEST_F(XModelTest, CubeInEveryEncodingGivesTheSameMesh) {
  struct Form {
    const char* name;
    std::vector<u8> bytes;
  } forms[] = {
      {"text.x", Text(xtest::CubeText())},
      {"bin32.x", xtest::CubeBinary(false)},
      {"bin64.x", xtest::CubeBinary(true)},
      {"tzip.x", xtest::Pack(Text(xtest::CubeText()))},
      {"bzip.x", xtest::Pack(xtest::CubeBinary(false))},
  };
  std::vector<u8> firstBuffer;
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    Model* m = Load(f.name, f.bytes);
    ASSERT_EQ(m->frames.GetCount(), 1u);
    EXPECT_STREQ(m->rootFrame->GetName(), "MASTER_FRAME");
    ASSERT_EQ(m->GetMeshCount(), 1);
    Mesh* mesh = m->MeshAt(0);
    EXPECT_STREQ(mesh->name, "Cube");
    EXPECT_EQ(mesh->frame, m->rootFrame);
    EXPECT_EQ(mesh->vertexFormat, 0u);
    EXPECT_EQ(mesh->vertexStride, 36u);
    // Four vertices for each of the six faces make 24, and two triangles a face make 12 x 3 = 36
    // indices.
    EXPECT_EQ(mesh->vertexCount, 24u);
    EXPECT_EQ(mesh->indexCount, 36u);
    EXPECT_EQ(mesh->boxMin.x, -1.0f);
    EXPECT_EQ(mesh->boxMax.z, 1.0f);
    ASSERT_EQ(mesh->materials.GetCount(), 2u);
    Material* red = static_cast<Material*>(mesh->materials.GetAt(0));
    Material* blue = static_cast<Material*>(mesh->materials.GetAt(1));
    EXPECT_EQ(red->startIndex, 0u);
    EXPECT_EQ(red->primitiveCount, 6u);
    // Each material draws one run of the index buffer: red's 6 triangles use indices 0 to 17, so
    // blue starts at 18.
    EXPECT_EQ(blue->startIndex, 18u);
    EXPECT_EQ(blue->primitiveCount, 6u);
    // The file's ambient colour is ignored: ambient = diffuse.
    EXPECT_FLOAT_EQ(red->props.diffuse.a, 0.5f);
    EXPECT_FLOAT_EQ(red->props.ambient.r, 1.0f);
    EXPECT_FLOAT_EQ(red->props.ambient.a, 0.5f);
    EXPECT_FLOAT_EQ(red->props.power, 10.0f);
    EXPECT_FLOAT_EQ(blue->props.ambient.b, 1.0f);
    // C:\work\tex\wall.bmp: no wall.bmp beside the program, so the pack's entry "wall".
    ASSERT_NE(red->GetTexture(0), nullptr);
    // A width of 2 matches the image that SetUp put in the pack.
    EXPECT_EQ(red->GetTexture(0)->GetImageWidth(), 2);
    EXPECT_EQ(blue->GetTexture(0), nullptr);
    EXPECT_TRUE(Contains(log_, "    ○ CreateTexture / ID [0x")) << log_;
    EXPECT_TRUE(Contains(log_, " / wall.bmp / ")) << log_;
    EXPECT_TRUE(Contains(log_, "\"wall\" (\"" + pack_ + "\")")) << log_;
    EXPECT_TRUE(Contains(log_, "\tMesh { Vertex 24, Index 36, (  -1.000,  -1.000,  -1.000)-(   1.000,   1.000,   1.000), "))
        << log_;
    EXPECT_TRUE(Contains(log_, "} Frame 1 / Mesh 1 / ")) << log_;
    EXPECT_TRUE(Contains(log_, "KByteUse / Complete!\n"));
    ASSERT_NE(mesh->vertexBuffer, nullptr);
    // An empty firstBuffer marks the first pass. The bytes are copied out because the model is
    // released at the end of each pass.
    if (firstBuffer.empty())
      firstBuffer = *mesh->vertexBuffer;
    else
      EXPECT_EQ(*mesh->vertexBuffer, firstBuffer);
    m->Release();
  }
}

// One file covers nested frames, a mesh outside any frame, repeated frame names and an animation
// that names no frame.
TEST_F(XModelTest, FramesAnimationAndTexturedMesh) {
  const char* s =
      "xof 0303txt 0032\n"
      "Frame A {\n"
      "  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,5,0,1;; }\n"
      "  Frame B {\n"
      "    { A }\n"
      "    Mesh Quad {\n"
      "      4; -1;0;-1;, -1;0;1;, 1;0;1;, 1;0;-1;;\n"
      "      1; 4;0,1,2,3;;\n"
      "      MeshMaterialList { 1; 1; 0;;\n"
      "        Material { 0.5;0.5;0.5;1.0;; 2.0; 0;0;0;; 0;0;0;; TextureFilename { \"tex/quad.png\"; } }\n"
      "      }\n"
      "    }\n"
      "  }\n"
      "}\n"
      "Frame Arm { }\n"
      "Frame Arm { Frame Arm { } }\n"
      "Mesh Top { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }\n"
      "AnimationSet Walk {\n"
      "  Animation {\n"
      "    { Arm }\n"
      "    AnimationKey { 2; 2; 0;3;0,0,0;;, 10;3;10,0,0;;; }\n"
      "    AnimationKey { 0; 1; 0;4;1,0,0,0;;; }\n"
      "  }\n"
      "  Animation { AnimationKey { 1; 1; 0;3;2,2,2;;; } }\n"
      "}\n";
  Model* m = Load("framed.x", Text(s));
  // Frames are listed depth first, each before its children, after the root the loader adds. Level
  // by level, the first two Arms would come before B.
  const char* order[] = {"MASTER_FRAME", "A", "B", "Arm", "Arm", "Arm"};
  ASSERT_EQ(m->frames.GetCount(), 6u) << log_;
  for (u32 i = 0; i < 6; ++i) EXPECT_STREQ(m->FrameAt(i)->GetName(), order[i]);
  // B holds a reference to A, its own parent. That must neither add a frame nor change the tree,
  // so B still hangs under A.
  EXPECT_EQ(m->FrameAt(2)->parent, m->FrameAt(1));
  EXPECT_EQ(m->FrameAt(1)->parent, m->rootFrame);
  EXPECT_EQ(m->FrameAt(5)->parent, m->FrameAt(4));
  ASSERT_EQ(m->GetMeshCount(), 2);
  EXPECT_EQ(m->MeshAt(0)->frame, m->FrameAt(2));
  // Top stands outside any Frame block, so it hangs on the root.
  EXPECT_EQ(m->MeshAt(1)->frame, m->rootFrame);
  EXPECT_STREQ(m->MeshAt(1)->name, "Top");
  // "tex/quad.png": forward slashes do not separate, so the pack entry is "tex/quad" (missing).
  Material* mat = static_cast<Material*>(m->MeshAt(0)->materials.GetAt(0));
  EXPECT_EQ(mat->GetTexture(0), nullptr);
  EXPECT_TRUE(Contains(log_, "\"tex/quad\" (\"")) << log_;
  // A name with a path in it is never opened as a file beside the program.
  EXPECT_FALSE(Contains(log_, " / tex/quad.png / ")) << log_;
  EXPECT_TRUE(Contains(log_, "} Frame 6 / Mesh 2 / ")) << log_;

  // Both Animation blocks count, even the second, which refers to no frame.
  ASSERT_EQ(m->keySets.GetCount(), 2u);
  AnimationKeySet* arm = static_cast<AnimationKeySet*>(m->keySets.GetAt(0));
  EXPECT_STREQ(arm->name, "Arm");
  ASSERT_EQ(arm->rotationKeyCount, 1u);
  // The file writes a rotation as w, x, y, z, so the leading 1 of "1,0,0,0" has to land in w.
  EXPECT_EQ(arm->rotationKeys[0].w, 1.0f);
  EXPECT_EQ(arm->rotationKeys[0].x, 0.0f);
  // Key sets are matched to frames by name, so the three frames called Arm share one set by
  // pointer.
  for (u32 i = 3; i < 6; ++i) EXPECT_EQ(m->FrameAt(i)->keySet, arm);
  AnimationKeySet* none = static_cast<AnimationKeySet*>(m->keySets.GetAt(1));
  EXPECT_STREQ(none->name, "");
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(m->FrameAt(i)->keySet, nullptr);

  m->ResetTransform();
  m->SetPosition(100, 0, 0);
  // Time 5 lies halfway between the position keys at 0 and 10, so each Arm moves 5 in x. The inner
  // Arm adds its parent's 5 and reaches 10. The model's own 100 does not show in these frame
  // matrices.
  m->UpdateTransform(5);
  EXPECT_FLOAT_EQ(m->FrameAt(3)->combinedMatrix.Get(4, 1), 5);
  EXPECT_FLOAT_EQ(m->FrameAt(5)->combinedMatrix.Get(4, 1), 10);  // Arm inside Arm
  EXPECT_FLOAT_EQ(m->FrameAt(2)->combinedMatrix.Get(4, 2), 5);   // B under A
  // The quad's world box: frame B's matrix, then the model's position.
  Mesh* quad = m->MeshAt(0);
  // Corner 0 is the low end of the box and corner 7 the high end. In x the quad spans -1 to 1,
  // which the model's position moves to 99 and 101; y is 0 plus the 5 from frame A.
  Vector3 lo = quad->Corners()[0], hi = quad->Corners()[7];
  EXPECT_FLOAT_EQ(lo.x, 99);
  EXPECT_FLOAT_EQ(lo.y, 5);
  EXPECT_FLOAT_EQ(hi.x, 101);
  EXPECT_FLOAT_EQ(hi.z, 1);
  // A frame's stored matrix, not its animated one, places another model's mesh.
  m->DrawMeshAtFrame(1, m, 1);
  EXPECT_FLOAT_EQ(m->MeshAt(1)->world.Get(4, 2), 5);
  m->Release();
}

// Two bones share four vertices, with weights simple enough to work the drawn positions out by
// hand.
TEST_F(XModelTest, SkinnedMeshFollowsItsBones) {
  const char* s =
      "xof 0303txt 0032\n"
      "Frame Root { Frame Tip { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,5,0,1;; } } }\n"
      "Mesh Skin {\n"
      "  4; 0;0;0;, 0;1;0;, 1;1;0;, 1;0;0;;\n"
      "  2; 3;0,1,2;, 3;0,2,3;;\n"
      "  XSkinMeshHeader { 2; 2; 2; }\n"
      "  SkinWeights { \"Root\"; 2; 0,1; 1.0,0.5; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
      "  SkinWeights { \"Tip\"; 3; 1,2,3; 0.5,1.0,1.0; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-1,0,1;; }\n"
      "}\n";
  Model* m = Load("skin.x", Text(s));
  ASSERT_EQ(m->GetMeshCount(), 1) << log_;
  SkinnedMesh* skin = dynamic_cast<SkinnedMesh*>(m->MeshAt(0));
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->boneCount, 2u);
  EXPECT_EQ(skin->vertexFormat, 2u);
  EXPECT_EQ(skin->vertexStride, 52u);
  EXPECT_EQ(skin->options.vertexKind, 4u);
  // The mesh points at the frame's matrix instead of holding a copy, so a new UpdateTransform
  // reaches the bones by itself. Tip is frame 2, after the added root and Root.
  EXPECT_EQ(skin->boneMatrices[1], &m->FrameAt(2)->combinedMatrix);
  EXPECT_TRUE(Contains(log_, "    SkinnedMesh [2 BONE]\n")) << log_;
  EXPECT_TRUE(Contains(log_, "-> Find Bone...\n    [Root] [0x"));
  EXPECT_TRUE(Contains(log_, "    [Tip] [0x"));

  m->UpdateTransform(0);
  // With culling off, the draw does not depend on whether the mesh's box is in view.
  skin->frustumCull = 0;
  // From here the record holds only the calls that Draw makes.
  PlatformRecordingCalls().clear();
  m->Draw();
  // A set ignores order and folds the corners the two triangles share, so six drawn corners come
  // down to four positions. Exact comparison works because weights of 0.5 and 1 bring no rounding
  // here.
  std::set<std::vector<f32>> drawn;
  for (const auto& c : PlatformRecordingCalls())
    if (c.call == RecCall::Draw)
      for (const DrawnVertex& v : DrawnVertices(c)) drawn.insert({v.x, v.y, v.z});
  // Each vertex: the weighted sum of position x offset x bone frame.
  std::set<std::vector<f32>> want = {{0, 0, 0}, {0, 3, 0}, {1, 5, 0}, {1, 4, 0}};
  EXPECT_EQ(drawn, want);
  m->Release();
}

// Loading must return a usable model whatever the bytes are: its root frame is there, and
// whichever meshes could be read are kept.
TEST_F(XModelTest, BrokenFilesEndInTheFailurePaths) {
  std::string cube = xtest::CubeText();
  std::vector<u8> bin = xtest::CubeBinary(false);
  std::vector<u8> bigCount = bin;
  // The vertex count of the binary cube (the integer list right after "Cube") made huge.
  for (size_t i = 0; i + 4 < bigCount.size(); ++i)
    if (std::memcmp(&bigCount[i], "Cube", 4) == 0) {
      size_t at = i + 4 + 2 + 2 + 4;  // '{' token, list token, list length
      // Low byte first, this reads 0x7FFFFFFF, the largest signed 32-bit value, so a test for a
      // negative count would not catch it.
      bigCount[at] = 0xFF, bigCount[at + 1] = 0xFF, bigCount[at + 2] = 0xFF, bigCount[at + 3] = 0x7F;
      break;
    }
  struct Case {
    const char* name;
    std::vector<u8> bytes;
    // How many meshes must survive. A bad mesh costs only itself: Bad points at vertex 7 of 3 and
    // is dropped, while Good after it still loads.
    int meshes;
    // Text the log must contain, or null where only the model is checked.
    const char* line;
  } cases[] = {
      {"truncated", Text(cube.substr(0, cube.size() / 2)), 0, "ERROR 列挙オブジェクトの作成に失敗\n"},
      {"truncated binary", std::vector<u8>(bin.begin(), bin.begin() + bin.size() / 3), 0,
       "ERROR 列挙オブジェクトの作成に失敗\n"},
      {"huge count", bigCount, 0, nullptr},
      {"index past the vertices",
       Text("xof 0303txt 0032\nMesh Bad { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,7;; }\n"
            "Mesh Good { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }\n"),
       1, "    Error : メッシュ [Bad] の読み込みに失敗\n"},
      {"unknown template", Text("xof 0303txt 0032\nNoSuchThing { 1; }\n"), 0,
       "    Skip : 未知のテンプレート [NoSuchThing]\n"},
      {"unknown template between meshes",
       Text("xof 0303txt 0032\nMesh A { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }\n"
            "DeclData { 2; 7, 8;; }\n"
            "Mesh B { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }\n"),
       2, "    Skip : 未知のテンプレート [DeclData]\n"},
      {"missing frame reference",
       Text("xof 0303txt 0032\nFrame F { }\nAnimationSet S { Animation { { Gone } "
            "AnimationKey { 2; 1; 0;3;1,2,3;;; } } }\n"),
       0, "} Frame 2 / Mesh 0 / "},
      {"not an x file", Text("hello"), 0, "ファイルがないか無効な可能性があります ["},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model* m = Load("broken.x", c.bytes);
    EXPECT_EQ(m->GetMeshCount(), c.meshes) << log_;
    EXPECT_STREQ(m->FrameAt(0)->GetName(), "MASTER_FRAME");
    if (c.line) {
      EXPECT_TRUE(Contains(log_, c.line)) << log_;
    }
    // A model left with no meshes must still go through an update and a draw.
    m->UpdateTransform(0);
    m->Draw();
    m->Release();
  }
  // This load does not go through Load, which would write the file, so the log is emptied by hand.
  log_.clear();
  Model* missing = CreateModelFromXFile((dir_.path + "/nothing_here.x").c_str(), nullptr);
  // Even with no file to read, the caller gets a model holding just the root frame, and it has to
  // be released like the others.
  EXPECT_EQ(missing->frames.GetCount(), 1u);
  EXPECT_EQ(missing->GetMeshCount(), 0);
  EXPECT_TRUE(Contains(log_, "○ CreateModel   / ID [0x")) << log_;
  EXPECT_TRUE(Contains(log_, "nothing_here.x {\n"));
  // The two messages are matched as one string, so they must follow each other directly.
  EXPECT_TRUE(Contains(log_, "ERROR 列挙オブジェクトの作成に失敗\nファイルがないか無効な可能性があります ["));
  missing->Release();
}
