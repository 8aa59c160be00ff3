// The Ogg Vorbis writer of test fixtures: generated tones encoded through
// libvorbisenc, with optional comments (the loop points of a stream).
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

struct OggDesc {
  u32 channels = 2;
  u32 rate = 48000;
  std::vector<f32> samples;           // interleaved, -1 .. 1
  std::vector<std::string> comments;  // e.g. "LoopStart=44100"
  f32 quality = 0.4f;
};

// The whole stream; empty when libvorbisenc refuses the setup.
std::vector<u8> writeOgg(const OggDesc& desc);

// A sine of `frames` at `hz`, amplitude 0.5, channel c shifted by c quarter turns.
std::vector<f32> makeFloatTone(u32 channels, f64 hz, u32 frames, u32 rate = 48000);
