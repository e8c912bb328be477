// Picture files through the image reader (colour key, into surfaces) and BMP output.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/image_file.h"
#include "lag_pack_writer.h"
#include "platform/image_writer.h"

namespace {

// Gives an empty vector when the file cannot be opened, so a missing file fails the callers' size
// checks.
std::vector<u8> ReadAll(const std::string& path) {
  std::vector<u8> out;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return out;
  int c;
  while ((c = fgetc(f)) != EOF) out.push_back(u8(c));
  fclose(f);
  return out;
}

// Reads four bytes, lowest first. The top byte is widened to u32 before the shift, because as an
// int a value of 128 or more would be shifted into the sign bit.
u32 U32At(const std::vector<u8>& v, size_t at) { return v[at] | v[at + 1] << 8 | v[at + 2] << 16 | u32(v[at + 3]) << 24; }

}  // namespace

TEST(PictureFile, ColourKeyTurnsMatchingPixelsTransparentBlack) {
  TempFolder dir;
  // The third pixel has the key's colour but alpha 0x80. It must survive, which shows that the key
  // is compared with its alpha included.
  const std::vector<uint32_t> argb = {0xFFFF00FF, 0xFF00FF00, 0x80FF00FF, 0xFFFF00FF};
  std::vector<uint8_t> png = WriteTestPng(argb, 2, 2, true);
  std::string path = dir.Write("keyed.png", std::vector<u8>(png.begin(), png.end()));
  struct Case {
    u32 key;
    std::vector<u8> expected;  // blue, green, red, alpha a pixel
  } cases[] = {
      {0xFFFF00FF, {0, 0, 0, 0, 0, 255, 0, 255, 255, 0, 255, 128, 0, 0, 0, 0}},
      {0, {255, 0, 255, 255, 0, 255, 0, 255, 255, 0, 255, 128, 255, 0, 255, 255}},  // 0: no key
  };
  for (const Case& c : cases) {
    ImageFile* image = CreateImageFile();
    // LoadFromFile returns null for success and a message otherwise, so null is the good result
    // here.
    ASSERT_EQ(image->LoadFromFile(path.c_str(), c.key), nullptr);
    u32 w = 0, h = 0, pitch = 0;
    u8* pixels = nullptr;
    image->GetSize(&w, &h);
    image->GetPixels(&pixels, &pitch);
    EXPECT_EQ(w, 2u);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(pitch, 8u);
    // Two rows of 8 bytes with no gap, 16 in all, compared while the image is still held.
    EXPECT_EQ(std::vector<u8>(pixels, pixels + 16), c.expected) << std::hex << c.key;
    image->Release();
  }

  ImageFile* image = CreateImageFile();
  EXPECT_STREQ(image->LoadFromFile((dir.path + "/none.png").c_str(), 0), "ファイルが見つかりません");
  std::string junk = dir.Write("junk.png", {1, 2, 3});
  EXPECT_STREQ(image->LoadFromFile(junk.c_str(), 0), "ファイル読み込みに失敗");
  // The failed load leaves no pixel buffer behind, and the image can still be released as usual.
  EXPECT_EQ(image->pixels, nullptr);
  image->Release();
}

TEST(PictureFile, JpegIntoA16BitSurface) {
  std::vector<uint32_t> argb(8 * 8, 0xFFFFFFFF);
  std::vector<uint8_t> jpeg = WriteTestJpeg(argb, 8, 8, false);
  ImageFile* image = CreateImageFile();
  ASSERT_EQ(image->LoadFromMemory(jpeg.data(), u32(jpeg.size()), 0), nullptr);
  std::vector<u8> bits(8 * 8 * 2);
  // The 16 is the row pitch: 8 pixels of 2 bytes. White with full alpha sets all the bits of
  // A1R5G5B5, so each pixel reads 0xFFFF although the JPEG carries no alpha.
  ASSERT_EQ(image->ConvertToTextureFormat(bits.data(), 16, FMT_A1R5G5B5, nullptr), 1u);
  for (size_t i = 0; i < bits.size(); i += 2) EXPECT_EQ(bits[i] | bits[i + 1] << 8, 0xFFFF) << i;
  image->Release();
}

// The 99s are alpha and the 0xEEs fill the gap between row end and pitch; neither may reach the
// file, which holds only blue, green and red.
TEST(SaveBitmap, TwentyFourBitRowsBottomUpAndPadded) {
  TempFolder dir;
  // 3 x 2 A8R8G8B8: each row 9 bytes in the file, padded to 12.
  std::vector<u8> bits = {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99, 0xEE, 0xEE,  // pitch 14
                          10, 11, 12, 99, 13, 14, 15, 99, 16, 17, 18, 99, 0xEE, 0xEE};
  LockedRect rect;
  rect.bits = bits.data();
  rect.pitch = 14;
  rect.width = 3;
  rect.height = 2;
  rect.format = FMT_A8R8G8B8;
  std::string path = dir.path + "/shot.bmp";
  ASSERT_EQ(SaveLockedRectBitmap(path.c_str(), &rect), 1u);
  std::vector<u8> file = ReadAll(path);
  // 54 bytes of headers and two padded rows of 12 make 78, the size also stored at offset 2.
  ASSERT_EQ(file.size(), 54u + 2 * 12);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(U32At(file, 2), 78u);
  EXPECT_EQ(U32At(file, 10), 54u);
  EXPECT_EQ(U32At(file, 14), 40u);
  EXPECT_EQ(U32At(file, 18), 3u);
  // A positive height in a BMP means that the rows are stored bottom-up.
  EXPECT_EQ(U32At(file, 22), 2u);
  EXPECT_EQ(file[26] | file[27] << 8, 1);
  EXPECT_EQ(file[28] | file[29] << 8, 24);
  for (size_t at = 30; at < 54; ++at) EXPECT_EQ(file[at], 0) << at;
  // The bottom row comes first.
  EXPECT_EQ(std::vector<u8>(file.begin() + 54, file.end()),
            (std::vector<u8>{10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}));
}

// Full fields must widen to 255, and small ones scale by their width. 0x0821 holds 1 in each
// field: the 5-bit red and blue become 8, the 6-bit green becomes 4.
TEST(SaveBitmap, SixteenBitFormatsWidenTheirFields) {
  TempFolder dir;
  struct Case {
    u32 format;
    u16 pixel;
    std::vector<u8> bgr;
  } cases[] = {
      {FMT_R5G6B5, 0xFFFF, {255, 255, 255}},
      {FMT_R5G6B5, 0x0821, {8, 4, 8}},
      {FMT_X1R5G5B5, 0x7C00, {0, 0, 255}},
      {FMT_A1R5G5B5, 0x83E0, {0, 255, 0}},
      {FMT_A4R4G4B4, 0xF00F, {255, 0, 0}},
      {FMT_L8, 0x1234, {0, 0, 0}},  // no colour reading: black, the file keeps its layout
  };
  for (const Case& c : cases) {
    // The pixel is laid out low byte first.
    u8 bits[2] = {u8(c.pixel), u8(c.pixel >> 8)};
    LockedRect rect;
    rect.bits = bits;
    rect.pitch = 2;
    rect.width = 1;
    rect.height = 1;
    rect.format = c.format;
    std::string path = dir.path + "/one.bmp";
    ASSERT_EQ(SaveLockedRectBitmap(path.c_str(), &rect), 1u);
    std::vector<u8> file = ReadAll(path);
    // One pixel takes 3 bytes, padded to 4, after the 54 bytes of headers.
    ASSERT_EQ(file.size(), 58u);
    EXPECT_EQ(std::vector<u8>(file.begin() + 54, file.begin() + 57), c.bgr) << c.format << " " << c.pixel;
  }
}

TEST(SaveBitmap, AFileThatCannotBeOpenedIsAFailure) {
  TempFolder dir;
  u8 bits[4] = {};
  LockedRect rect;
  rect.bits = bits;
  rect.pitch = 4;
  rect.width = 1;
  rect.height = 1;
  rect.format = FMT_X8R8G8B8;
  EXPECT_EQ(SaveLockedRectBitmap((dir.path + "/no/such/folder/shot.bmp").c_str(), &rect), 0u);
  // One 32-bit pixel needs 4 bytes. This path's folder exists, so the pitch alone causes the
  // failure.
  rect.pitch = 2;  // narrower than a row
  EXPECT_EQ(SaveLockedRectBitmap((dir.path + "/x.bmp").c_str(), &rect), 0u);
}
