// Field-level builders of the effect data formats: texture pattern
// animations ("efa"), effect animation data ("ean"), strips ("efs") and
// curve blocks; and the sample files the demo tree and the fuzz seeds use.
#pragma once

#include <array>
#include <string>
#include <utility>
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

// --- key tracks and key tables of set data key blocks ---
struct TrackHead {
  u8 loop = 0, interp = 0, timeBase = 0, spawnOnly = 0;
};
// One key: its frame and the value part's bytes (see the key kinds).
struct TrackKey {
  u32 frame = 0;
  std::vector<u8> value;
};
// Value parts: f32 centre and spread; three such pairs; s16 or u16 pairs
// (one, or three for the vector kind); colours A and B.
std::vector<u8> keyF32(f32 centre, f32 spread);
std::vector<u8> keyVec3F32(const f32 centre[3], const f32 spread[3]);
std::vector<u8> keyPair16(u16 a, u16 b);
std::vector<u8> keyVec3S16(const s16 centre[3], const s16 spread[3]);
std::vector<u8> keyColour(u32 a, u32 b);
// The 8-byte header (key count from the keys unless `keyNum` says), then
// the keys.
std::vector<u8> buildKeyTrack(const TrackHead& head, const std::vector<TrackKey>& keys, s32 keyNum = -1);
// A key table: a directory of `slots` u32 offsets from its start (0 for a
// slot without a track), then the tracks in slot order, each 4-aligned.
std::vector<u8> buildKeyTable(u32 slots, const std::vector<std::pair<u32, std::vector<u8>>>& tracks);

// --- esd / esl ---
// One element's parameters: its codes, the paths it names and the pieces
// the codes carve. `recordBytes` patches further bytes of the element
// record (offset, value) after the fields are written.
struct SetData {
  u8 type = 0, lifeMode = 0, relationKind = 0;
  u8 patternMode = 0;  // type 10: byte 364
  std::string stripPath, patternPath, secondPath;  // at 48, 192 and 288
  std::string relationStrip, child1, child2;       // at the kind's offsets
  std::vector<std::array<f32, 4>> spawnOffsets;
  std::vector<std::array<std::string, 3>> textureGroups;
  std::vector<u8> keyA, keyB;
  std::vector<std::pair<u32, u8>> recordBytes;
};
// The parameter block: record, life, relation, spawn offsets, texture
// groups, key blocks A and B (sizes from the engine's tables).
std::vector<u8> buildSetDataBlock(const SetData& s);
// The "esd" file: header from the record's codes, then the block.
std::vector<u8> buildSetData(const SetData& s);

struct SetEntry {
  s32 groupNo = -1, materialNo = -1, jointNo = 0;
  u32 kind = 0;  // bits 0-2 entry kind, bits 8-15 axis code
  u16 startDelay = 0, startDelayRange = 0;
  s32 seed = -1;
  f32 offset[3] = {0, 0, 0}, angles[3] = {0, 0, 0};
};
struct SetList {
  std::vector<SetData> sets;
  std::vector<SetEntry> entries;  // one per set; missing ones take the defaults
  u8 kind1 = 0, kind2 = 0;        // the list's relation blocks
  u8 generatorMode = 0;
  u32 setAreaSize = 0;  // 0: just large enough; else the sets are padded to it
  std::string stripPath;
  std::string block1Child1, block1Child2;  // child lists of relation block 1
  std::vector<u8> keyBlock;
  std::vector<std::pair<u32, u8>> listBytes;  // bytes of the list record set after the rest
  std::vector<std::pair<u32, u8>> relation2Bytes;  // bytes of relation block 2
};
// The "esl" file: entries, each set's block 16-aligned after them, the
// list record, its relation blocks and key block.
std::vector<u8> buildSetDataList(const SetList& l);

// --- samples ---
// 16 flame cells of a 256 x 256 sheet, a looping flicker of 16 entries and
// an 8-entry ignition ending on the end marker.
Animation fireAnimation();
// Four 32-texel cells and the grid the GPU particles read (2 cells a row, 4
// cells, first pattern 0).
Animation ashAnimation();
// One closed part: 8 points on a bowl's rim of `radius` at `height` above
// the bowl's foot, each pointing up, and the 6 triangles of its mouth (a fan
// from point 0). The defaults are the demo brazier's bowl (tools/model).
Strip rimStrip(f32 radius = 30.0f, f32 height = 90.0f);
// The HUD embers' animation records: two four-frame rows of 16-texel cells.
std::vector<u8> emberAnim();
// One curve block of each key kind: float (Hermite), colour (looping
// cubic), two-component (linear) and integer (cubic), in that order.
std::vector<std::vector<u8>> sampleCurves();
// The brazier's list: a flame (billboards, the fire sheet), its smoke
// (Damped, following the wind) its fire light (fireLight) and its coals (brazierCoals).
SetList brazierList();
// A light unit set: one warm point light where the unit burns, its value
// flickering by its oscillation, in the courtyard's light groups
// (kFireLightGroup, the stage writer's kCourtyardLightGroup).
constexpr u32 kFireLightGroup = 0x3 | 0x8 | 0x20;
SetData fireLight();
// A small flame of the same sheet, a dozen tongues at a time: the hanging
// lamp's.
SetList lampFlameList();
// A generator's list: climbing and arcing along its own path (relation
// block 2), its spawner makes a child every 8 steps where it is, each child
// one burst of sparks of the fire sheet.
SetList fireworksList();
// The brazier's sheets (256 x 256 RGBA, the fire animation's 16 cells):
// flame tongues standing on each cell's foot, and soft grey puffs.
std::vector<u8> fireSheet();
std::vector<u8> smokeSheet();
// Stage 100's point and polygon sets: embers thrown from the brazier as
// six-point ribbon trails, bouncing on the paving (the fire sheet, added);
// a wisp of pale smoke above it, an eight-point curved path chain (the
// smoke sheet); leaves falling over the yard's west side, turning as the
// breeze carries them (quads of the leaf sheet's two cells).
SetData emberTrails();
SetData wispChain();
SetData fallingLeaves();
// Stage 100's ash: GPU particles drifting down over the yard from a box
// 500-600 above the paving, carried by the breeze (the ash animation's
// grid), and their 64 x 64 sheet of four pale flakes.
inline constexpr u16 kAshFlakes = 3000;
SetData ashFall();
std::vector<u8> ashSheet();
// The leaf sheet's two 64-texel cells, a sequence each.
Animation leafAnimation();
// One set of each element type, each naming no resource (the fuzz seeds).
SetData sampleSet(u8 type);

// Stage 100's model, flare and ring sets. Glowing coals thrown from the
// brazier's bowl that tumble and bounce twice on the paving (the coal
// model, orange in the fixed light): the brazier list's fourth set.
inline constexpr const char* kCoalModelPath = "effect\\mod\\s100\\coal";
SetData brazierCoals();
// A lens flare on the door lamp: one source, four pieces of the smoke
// sheet's soft puff (its first cell, centred on its place by the flare
// animation's one pattern) from the lamp through the screen's centre to its
// mirrored point, at these axis positions.
inline constexpr u32 kLampFlarePieces = 4;
inline constexpr f32 kLampFlareAxis[kLampFlarePieces] = {0.0f, 0.3f, 0.65f, 1.0f};
inline constexpr f32 kLampFlareReach = 1500.0f;
SetList lampFlareList();
Animation flareAnimation();
// The goal: a column of pale cyan light (a textured band, its streaks the
// goal sheet's one cell) kGoalColumnHeight high and kGoalColumnRadius
// across, fading upward, and on its top an ellipsoid glow.
inline constexpr f32 kGoalColumnHeight = 200.0f, kGoalColumnRadius = 34.0f;
inline constexpr f32 kGoalGlowRadius = 40.0f, kGoalGlowHalfHeight = 28.0f;
SetList goalList();
Animation goalAnimation();
std::vector<u8> goalSheet();

}  // namespace effectkit
