// Field-level builders of the effect data formats: texture pattern
// animations ("efa"), effect animation data ("ean"), strips ("efs") and
// curve blocks; and the sample files the demo tree and the fuzz seeds use.
#pragma once

#include <array>
#include <vector>

#include "core/ZeTypes.h"

namespace effectkit {

// --- efa ---
struct Pattern {
  s16 left = 0, top = 0, width = 0, height = 0;
  s16 originX = 0, originY = 0;
  u8 texGroup = 0;
};
struct SeqEntry {
  enum : u8 { kJumpBackward = 0x20, kJumpForward = 0x40, kEnd = 0x80 };
  u16 pattern = 0;
  u8 frames = 1;  // bits 0-4
  u8 markers = 0;
  u8 jump = 0;
};
struct PatternList {
  u32 u0 = 0, v0 = 0;
  u16 columns = 0, cells = 0, cellSize = 0, firstPattern = 0;
};
struct Animation {
  std::vector<Pattern> patterns;
  std::vector<u32> sequences;  // each sequence's first entry
  std::vector<SeqEntry> entries;
  std::vector<PatternList> lists;
};
// Header, then each area padded to 16 bytes.
std::vector<u8> buildAnimation(const Animation& a);

// --- ean ---
// One animation record: its 8-byte frames (written after the records) and
// the cell grid its two-dimensional readers take.
struct AnimRecord {
  std::vector<std::array<u8, 8>> frames;
  u32 originU = 0, originV = 0;
  u16 columns = 0, gridFrames = 0, cellWidth = 0, cellHeight = 0;
};
// The records (32 bytes each), then every record's frames in order.
std::vector<u8> buildAnimRecords(const std::vector<AnimRecord>& records);
std::vector<u8> buildAnim(const std::vector<u8>& block, u32 kept);

// --- efs ---
struct StripPoint {
  f32 pos[3] = {0, 0, 0};
  u8 joints[4] = {0, 0, 0, 0};
  f32 dir[3] = {0, 0, 0};
  u8 weights[4] = {255, 0, 0, 0};
};
struct StripPart {
  std::vector<StripPoint> points;
  std::vector<std::array<u16, 3>> triangles;
};
struct Strip {
  std::vector<StripPart> parts;
  u32 jointNum = 0;
};
// The totals are the points and three indices per triangle of all parts.
std::vector<u8> buildStrip(const Strip& s);

// --- curve blocks ---
u32 curveHeader(u32 keyNum, u32 kind, bool loop, u32 source = 0, bool once = false);
struct FloatKey {
  u32 frame = 0;
  f32 base = 0, range = 0;
};
struct ColourKey {
  u32 frame = 0;
  u8 a[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
};
struct Float2Key {
  u32 frame = 0;
  f32 baseX = 0, rangeX = 0, baseY = 0, rangeY = 0;
};
struct IntKey {
  u32 frame = 0;
  u16 base = 0, range = 0;
};
struct VectorKey {
  u32 frame = 0;
  f32 base[3] = {0, 0, 0}, scale[3] = {0, 0, 0};
};
struct AngleKey {
  u32 frame = 0;
  s32 base[3] = {0, 0, 0};
  u32 range[3] = {0, 0, 0};
};
std::vector<u8> buildFloatCurve(const std::vector<FloatKey>& keys, u32 kind, bool loop);
std::vector<u8> buildColourCurve(const std::vector<ColourKey>& keys, u32 kind, bool loop);
std::vector<u8> buildFloat2Curve(const std::vector<Float2Key>& keys, u32 kind, bool loop);
std::vector<u8> buildIntCurve(const std::vector<IntKey>& keys, u32 kind, bool loop);
std::vector<u8> buildVectorCurve(const std::vector<VectorKey>& keys, u32 kind, bool loop);
std::vector<u8> buildAngleCurve(const std::vector<AngleKey>& keys, u32 kind, bool loop);

// --- samples ---
// 16 flame cells of a 256 x 256 sheet, a looping flicker of 16 entries and
// an 8-entry ignition ending on the end marker.
Animation fireAnimation();
// Four 32-texel cells and the grid the GPU particles read (2 cells a row, 4
// cells, first pattern 0).
Animation ashAnimation();
// One closed part: 8 points on a bowl's rim (radius 0.5 at height 0.9) and
// the 6 triangles of its mouth.
Strip rimStrip();
// The HUD embers' animation records: two four-frame rows of 16-texel cells.
std::vector<u8> emberAnim();
// One curve block of each key kind: float (Hermite), colour (looping
// cubic), two-component (linear) and integer (cubic), in that order.
std::vector<std::vector<u8>> sampleCurves();

}  // namespace effectkit
