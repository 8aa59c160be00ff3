// Reads the message system's glyphs back from the primitive batcher, before
// its flush: a drawn glyph is six quads with its font cell's texture
// coordinates, five of its outline one layer above and the glyph itself. And
// the cells a message of a table names, to check what was drawn against the
// table.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/flow/script/rMessage.h"
#include "game/interface/base/sMessage.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTrans.h"

namespace glyphTest {

// A font cell as the batcher holds it: u0, v0, u1, v1 in 4.12 fixed point.
using Cell = std::array<s16, 4>;

struct Glyph {
  Cell cell;
  f32 x, y;  // top left of the glyph's own quad
  u32 layer;
  u32 context;
};

// The glyphs drawn with `font` in every context of the batcher, each
// context's in recording order. Quads of the font that make no whole glyph
// are counted in `loose`.
inline std::vector<Glyph> readGlyphs(const sPrim& prim, const rTexture* font, u32* loose = nullptr) {
  constexpr u32 kOutlinePasses = 5;
  std::vector<Glyph> glyphs;
  u32 stray = 0;
  for (u32 c = 0; c < sPrim::kContextNum; ++c) {
    const sPrim::Context* context = prim.getContext(c);
    if (!context || !context->mpItem) continue;
    Cell run{};
    u32 runLength = 0, runLayer = 0;
    for (u32 i = 0; i < context->mItemNum; ++i) {
      const sPrim::Item& item = context->mpItem[i];
      const auto* record = static_cast<const sPrim::Record*>(item.mpRecord);
      if (!font || prim.getTextureSet(record->mWord0 >> 16).mpBase != font) continue;
      const sPrim::Vertex* v = record->vertices();
      const Cell cell{v[0].mUV[0], v[0].mUV[1], v[3].mUV[0], v[3].mUV[1]};
      const u32 layer = (item.mKey >> 8) & 0x7FFF;
      if (runLength == kOutlinePasses && cell == run && layer + 1 == runLayer) {
        glyphs.push_back(Glyph{cell, v[0].mPos[0], v[0].mPos[1], layer, c});
        runLength = 0;
        continue;
      }
      if (runLength > 0 && (cell != run || layer != runLayer || runLength == kOutlinePasses)) {
        stray += runLength;
        runLength = 0;
      }
      run = cell;
      runLayer = layer;
      ++runLength;
    }
    stray += runLength;
  }
  if (loose) *loose = stray;
  return glyphs;
}

// The glyphs that `draw` (given a fresh screen-space frame's context) records
// with `font` into a fresh frame of the batcher.
template <class Draw>
std::vector<Glyph> drawnGlyphs(sPrim& prim, const rTexture* font, Draw&& draw) {
  constexpr u32 kArenaBytes = 1u << 20;
  std::vector<u8> arena(kArenaBytes + 16);
  u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
  cTrans trans;
  trans.beginFrame(base, kArenaBytes, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
  trans.beginScene(0, 0);
  prim.beginFrame();
  draw(&trans);
  return readGlyphs(prim, font);
}

// The cells of message `key` of table t, glyph by glyph up to its end code
// (control codes other than the end name no cell).
inline std::vector<Cell> messageCells(const sMessage& system, u32 t, u32 key) {
  std::vector<Cell> cells;
  const sMessage::Table* table = system.getOpenTable(t);
  const rTexture* font = table ? table->getFont() : nullptr;
  const sMessage::Unit* unit = table ? table->getListMessage(key) : nullptr;
  const sMessage::Unit* end = unit ? table->limitOf(unit) : nullptr;
  for (; font && unit && unit < end && !table->isEndCode(*unit); ++unit) {
    sMessage::Source s;
    if (rMessage::isControl(*unit) || !system.getUnitSource(*unit, t, &s)) continue;
    auto fixed = [](f32 v) { return sPrim::QuadVertex::toFixed12(v); };
    cells.push_back(Cell{fixed(f32(s.x) * font->mInvWidth), fixed(f32(s.y) * font->mInvHeight),
                         fixed(f32(s.x + s.w) * font->mInvWidth), fixed(f32(s.y + s.h) * font->mInvHeight)});
  }
  return cells;
}

// Where message `key` was drawn whole: the first of its glyphs, which follow
// one another in one context on one line; -1 when it was not.
inline s32 findMessage(const std::vector<Glyph>& glyphs, const std::vector<Cell>& cells, size_t from = 0) {
  if (cells.empty()) return -1;
  for (size_t at = from; at + cells.size() <= glyphs.size(); ++at) {
    bool whole = true;
    for (size_t k = 0; whole && k < cells.size(); ++k) {
      const Glyph& g = glyphs[at + k];
      whole = g.cell == cells[k] && g.context == glyphs[at].context && g.y == glyphs[at].y;
    }
    if (whole) return s32(at);
  }
  return -1;
}

}  // namespace glyphTest
