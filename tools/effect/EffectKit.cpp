// Effect data builders.
#include "tools/effect/EffectKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "effect/resource/rEffectSetData.h"
#include "effect/resource/rEffectSetDataList.h"
#include "tools/formats/FormatBytes.h"
#include "tools/formats/TexWriter.h"

namespace effectkit {

namespace {
void putF32s(FormatBytes& out, const f32* v, u32 n) {
  for (u32 i = 0; i < n; ++i) out.putF32(v[i]);
}
void putBytes(FormatBytes& out, const u8* v, u32 n) { out.put(v, n); }
}  // namespace

std::vector<u8> buildAnimation(const Animation& a) {
  FormatBytes out;
  out.putU32(0x00414645);
  out.putU32(0x20051116);
  out.putU16(u16(a.patterns.size()));
  out.putU16(u16(a.entries.size()));
  out.bytes.push_back(u8(a.sequences.size()));
  out.bytes.push_back(0);
  out.putU16(u16(a.lists.size()));
  for (const Pattern& p : a.patterns) {
    for (s16 v : {p.left, p.top, p.width, p.height, p.originX, p.originY}) out.putU16(u16(v));
    out.bytes.push_back(p.texGroup);
    out.alignZero(16);
  }
  for (u32 s : a.sequences) out.putU32(s);
  out.alignZero(16);
  for (const SeqEntry& e : a.entries) {
    out.putU16(e.pattern);
    out.bytes.push_back(u8((e.frames & 0x1F) | e.markers));
    out.bytes.push_back(e.jump);
  }
  out.alignZero(16);
  for (const PatternList& l : a.lists) {
    out.putU32(l.u0);
    out.putU32(l.v0);
    for (u16 v : {l.columns, l.cells, l.cellSize, l.firstPattern}) out.putU16(v);
  }
  return out.bytes;
}

std::vector<u8> buildAnimRecords(const std::vector<AnimRecord>& records) {
  FormatBytes out;
  u32 frameAt = u32(records.size()) * 32;
  for (const AnimRecord& r : records) {
    out.putU32(frameAt);
    out.putU16(u16(r.frames.size()));
    while (out.size() % 16) out.bytes.push_back(0);
    out.putU32(r.originU);
    out.putU32(r.originV);
    for (u16 v : {r.columns, r.gridFrames, r.cellWidth, r.cellHeight}) out.putU16(v);
    frameAt += u32(r.frames.size()) * 8;
  }
  for (const AnimRecord& r : records)
    for (const auto& f : r.frames) putBytes(out, f.data(), 8);
  return out.bytes;
}

std::vector<u8> buildAnim(const std::vector<u8>& block, u32 kept) {
  FormatBytes out;
  out.putU32(0x004E4145);
  out.putU32(0x20060501);
  out.putU32(u32(block.size()));
  out.putU32(kept);
  out.put(block.data(), block.size());
  return out.bytes;
}

std::vector<u8> buildStrip(const Strip& s) {
  FormatBytes block;
  u32 at = u32(s.parts.size()) * 4;
  u32 vertices = 0, indices = 0;
  for (const StripPart& p : s.parts) {
    block.putU32(at);
    at += 8 + u32(p.points.size()) * 32 + u32(p.triangles.size()) * 8;
  }
  for (const StripPart& p : s.parts) {
    block.putU32(u32(p.points.size()));
    block.putU32(u32(p.triangles.size()));
    for (const StripPoint& q : p.points) {
      putF32s(block, q.pos, 3);
      putBytes(block, q.joints, 4);
      putF32s(block, q.dir, 3);
      putBytes(block, q.weights, 4);
    }
    for (const auto& t : p.triangles) {
      for (u16 i : t) block.putU16(i);
      block.putU16(0);
    }
    vertices += u32(p.points.size());
    indices += 3 * u32(p.triangles.size());
  }
  FormatBytes out;
  for (u32 v :
       {0x00534645u, 0x20060725u, block.size(), 0u, u32(s.parts.size()), s.jointNum, vertices, indices})
    out.putU32(v);
  out.put(block.bytes.data(), block.bytes.size());
  return out.bytes;
}

u32 curveHeader(u32 keyNum, u32 kind, bool loop, u32 source, bool once) {
  return (keyNum & 0xFF) | ((source & 7) << 24) | ((kind & 7) << 27) | (u32(loop) << 30) | (u32(once) << 31);
}

std::vector<u8> buildFloatCurve(const std::vector<FloatKey>& keys, u32 kind, bool loop) {
  FormatBytes out;
  out.putU32(curveHeader(u32(keys.size()), kind, loop));
  for (const FloatKey& k : keys) {
    out.putU32(k.frame);
    out.putF32(k.base);
    out.putF32(k.range);
  }
  return out.bytes;
}

std::vector<u8> buildColourCurve(const std::vector<ColourKey>& keys, u32 kind, bool loop) {
  FormatBytes out;
  out.putU32(curveHeader(u32(keys.size()), kind, loop));
  for (const ColourKey& k : keys) {
    out.putU32(k.frame);
    putBytes(out, k.a, 4);
    putBytes(out, k.b, 4);
  }
  return out.bytes;
}

std::vector<u8> buildFloat2Curve(const std::vector<Float2Key>& keys, u32 kind, bool loop) {
  FormatBytes out;
  out.putU32(curveHeader(u32(keys.size()), kind, loop));
  for (const Float2Key& k : keys) {
    out.putU32(k.frame);
    for (f32 v : {k.baseX, k.rangeX, k.baseY, k.rangeY}) out.putF32(v);
  }
  return out.bytes;
}

std::vector<u8> buildIntCurve(const std::vector<IntKey>& keys, u32 kind, bool loop) {
  FormatBytes out;
  out.putU32(curveHeader(u32(keys.size()), kind, loop));
  for (const IntKey& k : keys) {
    out.putU32(k.frame);
    out.putU16(k.base);
    out.putU16(k.range);
  }
  return out.bytes;
}

std::vector<u8> buildVectorCurve(const std::vector<VectorKey>& keys, u32 kind, bool loop) {
  FormatBytes out;
  out.putU32(curveHeader(u32(keys.size()), kind, loop));
  for (const VectorKey& k : keys) {
    out.putU32(k.frame);
    for (u32 i = 0; i < 3; ++i) out.putF32(k.base[i]), out.putF32(k.scale[i]);
  }
  return out.bytes;
}

std::vector<u8> buildAngleCurve(const std::vector<AngleKey>& keys, u32 kind, bool loop) {
  FormatBytes out;
  out.putU32(curveHeader(u32(keys.size()), kind, loop));
  for (const AngleKey& k : keys) {
    out.putU32(k.frame);
    for (u32 i = 0; i < 3; ++i) out.putU32(u32(k.base[i])), out.putU32(k.range[i]);
  }
  return out.bytes;
}

Animation fireAnimation() {
  Animation a;
  for (u32 i = 0; i < 16; ++i) {
    Pattern p;
    p.left = s16(64 * (i % 4));
    p.top = s16(64 * (i / 4));
    p.width = p.height = 64;
    p.originX = 32;
    p.originY = 60;  // the flame's foot
    a.patterns.push_back(p);
  }
  a.sequences = {0, 16};
  // The flicker walks every cell, two frames each, and jumps back to its
  // start from the last.
  for (u32 i = 0; i < 16; ++i) {
    SeqEntry e;
    e.pattern = u16((i * 7) % 16);
    e.frames = 2;
    if (i == 15) e.markers = SeqEntry::kJumpForward, e.jump = 15;
    a.entries.push_back(e);
  }
  // The ignition grows through the first row's cells and ends.
  for (u32 i = 0; i < 8; ++i) {
    SeqEntry e;
    e.pattern = u16(i);
    e.frames = 3;
    if (i == 7) e.markers = SeqEntry::kEnd;
    a.entries.push_back(e);
  }
  return a;
}

Animation ashAnimation() {
  Animation a;
  for (u32 i = 0; i < 4; ++i) {
    Pattern p;
    p.left = s16(32 * (i % 2));
    p.top = s16(32 * (i / 2));
    p.width = p.height = 32;
    p.originX = p.originY = 16;
    a.patterns.push_back(p);
  }
  a.sequences = {0};
  for (u32 i = 0; i < 4; ++i) {
    SeqEntry e;
    e.pattern = u16(i);
    e.frames = 4;
    if (i == 3) e.markers = SeqEntry::kJumpForward, e.jump = 3;
    a.entries.push_back(e);
  }
  PatternList grid;
  grid.columns = 2;
  grid.cells = 4;
  grid.cellSize = 32;
  grid.firstPattern = 0;
  a.lists.push_back(grid);
  return a;
}

Strip rimStrip(f32 radius, f32 height) {
  StripPart part;
  for (u32 i = 0; i < 8; ++i) {
    const f32 angle = f32(i) * 0.78539816f;
    StripPoint p;
    p.pos[0] = radius * std::cos(angle);
    p.pos[1] = height;
    p.pos[2] = radius * std::sin(angle);
    p.dir[1] = 1.0f;  // embers rise from the rim
    part.points.push_back(p);
  }
  // A fan over the mouth from point 0.
  for (u16 i = 1; i < 7; ++i) part.triangles.push_back({0, i, u16(i + 1)});
  Strip s;
  s.parts.push_back(part);
  return s;
}

std::vector<u8> emberAnim() {
  std::vector<AnimRecord> records(2);
  for (u32 r = 0; r < 2; ++r) {
    AnimRecord& a = records[r];
    a.originV = 16 * r;
    a.columns = 4;
    a.gridFrames = 4;
    a.cellWidth = a.cellHeight = 16;
    // Frame f: the cell at (16 f, 16 r), 16 x 16 texels.
    for (u8 f = 0; f < 4; ++f) a.frames.push_back({u8(16 * f), 0, u8(16 * r), 0, 16, 0, 16, 0});
  }
  return buildAnim(buildAnimRecords(records), 0);
}

std::vector<std::vector<u8>> sampleCurves() {
  return {
      buildFloatCurve({{0, 2, 0}, {8, 10, 1}, {16, 6, 0}}, 1, false),
      buildColourCurve({{0, {0, 0, 0, 255}, {0, 0, 0, 255}},
                        {4, {255, 128, 0, 255}, {255, 255, 0, 255}},
                        {8, {255, 64, 0, 128}, {255, 64, 0, 128}},
                        {12, {0, 0, 0, 0}, {0, 0, 0, 0}}},
                       2, true),
      buildFloat2Curve({{0, 1, 0.5f, 1, 0.5f}, {30, 2, 0, 3, 0}}, 0, false),
      buildIntCurve({{0, 10, 4}, {20, 30, 0}, {40, 0, 8}, {60, 5, 5}}, 2, false),
  };
}

// ---- key tracks

std::vector<u8> keyF32(f32 centre, f32 spread) {
  FormatBytes out;
  out.putF32(centre);
  out.putF32(spread);
  return out.bytes;
}

std::vector<u8> keyVec3F32(const f32 centre[3], const f32 spread[3]) {
  FormatBytes out;
  for (u32 i = 0; i < 3; ++i) out.putF32(centre[i]), out.putF32(spread[i]);
  return out.bytes;
}

std::vector<u8> keyPair16(u16 a, u16 b) {
  FormatBytes out;
  out.putU16(a);
  out.putU16(b);
  return out.bytes;
}

std::vector<u8> keyVec3S16(const s16 centre[3], const s16 spread[3]) {
  FormatBytes out;
  for (u32 i = 0; i < 3; ++i) out.putU16(u16(centre[i])), out.putU16(u16(spread[i]));
  return out.bytes;
}

std::vector<u8> keyColour(u32 a, u32 b) {
  FormatBytes out;
  out.putU32(a);
  out.putU32(b);
  return out.bytes;
}

std::vector<u8> buildKeyTrack(const TrackHead& head, const std::vector<TrackKey>& keys, s32 keyNum) {
  const u16 n = u16(keyNum < 0 ? s32(keys.size()) : keyNum);
  std::vector<u8> out = {u8(n), u8(n >> 8), head.loop, head.interp, 0, head.timeBase, head.spawnOnly, 0};
  for (const TrackKey& k : keys) {
    for (u32 b = 0; b < 4; ++b) out.push_back(u8(k.frame >> (8 * b)));
    out.insert(out.end(), k.value.begin(), k.value.end());
  }
  return out;
}

std::vector<u8> buildKeyTable(u32 slots, const std::vector<std::pair<u32, std::vector<u8>>>& tracks) {
  FormatBytes out;
  for (u32 i = 0; i < slots; ++i) out.putU32(0);
  for (const auto& [slot, track] : tracks) {
    out.alignZero(4);
    out.u32At(4 * slot, u32(out.bytes.size()));
    out.put(track.data(), track.size());
  }
  return out.bytes;
}

// ---- esd / esl

namespace {

using SD = rEffectSetData;
using SL = rEffectSetDataList;

void putPath(std::vector<u8>& block, u64 at, const std::string& path) {
  for (size_t i = 0; i < path.size() && i < SD::kPathSize - 1; ++i) block[at + i] = u8(path[i]);
}

void put32(std::vector<u8>& block, u64 at, u32 v) {
  for (u32 i = 0; i < 4; ++i) block[at + i] = u8(v >> (8 * i));
}

}  // namespace

std::vector<u8> buildSetDataBlock(const SetData& s) {
  SD::Layout l;
  SD::computeLayout(s.type, s.lifeMode, s.relationKind, u32(s.spawnOffsets.size()), u32(s.textureGroups.size()),
                    u32(s.keyA.size()), u32(s.keyB.size()), &l);
  std::vector<u8> b(l.end, 0);
  b[SD::kRecType] = s.type;
  b[SD::kRecLifeMode] = s.lifeMode;
  b[SD::kRecRelationKind] = s.relationKind;
  b[SD::kRecSpawnOffsetNum] = u8(s.spawnOffsets.size());
  b[SD::kRecTextureGroupNum] = u8(s.textureGroups.size());
  put32(b, SD::kRecKeyASize, u32(s.keyA.size()));
  put32(b, SD::kRecKeyBSize, u32(s.keyB.size()));
  putPath(b, SD::kRecStripPath, s.stripPath);
  if (SD::kElementSize[s.type] > SD::kRecPatternPath) putPath(b, SD::kRecPatternPath, s.patternPath);
  if (SD::kElementSize[s.type] > SD::kRecSecondPath) putPath(b, SD::kRecSecondPath, s.secondPath);
  if (SD::kElementSize[s.type] > SD::kRecPatternMode) b[SD::kRecPatternMode] = s.patternMode;
  u32 strip, child1, child2;
  SD::relationPaths(s.relationKind, &strip, &child1, &child2);
  if (strip) putPath(b, l.relation + strip, s.relationStrip);
  if (child1) putPath(b, l.relation + child1, s.child1);
  if (child2) putPath(b, l.relation + child2, s.child2);
  for (size_t i = 0; i < s.spawnOffsets.size(); ++i)
    for (u32 k = 0; k < 4; ++k) {
      u32 bits;
      std::memcpy(&bits, &s.spawnOffsets[i][k], 4);
      put32(b, l.spawn + 16 * i + 4 * k, bits);
    }
  for (size_t g = 0; g < s.textureGroups.size(); ++g)
    for (u32 t = 0; t < 3; ++t) putPath(b, l.textures + SD::kTextureGroupSize * g + SD::kPathSize * t, s.textureGroups[g][t]);
  std::copy(s.keyA.begin(), s.keyA.end(), b.begin() + l.keyA);
  std::copy(s.keyB.begin(), s.keyB.end(), b.begin() + l.keyB);
  for (const auto& [at, v] : s.recordBytes) b[at] = v;
  return b;
}

std::vector<u8> buildSetData(const SetData& s) {
  const std::vector<u8> block = buildSetDataBlock(s);
  FormatBytes out;
  out.putU32(SD::kMagic);
  out.putU32(SD::kVersion);
  for (u32 at : {u32(SD::kRecType), u32(SD::kRecLifeMode), u32(SD::kRecRelationKind), u32(SD::kRecSpawnOffsetNum),
                 u32(SD::kRecTextureGroupNum)})
    out.bytes.push_back(block[at]);
  out.alignZero(16);
  out.putU32(u32(s.keyA.size()));
  out.putU32(u32(s.keyB.size()));
  out.putU32(0);
  out.putU32(0);
  out.put(block.data(), block.size());
  return out.bytes;
}

std::vector<u8> buildSetDataList(const SetList& l) {
  std::vector<u8> area(SL::kEntrySize * l.sets.size(), 0);
  std::vector<u32> offsets;
  for (const SetData& s : l.sets) {
    area.resize((area.size() + 15) & ~size_t(15), 0);
    offsets.push_back(u32(area.size()));
    const std::vector<u8> block = buildSetDataBlock(s);
    area.insert(area.end(), block.begin(), block.end());
  }
  if (l.setAreaSize > area.size()) area.resize(l.setAreaSize, 0);
  for (size_t i = 0; i < l.sets.size(); ++i) {
    const SetEntry e = i < l.entries.size() ? l.entries[i] : SetEntry();
    const u64 at = SL::kEntrySize * i;
    put32(area, at, offsets[i]);
    put32(area, at + 4, u32(e.groupNo));
    put32(area, at + 8, u32(e.materialNo));
    put32(area, at + 12, u32(e.jointNo));
    put32(area, at + 16, e.kind);
    put32(area, at + 20, u32(e.startDelay) | (u32(e.startDelayRange) << 16));
    put32(area, at + 24, u32(e.seed));
    for (u32 k = 0; k < 3; ++k) {
      u32 bits;
      std::memcpy(&bits, &e.offset[k], 4);
      put32(area, at + 32 + 4 * k, bits);
      std::memcpy(&bits, &e.angles[k], 4);
      put32(area, at + 48 + 4 * k, bits);
    }
  }
  std::vector<u8> param(SL::kListParamSize, 0);
  param[SL::kListKind1] = l.kind1;
  param[SL::kListKind2] = l.kind2;
  put32(param, SL::kListKeySize, u32(l.keyBlock.size()));
  putPath(param, SL::kListStripPath, l.stripPath);
  for (const auto& [at, value] : l.listBytes)
    if (at < param.size()) param[at] = value;
  std::vector<u8> block1(SD::kRelationSize[l.kind1], 0), block2(SD::kRelationSize[l.kind2], 0);
  for (const auto& [at, value] : l.relation2Bytes)
    if (at < block2.size()) block2[at] = value;
  u32 strip, child1, child2;
  SD::relationPaths(l.kind1, &strip, &child1, &child2);
  if (child1) putPath(block1, child1, l.block1Child1);
  if (child2) putPath(block1, child2, l.block1Child2);
  FormatBytes out;
  out.putU32(SL::kMagic);
  out.putU32(SL::kVersion);
  out.putU32(u32(l.sets.size()));
  for (u8 v : {l.kind1, l.kind2, l.generatorMode, u8(0)}) out.bytes.push_back(v);
  out.putU32(u32(area.size()));
  out.putU32(u32(l.keyBlock.size()));
  out.putU32(0);
  out.putU32(0);
  const std::vector<u8>* pieces[] = {&area, &param, &block1, &block2, &l.keyBlock};
  for (const std::vector<u8>* piece : pieces) out.put(piece->data(), piece->size());
  return out.bytes;
}

SetData sampleSet(u8 type) {
  SetData s;
  s.type = type;
  s.lifeMode = u8(type % 5);
  s.relationKind = u8(type % 11);
  s.spawnOffsets.push_back({0, 0.5f, 0, 0});
  if (type % 2) s.textureGroups.push_back({"", "", ""});
  s.keyA.assign(16, 0);
  if (type == 7) s.keyB.assign(32, 0);
  return s;
}

namespace {

// Field patches of a set's block (record, then its life and relation
// blocks at their layout offsets).
struct BlockPatch {
  SetData& s;
  void bytes(u32 at, const void* v, u32 n) {
    const u8* b = static_cast<const u8*>(v);
    for (u32 i = 0; i < n; ++i) s.recordBytes.push_back({at + i, b[i]});
  }
  void f32At(u32 at, f32 v) { bytes(at, &v, 4); }
  void u16At(u32 at, u16 v) { bytes(at, &v, 2); }
  void u32At(u32 at, u32 v) { bytes(at, &v, 4); }
  void u8At(u32 at, u8 v) { s.recordBytes.push_back({at, v}); }
  // centre, spread
  void spread(u32 at, f32 centre, f32 range) { f32At(at, centre), f32At(at + 4, range); }
  void pair(u32 at, u16 base, u16 range) { u16At(at, base), u16At(at + 2, range); }
};

// What the brazier's two billboard sets share: drawn in view 0, one
// particle a step from a disc over the bowl, the frame life fading alpha,
// the fire sheet's flicker from a random cell, moving up (+Y).
void brazierBillboards(SetData* s, u16 capacity, u32 seed, f32 radius) {
  s->type = 0;
  s->lifeMode = 1;
  s->patternPath = "effect\\efa\\s100\\fire";
  SD::Layout l;
  SD::computeLayout(s->type, s->lifeMode, s->relationKind, 0, 1, 0, 0, &l);
  BlockPatch b{*s};
  b.u8At(7, 1);  // pass mask: view 0
  b.u32At(8, seed);
  b.u16At(14, capacity);
  b.u8At(40, 1);  // spawn shape: a disc in x, z
  b.spread(16, 0.0f, radius);
  b.spread(24, 0.0f, 1.0f);
  b.spread(32, 0.0f, radius);
  b.pair(128, 1, 0);  // one a step
  b.u8At(274, 0), b.u8At(275, 15);  // start entry 0-15
  b.spread(184, 1.0f, 0.0f);  // value
  const u32 rel = u32(l.relation);
  b.u8At(rel + 12, 2);  // axis +Y
  b.pair(rel + 0, 0, 60);  // a little lean either way (4,096ths of a turn)
  b.pair(rel + 8, 0, 60);
}

}  // namespace

SetList brazierList() {
  SetList l;
  SetData flame;
  flame.relationKind = 1;  // Linear
  brazierBillboards(&flame, 48, 0x51D0F1A3u, 12.0f);
  flame.textureGroups.push_back({"effect\\tex\\s100\\fire_BM", "", ""});
  {
    SD::Layout at;
    SD::computeLayout(0, 1, 1, 0, 1, 0, 0, &at);
    BlockPatch b{flame};
    // Additive: source alpha onto the frame as it is.
    b.u8At(172, 4), b.u8At(173, 1), b.u8At(174, 0);
    b.u32At(160, 0xFFFFC070u), b.u32At(164, 0xFFFF8030u);
    // Sprite sizes are scales: at 1 a texel is a world unit, so a 64-texel
    // cell is some 50 units wide here.
    b.spread(288, 0.78125f, 0.15625f);
    b.spread(296, -0.0125f, 0.003125f);  // it narrows as it rises
    b.spread(304, 12.0f, 2.0f);   // alpha
    const u32 life = u32(at.life), rel = u32(at.relation);
    b.pair(life + 0, 3, 1), b.pair(life + 4, 8, 6), b.pair(life + 8, 12, 4);
    b.spread(rel + 16, 1.2f, 0.3f);  // speed a step
  }
  SetData smoke;
  smoke.relationKind = 3;  // Damped
  brazierBillboards(&smoke, 64, 0x0C0FFEE5u, 10.0f);
  smoke.textureGroups.push_back({"effect\\tex\\s100\\smoke_BM", "", ""});
  {
    SD::Layout at;
    SD::computeLayout(0, 1, 3, 0, 1, 0, 0, &at);
    BlockPatch b{smoke};
    // Blended: source alpha over.
    b.u8At(172, 4), b.u8At(173, 5), b.u8At(174, 0);
    b.u32At(160, 0x90707070u), b.u32At(164, 0xA0909090u);
    b.u8At(178, 1);  // wind follow
    b.pair(136, 1, 0), b.pair(140, 2, 0);  // one step of three
    b.spread(24, 45.0f, 3.0f);  // starts above the flames
    b.spread(288, 0.625f, 0.125f);
    b.spread(296, 0.009375f, 0.003125f);  // it spreads as it rises
    b.spread(304, 9.0f, 2.0f);
    const u32 life = u32(at.life), rel = u32(at.relation);
    b.pair(life + 0, 10, 4), b.pair(life + 4, 30, 10), b.pair(life + 8, 60, 20);
    b.spread(rel + 16, 1.1f, 0.2f);     // speed
    b.spread(rel + 24, 0.985f, 0.0f);  // damping a step
    b.spread(rel + 32, -0.004f, 0.0f);  // fall acceleration: negative lifts
    b.spread(rel + 40, 0.08f, 0.02f);  // wind rate
  }
  l.sets = {flame, smoke, fireLight()};
  l.entries.resize(2);
  l.entries[1].startDelay = 10;
  l.sets.push_back(brazierCoals());
  l.entries.resize(l.sets.size());
  return l;
}

SetList lampFlameList() {
  SetList l;
  SetData flame;
  flame.relationKind = 1;  // Linear
  brazierBillboards(&flame, 12, 0x1A3F00D5u, 3.0f);
  flame.textureGroups.push_back({"effect\\tex\\s100\\fire_BM", "", ""});
  SD::Layout at;
  SD::computeLayout(0, 1, 1, 0, 1, 0, 0, &at);
  BlockPatch b{flame};
  b.u8At(172, 4), b.u8At(173, 1), b.u8At(174, 0);  // additive
  b.u32At(160, 0xFFFFD080u), b.u32At(164, 0xFFFFA040u);
  // Tongues some 25 units high from the bulb's foot, wider than the bulb,
  // so they lick up round it, narrowing as they rise.
  b.spread(288, 0.4f, 0.05f);
  b.spread(296, -0.004f, 0.001f);
  b.spread(304, 12.0f, 2.0f);
  const u32 life = u32(at.life), rel = u32(at.relation);
  b.pair(life + 0, 2, 1), b.pair(life + 4, 6, 3), b.pair(life + 8, 8, 2);
  b.spread(rel + 16, 0.35f, 0.08f);  // speed a step
  l.sets = {flame};
  return l;
}

SetList fireworksList() {
  SetList l;
  SetData spark;
  spark.relationKind = 1;  // Linear
  brazierBillboards(&spark, 24, 0x0F1E2D3Cu, 2.0f);
  spark.textureGroups.push_back({"effect\\tex\\s100\\fire_BM", "", ""});
  SD::Layout at;
  SD::computeLayout(0, 1, 1, 0, 1, 0, 0, &at);
  BlockPatch b{spark};
  b.u8At(172, 4), b.u8At(173, 1), b.u8At(174, 0);  // additive
  b.u32At(160, 0xFFFFE0A0u), b.u32At(164, 0xFFFF9040u);
  // One burst of 20 in the child's first step.
  b.pair(128, 20, 0), b.pair(132, 1, 0), b.pair(136, 1, 0), b.pair(140, 0, 0);
  b.spread(288, 0.45f, 0.1f);
  b.spread(296, -0.004f, 0.0f);
  b.spread(304, 12.0f, 2.0f);
  const u32 life = u32(at.life), rel = u32(at.relation);
  b.pair(life + 0, 1, 0), b.pair(life + 4, 18, 8), b.pair(life + 8, 10, 4);
  // Thrown every way from the burst's point, falling back.
  b.pair(rel + 0, 0, 1024), b.pair(rel + 8, 0, 2048);
  b.spread(rel + 16, 3.2f, 0.8f);
  b.spread(rel + 32, 0.06f, 0.0f);
  l.sets = {spark};
  // The generator's spawner: one child every 8 steps, for ever, at the
  // generator's point (a box of no size); axis code 6 places them
  // unturned.
  auto putF = [&l](u32 at, f32 v) {
    u32 w;
    std::memcpy(&w, &v, 4);
    for (u32 k = 0; k < 4; ++k) l.listBytes.push_back({at + k, u8(w >> (8 * k))});
  };
  auto putPair = [&l](u32 at, u16 base, u16 range) {
    l.listBytes.push_back({at, u8(base)}), l.listBytes.push_back({at + 1, u8(base >> 8)});
    l.listBytes.push_back({at + 2, u8(range)}), l.listBytes.push_back({at + 3, u8(range >> 8)});
  };
  l.listBytes.push_back({2, 0});  // a box
  l.listBytes.push_back({3, 6});
  for (u32 at = 8; at < 32; at += 4) putF(at, 0.0f);
  putPair(32, 1, 0), putPair(36, 0, 0), putPair(40, 1, 0), putPair(44, 8, 0);
  // The generator's own path (relation block 2, Linear): up (+Y) leaning
  // some 14 degrees, 5 a step, pulled down by 0.035 a step: it climbs
  // about 330 in its first 140 steps and arcs over.
  l.kind2 = 1;
  auto put2F = [&l](u32 at, f32 v) {
    u32 w;
    std::memcpy(&w, &v, 4);
    for (u32 k = 0; k < 4; ++k) l.relation2Bytes.push_back({at + k, u8(w >> (8 * k))});
  };
  const s16 lean = -160;  // 4,096ths of a turn about z
  l.relation2Bytes.push_back({8, u8(u16(lean))}), l.relation2Bytes.push_back({9, u8(u16(lean) >> 8)});
  l.relation2Bytes.push_back({12, 2});  // axis +Y
  put2F(16, 5.0f), put2F(20, 0.0f);
  put2F(32, 0.035f), put2F(36, 0.0f);
  return l;
}

namespace {

// What the stage's point and polygon sets share: drawn in view 0, a seed
// and pool of their own, the frame life fading alpha, `every` steps apart.
void stageSet(SetData* s, u8 type, u8 kind, u16 capacity, u32 seed, u16 every) {
  s->type = type;
  s->lifeMode = 1;
  s->relationKind = kind;
  BlockPatch b{*s};
  b.u8At(7, 1);
  b.u32At(8, seed);
  b.u16At(14, capacity);
  b.pair(128, 1, 0);
  if (every > 1) b.pair(136, 1, 0), b.pair(140, u16(every - 1), 0);
  b.spread(184, 1.0f, 0.0f);  // value
}
SD::Layout stageLayout(const SetData& s) {
  SD::Layout l;
  SD::computeLayout(s.type, s.lifeMode, s.relationKind, 0, 1, 0, 0, &l);
  return l;
}

}  // namespace

SetData emberTrails() {
  SetData s;
  stageSet(&s, 1, 2, 32, 0xE3B3A5C1u, 3);  // ribbons, LinearHit
  s.patternPath = "effect\\efa\\s100\\fire";
  s.textureGroups.push_back({"effect\\tex\\s100\\fire_BM", "", ""});
  const SD::Layout l = stageLayout(s);
  BlockPatch b{s};
  b.u8At(13, 6), b.u8At(177, 0);  // six points of trail
  b.u8At(40, 1), b.spread(16, 0.0f, 8.0f), b.spread(24, 0.0f, 1.0f), b.spread(32, 0.0f, 8.0f);
  b.u8At(172, 4), b.u8At(173, 1), b.u8At(174, 0);  // added onto the frame
  b.pair(274, 0, 15);
  b.u32At(160, 0xFFFFC050u), b.u32At(164, 0xFFFF9030u);
  // Hot at the head, fading to a dull red at the trail's end; thinning.
  b.u8At(288, 1), b.u32At(296, 0x00C02000u), b.u32At(300, 0x00C02000u);
  b.u8At(292, 1);
  b.spread(304, 3.5f, 0.5f), b.spread(312, 0.6f, 0.0f);
  const u32 life = u32(l.life), rel = u32(l.relation);
  b.pair(life + 0, 2, 0), b.pair(life + 4, 70, 20), b.pair(life + 8, 20, 6);
  // Thrown up and out of the bowl, falling back, bouncing twice on the
  // paving and dying on the third touch.
  b.u8At(rel + 12, 2);
  b.pair(rel + 0, 0, 380), b.pair(rel + 8, 0, 380);
  b.spread(rel + 16, 3.2f, 0.8f);
  b.spread(rel + 32, 0.09f, 0.02f);
  b.u32At(rel + 48, 0x1 | 0x2);
  b.f32At(rel + 52, 1.0f);
  b.pair(rel + 60, 2, 0);
  b.spread(rel + 64, 0.45f, 0.1f);
  return s;
}

SetData fireLight() {
  SetData s;
  // A light unit where the unit burns: a new one every 29,980 steps, each
  // lit for 30,000 (over eight minutes), the next lighting as the last
  // fades.
  stageSet(&s, 15, 0, 2, 0x4C1F7E55u, 29980);
  const SD::Layout l = stageLayout(s);
  BlockPatch b{s};
  const u32 life = u32(l.life);
  b.pair(life + 0, 20, 0), b.pair(life + 4, 29960, 0), b.pair(life + 8, 20, 0);
  b.u32At(160, 0xFFFF9A40u), b.u32At(164, 0xFFFF9A40u);  // a warm orange
  // Its value flickers about 1.6 by 0.45, two and a half times a second by
  // the particle's age (a 4,096-step turn).
  b.u8At(179, 1);
  b.pair(180, 170, 0);
  b.spread(184, 1.6f, 0.0f);
  b.f32At(188, 0.45f);
  b.u16At(170, u16(kFireLightGroup));
  // Per pixel. (The level's draws round the bowl take their four per-pixel
  // lights in the registry's order, and the sun and three yard lamps come
  // first: the paving there shows it only with those off.)
  b.u8At(192, 0x08);
  b.spread(208, 40.0f, 0.0f), b.spread(216, 0.0f, 0.0f);   // full to 40
  b.spread(224, 260.0f, 0.0f), b.spread(232, 0.0f, 0.0f);  // none past 260
  b.spread(240, 1.0f, 0.0f), b.spread(248, 0.0f, 0.0f);
  return s;
}

SetData wispChain() {
  SetData s;
  stageSet(&s, 6, 1, 6, 0x7A15C0DEu, 24);  // path chains, Linear
  s.patternPath = "effect\\efa\\s100\\fire";
  s.textureGroups.push_back({"effect\\tex\\s100\\smoke_BM", "", ""});
  const SD::Layout l = stageLayout(s);
  BlockPatch b{s};
  b.u8At(13, 8);
  b.u8At(172, 4), b.u8At(173, 5), b.u8At(174, 0);  // blended over
  b.pair(274, 0, 15);
  b.u32At(160, 0x90E0E4E8u), b.u32At(164, 0x80D8DCE0u);
  b.u8At(288, 1), b.u32At(296, 0x00D0D4D8u), b.u32At(300, 0x00D0D4D8u);
  b.u8At(292, 1);
  b.spread(304, 6.0f, 1.0f), b.spread(312, 16.0f, 2.0f);
  // The rope: 70 long over its 7 segments, hanging back down from its head,
  // curling sideways toward its end, settling under a light pull.
  const u32 path = 336;
  b.spread(path + 0, 70.0f, 10.0f);
  b.spread(path + 8, 0.85f, 0.0f), b.spread(path + 16, 0.35f, 0.0f), b.spread(path + 24, 0.2f, 0.0f);
  b.pair(path + 32, 2048, 0);  // A: from up to down
  b.spread(path + 48, 0.5f, 0.0f);
  b.u8At(path + 56, 1);
  b.pair(path + 64, 1536, 0), b.pair(path + 68, 1024, 256);  // B: down and turned
  const u32 life = u32(l.life), rel = u32(l.relation);
  b.pair(life + 0, 15, 0), b.pair(life + 4, 90, 20), b.pair(life + 8, 40, 0);
  b.u8At(rel + 12, 2);
  b.pair(rel + 0, 0, 120), b.pair(rel + 8, 0, 120);
  b.spread(rel + 16, 0.7f, 0.1f);
  return s;
}

SetData fallingLeaves() {
  SetData s;
  stageSet(&s, 2, 3, 64, 0x1EAF5EEDu, 3);  // quads, Damped
  s.patternPath = "effect\\efa\\s100\\leaf";
  s.textureGroups.push_back({"effect\\tex\\s100\\leaf_BM", "", ""});
  const SD::Layout l = stageLayout(s);
  BlockPatch b{s};
  b.u8At(40, 0);  // a box
  b.spread(16, -1000.0f, 400.0f), b.spread(24, 300.0f, 150.0f), b.spread(32, 300.0f, 300.0f);
  b.u8At(172, 4), b.u8At(173, 5), b.u8At(174, 0);
  b.u8At(178, 1);  // blown along with the breeze
  b.pair(272, 0, 1), b.pair(274, 0, 0);  // one of the two leaves
  b.u8At(276, 0x4);                      // mirrored in u at random
  b.u32At(160, 0xFFFFFFFFu), b.u32At(164, 0xFFE8E0D0u);
  b.f32At(256, 1.0f / 128.0f), b.f32At(260, 1.0f / 64.0f);
  b.spread(288, 14.0f, 3.0f), b.spread(296, 14.0f, 3.0f);
  // Turning on all three axes as they fall.
  b.pair(320, 0, 2048), b.pair(324, 0, 2048), b.pair(328, 0, 2048);
  b.pair(336, 0, 45), b.pair(340, 0, 45), b.pair(344, 0, 45);
  b.u8At(332, 4), b.u8At(333, 0), b.u8At(348, 0);
  for (u32 k = 0; k < 4; ++k) b.f32At(352 + 4 * k, 1.0f);
  const u32 life = u32(l.life), rel = u32(l.relation);
  b.pair(life + 0, 12, 0), b.pair(life + 4, 320, 60), b.pair(life + 8, 30, 0);
  b.pair(rel + 0, 0, 2048), b.pair(rel + 8, 0, 2048);
  b.spread(rel + 16, 0.4f, 0.2f);    // speed
  b.spread(rel + 24, 0.97f, 0.0f);   // damping
  b.spread(rel + 32, 0.004f, 0.001f);  // falling, slowly
  b.spread(rel + 40, 0.12f, 0.03f);  // wind rate
  return s;
}

SetData ashFall() {
  SetData s;
  stageSet(&s, 9, 3, kAshFlakes, 0xA5F1A4E5u, 1);  // GPU particles, Damped
  s.patternPath = "effect\\efa\\s100\\ash";
  s.textureGroups.push_back({"effect\\tex\\s100\\ash_BM", "", ""});
  const SD::Layout l = stageLayout(s);
  BlockPatch b{s};
  b.pair(128, 4, 0);  // four flakes a step: a light fall, not a snowstorm
  b.u8At(40, 0);       // a box over the yard, 500-600 above the paving
  b.spread(16, 0.0f, 700.0f), b.spread(24, 550.0f, 50.0f), b.spread(32, 0.0f, 700.0f);
  b.u8At(172, 4), b.u8At(173, 5), b.u8At(174, 0);
  b.u8At(178, 2);  // following the breeze
  b.pair(272, 0, 0), b.pair(274, 0, 3);  // one of the four flakes
  b.u32At(160, 0xFFD8D4D0u), b.u32At(164, 0xFFC8C4C0u);  // pale grey
  b.spread(304, 0.22f, 0.06f);
  b.u32At(288, 0);  // the animation's one grid
  const u32 life = u32(l.life), rel = u32(l.relation);
  b.pair(life + 0, 10, 0), b.pair(life + 4, 280, 20), b.pair(life + 8, 20, 0);
  b.pair(rel + 0, 0, 2048), b.pair(rel + 8, 0, 2048);
  b.spread(rel + 16, 0.3f, 0.2f);     // speed
  b.spread(rel + 24, 0.98f, 0.0f);    // damping
  b.spread(rel + 32, 0.006f, 0.002f); // falling, slowly
  b.spread(rel + 40, 0.4f, 0.05f);    // wind rate: carried along
  return s;
}

Animation leafAnimation() {
  Animation a;
  for (u32 i = 0; i < 2; ++i) {
    Pattern p;
    p.left = s16(64 * i);
    p.width = p.height = 64;
    p.originX = p.originY = 32;
    a.patterns.push_back(p);
  }
  a.sequences = {0, 1};
  for (u32 i = 0; i < 2; ++i) {
    SeqEntry e;
    e.pattern = u16(i);
    e.frames = 31;
    e.markers = SeqEntry::kJumpForward;
    a.entries.push_back(e);
  }
  return a;
}

namespace {

// A hash of a texel to 0..1.
f32 sheetNoise(u32 x, u32 y, u32 salt) {
  u32 h = x * 0x9E3779B1u ^ (y + salt) * 0x85EBCA77u;
  h ^= h >> 15, h *= 0x2C1B3C6Du, h ^= h >> 12;
  return f32(h & 0xFFFF) / 65535.0f;
}

// A 256 x 256 RGBA sheet of 16 64-texel cells, texel (x, y) of cell c from
// `texel` as (r, g, b, a) in 0..1.
std::vector<u8> cellSheet(const std::function<void(u32, f32, f32, f32*)>& texel) {
  texWriter::Texture t;
  t.width = t.height = 256;
  std::vector<u8> run(256 * 256 * 4);
  for (u32 y = 0; y < 256; ++y)
    for (u32 x = 0; x < 256; ++x) {
      f32 c[4];
      texel((y / 64) * 4 + x / 64, (f32(x % 64) + 0.5f) / 64.0f, (f32(y % 64) + 0.5f) / 64.0f, c);
      // The file keeps blue, green, red, alpha.
      const u32 order[4] = {2, 1, 0, 3};
      for (u32 k = 0; k < 4; ++k) run[(y * 256 + x) * 4 + k] = u8(std::clamp(c[order[k]], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  t.runs.push_back(std::move(run));
  return texWriter::build(t);
}

}  // namespace

std::vector<u8> fireSheet() {
  return cellSheet([](u32 cell, f32 u, f32 v, f32* c) {
    // A tongue standing on the cell's foot (v near 1): widest low, a tip
    // that sways by the cell, hot white-yellow at the core, red at the rim.
    const f32 h = 1.0f - v;  // height up the cell
    const f32 sway = 0.08f * std::sin(f32(cell) * 2.4f + h * 5.0f) * h;
    const f32 width = 0.34f * (1.0f - h * h) * (0.85f + 0.15f * std::sin(f32(cell) * 1.7f));
    const f32 d = width > 0 ? std::fabs(u - 0.5f - sway) / width : 2.0f;
    const f32 grain = 0.85f + 0.3f * sheetNoise(u32(u * 64), u32(v * 64), cell);
    f32 heat = (1.0f - d) * grain * (h < 0.06f ? h / 0.06f : 1.0f);
    heat = std::clamp(heat, 0.0f, 1.0f);
    c[0] = std::min(1.0f, heat * 2.2f);
    c[1] = std::clamp(heat * 1.7f - 0.35f, 0.0f, 1.0f);
    c[2] = std::clamp(heat * 1.6f - 0.9f, 0.0f, 1.0f);
    c[3] = std::clamp(heat * 1.8f, 0.0f, 1.0f);
  });
}

std::vector<u8> smokeSheet() {
  return cellSheet([](u32 cell, f32 u, f32 v, f32* c) {
    // A soft puff a little below the cell's centre, its edge broken by
    // grain; grey, the colour comes from the set.
    const f32 dx = u - 0.5f, dy = v - 0.55f;
    const f32 r = std::sqrt(dx * dx + dy * dy) / 0.45f;
    const f32 grain = 0.7f + 0.6f * sheetNoise(u32(u * 32), u32(v * 32), cell + 77);
    const f32 a = r < 1.0f ? (1.0f - r) * (1.0f - r) * grain : 0.0f;
    c[0] = c[1] = c[2] = 0.85f;
    c[3] = std::clamp(a, 0.0f, 1.0f);
  });
}

std::vector<u8> ashSheet() {
  // Four 32-texel cells of a 64 x 64 sheet: a pale flake a cell, its edge
  // broken by grain; the colour comes from the set.
  texWriter::Texture t;
  t.width = t.height = 64;
  std::vector<u8> run(64 * 64 * 4);
  for (u32 y = 0; y < 64; ++y)
    for (u32 x = 0; x < 64; ++x) {
      const u32 cell = (y / 32) * 2 + x / 32;
      const f32 dx = (f32(x % 32) + 0.5f) / 32.0f - 0.5f, dy = (f32(y % 32) + 0.5f) / 32.0f - 0.5f;
      const f32 r = std::sqrt(dx * dx * (1.0f + 0.3f * f32(cell)) + dy * dy) / 0.42f;
      const f32 grain = 0.75f + 0.5f * sheetNoise(x, y, cell + 31);
      const f32 a = std::clamp(r < 1.0f ? (1.0f - r * r) * grain : 0.0f, 0.0f, 1.0f);
      u8* texel = &run[(y * 64 + x) * 4];
      texel[0] = texel[1] = texel[2] = 235;  // blue, green, red
      texel[3] = u8(a * 255.0f + 0.5f);
    }
  t.runs.push_back(std::move(run));
  return texWriter::build(t);
}

namespace {

// What the stage's lasting sets share: one particle that lives some eight
// minutes (a fade-in of ten steps, then held; a life past 32,767 steps
// would read as none), sitting where the unit is (no movement block).
void lastingSet(SetData* s, u8 type, u32 seed) {
  stageSet(s, type, 0, 1, seed, 1);
  const SD::Layout l = stageLayout(*s);
  BlockPatch b{*s};
  b.u8At(172, 4), b.u8At(173, 1), b.u8At(174, 0);  // added onto the frame
  b.pair(u32(l.life) + 0, 10, 0), b.pair(u32(l.life) + 4, 30000, 0), b.pair(u32(l.life) + 8, 10, 0);
}

// The ring fields of a lasting ring set of `form` round the Y axis: N
// segments of the full circle and `rows` rows, all drawn; radius A,
// offsets A and B; scale 1 and no turn.
void ringSet(SetData* s, u8 form, u32 seed, u16 segments, u16 rows, f32 radius, f32 offsetA, f32 offsetB) {
  s->patternMode = form;
  lastingSet(s, 10, seed);
  BlockPatch b{*s};
  b.spread(192, 1.0f, 0.0f);
  for (u32 k = 0; k < 3; ++k) b.spread(208 + 16 * k, 1.0f, 0.0f);
  b.u8At(365, 1);  // circles round the Y axis
  b.u16At(384, segments), b.u16At(388, 0), b.u16At(390, u16(segments - 1));
  b.u16At(392, rows), b.u16At(396, 0), b.u16At(398, u16(form >= 2 ? rows - 1 : rows));
  b.spread(400, radius, 0.0f), b.spread(408, radius, 0.0f);
  b.spread(432, offsetA, 0.0f), b.spread(440, offsetB, 0.0f);
}

}  // namespace

SetData brazierCoals() {
  SetData s;
  stageSet(&s, 5, 2, 16, 0xC0A15EEDu, 8);  // models, LinearHit, one every 8 steps
  s.secondPath = kCoalModelPath;
  const SD::Layout l = stageLayout(s);
  BlockPatch b{s};
  b.u8At(40, 1), b.spread(16, 0.0f, 10.0f), b.spread(24, 0.0f, 1.0f), b.spread(32, 0.0f, 10.0f);
  // Blended over: added, so small a thing washes out to white.
  b.u8At(172, 4), b.u8At(173, 5), b.u8At(174, 0);
  b.u32At(160, 0xFFFF9A40u), b.u32At(164, 0xFFFF6A28u);
  b.spread(192, 1.6f, 0.3f);  // some 20 across
  for (u32 k = 0; k < 3; ++k) b.spread(208 + 16 * k, 1.0f, 0.0f);
  // Any way up, tumbling as they fly.
  for (u32 k = 0; k < 3; ++k) b.pair(256 + 4 * k, 0, 2048), b.pair(272 + 4 * k, 0, 80);
  const u32 life = u32(l.life), rel = u32(l.relation);
  b.pair(life + 0, 2, 0), b.pair(life + 4, 100, 20), b.pair(life + 8, 20, 0);
  // Thrown up and out of the bowl, falling back, bouncing twice on the
  // paving and dying on the third touch.
  b.u8At(rel + 12, 2);
  b.pair(rel + 0, 0, 420), b.pair(rel + 8, 0, 420);
  b.spread(rel + 16, 3.0f, 0.6f);
  b.spread(rel + 32, 0.09f, 0.02f);
  b.u32At(rel + 48, 0x1 | 0x2);
  b.f32At(rel + 52, 1.0f);
  b.pair(rel + 60, 2, 0);
  b.spread(rel + 64, 0.4f, 0.1f);
  return s;
}

SetList lampFlareList() {
  SetData s;
  lastingSet(&s, 7, 0xF1A2E0D5u);
  s.patternPath = "effect\\efa\\s100\\flare";
  s.textureGroups.push_back({"effect\\tex\\s100\\smoke_BM", "", ""});
  BlockPatch b{s};
  b.u8At(256, u8(kLampFlarePieces));
  b.f32At(260, 2.0f);  // the edge fade's width
  // Bright near the door, gone from across the yard: it fades out over
  // kLampFlareReach.
  b.f32At(272 + 4, kLampFlareReach);
  // The pieces: colour, sequence 0 (the puff), no flags,
  // no angle, scale and axis position.
  const u32 colours[kLampFlarePieces] = {0xC0FFE0A0u, 0x90FFB060u, 0x8070C0FFu, 0xA0B0FFC0u};
  const f32 scales[kLampFlarePieces] = {2.4f, 1.2f, 1.6f, 1.2f};
  FormatBytes pieces;
  for (u32 j = 0; j < kLampFlarePieces; ++j) {
    pieces.putU32(colours[j]);
    pieces.putU32(0);
    pieces.putF32(scales[j]);
    pieces.putF32(kLampFlareAxis[j]);
    for (u32 k = 0; k < 4; ++k) pieces.putU32(0);
  }
  s.keyB = pieces.bytes;
  SetList l;
  l.sets = {s};
  return l;
}

SetList goalList() {
  SetData column;
  column.secondPath = "effect\\efa\\s100\\goal";
  column.textureGroups.push_back({"effect\\tex\\s100\\goal_BM", "", ""});
  // Circle A at the top, B on the paving: the gradient runs from A's faint
  // cyan down to B's bright one.
  ringSet(&column, 1, 0x60A1C0DEu, 16, 3, kGoalColumnRadius, kGoalColumnHeight, 0.0f);
  {
    BlockPatch b{column};
    b.u32At(160, 0x2040E0FFu), b.u32At(164, 0x2040E0FFu);
    b.u8At(376, 1), b.u32At(368, 0xC040E0FFu), b.u32At(372, 0xC040E0FFu);
    b.f32At(352, 1.0f / 64.0f), b.f32At(356, 1.0f / 64.0f);
    b.u16At(386, 3);  // the streaks repeat every four segments
  }
  SetData glow;
  // Its centre on the column's top: offset B shifts the shape, subtracted.
  ringSet(&glow, 2, 0x610BC0DEu, 16, 6, kGoalGlowRadius, kGoalGlowHalfHeight, -kGoalColumnHeight);
  {
    BlockPatch b{glow};
    b.u32At(160, 0x8060E8FFu), b.u32At(164, 0x8060E8FFu);
    b.u8At(376, 1), b.u32At(368, 0x6030C0FFu), b.u32At(372, 0x6030C0FFu);
  }
  SetList l;
  l.sets = {column, glow};
  return l;
}

Animation flareAnimation() {
  // The sprite's corners lie at the cell's texels less the pivot, and the
  // pivot is the origin negated: an origin of minus half the cell centres
  // the puff on its place.
  Animation a;
  Pattern p;
  p.width = p.height = 64;
  p.originX = p.originY = -32;
  a.patterns.push_back(p);
  a.sequences = {0};
  SeqEntry e;
  e.frames = 31;
  e.markers = SeqEntry::kJumpForward;
  a.entries.push_back(e);
  return a;
}

Animation goalAnimation() {
  Animation a;
  Pattern p;
  p.width = p.height = 64;
  a.patterns.push_back(p);
  a.sequences = {0};
  SeqEntry e;
  e.frames = 31;
  e.markers = SeqEntry::kJumpForward;
  a.entries.push_back(e);
  return a;
}

std::vector<u8> goalSheet() {
  // 64 x 64: soft vertical streaks of light (u runs round the column), each
  // broken by grain; white, the colour comes from the set.
  texWriter::Texture t;
  t.width = t.height = 64;
  std::vector<u8> run(64 * 64 * 4);
  for (u32 y = 0; y < 64; ++y)
    for (u32 x = 0; x < 64; ++x) {
      const f32 u = (f32(x) + 0.5f) / 64.0f;
      const f32 streak = 0.5f + 0.5f * std::cos(u * 6.2831853f * 3.0f);
      const f32 grain = 0.8f + 0.4f * sheetNoise(x, y / 4, 53);
      const f32 a = std::clamp(0.35f + 0.65f * streak * streak * grain, 0.0f, 1.0f);
      u8* texel = &run[(y * 64 + x) * 4];
      texel[0] = texel[1] = texel[2] = 255;
      texel[3] = u8(a * 255.0f + 0.5f);
    }
  t.runs.push_back(std::move(run));
  return texWriter::build(t);
}

}  // namespace effectkit
