// FWSE encoding: per code, the nibble whose decoded result lies nearest the
// input scaled to the ADPCM full scale, with the step index tracked exactly as
// the decoder tracks it.
#include "tools/sound/FwseWriter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace {
// The sample data starts after 88 bytes of fields and a loop block with room for 32 frames of 6
// channels at 4 bytes: 88 + 768 = 856.
constexpr u32 kHeaderSize = 856;
constexpr u32 kLoopFrames = 32;
constexpr s32 kStep[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr s32 kIndexAdjust[16] = {8, 6, 4, 2, -1, -1, -1, -1, -1, -1, -1, -1, 2, 4, 6, 8};

struct Channel {
  s32 predictor = 0;
  s32 index = 0;
  // The factor is odd, -15 to 15, so every code moves the predictor, which is kept at 15 times the
  // PCM scale. The old step is used before the index moves: from a fresh state, code 15 adds 15 *
  // 7 = 105 and takes the index to 8, step 16. Unsigned addition lets an overflow wrap instead of
  // being undefined.
  void apply(u32 code) {
    predictor = s32(u32(predictor) + u32((2 * s32(code) - 15) * kStep[index]));
    index += kIndexAdjust[code];
    index = index < 0 ? 0 : index > 88 ? 88 : index;
  }
  // Tries all 16 codes without changing the state. A tie keeps the lower code: sample 0 on a fresh
  // state is 7 off with both 7 and 8, so 7 wins.
  u32 nearest(s32 sample) const {
    const s64 target = s64(sample) * 15;
    u32 best = 0;
    s64 bestError = -1;
    for (u32 code = 0; code < 16; ++code) {
      const s64 error = std::llabs(s64(predictor) + s64(2 * s32(code) - 15) * kStep[index] - target);
      if (bestError < 0 || error < bestError) best = code, bestError = error;
    }
    return best;
  }
};

void put32(std::vector<u8>& out, u32 at, s32 v) { std::memcpy(&out[at], &v, 4); }
s32 get32(const std::vector<u8>& in, u32 at) {
  s32 v;
  std::memcpy(&v, &in[at], 4);
  return v;
}
}  // namespace

std::vector<u8> writeFwse(const FwseDesc& desc) {
  const u32 ch = desc.channels;
  if (ch == 0 || ch > 6 || desc.samples.size() % ch != 0) return {};
  const u32 frames = u32(desc.samples.size() / ch);
  // Two codes to a byte, rounded up: 3 mono frames take 2 bytes, the last low nibble staying zero.
  const u32 dataSize = (frames * ch + 1) / 2;
  std::vector<u8> out(kHeaderSize + dataSize, 0);
  // A range that is empty, runs past the end or has fewer than 32 frames from its start on is
  // written as no loop.
  const bool loop = desc.loopStart >= 0 && desc.loopStart < desc.loopEnd && u32(desc.loopEnd) <= frames &&
                    u32(desc.loopStart) + kLoopFrames <= frames;
  std::memcpy(out.data(), "FWSE", 4);
  put32(out, 4, 2);
  put32(out, 8, s32(out.size()));
  put32(out, 12, s32(kHeaderSize));
  put32(out, 16, s32(ch));
  put32(out, 20, s32(frames));
  put32(out, 24, s32(desc.rate));
  put32(out, 28, 4);
  put32(out, 32, loop ? desc.loopStart : -1);
  put32(out, 36, loop ? desc.loopEnd : -1);
  Channel state[6];
  u64 nibble = 0;
  for (u32 f = 0; f < frames; ++f) {
    for (u32 c = 0; c < ch; ++c, ++nibble) {
      const u32 code = state[c].nearest(desc.samples[size_t(f) * ch + c]);
      state[c].apply(code);
      u8& byte = out[kHeaderSize + nibble / 2];
      byte |= u8(nibble % 2 == 0 ? code << 4 : code);
      // Packed by the actual channel count: in stereo, the second loop frame's channel 1 goes to
      // 88 + (1 * 2 + 1) * 4 = 100.
      if (loop && f >= u32(desc.loopStart) && f < u32(desc.loopStart) + kLoopFrames)
        put32(out, 88 + ((f - u32(desc.loopStart)) * ch + c) * 4, state[c].predictor);
    }
    // The state after the last stored loop frame, from which decoding can go on at frame loopStart
    // + 32.
    if (loop && f + 1 == u32(desc.loopStart) + kLoopFrames)
      for (u32 c = 0; c < ch; ++c) {
        put32(out, 40 + c * 4, state[c].predictor);
        put32(out, 64 + c * 4, state[c].index);
      }
  }
  return out;
}

std::vector<s32> decodeFwseData(const std::vector<u8>& file) {
  if (file.size() < kHeaderSize) return {};
  const u32 ch = u32(get32(file, 16)), frames = u32(get32(file, 20));
  // The 64-bit product cannot wrap, so a frame count larger than the data holds is refused before
  // any read. Negative header values turn into huge unsigned ones and fail here too.
  if (ch == 0 || ch > 6 || u64(frames) * ch > u64(file.size() - kHeaderSize) * 2) return {};
  std::vector<s32> out;
  Channel state[6];
  u64 nibble = 0;
  for (u32 f = 0; f < frames; ++f)
    for (u32 c = 0; c < ch; ++c, ++nibble) {
      const u8 byte = file[kHeaderSize + nibble / 2];
      state[c].apply(nibble % 2 == 0 ? byte >> 4 : byte & 15);
      out.push_back(state[c].predictor);
    }
  return out;
}

std::vector<s16> makeTone(u32 channels, f64 hz, f64 dbfs, f64 seconds, u32 rate) {
  const u32 frames = u32(seconds * rate);
  // 0 dBFS is full scale and -20 gives 3276.7; a level above 0 would leave the 16-bit range.
  const f64 amplitude = 32767.0 * std::pow(10.0, dbfs / 20.0);
  std::vector<s16> out(size_t(frames) * channels);
  for (u32 f = 0; f < frames; ++f)
    for (u32 c = 0; c < channels; ++c)
      out[size_t(f) * channels + c] = s16(
          std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * f / rate + c * std::numbers::pi / 2)));
  return out;
}
