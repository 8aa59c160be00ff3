// What a screen's frame left behind, for the benchmarks that set a screen
// beside a hand-written loop: the vertices of every quad the primitive
// system recorded (context 0) and the place and colour of every glyph
// command the message system queued (both lists). Two sides did the same
// work when their outputs compare equal.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/interface/base/sMessage.h"
#include "render/prim/sPrim.h"

struct BenchFrameOutput {
  std::vector<u8> quads;
  std::vector<u8> glyphs;
  u32 quadNum = 0, glyphNum = 0;
  bool operator==(const BenchFrameOutput&) const = default;
};

// Bytes per glyph in BenchFrameOutput::glyphs: its rectangle, then its colour.
inline constexpr size_t kBenchGlyphRectBytes = 4 * sizeof(f32);
inline constexpr size_t kBenchGlyphBytes = kBenchGlyphRectBytes + sizeof(sMessage::Command::colour);

inline BenchFrameOutput gatherFrameOutput(const sPrim& prim) {
  BenchFrameOutput out;
  const sPrim::Context* c = prim.getContext(0);
  out.quadNum = c->mItemNum;
  for (u32 i = 0; i < c->mItemNum; ++i) {
    const auto* r = static_cast<const sPrim::Record*>(c->mpItem[i].mpRecord);
    const auto* bytes = reinterpret_cast<const u8*>(r->vertices());
    out.quads.insert(out.quads.end(), bytes, bytes + 4 * sizeof(sPrim::Vertex));
  }
  const sMessage* messages = sMessage::get();
  for (u32 list = 0; list < 2; ++list) {
    const sMessage::Command* commands = messages->getCommands(list);
    for (u32 i = 0; i < messages->getCommandCount(list); ++i) {
      const sMessage::Command& g = commands[i];
      const f32 at[4] = {g.rect.x, g.rect.y, g.rect.w, g.rect.h};
      const auto* p = reinterpret_cast<const u8*>(at);
      out.glyphs.insert(out.glyphs.end(), p, p + sizeof at);
      const auto* colour = reinterpret_cast<const u8*>(&g.colour);
      out.glyphs.insert(out.glyphs.end(), colour, colour + sizeof g.colour);
      ++out.glyphNum;
    }
  }
  return out;
}

// Prints the counts of both sides (with `what`, the screen's own state) and
// the first glyph whose place or colour differs.
inline void reportFrameDifference(const char* what, const BenchFrameOutput& ours, const BenchFrameOutput& reference) {
  std::fprintf(stderr, "the frames differ: %s, quads %u / %u, glyphs %u / %u\n", what, ours.quadNum,
               reference.quadNum, ours.glyphNum, reference.glyphNum);
  const size_t n = std::min(ours.glyphs.size(), reference.glyphs.size());
  for (size_t i = 0; i + kBenchGlyphBytes <= n; i += kBenchGlyphBytes) {
    if (std::memcmp(&ours.glyphs[i], &reference.glyphs[i], kBenchGlyphBytes) == 0) continue;
    f32 a[4], b[4];
    std::memcpy(a, &ours.glyphs[i], kBenchGlyphRectBytes);
    std::memcpy(b, &reference.glyphs[i], kBenchGlyphRectBytes);
    std::fprintf(stderr, "first differing glyph %zu: %.1f %.1f %.1f %.1f / %.1f %.1f %.1f %.1f\n",
                 i / kBenchGlyphBytes, a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3]);
    return;
  }
}
