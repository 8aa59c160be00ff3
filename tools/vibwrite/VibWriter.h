// Writer of vibration tables ("vib") from a plain description, apart from the
// engine's saver: header, entry list, then the pad and camera records.
#pragma once

#include <optional>
#include <vector>

#include "core/ZeTypes.h"

struct VibDesc {
  struct Pad {
    u32 flags = 0;
    f32 innerRadius = 0.0f, outerRadius = 0.0f;
    f32 leftStart = 0.0f, leftEnd = 0.0f;
    u32 leftDuration = 0;
    f32 rightStart = 0.0f, rightEnd = 0.0f;
    u32 rightDuration = 0;
  };
  struct Camera {
    u32 flags = 0;
    f32 innerRadius = 0.0f, outerRadius = 0.0f;
    f32 amplitude[3] = {};
    f32 targetRatio = 0.0f;
    u32 period = 0, duration = 0, fadeOut = 0;
  };
  struct Entry {
    u32 padType = 1, cameraType = 1;  // used only with a record
    std::optional<Pad> pad;
    std::optional<Camera> camera;
  };
  u16 baseFps = 60;
  std::vector<Entry> entries;
};
std::vector<u8> writeVib(const VibDesc& desc);

// A small table for fuzz seeds and tests: entry 0 pad curves only, entry 1 an
// attenuated camera shake only, entry 2 both, entry 3 neither.
VibDesc sampleVib();

// The demo tree's table: every list the game asks (0 to kDemoVibLists - 1)
// a short pad rumble, strong on the left motor and lighter on the right.
constexpr u32 kDemoVibLists = 64;
VibDesc demoVib();
