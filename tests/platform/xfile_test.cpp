/*
 * Feeds X files built in memory, as text, binary and compressed data, through XFileParse and then
 * XSceneLoad, and checks the document tree, meshes, frames, animations and bone groups that come
 * out. The text cube is the reference that the other encodings are compared with. Failures are
 * tested at two levels: a broken file fails the parse and leaves an empty document, while a bad
 * mesh in a readable file is marked as not loaded and its neighbours still load. The last test
 * goes through the file system instead.
 */
#include "platform/xfile.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/xmesh.h"
#include "support/xfile_writer.h"

namespace {

using xtest::BinWriter;
using xtest::Bytes;
using xtest::CubeBinary;
using xtest::CubeText;
using xtest::kCubePos;
using xtest::kTexture;
using xtest::Pack;
using xtest::ToBytes;

// Overwrites the caller's message on success as well as on failure, so text from an earlier parse
// cannot linger when the same string is used again.
bool Parse(const Bytes& b, XFileDocument* doc, std::string* err = nullptr) {
  std::string e;
  bool ok = XFileParse(b.data(), b.size(), doc, &e);
  if (err) *err = e;
  return ok;
}

// The scene of an X file given as text; a file that does not parse fails the test.
void LoadScene(const std::string& text, XSceneData* scene) {
  // A fatal assertion leaves this function but not the test that called it, so callers wrap the
  // call in ASSERT_NO_FATAL_FAILURE; without that they would go on with an unfilled scene.
  XFileDocument doc;
  std::string err;
  ASSERT_TRUE(Parse(ToBytes(text), &doc, &err)) << err;
  XSceneLoad(doc, scene);
}

// Uses EXPECT because the ASSERT macros need a function that returns void. When the file does not
// give exactly one mesh it returns an empty one, which keeps the access to meshes[0] in range and
// makes the caller's size checks fail.
XMeshData LoadCube(const Bytes& file) {
  XFileDocument doc;
  std::string err;
  EXPECT_TRUE(Parse(file, &doc, &err)) << err;
  XSceneData scene;
  XSceneLoad(doc, &scene);
  EXPECT_EQ(scene.meshes.size(), 1u);
  if (scene.meshes.size() != 1) return XMeshData();
  EXPECT_TRUE(scene.meshes[0].loaded) << scene.meshes[0].error;
  return scene.meshes[0].mesh;
}

// Vertices are compared by position in the list, so both meshes must have split and sorted them in
// the same order. The sizes are asserted first because the loops index both lists. Ranges are
// compared by number alone; the material of each triangle is covered by the attributes.
void ExpectSameMesh(const XMeshData& a, const XMeshData& b) {
  ASSERT_EQ(a.vertices.size(), b.vertices.size());
  for (size_t i = 0; i < a.vertices.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_FLOAT_EQ(a.vertices[i].position[k], b.vertices[i].position[k]);
      EXPECT_FLOAT_EQ(a.vertices[i].normal[k], b.vertices[i].normal[k]);
    }
    EXPECT_FLOAT_EQ(a.vertices[i].u, b.vertices[i].u);
    EXPECT_FLOAT_EQ(a.vertices[i].v, b.vertices[i].v);
    EXPECT_EQ(a.vertices[i].diffuse, b.vertices[i].diffuse);
  }
  EXPECT_EQ(a.indices, b.indices);
  EXPECT_EQ(a.attributes, b.attributes);
  ASSERT_EQ(a.ranges.size(), b.ranges.size());
  ASSERT_EQ(a.materials.size(), b.materials.size());
  for (size_t m = 0; m < a.materials.size(); ++m) {
    EXPECT_EQ(a.materials[m].textureFile, b.materials[m].textureFile);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(a.materials[m].diffuse[k], b.materials[m].diffuse[k]);
    EXPECT_FLOAT_EQ(a.materials[m].power, b.materials[m].power);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(a.materials[m].specular[k], b.materials[m].specular[k]);
  }
}

}  // namespace

TEST(XFileCube, TextFormReadsIntoSplitSortedMesh) {
  XMeshData m = LoadCube(ToBytes(CubeText()));
  EXPECT_EQ(m.name, "Cube");
  // This stays the file's own count, although splitting has made the vertex list longer.
  EXPECT_EQ(m.fileVertexCount, 8u);
  // Every corner carries three normals: 8 positions become 24 vertices; 6 quads 12 triangles.
  ASSERT_EQ(m.vertices.size(), 24u);
  // Six quads of two triangles with three corners each: 6 * 2 * 3 = 36.
  ASSERT_EQ(m.indices.size(), 36u);
  EXPECT_TRUE(m.hasNormals && m.hasTexCoords && !m.hasColors);
  // Material 0 holds faces 0, 2, 4 and material 1 faces 1, 3, 5, each fanned into two triangles.
  ASSERT_EQ(m.ranges.size(), 2u);
  EXPECT_EQ(m.ranges[0].attribId, 0u);
  EXPECT_EQ(m.ranges[0].faceStart, 0u);
  EXPECT_EQ(m.ranges[0].faceCount, 6u);
  EXPECT_EQ(m.ranges[1].attribId, 1u);
  // faceStart counts triangles, not indices: this range begins at triangle 6, which is index 18.
  EXPECT_EQ(m.ranges[1].faceStart, 6u);
  EXPECT_EQ(m.ranges[1].faceCount, 6u);
  EXPECT_EQ(m.attributes, std::vector<uint32_t>({0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));
  // The front quad (0, 1, 2, 3) fans into (0, 1, 2) and (0, 2, 3) and keeps the file's vertices.
  EXPECT_EQ(std::vector<uint16_t>(m.indices.begin(), m.indices.begin() + 6), std::vector<uint16_t>({0, 1, 2, 0, 2, 3}));
  for (size_t t = 0; t < 12; ++t) {
    // Each triangle's corners carry the normal of the face it came from.
    const XMeshVertex& a = m.vertices[m.indices[t * 3]];
    for (int k = 1; k < 3; ++k)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(m.vertices[m.indices[t * 3 + k]].normal[c], a.normal[c]);
  }
  // The field original names the file position a vertex was split from, so the copies of one
  // position share their texture coordinates. A vertex split from position 6 has u = 6 * 0.125 =
  // 0.75 and v = 1 - 0.75 = 0.25.
  for (const XMeshVertex& v : m.vertices) {
    EXPECT_FLOAT_EQ(v.u, v.original * 0.125f);
    EXPECT_FLOAT_EQ(v.v, 1.0f - v.original * 0.125f);
    EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(v.position[k], kCubePos[v.original][k]);
  }
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(m.boxMin[k], -1.0f);
    EXPECT_EQ(m.boxMax[k], 1.0f);
  }
  // Materials in list order: the inline one with its texture, then the one named by reference.
  ASSERT_EQ(m.materials.size(), 2u);
  EXPECT_TRUE(m.materials[0].hasTexture);
  EXPECT_EQ(m.materials[0].textureFile, kTexture);
  EXPECT_FLOAT_EQ(m.materials[0].diffuse[3], 0.5f);
  EXPECT_FLOAT_EQ(m.materials[0].power, 10.0f);
  EXPECT_FALSE(m.materials[1].hasTexture);
  EXPECT_FLOAT_EQ(m.materials[1].diffuse[2], 1.0f);
  EXPECT_FLOAT_EQ(m.materials[1].specular[1], 0.2f);

  // Clockwise faces: the computed normals agree with the file's.
  XMeshData c = m;
  // Works on a copy so that the file's normals remain for the comparison. The split left each
  // vertex to a single quad, so a computed normal is that of its own flat face, with no
  // neighbouring face blended in.
  XMeshComputeNormals(&c);
  for (size_t i = 0; i < c.vertices.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(c.vertices[i].normal[k], m.vertices[i].normal[k], 1e-6);
}

TEST(XFileCube, EveryEncodingGivesTheSameMesh) {
  XMeshData text = LoadCube(ToBytes(CubeText()));
  // Padding pushes the compressed text over several blocks that refer back across blocks.
  std::string padded = CubeText();
  std::string pad;
  for (int i = 0; i < 5000; ++i) pad += "// padding line " + std::to_string(i % 7) + "\n";
  // The padding goes in after the first line because the header has to stay at the start of the
  // file. It consists of comment lines, which must not change the mesh.
  padded.insert(padded.find('\n') + 1, pad);
  // Guards the premise of the case: 5000 lines of 18 characters add 90000 bytes, and a shorter
  // text might no longer span several blocks.
  ASSERT_GT(padded.size(), 70000u);
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"text 64-bit", ToBytes(CubeText("xof 0302txt 0064"))},
      {"binary 32-bit", CubeBinary(false)},
      {"binary 64-bit", CubeBinary(true)},
      {"text compressed", Pack(ToBytes(CubeText("xof 0303txt 0032")))},
      {"text compressed, several blocks", Pack(ToBytes(padded))},
      {"binary compressed", Pack(CubeBinary(false))},
      {"binary compressed, small blocks", Pack(CubeBinary(true), 100)},
  };
  // The trace names the encoding in a failure message, which would otherwise point into the shared
  // helpers without telling the cases apart.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSameMesh(LoadCube(c.file), text);
  }
  XFileDocument doc;
  // Unpacking must not hide what the file was: the document still reports the compression along
  // with the binary form and the float size.
  ASSERT_TRUE(Parse(Pack(CubeBinary(true)), &doc));
  EXPECT_TRUE(doc.binary && doc.compressed);
  EXPECT_EQ(doc.floatBits, 64u);
  EXPECT_EQ(doc.versionMinor, 2u);
}

TEST(XFileParser, TreeKeepsNamesGuidsFieldsAndReferences) {
  std::string s =
      "xof 0303txt 0032\n"
      "template Tagged { <11111111-2222-3333-4444-555566667777>\n"
      "  DWORD n; array FLOAT values[n]; STRING label; array WORD grid[2][3]; [Tagged] }\n"
      "Header { 1; 0; 1; }\n"
      "Tagged Outer <0A0B0C0D-0E0F-1011-1213-141516171819> {\n"
      "  2; 1.5, -2.25; \"hello\"; 1,2,3,4,5,6;\n"
      "  Tagged Inner { 0; ; \"\"; 0,0,0,0,0,0; }\n"
      "  { Inner }\n  { Nobody }\n"
      "}\n";
  XFileDocument doc;
  std::string err;
  ASSERT_TRUE(Parse(ToBytes(s), &doc, &err)) << err;
  // Header and Outer. The template declaration makes no object, and Inner belongs to Outer's
  // children.
  ASSERT_EQ(doc.topLevel.size(), 2u);
  const XTemplate* t = XFileFindTemplate(doc, "Tagged");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->guid.data1, 0x11111111u);
  EXPECT_EQ(t->guid.data4[7], 0x77);
  // The bracketed list at the end of the template names Tagged alone, so objects of other
  // templates are not allowed as children.
  EXPECT_EQ(t->restriction, XRestriction::Restricted);
  // All objects sit in one flat list; topLevel and the children hold indices into it.
  const XFileObject& outer = doc.objects[doc.topLevel[1]];
  EXPECT_EQ(outer.templateName, "Tagged");
  EXPECT_EQ(outer.name, "Outer");
  ASSERT_TRUE(outer.hasGuid);
  EXPECT_EQ(outer.guid.data1, 0x0A0B0C0Du);
  EXPECT_EQ(outer.guid.data2, 0x0E0F);
  EXPECT_EQ(outer.guid.data4[0], 0x12);
  ASSERT_EQ(outer.members.size(), 4u);
  EXPECT_EQ(outer.members[1].name, "values");
  // The length of values comes from the member n read just before it, here 2. The grid below has
  // fixed dimensions and is flattened to 2 * 3 = 6 elements.
  EXPECT_EQ(outer.members[1].count, 2u);
  EXPECT_EQ(outer.members[3].count, 6u);
  // The reader walks the values of all members in file order: 1 for n, 2 floats, 1 string and 6
  // grid numbers, ten in all. WORD elements are read through Dword too. The eleventh read finds
  // nothing and clears ok, so a caller can read a whole run and check once at the end.
  XValueReader r(outer);
  EXPECT_EQ(r.Dword(), 2u);
  EXPECT_FLOAT_EQ(r.Float(), 1.5f);
  EXPECT_FLOAT_EQ(r.Float(), -2.25f);
  EXPECT_EQ(r.String(), "hello");
  for (uint32_t k = 1; k <= 6; ++k) EXPECT_EQ(r.Dword(), k);
  EXPECT_TRUE(r.ok);
  r.Dword();
  EXPECT_FALSE(r.ok);  // past the end
  // The children keep file order: the nested object, the reference to it, and the reference to a
  // name that does not exist.
  ASSERT_EQ(outer.children.size(), 3u);
  EXPECT_FALSE(outer.children[0].isReference);
  EXPECT_EQ(doc.objects[outer.children[0].object].name, "Inner");
  EXPECT_TRUE(outer.children[1].isReference);
  EXPECT_TRUE(outer.children[1].resolved);
  // A resolved reference points at the very object that was nested, not at a second copy.
  EXPECT_EQ(outer.children[1].object, outer.children[0].object);
  // An unresolved reference does not fail the parse; it keeps the name it was looking for.
  EXPECT_FALSE(outer.children[2].resolved);
  EXPECT_EQ(outer.children[2].refName, "Nobody");
}

TEST(XFileParser, FileTemplatesReplaceBuiltInOnes) {
  // A file may declare a standard template again; its own layout is the one read.
  std::string s =
      "xof 0303txt 0032\n"
      "template Vector { <3D82AB5E-62DA-11CF-AB39-0020AF71E433> FLOAT x; FLOAT y; }\n"
      "Vector v { 1; 2; }\n";
  XFileDocument doc;
  std::string err;
  ASSERT_TRUE(Parse(ToBytes(s), &doc, &err)) << err;
  // The built-in Vector needs three numbers, so this object could not be read with that layout.
  EXPECT_EQ(doc.objects[0].values.size(), 2u);
  // A binary file's own template, declared with binary tokens.
  BinWriter w;
  std::string h = "xof 0303bin 0032";
  w.b.assign(h.begin(), h.end());
  // In text form these tokens spell: template Pair { DWORD count; array FLOAT v[count]; [...] }.
  // The three dots in brackets are what makes the template open, so that a Pair may hold another
  // Pair. No GUID is given.
  w.Tok(31), w.Name("Pair"), w.Tok(10);
  w.Tok(41), w.Name("count"), w.Tok(20);
  w.Tok(52), w.Tok(42), w.Name("v"), w.Tok(14), w.Name("count"), w.Tok(15), w.Tok(20);
  w.Tok(14), w.Tok(18), w.Tok(18), w.Tok(18), w.Tok(15);
  w.Tok(11);
  w.Open("Pair", "p");
  // The count of 3 decides how many floats belong to the object. The inner Pair has a count of 0
  // and so is complete without a float list.
  w.Ints({3});
  w.Floats({1, 2, 3});
  w.Open("Pair");
  w.Ints({0});
  w.Close();
  w.Close();
  ASSERT_TRUE(Parse(w.b, &doc, &err)) << err;
  ASSERT_EQ(doc.topLevel.size(), 1u);
  // The outer object holds its count and three floats, 1 + 3 = 4; the inner object's value is
  // stored with the inner object.
  EXPECT_EQ(doc.objects[0].values.size(), 4u);
  EXPECT_EQ(doc.objects[0].children.size(), 1u);
  EXPECT_EQ(XFileFindTemplate(doc, "Pair")->restriction, XRestriction::Open);
}

TEST(XFileParser, BrokenFilesFailCleanly) {
  std::string cube = CubeText();
  Bytes bin = CubeBinary(false);
  Bytes packed = Pack(CubeBinary(false));
  Bytes badBlock = packed;
  // Flips a byte near the end, inside the last compressed block, while the length of the file
  // stays right.
  badBlock[packed.size() - 3] ^= 0xFF;
  Bytes longCount = bin;
  // Keeps just the 16-byte header. The mesh written after it opens an integer list that claims a
  // million entries and supplies one, so a reader that trusts the count would run past the end.
  longCount.resize(16);
  {
    BinWriter w;
    w.b = longCount;
    w.Open("Mesh");
    w.U16(6), w.U32(1000000), w.U32(1);
    longCount = w.b;
  }
  Bytes badSize = packed;
  // Byte 16 is the first one after the header and part of the stated unpacked size. The blocks
  // themselves stay intact, so the disagreement with that size is the sole reason to refuse the
  // file.
  badSize[16] ^= 1;
  // Each template holds the one before it twice: 2^30 instances without a single value.
  std::string doubling = "xof 0303txt 0032\ntemplate T0 { }\n";
  // With no values to read, the end of the data can never stop the expansion, so the parser has to
  // limit it by itself. The file stays tiny, as each level adds one line.
  for (int k = 1; k <= 30; ++k) {
    std::string prev = "T" + std::to_string(k - 1);
    doubling += "template T" + std::to_string(k) + " { " + prev + " a; " + prev + " b; }\n";
  }
  doubling += "T30 { }\n";
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"empty", {}},
      {"header only part", ToBytes("xof 0302")},
      {"unknown version", ToBytes("xof 0201txt 0032\nHeader {1;0;1;}")},
      {"unknown format", ToBytes("xof 0302abc 0032\n")},
      {"truncated text", ToBytes(cube.substr(0, cube.size() / 2))},
      {"truncated binary", Bytes(bin.begin(), bin.begin() + bin.size() / 2)},
      {"truncated compressed", Bytes(packed.begin(), packed.end() - 7)},
      {"corrupt compressed block", badBlock},
      {"compressed size mismatch", badSize},
      {"binary list longer than the file", longCount},
      {"unknown template's object never closed", ToBytes("xof 0303txt 0032\nBogus { 1; Inner { } \n")},
      {"unknown template's object without a brace", ToBytes("xof 0303txt 0032\nBogus 1; }\n")},
      {"member of a missing template", ToBytes("xof 0303txt 0032\ntemplate T { Nope n; }\nT { 1; }\n")},
      {"count larger than the data", ToBytes("xof 0303txt 0032\nMesh { 100; 0;0;0;; 1; 3;0,0,0;; }\n")},
      {"closed template with a child", ToBytes("xof 0303txt 0032\nVector { 1;2;3; Frame {} }\n")},
      {"restricted template with another child", ToBytes("xof 0303txt 0032\nAnimationSet { Frame {} }\n")},
      {"words where numbers belong", ToBytes("xof 0303txt 0032\nVector { a; b; c; }\n")},
      {"unterminated string", ToBytes("xof 0303txt 0032\nTextureFilename { \"abc }\n")},
      {"unknown binary token", ToBytes(std::string("xof 0303bin 0032") + std::string("\x63\x00", 2))},
      {"doubling empty templates", ToBytes(doubling)},
      {"self-nesting template", ToBytes("xof 0303txt 0032\ntemplate Loop { Loop inner; }\nLoop { }\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XFileDocument doc;
    std::string err;
    // A failed parse must give a message and leave no objects, so a caller cannot work on a
    // half-read tree by mistake.
    EXPECT_FALSE(Parse(c.file, &doc, &err));
    // Setting this variable prints the messages, which helps when judging their wording; the test
    // itself asks only that they are not empty.
    if (getenv("XFILE_TEST_VERBOSE")) printf("%s: %s\n", c.what, err.c_str());
    EXPECT_FALSE(err.empty());
    EXPECT_TRUE(doc.objects.empty());
  }
}

// Files as exporters write them: the texture template spelt in another case, and objects of
// templates nobody declared (top level, between meshes, inside a mesh) that carry braces,
// strings and lists of their own. Every mesh loads, in text and in binary.
TEST(XFileParser, ExporterSpellingsAndUnknownTemplatesLoadEveryMesh) {
  XMeshData plain = LoadCube(ToBytes(CubeText()));
  // The two spellings have the same length, so replacing bytes in place leaves the name lengths
  // stored in a binary file correct. It has to run before packing, because the name cannot be
  // searched for in compressed bytes. The count of 2 is one texture in each of the two cube
  // bodies.
  auto respell = [](Bytes b) {
    const std::string from = "TextureFilename", to = "TextureFileName";
    int count = 0;
    // The copy returns the position just after the replaced name, where the next search resumes.
    for (auto at = b.begin(); (at = std::search(at, b.end(), from.begin(), from.end())) != b.end(); ++count)
      at = std::copy(to.begin(), to.end(), at);
    EXPECT_EQ(count, 2);
    return b;
  };
  // Text: the body of the cube file twice, with unknown objects around and inside.
  std::string body = CubeText().substr(CubeText().find('\n') + 1);
  // Placed ahead of MeshNormals, the unknown object lies inside the mesh. The brace in its string
  // must not be counted as an opening one, or the skipping would swallow the rest of the mesh.
  body.insert(body.find(" MeshNormals"), " VertexElement { 2; 0; 3; \"{ not a brace\"; }\n");
  std::string text = "xof 0303txt 0032\nAnimTicksPerSecond { 4800; }\n" + body +
                     "DeclData Extra <01234567-89AB-CDEF-0123-456789ABCDEF> { 2; 1, 2;; Inner { \"}\"; } { Cube } }\n" +
                     body;
  // Binary: the same shape.
  Bytes cube = CubeBinary(false);
  // The binary header is 16 bytes with no line end, so the body starts right behind it and can be
  // appended again.
  Bytes binBody(cube.begin() + 16, cube.end());
  BinWriter w;
  w.b.assign(cube.begin(), cube.begin() + 16);
  w.Open("AnimTicksPerSecond");
  w.Ints({4800});
  w.Close();
  w.b.insert(w.b.end(), binBody.begin(), binBody.end());
  w.Open("DeclData", "Extra");
  w.Ints({2, 1, 2});
  w.Floats({0.5, 0.25});
  // A brace held in a string token must not close the skipped object early.
  w.Str("}");
  w.Open("Inner");
  w.Close();
  w.Close();
  w.b.insert(w.b.end(), binBody.begin(), binBody.end());
  struct Case {
    const char* what;
    Bytes file;
    std::vector<std::string> skipped;
  } cases[] = {
      {"text", respell(ToBytes(text)), {"AnimTicksPerSecond", "VertexElement", "DeclData", "VertexElement"}},
      {"binary", respell(w.b), {"AnimTicksPerSecond", "DeclData"}},
      {"compressed binary", Pack(respell(w.b)), {"AnimTicksPerSecond", "DeclData"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XFileDocument doc;
    std::string err;
    ASSERT_TRUE(Parse(c.file, &doc, &err)) << err;
    // Skipped templates are listed in file order, once for each object. VertexElement appears
    // twice in the text case because the cube body is written twice. Inner is absent, being passed
    // over as part of DeclData.
    EXPECT_EQ(doc.skipped, c.skipped);
    XSceneData scene;
    XSceneLoad(doc, &scene);
    ASSERT_EQ(scene.meshes.size(), 2u);
    for (const XMeshEntry& m : scene.meshes) {
      ASSERT_TRUE(m.loaded) << m.error;
      ExpectSameMesh(m.mesh, plain);
      ASSERT_FALSE(m.mesh.materials.empty());
      EXPECT_EQ(m.mesh.materials[0].textureFile, kTexture);
    }
  }
  // A known template with the wrong members still fails, whatever the case of its name.
  XFileDocument doc;
  // Taken for an unknown template, the lower-case name would be skipped and the parse would
  // succeed. The failure shows that it was matched to Vector and held to its three members.
  EXPECT_FALSE(Parse(ToBytes("xof 0303txt 0032\nvector { 1; 2; }\n"), &doc));
  EXPECT_FALSE(Parse(ToBytes("xof 0303txt 0032\nTextureFileName { 1; }\n"), &doc));
}

TEST(XFileParser, DeepNestingIsRefused) {
  std::string s = "xof 0303txt 0032\n";
  // The braces balance, so depth alone is the reason to refuse this file; the message is checked
  // for that.
  for (int i = 0; i < 200; ++i) s += "Frame {\n";
  for (int i = 0; i < 200; ++i) s += "}\n";
  XFileDocument doc;
  std::string err;
  EXPECT_FALSE(Parse(ToBytes(s), &doc, &err));
  EXPECT_NE(err.find("nested"), std::string::npos);
}

TEST(XMesh, BadMeshesAreLeftOutWithAReason) {
  // Each entry is the body of a mesh that parses correctly but contradicts itself. In the first,
  // three vertices allow the indices 0 to 2 and the face uses 3.
  struct Case {
    const char* what;
    const char* mesh;
  } cases[] = {
      {"face index past the vertex list", "3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,3;;"},
      {"face with two corners", "3; 0;0;0;,1;0;0;,0;1;0;; 1; 2;0,1;;"},
      {"normal index past the list", "3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 1; 3;0,0,1;; }"},
      {"normal faces differ", "3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 1; 4;0,0,0,0;; }"},
      {"material number past the list",
       "3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 1;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }"},
      {"fewer materials than counted", "3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 2; 1; 1;; }"},
      {"vertex colour past the list",
       "3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,2;; MeshVertexColors { 1; 5;1;1;1;1;; }"},
      {"too few texture coordinates", "3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,2;; MeshTextureCoords { 1; 0;0;; }"},
      {"skin weight past the list",
       "3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,2;; SkinWeights { \"b\"; 1; 9; 1.0; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The good mesh comes second, so it loads only if the bad one has not stopped the scene.
    std::string s = std::string("xof 0303txt 0032\nMesh Bad {") + c.mesh + "}\nMesh Good { 3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,2;; }\n";
    XSceneData scene;
    ASSERT_NO_FATAL_FAILURE(LoadScene(s, &scene));
    ASSERT_EQ(scene.meshes.size(), 2u);
    EXPECT_EQ(scene.meshes[0].name, "Bad");
    EXPECT_FALSE(scene.meshes[0].loaded);
    EXPECT_FALSE(scene.meshes[0].error.empty());
    if (getenv("XFILE_TEST_VERBOSE")) printf("%s: %s\n", c.what, scene.meshes[0].error.c_str());
    // Nothing half-built is left in a refused mesh.
    EXPECT_TRUE(scene.meshes[0].mesh.vertices.empty());
    EXPECT_TRUE(scene.meshes[1].loaded);
    EXPECT_EQ(scene.meshes[1].mesh.indices.size(), 3u);
  }
}

TEST(XScene, FramedAnimatedTexturedModel) {
  const char* s =
      "xof 0302txt 0032\n"
      "Header { 1; 0; 1; }\n"
      "Frame Body {\n"
      "  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 5,0,0,1;; }\n"
      "  Mesh BodyMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
      "    MeshTextureCoords { 3; 0;0;, 1;0;, 0;1;; }\n"
      "    MeshVertexColors { 1; 2; 1.0;0.5;0.0;1.0;; }\n"
      "    MeshMaterialList { 1; 1; 0;; Material { 1;0;0;1;; 10; 0;0;0;; 0;0;0;; TextureFilename { \"body.png\"; } } }\n"
      "  }\n"
      "  Frame Arm { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,2,0,1;; } Frame Hand { } }\n"
      "  { BodyMesh }\n"
      "}\n"
      "Frame Arm { }\n"
      "Mesh TopMesh { 4; -1;0;-1;, -1;0;1;, 1;0;1;, 1;0;-1;; 1; 4;0,1,2,3;; }\n"
      "AnimationSet Walk {\n"
      "  Animation { {Arm}\n"
      "    AnimationKey { 0; 2; 0;4;1,0,0,0;;, 10;4;0.5,0.5,0.5,0.5;;; }\n"
      "    AnimationKey { 2; 2; 0;3;0,0,0;;, 10;3;1,2,3;;; }\n"
      "    AnimationOptions { 1; 0; }\n"
      "  }\n"
      "  Animation { {Body} AnimationKey { 1; 1; 0;3;2,2,2;;; }\n"
      "    AnimationKey { 4; 1; 5;16;1,0,0,0,0,1,0,0,0,0,1,0,7,8,9,1;;; }\n"
      "    AnimationKey { 1; 2; 0;3;1,1,1;;, 20;3;3,3,3;;; } }\n"
      "  Animation { {Missing} AnimationKey { 2; 1; 0;3;1,1,1;;; } }\n"
      "  Animation { {BodyMesh} AnimationKey { 2; 1; 0;2;1,1;;; } AnimationKey { 3; 1; 0;1;1;;; } }\n"
      "}\n";
  XSceneData scene;
  ASSERT_NO_FATAL_FAILURE(LoadScene(s, &scene));

  // Frames depth first in file order, top-level ones under the root (-1).
  ASSERT_EQ(scene.frames.size(), 4u);
  const char* names[] = {"Body", "Arm", "Hand", "Arm"};
  const int32_t parents[] = {-1, 0, 1, -1};
  for (int f = 0; f < 4; ++f) {
    EXPECT_EQ(scene.frames[f].name, names[f]);
    EXPECT_EQ(scene.frames[f].parent, parents[f]);
  }
  EXPECT_TRUE(scene.frames[0].hasMatrix);
  // The translation sits in elements 12 to 14 of the matrix, as in the file: 5, 0, 0 for Body, and
  // 0, 2, 0 for the first Arm.
  EXPECT_EQ(scene.frames[0].matrix[12], 5.0f);
  EXPECT_EQ(scene.frames[1].matrix[13], 2.0f);
  EXPECT_FALSE(scene.frames[2].hasMatrix);
  EXPECT_EQ(scene.frames[2].matrix[0], 1.0f);  // identity when absent
  // Frames 1 and 3 are both called Arm; the search returns the first.
  EXPECT_EQ(XSceneFindFrame(scene, "Arm"), 1);
  EXPECT_EQ(XSceneFindFrame(scene, "Leg"), -1);

  // The reference {BodyMesh} inside Body adds no second mesh.
  ASSERT_EQ(scene.meshes.size(), 2u);
  EXPECT_EQ(scene.meshes[0].name, "BodyMesh");
  EXPECT_EQ(scene.meshes[0].frame, 0);
  EXPECT_EQ(scene.meshes[1].name, "TopMesh");
  EXPECT_EQ(scene.meshes[1].frame, -1);
  const XMeshData& body = scene.meshes[0].mesh;
  ASSERT_EQ(body.materials.size(), 1u);
  EXPECT_EQ(body.materials[0].textureFile, "body.png");
  // The file gives vertex 2 the colour 1.0, 0.5, 0.0 with alpha 1.0. It is packed as alpha, red,
  // green, blue, and 0.5 * 255 = 127.5 is cut down to 0x7F. Vertices not named in the colour list
  // stay opaque white.
  EXPECT_EQ(body.vertices[2].diffuse, 0xFFFF7F00u);
  EXPECT_EQ(body.vertices[0].diffuse, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(body.vertices[1].u, 1.0f);
  const XMeshData& top = scene.meshes[1].mesh;
  EXPECT_EQ(top.indices, std::vector<uint16_t>({0, 1, 2, 0, 2, 3}));
  // Without a material list the whole mesh is still one range, so it can be drawn through its
  // ranges like any other.
  ASSERT_EQ(top.ranges.size(), 1u);
  EXPECT_EQ(top.ranges[0].faceCount, 2u);
  EXPECT_EQ(top.ranges[0].vertexCount, 4u);
  EXPECT_TRUE(top.materials.empty());
  EXPECT_EQ(top.boxMin[0], -1.0f);
  EXPECT_EQ(top.boxMax[2], 1.0f);
  // TopMesh has no normals in the file. The edges from vertex 0 are (0, 0, 2) and (2, 0, 2); their
  // cross product is (0, 4, 0), which normalises to a y of 1.
  XMeshData lit = top;
  XMeshComputeNormals(&lit);
  EXPECT_FLOAT_EQ(lit.vertices[0].normal[1], 1.0f);  // clockwise seen from above: faces up

  // An animation counts even when its target cannot be found. The first number in a key block
  // selects the list it fills: 0 rotation, 1 scale, 2 position, 4 matrix.
  ASSERT_EQ(scene.animations.size(), 4u);
  const XAnimationData& arm = scene.animations[0];
  EXPECT_EQ(arm.frameName, "Arm");
  EXPECT_EQ(arm.frames, std::vector<uint32_t>({1, 3}));  // every frame of that name
  ASSERT_EQ(arm.rotationKeys.size(), 2u);
  // File order w, x, y, z becomes x, y, z, w.
  EXPECT_EQ(arm.rotationKeys[0].w, 1.0f);
  EXPECT_EQ(arm.rotationKeys[0].x, 0.0f);
  EXPECT_EQ(arm.rotationKeys[1].time, 10);
  ASSERT_EQ(arm.positionKeys.size(), 2u);
  EXPECT_EQ(arm.positionKeys[1].z, 3.0f);
  EXPECT_TRUE(arm.scaleKeys.empty() && arm.matrixKeys.empty());

  const XAnimationData& b = scene.animations[1];
  EXPECT_EQ(b.frames, std::vector<uint32_t>({0}));
  // Appending would have given three keys; the two here come from the later block, at times 0 and
  // 20.
  ASSERT_EQ(b.scaleKeys.size(), 2u);  // the second scale block replaced the first
  EXPECT_EQ(b.scaleKeys[1].time, 20);
  ASSERT_EQ(b.matrixKeys.size(), 1u);
  EXPECT_EQ(b.matrixKeys[0].time, 5);
  EXPECT_EQ(b.matrixKeys[0].m[13], 8.0f);

  // A missing frame, or a reference to something that is not a frame, drives nothing.
  EXPECT_TRUE(scene.animations[2].frameName.empty());
  EXPECT_TRUE(scene.animations[2].frames.empty());
  // The keys are read whether or not the target exists.
  EXPECT_EQ(scene.animations[2].positionKeys.size(), 1u);
  EXPECT_TRUE(scene.animations[3].frameName.empty());
  // A key with the wrong number of values drops its block; key type 3 is ignored.
  EXPECT_TRUE(scene.animations[3].positionKeys.empty());
  EXPECT_EQ(scene.animations[3].warnings.size(), 1u);
}

TEST(XScene, SkinnedMeshBonesAndBlendGroups) {
  const char* s =
      "xof 0303txt 0032\n"
      "Frame Root { Frame Tip { } }\n"
      "Mesh Skin {\n"
      "  4; 0;0;0;, 0;1;0;, 1;1;0;, 1;0;0;;\n"
      "  2; 3;0,1,2;, 3;0,2,3;;\n"
      "  XSkinMeshHeader { 2; 3; 2; }\n"
      "  SkinWeights { \"Root\"; 3; 0,1,2; 1.0,0.5,0.25; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
      "  SkinWeights { \"Tip\"; 3; 1,2,3; 0.5,0.75,1.0; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-1,0,1;; }\n"
      "  SkinWeights { \"Gone\"; 0; ; ; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
      "}\n";
  XSceneData scene;
  ASSERT_NO_FATAL_FAILURE(LoadScene(s, &scene));
  ASSERT_EQ(scene.meshes.size(), 1u);
  ASSERT_TRUE(scene.meshes[0].loaded) << scene.meshes[0].error;
  const XMeshData& m = scene.meshes[0].mesh;
  EXPECT_TRUE(m.skinHeader.present);
  EXPECT_EQ(m.skinHeader.maxWeightsPerVertex, 2u);
  EXPECT_EQ(m.skinHeader.maxWeightsPerFace, 3u);
  // The header is kept as the file states it, although three weight blocks follow. The bone list
  // and the influence limits below come from the blocks themselves.
  EXPECT_EQ(m.skinHeader.boneCount, 2u);
  ASSERT_EQ(m.bones.size(), 3u);
  EXPECT_EQ(m.bones[1].name, "Tip");
  EXPECT_EQ(m.bones[1].offset[13], -1.0f);
  // Bones are tied to frames by name, so a bone's index need not equal its frame's index.
  EXPECT_EQ(XSceneFindFrame(scene, m.bones[0].name), 0);
  EXPECT_EQ(XSceneFindFrame(scene, m.bones[1].name), 1);
  EXPECT_EQ(XSceneFindFrame(scene, m.bones[2].name), -1);  // a bone whose frame is missing
  EXPECT_EQ(m.maxInfluences, 2u);
  EXPECT_EQ(m.maxFaceInfluences, 2u);
  // Influences strongest first.
  struct Expect {
    uint32_t count;
    uint16_t bones[2];
    float weights[2];
  } expect[4] = {{1, {0}, {1.0f}}, {2, {0, 1}, {0.5f, 0.5f}}, {2, {1, 0}, {0.75f, 0.25f}}, {1, {1}, {1.0f}}};
  // Vertex 2 takes 0.25 from Root (bone 0) and 0.75 from Tip (bone 1), so bone 1 comes first.
  // Vertex 1 has 0.5 from each, and the tie keeps bone order.
  for (int v = 0; v < 4; ++v) {
    SCOPED_TRACE(v);
    ASSERT_EQ(m.vertices[v].influenceCount, expect[v].count);
    for (uint32_t k = 0; k < expect[v].count; ++k) {
      EXPECT_EQ(m.vertices[v].bones[k], expect[v].bones[k]);
      EXPECT_FLOAT_EQ(m.vertices[v].weights[k], expect[v].weights[k]);
    }
  }

  // Two blended bones: one group holding both, vertex bones as slots into it.
  XMeshData blended;
  std::vector<XBoneCombination> combos;
  std::string err;
  ASSERT_TRUE(XMeshBuildBlended(m, 2, &blended, &combos, &err)) << err;
  ASSERT_EQ(combos.size(), 1u);
  EXPECT_EQ(combos[0].boneIds, std::vector<int32_t>({0, 1}));
  EXPECT_EQ(combos[0].faceCount, 2u);
  EXPECT_EQ(combos[0].vertexCount, 4u);
  EXPECT_EQ(blended.indices, std::vector<uint16_t>({0, 1, 2, 0, 2, 3}));
  // A slot is an index into boneIds of the group; here slot 1 holds bone 1, so the two numbers
  // happen to agree.
  EXPECT_EQ(blended.vertices[2].bones[0], 1);
  EXPECT_FLOAT_EQ(blended.vertices[2].weights[0], 0.75f);

  // One blended bone: each triangle keeps the bone that weighs most on it, in its own group.
  ASSERT_TRUE(XMeshBuildBlended(m, 1, &blended, &combos, &err)) << err;
  // Summed over its corners, triangle (0, 1, 2) has 1 + 0.5 + 0.25 = 1.75 from Root and 0 + 0.5 +
  // 0.75 = 1.25 from Tip, so it keeps Root. Triangle (0, 2, 3) has 1.25 against 1.75 and keeps
  // Tip.
  ASSERT_EQ(combos.size(), 2u);
  EXPECT_EQ(combos[0].boneIds, std::vector<int32_t>({0}));
  EXPECT_EQ(combos[1].boneIds, std::vector<int32_t>({1}));
  EXPECT_EQ(combos[1].faceStart, 1u);
  EXPECT_EQ(combos[1].vertexStart, 3u);
  EXPECT_EQ(combos[1].vertexCount, 3u);
  // Groups share no vertices, because a slot means a different bone in each. File vertices 0 and 2
  // are used by both triangles and are therefore doubled: 4 + 2 = 6.
  ASSERT_EQ(blended.vertices.size(), 6u);
  EXPECT_EQ(blended.indices, std::vector<uint16_t>({0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(blended.vertices[1].influenceCount, 1u);
  // Only the 0.5 from Root is left after Tip is dropped, and 0.5 / 0.5 = 1.
  EXPECT_FLOAT_EQ(blended.vertices[1].weights[0], 1.0f);  // renormalised
  EXPECT_EQ(blended.vertices[3].influenceCount, 0u);      // vertex 0 has no Tip weight
  for (const XMeshVertex& v : blended.vertices) EXPECT_LE(v.influenceCount, 1u);
  // Ranges still follow the materials, so the two bone groups lie within one range.
  ASSERT_EQ(blended.ranges.size(), 1u);
  EXPECT_EQ(blended.ranges[0].faceCount, 2u);
  // A limit of no bones at all is refused.
  EXPECT_FALSE(XMeshBuildBlended(m, 0, &blended, &combos, &err));
}

TEST(XFileLoad, ReadsGamePathsAndReportsMissingFiles) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("tesk_xfile_" + std::to_string(getpid()));
  fs::create_directories(dir / "Mdl");
  fs::path old = fs::current_path();
  // The game paths below are relative, so the working folder has to be the one that holds Mdl.
  fs::current_path(dir);
  {
    // The enclosing block closes the stream, so the data is fully written before the load reads
    // it. The file's name differs in case from the path asked for, which the loader has to repair
    // along with the backslash.
    std::ofstream f(dir / "Mdl" / "Cube.X", std::ios::binary);
    Bytes b = Pack(CubeBinary(false));
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  XFileDocument doc;
  std::string err;
  EXPECT_TRUE(XFileLoad("mdl\\cube.x", &doc, &err)) << err;
  EXPECT_EQ(doc.topLevel.size(), 2u);
  // The same document is passed again while it still holds the cube; a failed load must empty it.
  EXPECT_FALSE(XFileLoad("mdl\\none.x", &doc, &err));
  EXPECT_TRUE(doc.objects.empty());
  // The old folder is restored before the removal, so the process is not left standing in a
  // deleted one.
  fs::current_path(old);
  fs::remove_all(dir);
}
