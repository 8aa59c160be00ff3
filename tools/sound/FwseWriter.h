// The FWSE writer: encodes 16-bit PCM into the engine's 4-bit ADPCM and builds
// the header with the loop block. It keeps its own step tables, apart from the
// engine's decoder, so a fault in one shows against the other.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

struct FwseDesc {
  u32 channels = 1;
  u32 rate = 48000;
  s32 loopStart = -1;  // frames; -1: no loop
  s32 loopEnd = -1;
  std::vector<s16> samples;  // interleaved by channel
};

// The whole file; empty when the description cannot be encoded (no channels,
// more than 6, or a sample count that is not a whole number of frames).
std::vector<u8> writeFwse(const FwseDesc& desc);

// The decoder the encoder tracks, for tests: every predictor of `bytes`' data.
std::vector<s32> decodeFwseData(const std::vector<u8>& file);

// A sine of `seconds` at `hz` and `dbfs` in every channel (channel c shifted
// by c quarter turns, so channels differ).
std::vector<s16> makeTone(u32 channels, f64 hz, f64 dbfs, f64 seconds, u32 rate = 48000);
