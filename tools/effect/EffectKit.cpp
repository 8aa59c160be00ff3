// Effect data builders.
#include "tools/effect/EffectKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "effect/resource/rEffectSetData.h"
#include "effect/resource/rEffectSetDataList.h"
#include "tools/formats/FormatBytes.h"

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

Strip rimStrip() {
  StripPart part;
  for (u32 i = 0; i < 8; ++i) {
    const f32 angle = f32(i) * 0.78539816f;
    StripPoint p;
    p.pos[0] = 0.5f * std::cos(angle);
    p.pos[1] = 0.9f;
    p.pos[2] = 0.5f * std::sin(angle);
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
    for (u8 f = 0; f < 4; ++f) a.frames.push_back({f, 0, 4, 0, 0, 0, 0, 0});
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

SetList brazierList() {
  SetList l;
  SetData flame;
  flame.type = 0;
  flame.lifeMode = 1;
  flame.relationKind = 1;
  flame.patternPath = "effect\\efa\\s100\\fire";
  flame.textureGroups.push_back({"effect\\tex\\s100\\fire_BM", "", ""});
  flame.spawnOffsets.push_back({0, 0, 0, 0});
  SetData smoke;
  smoke.type = 0;
  smoke.lifeMode = 2;
  smoke.relationKind = 3;  // Damped
  smoke.patternPath = "effect\\efa\\s100\\fire";
  smoke.textureGroups.push_back({"effect\\tex\\s100\\smoke_BM", "", ""});
  smoke.spawnOffsets.push_back({0, 0.25f, 0, 0});
  smoke.recordBytes.push_back({178, 1});  // wind follow
  l.sets = {flame, smoke};
  l.entries.resize(2);
  l.entries[1].startDelay = 10;
  return l;
}

}  // namespace effectkit
