// Effect data builders.
#include "tools/effect/EffectKit.h"

#include <cmath>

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

}  // namespace effectkit
