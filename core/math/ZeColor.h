// Packed 32-bit ARGB colours (alpha in bits 24-31, red 16-23, green 8-15, blue
// 0-7): the engine's named colours and the packing of four floats.
#pragma once

#include "core/ZeTypes.h"

struct ZeColor {
  static constexpr u32 kRed = 0xFFFF0000u;
  static constexpr u32 kGreen = 0xFF00FF00u;
  static constexpr u32 kBlue = 0xFF0000FFu;
  static constexpr u32 kMagenta = 0xFFFF00FFu;
  static constexpr u32 kFuchsia = 0xFFFF00FFu;  // the same colour under its second name
  static constexpr u32 kCyan = 0xFF00FFFFu;
  static constexpr u32 kYellow = 0xFFFFFF00u;
  static constexpr u32 kWhite = 0xFFFFFFFFu;
  static constexpr u32 kBlack = 0xFF000000u;
  static constexpr u32 kGray = 0xFF808080u;
  static constexpr u32 kSilver = 0xFFC0C0C0u;
  static constexpr u32 kDarkGray = 0xFF404040u;
  static constexpr u32 kDarkGreen = 0xFF006400u;
  static constexpr u32 kDarkBlue = 0xFF00008Bu;
  static constexpr u32 kDarkRed = 0xFF8B0000u;
  static constexpr u32 kDarkOrange = 0xFFFF8C00u;
  static constexpr u32 kDarkCyan = 0xFF008B8Bu;
  static constexpr u32 kOrange = 0xFFFFA500u;
  static constexpr u32 kDeepPink = 0xFFFF1493u;
  static constexpr u32 kSkyBlue = 0xFF87CEEBu;
  static constexpr u32 kRoyalBlue = 0xFF4169E1u;
  static constexpr u32 kMidnightBlue = 0xFF191970u;
  static constexpr u32 kIndigo = 0xFF4B0082u;
  static constexpr u32 kNavy = 0xFF000080u;
  static constexpr u32 kBrown = 0xFFA52A2Au;
  static constexpr u32 kCrimson = 0xFFDC143Cu;
  static constexpr u32 kForestGreen = 0xFF228B22u;
  static constexpr u32 kSeaGreen = 0xFF2E8B57u;

  // Each channel: 255 above 1, else the float x 255 truncated toward zero
  // (0 for negative or NaN channels).
  static u32 fromVector4(f32 r, f32 g, f32 b, f32 a);
};
