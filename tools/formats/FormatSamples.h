// Small sample files of each format: fmtwrite writes them (fuzz seeds, demo
// data) and tests load them.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace formatSamples {
std::vector<u8> config();
std::vector<u8> gridLight();
std::vector<u8> facialAnimation();
std::vector<u8> cameraList();
std::vector<u8> scheduler();
}  // namespace formatSamples
