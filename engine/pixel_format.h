// The surface pixel formats the device and the picture code share (Direct3D 8's numbering,
// which the game's logs and format choices use), and a locked rectangle of such pixels.
#pragma once
#include "engine/types.h"

constexpr u32 FourCharacterCode(char a, char b, char c, char d) {
  return u32(u8(a)) | u32(u8(b)) << 8 | u32(u8(c)) << 16 | u32(u8(d)) << 24;
}

enum PixelFormat : u32 {
  FMT_UNKNOWN = 0,
  FMT_R8G8B8 = 20,
  FMT_A8R8G8B8 = 21,
  FMT_X8R8G8B8 = 22,
  FMT_R5G6B5 = 23,
  FMT_X1R5G5B5 = 24,
  FMT_A1R5G5B5 = 25,
  FMT_A4R4G4B4 = 26,
  FMT_R3G3B2 = 27,
  FMT_A8 = 28,
  FMT_A8R3G3B2 = 29,
  FMT_X4R4G4B4 = 30,
  FMT_A8P8 = 40,
  FMT_P8 = 41,
  FMT_L8 = 50,
  FMT_A8L8 = 51,
  FMT_A4L4 = 52,
  FMT_V8U8 = 60,
  FMT_L6V5U5 = 61,
  FMT_X8L8V8U8 = 62,
  FMT_Q8W8V8U8 = 63,
  FMT_V16U16 = 64,
  FMT_W11V11U10 = 65,
  FMT_D16_LOCKABLE = 70,
  FMT_D32 = 71,
  FMT_D15S1 = 73,
  FMT_D24S8 = 75,
  FMT_D24X8 = 77,
  FMT_D24X4S4 = 79,
  FMT_D16 = 80,
  FMT_VERTEXDATA = 100,
  FMT_INDEX16 = 101,
  FMT_INDEX32 = 102,
  FMT_UYVY = FourCharacterCode('U', 'Y', 'V', 'Y'),
  FMT_YUY2 = FourCharacterCode('Y', 'U', 'Y', '2'),
  FMT_DXT1 = FourCharacterCode('D', 'X', 'T', '1'),
  FMT_DXT2 = FourCharacterCode('D', 'X', 'T', '2'),
  FMT_DXT3 = FourCharacterCode('D', 'X', 'T', '3'),
  FMT_DXT4 = FourCharacterCode('D', 'X', 'T', '4'),
  FMT_DXT5 = FourCharacterCode('D', 'X', 'T', '5'),
};

// Bytes a pixel of a surface in that format takes; 0 for block, video and buffer formats and
// for numbers that name no format.
constexpr u32 PixelFormatBytes(u32 format) {
  switch (format) {
    case FMT_R3G3B2: case FMT_A8: case FMT_P8: case FMT_L8: case FMT_A4L4:
      return 1;
    case FMT_R5G6B5: case FMT_X1R5G5B5: case FMT_A1R5G5B5: case FMT_A4R4G4B4: case FMT_A8R3G3B2:
    case FMT_X4R4G4B4: case FMT_A8P8: case FMT_A8L8: case FMT_V8U8: case FMT_L6V5U5:
    case FMT_D16_LOCKABLE: case FMT_D15S1: case FMT_D16:
      return 2;
    case FMT_R8G8B8:
      return 3;
    case FMT_A8R8G8B8: case FMT_X8R8G8B8: case FMT_X8L8V8U8: case FMT_Q8W8V8U8: case FMT_V16U16:
    case FMT_W11V11U10: case FMT_D32: case FMT_D24S8: case FMT_D24X8: case FMT_D24X4S4:
      return 4;
    default:
      return 0;
  }
}

// A locked surface or texture level as the picture code writes into it: bits is the top-left
// pixel, rows are pitch bytes apart, and nothing outside width x height pixels is touched.
struct LockedRect {
  void* bits = nullptr;
  i32 pitch = 0;
  i32 width = 0;
  i32 height = 0;
  u32 format = FMT_UNKNOWN;
};
