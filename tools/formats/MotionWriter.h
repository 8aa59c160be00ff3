// Writers of motion lists ("lmt", LMT version 51) and motions ("mot", MOT
// version 4401), with key encoders for every track encoding. Test
// characters and fuzz seeds are built with them.
//
// Layout written (and reproduced by the loaders' save): header, motion
// offset table (0 for an empty number), the motion records each at a
// 16-byte boundary, then motion by motion its track table, the key data of
// its tracks and its two event pair arrays, each at a 4-byte boundary. A
// motion may use the track table of an earlier motion (written once), and
// key data equal byte for byte to earlier key data is written once.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "core/ZeTypes.h"
#include "core/math/ZeVector.h"

namespace motionWriter {

struct Track {
  u8 format = 1;     // key encoding: 1, 2, 9 vectors; 3, 4, 6, 7 rotations
  u8 kind = 0;       // 0 joint rotation, 1 translation, 2 scale, 3 / 4 the model's own
  u8 jointType = 2;  // 2: leave the joint as it is
  u8 jointNo = 0;
  f32 weight = 1.0f;
  f32 reference[4] = {0, 0, 0, 0};
  std::vector<u8> keys;  // encoded key data (see the encoders below)
};

struct Sequence {
  u32 params[16] = {};
  std::vector<std::pair<u32, u32>> pairs;  // (event bits, length in frames)
};

struct Motion {
  std::vector<Track> tracks;
  s32 sharedTableOf = -1;  // number of an earlier motion whose track table this one uses
  u32 frameNum = 0;
  s32 loopFrame = -1;
  f32 baseTranslation[3] = {0, 0, 0};
  f32 baseRotation[4] = {0, 0, 0, 1};
  Sequence sequence[2];
};

// A motion list; an empty entry is an empty motion number.
std::vector<u8> buildLmt(const std::vector<std::optional<Motion>>& motions);
// A motion: nine carried header words and the tracks.
std::vector<u8> buildMot(const u32 (&words)[9], const std::vector<Track>& tracks);

// Small samples with every encoding (fuzz seeds, demo data): a list of a
// motion, an empty number and a motion sharing the first one's tracks; a
// motion of the same tracks plus 6 bytes of an unknown encoding.
std::vector<u8> sampleList();
std::vector<u8> sampleMotion();

// Key encoders.
// Codes 1 and 2: f32 x 3 per vector.
std::vector<u8> encodeVectors(const std::vector<ZeVector3>& keys);
// Code 9: f32 x 3 and the length in frames to the next key (0 on the last).
std::vector<u8> encodeLinear(const std::vector<ZeVector3>& keys, const std::vector<u32>& lengths);
// Codes 3 and 4: x, y, z of each rotation turned to w >= 0.
std::vector<u8> encodeQuatXyz(const std::vector<ZeQuaternion>& keys);
// Code 6: 14-bit components in 1/4096 and an 8-bit length (0 on the last key).
std::vector<u8> encodeQuatPacked(const std::vector<ZeQuaternion>& keys, const std::vector<u32>& lengths);
// Code 7: two 9-bit angles, an 11-bit radial part and three sign bits per
// unit rotation (turned to w >= 0).
std::vector<u8> encodeQuatPolar(const std::vector<ZeQuaternion>& keys);

}  // namespace motionWriter
