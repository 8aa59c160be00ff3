// Shape weight writer.
#include "tools/formats/ShapeWeightWriter.h"

#include "tools/formats/FormatBytes.h"

namespace shapeWeightWriter {

// Serialises a set of weight tracks in one pass, with no offsets stored: a reader finds each block
// from the counts and ids written before it. sample fills a small set and hands it to build, so
// both share one layout.
std::vector<u8> build(const Weights& w) {
  FormatBytes out;
  out.putU32(0x00574853);
  out.putU16(2);
  out.putU16(u16(w.tracks.size()));
  out.putU32(w.frameNum);
  out.putU32(w.firstId);
  out.putU32(w.lastId);
  // The id count is not written; it has to equal lastId - firstId + 1, as the sample's four ids do
  // for 2 to 5.
  for (s32 id : w.ids) out.putS32(id);
  for (const Track& t : w.tracks) {
    out.putU32(t.word);
    out.putU32(u32(t.keys.size()));
    out.putF32(t.rest);
  }
  for (const Track& t : w.tracks) {
    for (const Key& k : t.keys) {
      out.putS32(k.frame);
      out.putU32(k.interpolation);
      for (f32 v : {k.value, k.tangentOut, k.tangentIn, k.valueOut, k.valueIn, k.framesOut, k.framesIn}) out.putF32(v);
    }
  }
  return out.bytes;
}

std::vector<u8> sample() {
  Weights w;
  w.frameNum = 40;
  w.firstId = 2;
  w.lastId = 5;
  w.ids = {1, -1, 0, 2};
  Track a;
  a.rest = 0.5f;
  for (u32 i = 0; i < 6; ++i) {
    Key k;
    k.frame = s32(i * 6);
    // Six keys take 0, 1, 2, 3, 4 and 0 again.
    k.interpolation = i % 5;
    k.value = f32(i) * 0.2f;
    k.tangentOut = 0.1f;
    k.tangentIn = -0.1f;
    k.valueOut = k.value;
    k.valueIn = k.value;
    k.framesOut = 2;
    k.framesIn = -2;
    a.keys.push_back(k);
  }
  Track b;
  b.word = 7;
  b.rest = 0.25f;
  b.keys.push_back({10, 2, 1.0f});
  b.keys.push_back({20, 1, 0.0f});
  w.tracks = {a, b, Track{}};
  return build(w);
}

}  // namespace shapeWeightWriter
