// The surface pixel formats the picture code names, and a locked rectangle of such pixels. The
// numbers are the device's own (PlatformPixelFormat), so a format the texture and surface code
// read from the device means the same thing here.
#pragma once
#include "engine/types.h"
#include "platform/device.h"

enum PixelFormat : u32 {
  FMT_UNKNOWN = u32(PlatformPixelFormat::Unknown),
  FMT_R8G8B8 = u32(PlatformPixelFormat::R8G8B8),
  FMT_A8R8G8B8 = u32(PlatformPixelFormat::A8R8G8B8),
  FMT_X8R8G8B8 = u32(PlatformPixelFormat::X8R8G8B8),
  FMT_R5G6B5 = u32(PlatformPixelFormat::R5G6B5),
  FMT_X1R5G5B5 = u32(PlatformPixelFormat::X1R5G5B5),
  FMT_A1R5G5B5 = u32(PlatformPixelFormat::A1R5G5B5),
  FMT_A4R4G4B4 = u32(PlatformPixelFormat::A4R4G4B4),
  FMT_R3G3B2 = u32(PlatformPixelFormat::R3G3B2),
  FMT_A8 = u32(PlatformPixelFormat::A8),
  FMT_A8R3G3B2 = u32(PlatformPixelFormat::A8R3G3B2),
  FMT_X4R4G4B4 = u32(PlatformPixelFormat::X4R4G4B4),
  FMT_A8P8 = u32(PlatformPixelFormat::A8P8),
  FMT_P8 = u32(PlatformPixelFormat::P8),
  FMT_L8 = u32(PlatformPixelFormat::L8),
  FMT_A8L8 = u32(PlatformPixelFormat::A8L8),
  FMT_A4L4 = u32(PlatformPixelFormat::A4L4),
  FMT_V8U8 = u32(PlatformPixelFormat::V8U8),
  FMT_L6V5U5 = u32(PlatformPixelFormat::L6V5U5),
  FMT_X8L8V8U8 = u32(PlatformPixelFormat::X8L8V8U8),
  FMT_Q8W8V8U8 = u32(PlatformPixelFormat::Q8W8V8U8),
  FMT_V16U16 = u32(PlatformPixelFormat::V16U16),
  FMT_W11V11U10 = u32(PlatformPixelFormat::W11V11U10),
  FMT_D16_LOCKABLE = u32(PlatformPixelFormat::D16Lockable),
  FMT_D32 = u32(PlatformPixelFormat::D32),
  FMT_D15S1 = u32(PlatformPixelFormat::D15S1),
  FMT_D24S8 = u32(PlatformPixelFormat::D24S8),
  FMT_D24X8 = u32(PlatformPixelFormat::D24X8),
  FMT_D24X4S4 = u32(PlatformPixelFormat::D24X4S4),
  FMT_D16 = u32(PlatformPixelFormat::D16),
  FMT_VERTEXDATA = u32(PlatformPixelFormat::VertexData),
  FMT_INDEX16 = u32(PlatformPixelFormat::Index16),
  FMT_INDEX32 = u32(PlatformPixelFormat::Index32),
  FMT_UYVY = u32(PlatformPixelFormat::UYVY),
  FMT_YUY2 = u32(PlatformPixelFormat::YUY2),
  FMT_DXT1 = u32(PlatformPixelFormat::DXT1),
  FMT_DXT2 = u32(PlatformPixelFormat::DXT2),
  FMT_DXT3 = u32(PlatformPixelFormat::DXT3),
  FMT_DXT4 = u32(PlatformPixelFormat::DXT4),
  FMT_DXT5 = u32(PlatformPixelFormat::DXT5),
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
