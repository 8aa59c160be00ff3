// The message system's drawing: glyphs and icons queued as commands into the
// two command lists (drawn by the uMessage unit), or recorded into a draw
// context at once by screens that draw inside their own draw.
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "core/unit/sUnit.h"
#include "game/flow/script/rMessage.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/base/uMessage.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTrans.h"

namespace {

using Unit = sMessage::Unit;
using Rect = sMessage::Rect;

// ensureDrawUnit() adds to this unit line and killDrawUnits() sweeps it, so both have to name the
// same one or old draw units would outlive the sweep.
constexpr u32 kMessageLine = 28;
constexpr u32 kMessageBatchMode = 2;
// One bit of the anchor chooses the command list, while the low four bits choose the preset:
// anchor 0x13 means list 1 and preset 3.
constexpr u32 kListBit = 0x10;
// A share of the glyph height by which the top edge moves right and the bottom edge moves left. At
// height 20 the slant is 3, so top and bottom end up 6 pixels apart.
constexpr f32 kItalicSlant = 0.15f;
constexpr f32 kOutlineShrink = 0.5f;
constexpr f32 kOutlineGrow = 1.5f;
constexpr s32 kOutlineOffsets[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
// drawIcon() ignores the requested width for this icon and takes it from the sprite's own
// proportions.
constexpr u16 kIconKeepAspect = 143;
constexpr u32 kFormatBufferSize = 1024;

u32 listOf(u8 anchor) { return (anchor & kListBit) ? 1u : 0u; }

// The glyph's screen position under the preset: the centring offset c moves
// centred text by c and right-aligned text by 2c; bottom-anchored y counts up.
struct Placement {
  const sMessage::Preset* preset;
  // Worked out by drawUnits() from the measured text: the distance from the measured box's middle
  // to the preset's centreX.
  f32 centre;
  f32 bottom;
  // The flags come from the walk's current state, so a control code can change the alignment in
  // mid-message. With centreX 640, preset x 0 and a text measured 200 wide from 0, centre is 540:
  // centred text runs from 540 to 740, right-aligned text from 1080 to 1280. When both flags are
  // set, centring wins.
  f32 x(f32 penX, u32 flags) const {
    f32 x = penX + preset->x;
    if (flags & sMessage::kFlagCentre) x += centre;
    else if (flags & sMessage::kFlagRight) x += 2.0f * centre;
    return x;
  }
  // With a preset of y 0 and h 720, bottom is 720 and a pen y of 40 with the flag set gives 680.
  f32 y(f32 penY, u32 flags) const { return (flags & sMessage::kFlagFromBottom) ? bottom - penY : penY; }
};

// A quad's four corners (top-left, top-right, bottom-left, bottom-right),
// moved by (dx, dy) and grown by g on every side.
void quadCorners(const Rect& r, f32 dx, f32 dy, f32 g, f32 slant, sPrim::ColourVertex v[4]) {
  // A negative g shrinks the quad. The rect {10, 20, 30, 40} with dx and dy 1 and g -0.5 gives
  // left 11.5, top 21.5, right 40.5 and bottom 60.5.
  const f32 l = r.x + dx - g, t = r.y + dy - g, rr = r.x + r.w + dx + g, b = r.y + r.h + dy + g;
  const f32 xs[4] = {l + slant, rr + slant, l - slant, rr - slant};
  const f32 ys[4] = {t, t, b, b};
  // Only positions are written, so a caller can set texture coordinates and colours once and move
  // the same four vertices from pass to pass.
  for (u32 i = 0; i < 4; ++i) {
    v[i].mPos[0] = xs[i];
    v[i].mPos[1] = ys[i];
    v[i].mPos[2] = 0.0f;
  }
}

}  // namespace

// Only the counts go back to 0; the command slots keep their old contents until they are taken
// again. mDroppedCommands is left alone here, so it adds up over frames.
void sMessage::beginFrame() {
  mCommandCount[0] = 0;
  mCommandCount[1] = 0;
  mDrawnNum = 0;
}

// ---- Command lists -----------------------------------------------------------

sMessage::Command* sMessage::takeCommand(u8 anchor) {
  // The count goes up as soon as a slot is handed out, so whoever takes a slot must fill it
  // completely: it may still hold a command of an earlier frame. The drawing walks hold lock()
  // while they take slots.
  const u32 list = listOf(anchor);
  // A list without storage and a full list are treated alike: the command is counted as dropped
  // and the caller simply leaves it out.
  if (!mpCommands[list] || mCommandCount[list] >= kCommandMax) {
    ++mDroppedCommands;
    return nullptr;
  }
  return &mpCommands[list][mCommandCount[list]++];
}

void sMessage::addGlyphCommand(u16 glyph, u8 widthByte, u32 kind, u32 t, const Rect& rect, const Colours& colours,
                               u32 flags, u32 word1, u32 word2, s32 layer, const Corner* quad, u8 anchor) {
  // All the reasons not to draw are tested before takeCommand(), so a glyph that cannot be shown
  // uses up no slot and does not count as dropped.
  const Table* table = getOpenTable(t);
  Source source;
  if (glyph == kGlyphNone || !table || !table->getFont() || !getGlyphSource(glyph, widthByte, kind, t, &source))
    return;
  Command* c = takeCommand(anchor);
  if (!c) return;
  c->texture = table->getFont();
  // The stored rect is already narrowed to the glyph's own width. Callers must therefore pass the
  // full cell, or the width would be scaled twice.
  getGlyphBox(widthByte, kind, &c->rect, rect);
  c->source = source;
  // The corners are copied by value, so the caller's array need not outlive this call although the
  // command is drawn later.
  std::copy(quad ? quad : table->mQuad, (quad ? quad : table->mQuad) + 4, c->quad);
  c->colour = colours.colour;
  c->shadowColour = colours.shadow;
  c->gradientColour = colours.gradient;
  c->renderWord1 = word1;
  c->renderWord2 = word2;
  c->layer = layer;
  // drawCommandList() reads these two bits to tell an icon from a glyph and to pass over a
  // command. Left set, a glyph would be drawn as an icon or not at all.
  c->flags = flags & ~u32(kFlagIconPending | kFlagPageStop);
  c->table = u8(t);
  c->anchor = anchor;
}

void sMessage::queueUnitGlyph(Unit unit, u32 t, const Rect& rect, const Colours& colours, u32 flags, u32 word1,
                              u32 word2, s32 layer, const Corner* quad, u8 anchor) {
  addGlyphCommand(rMessage::unitValue(unit), getWidthByte(unit), getGlyphKind(unit), t, rect, colours, flags, word1,
                  word2, layer, quad, anchor);
}

void sMessage::addIconCommand(u32 t, u16 icon, const Rect& rect, u32 flags, u32 colour, u32 word1, u32 word2,
                              s32 layer, const Corner* quad, u8 anchor) {
  // The table may be missing here: an icon takes its picture from the icon layout, and the table
  // only supplies the default corners.
  const Table* table = getOpenTable(t);
  Command* c = takeCommand(anchor);
  if (!c) return;
  *c = Command{};
  c->rect = rect;
  // An icon has no font cell, so its number travels in source.x, where drawCommandList() reads it
  // back.
  c->source.x = icon;
  // The caller's corners come first, then the table's. With neither, the corners stay as the
  // cleared command left them.
  if (const Corner* q = quad ? quad : table ? table->mQuad : nullptr) std::copy(q, q + 4, c->quad);
  c->colour = colour;
  c->renderWord1 = word1;
  c->renderWord2 = word2;
  c->layer = layer;
  // The mask drops the two highest flag bits before the pending bit is set, which marks the
  // command as an icon for drawCommandList().
  c->flags = (flags & 0x3FFFFFFFu) | kFlagIconPending;
  c->table = u8(t);
  c->anchor = anchor;
}

// ---- Direct drawing ----------------------------------------------------------

void sMessage::drawGlyph(cTrans* context, const void* user, u16 glyph, u8 widthByte, u32 kind, u32 t,
                         const Rect& rect, const Colours& colours, u32 flags, u32 word1, u32 word2, s32 layer,
                         const Corner* quad) {
  // The same tests and the same box as addGlyphCommand(), but the result goes straight into the
  // context and no command slot is used.
  const Table* table = getOpenTable(t);
  Source source;
  if (glyph == kGlyphNone || !table || !table->getFont() || !getGlyphSource(glyph, widthByte, kind, t, &source))
    return;
  Rect box;
  getGlyphBox(widthByte, kind, &box, rect);
  drawGlyphQuad(context, user, table->getFont(), box, source, flags, colours, word1, word2, layer, quad);
}

void sMessage::drawUnitGlyph(cTrans* context, const void* user, Unit unit, u32 t, const Rect& rect,
                             const Colours& colours, u32 flags, u32 word1, u32 word2, s32 layer, const Corner* quad) {
  drawGlyph(context, user, rMessage::unitValue(unit), getWidthByte(unit), getGlyphKind(unit), t, rect, colours, flags,
            word1, word2, layer, quad);
}

// Five outline passes (four shifted, one grown) under the glyph, unless the
// text has no outline; the glyph itself is shrunk by half a pixel when
// outlined, so that the outline shows around it.
void sMessage::drawGlyphQuad(cTrans* context, const void* user, rTexture* font, const Rect& rect,
                             const Source& source, u32 flags, const Colours& colours, u32 word1, u32 word2, s32 layer,
                             const Corner*) {
  sPrim* prim = sPrim::get();
  if (!prim || !context || !font) return;
  // Raises one bit of the second render word for all passes of this glyph, the outline as well as
  // the face.
  if (flags & kFlagRenderBit) word2 |= 4;
  sPrim::Context* batch = prim->beginSimple(context, kMessageBatchMode, user);
  if (!batch) return;
  batch->mTextureSetNo = prim->registerTextureSet(font, nullptr, nullptr);
  // Source pixels become texture fractions. With x 33, w 30 and an inverse width of 1/512, u runs
  // from 33/512 to 63/512.
  const f32 u0 = f32(source.x) * font->mInvWidth, u1 = f32(source.x + source.w) * font->mInvWidth;
  const f32 v0 = f32(source.y) * font->mInvHeight, v1 = f32(source.y + source.h) * font->mInvHeight;
  const f32 slant = (flags & kFlagItalic) ? kItalicSlant * rect.h : 0.0f;
  sPrim::ColourVertex v[4];
  const f32 us[4] = {u0, u1, u0, u1};
  const f32 vs[4] = {v0, v0, v1, v1};
  // Set once for all six quads, because quadCorners() leaves texture coordinates alone.
  for (u32 i = 0; i < 4; ++i) {
    v[i].mU = us[i];
    v[i].mV = vs[i];
  }
  if (!(flags & kFlagNoOutline)) {
    // The outline takes its colour from the shadow and its alpha from the text, so that both fade
    // together: shadow 0xFF202020 with text 0x80FFFFFF gives 0x80202020.
    const u32 outline = (colours.shadow & 0x00FFFFFFu) | (colours.colour & 0xFF000000u);
    for (sPrim::ColourVertex& c : v) c.mColour = outline;
    // A glyph 20 wide gives four quads 19 wide, each shifted by one pixel along a diagonal, and
    // then one quad 23 wide in the middle.
    for (const auto& d : kOutlineOffsets) {
      quadCorners(rect, f32(d[0]), f32(d[1]), -kOutlineShrink, slant, v);
      // The outline quads go to layer + 1 and the face to layer; this difference, not the order of
      // the calls, is what keeps the outline under the face.
      batch->drawQuadVertices(v, word1, word2, layer + 1);
    }
    quadCorners(rect, 0.0f, 0.0f, kOutlineGrow, slant, v);
    batch->drawQuadVertices(v, word1, word2, layer + 1);
  }
  // The last two corners are the bottom ones, so a gradient runs from the text colour at the top
  // to the gradient colour at the bottom. Without the flag all four corners are equal.
  const u32 bottom = (flags & kFlagGradient) ? colours.gradient : colours.colour;
  const u32 corners[4] = {colours.colour, colours.colour, bottom, bottom};
  for (u32 i = 0; i < 4; ++i) v[i].mColour = corners[i];
  // The corners must be set again here: the outline passes have moved them, and without an outline
  // they have not been set yet.
  quadCorners(rect, 0.0f, 0.0f, (flags & kFlagNoOutline) ? 0.0f : -kOutlineShrink, slant, v);
  batch->drawQuadVertices(v, word1, word2, layer);
}

// Icons are sprites of the icon layout, drawn by a visible copy.
void sMessage::drawIcon(cTrans* context, const void* user, u16 icon, const Rect& rect, u32, u32 colour, u32, u32,
                        s32 layer, const Corner* quad) {
  sLayoutSpr* layouts = sLayoutSpr::get();
  // A missing layout system or sprite means that nothing is drawn; the caller is not told.
  const cSprite* sprite = layouts ? layouts->getSlotSprite(s32(kIconSlot), s32(icon)) : nullptr;
  if (!sprite || !context) return;
  // Width and height lose their fractions before they are added, so 24.9 counts as 24.
  f32 l = rect.x, t = rect.y, r = rect.x + f32(s32(rect.w)), b = rect.y + f32(s32(rect.h));
  if (quad) {
    // Maps a point of a 1280 by 720 screen into the quad, whose corners are fractions of the
    // screen: first along the top and bottom edges by u, then between the two by v. With corners
    // (0,0), (1,0), (0,1), (1,1) a point stays where it is; with the right-hand corners at 0.5, x
    // 640 becomes 320.
    auto map = [&](f32& px, f32& py) {
      const f32 u = px / 1280.0f, v = py / 720.0f;
      const f32 topX = quad[0].x + (quad[1].x - quad[0].x) * u, botX = quad[2].x + (quad[3].x - quad[2].x) * u;
      const f32 topY = quad[0].y + (quad[1].y - quad[0].y) * u, botY = quad[2].y + (quad[3].y - quad[2].y) * u;
      px = (topX + (botX - topX) * v) * 1280.0f;
      py = (topY + (botY - topY) * v) * 720.0f;
    };
    // Only the top-left and bottom-right points are mapped, so the icon remains an upright
    // rectangle even when the quad is not.
    map(l, t);
    map(r, b);
  }
  // The changes below are made to a copy, so the layout's own sprite keeps its place, colour and
  // visibility for other users.
  cSprite copy(*sprite);
  copy.mIsDisp = true;
  // Done after the mapping, so that the final height counts: a height of 32 and a sprite of 64 by
  // 32 give a width of 64. A sprite of height 0 keeps the requested width, which avoids a division
  // by 0.
  if (icon == kIconKeepAspect) {
    const f32 sw = f32(sprite->mSprRect.right - sprite->mSprRect.left);
    const f32 sh = f32(sprite->mSprRect.bottom - sprite->mSprRect.top);
    if (sh != 0.0f) r = l + (b - t) * (sw / sh);
  }
  // The rect is already in screen coordinates. A parent or a position of the sprite's own would
  // move it a second time.
  copy.mpParent = nullptr;
  copy.mPos = ZeVector3(0, 0, 0);
  copy.mSprRect = ZeRect{s32(l), s32(t), s32(r), s32(b)};
  copy.mColor = colour;
  copy.mPri = u32(layer);
  // The world matrix, priority and colour are worked out from the fields set above, so these two
  // calls have to follow them and come before draw().
  copy.calcWorldMatrix();
  copy.calcWorldPriColor();
  copy.draw(context, user);
}

void sMessage::drawIconAt(cTrans* context, const void* user, u32 t, u16 icon, f32 x, f32 y, u32 colour, f32 w, f32 h,
                          s32 layer) {
  // A closed table draws nothing here, since a negative w or h asks for the table's default glyph
  // size.
  const Table* table = getOpenTable(t);
  if (!table) return;
  const Rect rect{x, y, w < 0.0f ? table->mDefaultGlyphW : w, h < 0.0f ? table->mDefaultGlyphH : h};
  drawIcon(context, user, icon, rect, 0, colour, kRenderWord1, 0, layer, nullptr);
}

// ---- Messages ----------------------------------------------------------------

u32 sMessage::drawUnits(const Unit* first, const Unit* end, u32 t, const Request& request, cTrans* context,
                        const void* user) {
  Table* table = getOpenTable(t);
  if (!table || !first) return 0;
  // The queued form's walk ends after the first page, wherever it records.
  const bool firstPage = context == nullptr;
  // Without a context the text is not necessarily queued: inside a unit's draw queuedSink() names
  // that draw's context. This is why the first-page rule looks at the parameter while the output
  // looks at the sink.
  const Sink sink = context ? Sink{context, user, true} : queuedSink(request.anchor);
  const bool queued = sink.context == nullptr;
  DrawState state;
  table->initDrawState(&state, request.flags, request.colour, request.shadowColour, request.gradientColour,
                       request.charSpacing, request.lineSpacing);
  // Set after initDrawState() and before the state is copied, so the measuring walk and the
  // drawing walk start from the same values.
  state.renderWord1 = request.renderWord1;
  state.renderWord2 = request.renderWord2;
  const Rect in{request.x, request.y, request.glyphW, request.glyphH};
  Rect measured;
  {
    // Centring needs the whole width before the first glyph is placed, so the text is walked
    // twice. The first walk moves the pen and changes flags, which is why it works on a copy. Stop
    // kind 1 ends it with the first page.
    DrawState copy = state;
    layoutUnits(first, end, t, &measured, &in, state.flags, &copy, 1);
  }
  const Preset& preset = getPreset(request.anchor & 0xF);
  // A measured box from x 10 with width 200 has its middle at 110; with centreX 640 the offset is
  // 530.
  const Placement place{&preset, preset.centreX - (measured.w * 0.5f + measured.x), preset.y + preset.h};
  state.penX = request.x;
  state.penY = request.y;
  state.glyphW = request.glyphW;
  state.glyphH = request.glyphH;
  // Control codes read the area: a new line goes back to its x, and right alignment counts from x
  // + w.
  state.area = in;
  const s32 layer = request.layer < 0 ? table->mDefaultLayer : request.layer;
  const Corner* quad = request.quad ? request.quad : table->mQuad;
  u32 count = 0;
  // A negative limit means no limit, and 0 draws nothing. Glyphs and icons count, control units do
  // not, so codes before the glyph that meets the limit still take effect.
  auto limitReached = [&] { return request.glyphLimit >= 0 && count >= u32(request.glyphLimit); };
  auto guard = lock();
  bool go = true;
  const Unit* unit = first;
  // The budget bounds the walk where nested messages visit units again. walkBudget() also refills
  // the pool of steps for the inner walks that codes start from here.
  for (u32 budget = walkBudget(t); unit && unit != end && go && budget > 0; --budget) {
    const Unit* limit = limitOf(unit, *table);
    if (!limit || unit >= limit) break;
    if (rMessage::isControl(*unit)) {
      // Must be asked before applyControl(), which moves on to another unit. The code that ends
      // the page is still applied, and an icon it raises is still drawn; the loop stops after
      // that.
      if (firstPage) go = continuesAfter(*unit, state.flags, true);
      unit = applyControl(unit, &state, t);
      if (!(state.flags & kFlagIconPending)) continue;
      if (limitReached()) break;
      // Cleared before the icon is placed; otherwise the next control unit would draw the same
      // icon again.
      state.flags &= ~u32(kFlagIconPending);
      const Rect icon{place.x(state.penX, state.flags), place.y(state.penY, state.flags), state.glyphW, state.glyphH};
      // When the sink is a context whose pass does not show the list, nothing is drawn, yet the
      // pen and the count move on. The returned count is therefore the same for a shown and a
      // hidden pass.
      if (queued)
        addIconCommand(t, state.icon, icon, state.flags, state.colour, state.renderWord1, state.renderWord2, layer,
                       quad, request.anchor);
      else if (sink.shown)
        drawIcon(sink.context, sink.user, state.icon, icon, state.flags, state.colour, state.renderWord1,
                 state.renderWord2, layer, quad);
      ++count;
      state.penX += state.glyphW + state.charSpacing;
      continue;
    }
    // An empty glyph moves neither the pen nor the count.
    if (rMessage::unitValue(*unit) == kGlyphNone) {
      ++unit;
      continue;
    }
    if (limitReached()) break;
    const bool wide = rMessage::unitValue(*unit) >= kGlyphWideMin;
    if (wide) state.glyphW = kWideGlyphRatio * state.glyphH;
    Rect box;
    // The box serves only to advance the pen. The rect below keeps the full glyph width, because
    // the glyph functions apply the width byte themselves.
    getUnitBox(*unit, &box, Rect{state.penX, state.penY, state.glyphW, state.glyphH});
    const Rect rect{place.x(state.penX, state.flags), place.y(state.penY, state.flags), state.glyphW, state.glyphH};
    const Colours colours{state.colour, state.shadowColour, state.gradientColour};
    if (queued)
      queueUnitGlyph(*unit, t, rect, colours, state.flags, state.renderWord1, state.renderWord2, layer, quad,
                     request.anchor);
    else if (sink.shown)
      drawUnitGlyph(sink.context, sink.user, *unit, t, rect, colours, state.flags, state.renderWord1,
                    state.renderWord2, layer, quad);
    ++count;
    state.penX += box.w + state.charSpacing;
    // The width goes back to the height, not to the width in force before: with glyphs 20 by 24,
    // the text after a wide glyph goes on with a width of 24.
    if (wide) state.glyphW = state.glyphH;
    ++unit;
  }
  // The lock covers the walk and its commands; looking for or adding the draw unit happens after
  // it is released.
  guard.unlock();
  if (queued) ensureDrawUnit();
  return count;
}

sMessage::Request sMessage::makeRequest(u32 t, f32 x, f32 y, u32 flags, u32 colour, f32 glyphW, f32 glyphH,
                                        u8 anchor, f32 spacing, f32 lineSpacing, s32 layer) const {
  const Table* table = getOpenTable(t);
  Request r;
  r.x = x;
  r.y = y;
  // Negative sizes, spacings and layer ask for the table's defaults. When the table is not open
  // they pass through unchanged.
  r.glyphW = glyphW < 0.0f && table ? table->mDefaultGlyphW : glyphW;
  r.glyphH = glyphH < 0.0f && table ? table->mDefaultGlyphH : glyphH;
  r.flags = flags;
  // A colour with alpha 0 is replaced as a whole: 0x00FF0000 gives the table's default colour, not
  // a transparent red.
  r.colour = (colour >> 24) || !table ? colour : table->mDefaultColour;
  r.shadowColour = table ? table->mDefaultShadow : 0;
  r.gradientColour = table ? table->mDefaultGradient : 0;
  r.anchor = anchor;
  r.charSpacing = spacing < 0.0f && table ? table->mDefaultCharSpacing : spacing;
  r.lineSpacing = lineSpacing < 0.0f && table ? table->mDefaultLineSpacing : lineSpacing;
  r.layer = layer < 0 && table ? table->mDefaultLayer : layer;
  return r;
}

u32 sMessage::drawMessageRequest(u32 t, u32 key, const Request& request) {
  const Table* table = getOpenTable(t);
  // A closed table and an unknown key both give 0 glyphs. The null end lets the walk run until the
  // message itself ends it.
  const Unit* first = table ? table->getListMessage(key) : nullptr;
  return first ? drawUnits(first, nullptr, t, request, nullptr, nullptr) : 0;
}

// Only a screen-space pass takes direct message drawing.
u32 sMessage::drawMessageRequestTo(cTrans* context, const void* user, u32 t, u32 key, const Request& request) {
  if (!context || !context->mpState || context->mpState->getPassKind() != cTrans::kPassOrdinary) return 0;
  const Table* table = getOpenTable(t);
  const Unit* first = table ? table->getListMessage(key) : nullptr;
  return first ? drawUnits(first, nullptr, t, request, context, user) : 0;
}

u32 sMessage::drawMessageParam(u32 t, u32 key, f32 x, f32 y, u32 flags, u32 colour, f32 glyphW, f32 glyphH,
                               u8 anchor, f32 spacing, f32 lineSpacing, s32 layer, s32 glyphLimit) {
  Request r = makeRequest(t, x, y, flags, colour, glyphW, glyphH, anchor, spacing, lineSpacing, layer);
  // makeRequest() has no parameter for the limit, so it is added afterwards.
  r.glyphLimit = glyphLimit;
  return drawMessageRequest(t, key, r);
}

u32 sMessage::drawMessageParamTo(cTrans* context, const void* user, u32 t, u32 key, f32 x, f32 y, u32 flags,
                                 u32 colour, f32 glyphW, f32 glyphH, u8 anchor, f32 spacing, f32 lineSpacing,
                                 s32 layer) {
  return drawMessageRequestTo(context, user, t, key,
                              makeRequest(t, x, y, flags, colour, glyphW, glyphH, anchor, spacing, lineSpacing, layer));
}

u32 sMessage::drawMessageRect(u32 t, u32 key, const Rect* rect, u32 flags, u32 colour, u8 anchor, f32 spacing,
                              f32 lineSpacing, s32 layer) {
  // The rect's w and h are the size of one glyph, not a box that the text must fit into.
  const Rect r = rect ? *rect : Rect{};
  return drawMessageRequest(t, key, makeRequest(t, r.x, r.y, flags, colour, r.w, r.h, anchor, spacing, lineSpacing, layer));
}

u32 sMessage::drawMessageRectTo(cTrans* context, const void* user, u32 t, u32 key, const Rect* rect, u32 flags,
                                u32 colour, u8 anchor, f32 spacing, f32 lineSpacing, s32 layer) {
  const Rect r = rect ? *rect : Rect{};
  return drawMessageRequestTo(context, user, t, key,
                              makeRequest(t, r.x, r.y, flags, colour, r.w, r.h, anchor, spacing, lineSpacing, layer));
}

// ---- Texts -------------------------------------------------------------------

// A character without a glyph still takes the character spacing.
f32 sMessage::drawTextCore(u32 t, const char* text, const Request& request, cTrans* context, const void* user) {
  // Plain texts are walked once, on one line and without control codes or measuring, so the pen
  // starts at the preset's corner plus the request.
  const Table* table = getOpenTable(t);
  if (!text || !table) return 0.0f;
  const Preset& preset = getPreset(request.anchor & 0xF);
  f32 penX = preset.x + request.x;
  const f32 penY = (request.flags & kFlagFromBottom) ? preset.y : preset.y + request.y;
  const s32 layer = request.layer < 0 ? table->mDefaultLayer : request.layer;
  const Colours colours{request.colour, request.shadowColour, request.gradientColour};
  // All bits set stands for the table's default flags.
  const u32 flags = request.flags == 0xFFFFFFFFu ? table->mDefaultFlags : request.flags;
  const Sink sink = context ? Sink{context, user, true} : queuedSink(request.anchor);
  f32 width = 0.0f;
  auto guard = lock();
  for (const char* c = text; *c; ++c) {
    const s32 pair = getAsciiPair(u8(*c));
    const u8 widthByte = getAsciiWidthByte(t, pair);
    if (pair >= 0) {
      // Each pair covers two glyph numbers, so the glyph is twice the pair, with kind 2 for the
      // full width: 'A' is pair 28 and glyph 56.
      const Rect rect{penX, penY, request.glyphW, request.glyphH};
      if (!sink.context)
        addGlyphCommand(u16(2 * pair), widthByte, 2, t, rect, colours, flags, request.renderWord1, request.renderWord2,
                        layer, request.quad, request.anchor);
      else if (sink.shown)
        drawGlyph(sink.context, sink.user, u16(2 * pair), widthByte, 2, t, rect, colours, flags, request.renderWord1,
                  request.renderWord2, layer, request.quad);
    }
    // The spacing follows the last character too. Three characters 10 wide with spacing 2 return
    // 36, not 34.
    const f32 advance = request.charSpacing + scaleByWidthByte(request.glyphW, f32(widthByte));
    penX += advance;
    width += advance;
  }
  guard.unlock();
  if (!sink.context) ensureDrawUnit();
  return width;
}

f32 sMessage::drawTextParam(u32 t, const char* text, f32 x, f32 y, u32 flags, u32 colour, f32 glyphW, f32 glyphH,
                            u8 anchor, f32 spacing, f32 lineSpacing, s32 layer) {
  return drawTextCore(t, text, makeRequest(t, x, y, flags, colour, glyphW, glyphH, anchor, spacing, lineSpacing, layer),
                      nullptr, nullptr);
}

f32 sMessage::drawTextParamTo(cTrans* context, const void* user, u32 t, const char* text, f32 x, f32 y, u32 flags,
                              u32 colour, f32 glyphW, f32 glyphH, u8 anchor, f32 spacing, f32 lineSpacing, s32 layer) {
  return drawTextCore(t, text, makeRequest(t, x, y, flags, colour, glyphW, glyphH, anchor, spacing, lineSpacing, layer),
                      context, user);
}

f32 sMessage::drawTextRect(u32 t, const char* text, const Rect* rect, u32 flags, u32 colour, u8 anchor, f32 spacing,
                           f32 lineSpacing, s32 layer) {
  const Rect r = rect ? *rect : Rect{};
  return drawTextCore(t, text, makeRequest(t, r.x, r.y, flags, colour, r.w, r.h, anchor, spacing, lineSpacing, layer),
                      nullptr, nullptr);
}

f32 sMessage::drawTextRectTo(cTrans* context, const void* user, u32 t, const char* text, const Rect* rect, u32 flags,
                             u32 colour, u8 anchor, f32 spacing, f32 lineSpacing, s32 layer) {
  const Rect r = rect ? *rect : Rect{};
  return drawTextCore(t, text, makeRequest(t, r.x, r.y, flags, colour, r.w, r.h, anchor, spacing, lineSpacing, layer),
                      context, user);
}

// Formatted texts longer than the buffer are cut.
f32 sMessage::drawFormatted(u32 t, s32 x, s32 y, f32 w, f32 h, u32 flags, const char* format, va_list args) {
  char buffer[kFormatBufferSize];
  // At most 1023 characters and the closing zero fit. The argument list belongs to the callers,
  // which start and end it.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  // Colour 0 has alpha 0 and so becomes the table's colour; the values of -1 choose the default
  // spacings and layer.
  return drawTextParam(t, buffer, f32(x), f32(y), flags, 0, w, h, 0, -1.0f, -1.0f, -1);
}

f32 sMessage::drawTextFormat(u32 t, s32 x, s32 y, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The sizes of -1 and the flags with all bits set leave the size and the flags to the table.
  const f32 width = drawFormatted(t, x, y, -1.0f, -1.0f, 0xFFFFFFFFu, format, args);
  va_end(args);
  return width;
}

f32 sMessage::drawTextFormatFlags(u32 t, s32 x, s32 y, u32 flags, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const f32 width = drawFormatted(t, x, y, -1.0f, -1.0f, flags, format, args);
  va_end(args);
  return width;
}

f32 sMessage::drawTextFormatSized(u32 t, s32 x, s32 y, s32 w, s32 h, u32 flags, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const f32 width = drawFormatted(t, x, y, f32(w), f32(h), flags, format, args);
  va_end(args);
  return width;
}

// ---- Numbers -----------------------------------------------------------------

u32 sMessage::drawNumberRequest(u32 t, s32 value, const Request& request, cTrans* context, const void* user) {
  const Table* table = getOpenTable(t);
  if (!table) return 0;
  NumberText text;
  const Rect in{request.x, request.y, request.glyphW, request.glyphH};
  const u32 flags = request.flags == 0xFFFFFFFFu ? table->mDefaultFlags : request.flags;
  // The characters come least significant first, and startX already includes any shift for right
  // alignment.
  const u32 n = formatNumber(t, &text, request.charSpacing, value, in, flags);
  Request each = request;
  // Each digit is drawn as a message of its own. With the right flag still set, it would be
  // aligned a second time, each digit by its own width.
  each.flags = flags & ~u32(kFlagRight);
  each.lineSpacing = 0.0f;
  each.glyphLimit = -1;
  each.x = text.startX;
  // Walks the characters backwards, so the most significant one is drawn first at startX.
  for (u32 i = n; i-- > 0;) {
    // The marks follow the digits in the messages: '0' is offset 0, '9' is 9, ':' is 10 and ';' is
    // 11.
    const s32 message = table->mDigitBase + (s32(u8(text.chars[i])) - '0');
    if (message >= 0) {
      if (context) drawMessageRequestTo(context, user, t, u32(message), each);
      else drawMessageRequest(t, u32(message), each);
    }
    // advances uses the same index as chars. The step is taken even when a character has no
    // message, which keeps it in line with layoutNumberChars().
    each.x += text.advances[i] + request.charSpacing;
  }
  return n;
}

u32 sMessage::drawNumberParam(u32 t, s32 value, f32 x, f32 y, u32 flags, u32 colour, f32 glyphW, f32 glyphH, u8 anchor,
                              f32 spacing, s32 layer) {
  return drawNumberRequest(t, value, makeRequest(t, x, y, flags, colour, glyphW, glyphH, anchor, spacing, 0.0f, layer),
                           nullptr, nullptr);
}

u32 sMessage::drawNumberParamTo(cTrans* context, const void* user, u32 t, s32 value, f32 x, f32 y, u32 flags,
                                u32 colour, f32 glyphW, f32 glyphH, u8 anchor, f32 spacing, s32 layer) {
  return drawNumberRequest(t, value, makeRequest(t, x, y, flags, colour, glyphW, glyphH, anchor, spacing, 0.0f, layer),
                           context, user);
}

u32 sMessage::drawNumberRect(u32 t, s32 value, const Rect* rect, u32 flags, u32 colour, u8 anchor, f32 spacing,
                             s32 layer) {
  const Rect r = rect ? *rect : Rect{};
  return drawNumberRequest(t, value, makeRequest(t, r.x, r.y, flags, colour, r.w, r.h, anchor, spacing, 0.0f, layer),
                           nullptr, nullptr);
}

u32 sMessage::drawNumberRectTo(cTrans* context, const void* user, u32 t, s32 value, const Rect* rect, u32 flags,
                               u32 colour, u8 anchor, f32 spacing, s32 layer) {
  const Rect r = rect ? *rect : Rect{};
  return drawNumberRequest(t, value, makeRequest(t, r.x, r.y, flags, colour, r.w, r.h, anchor, spacing, 0.0f, layer),
                           context, user);
}

// ---- The draw unit -------------------------------------------------------------

void sMessage::ensureDrawUnit() {
  sUnit* units = sUnit::get();
  if (!units) return;
  const sUnit::MoveLine* line = units->getLine(kMessageLine);
  // Only a unit with owner mark 0 counts as the shared draw unit. One with another mark does not
  // stop a new unit from being added.
  for (cUnit* u = line ? line->getTop() : nullptr; u; u = u->mpNext)
    if (uMessage* message = u->castTo<uMessage>(); message && message->mOwnerMark == 0) return;
  // When the line refuses the unit nobody else holds it, so it is deleted here; otherwise it stays
  // with the unit system.
  if (uMessage* unit = new uMessage; !units->addUnit(kMessageLine, unit)) delete unit;
}

void sMessage::killDrawUnits() {
  sUnit* units = sUnit::get();
  if (!units) return;
  const sUnit::MoveLine* line = units->getLine(kMessageLine);
  // Every message unit on the line is killed, whatever its owner mark. The loop reads mpNext after
  // kill(), so it relies on the unit still being linked then.
  for (cUnit* u = line ? line->getTop() : nullptr; u; u = u->mpNext)
    if (u->castTo<uMessage>()) u->kill();
}

// Even views draw list 0 and odd views list 1; without a context the answer is list 0.
u32 sMessage::getPassList(const cTrans* context) { return context ? context->mViewportNo & 1 : 0; }

bool sMessage::passShowsList(const cTrans* context, u32 list) {
  // The view must have its bit in kTransView and its parity must match the list. View 3 needs bit
  // 3 and shows list 1.
  return context && (uMessage::kTransView >> (context->mViewportNo & 31) & 1) && getPassList(context) == list;
}

// A text placed from a unit's draw goes into that draw's context: the draw
// unit, another job of the same draw, may have drawn the lists already (or
// draw them while this one writes). It shows in the view passes that would
// have drawn the list it names, and is only walked in the others.
sMessage::Sink sMessage::queuedSink(u8 anchor) {
  const cTrans::UnitDraw draw = cTrans::getUnitDraw();
  // The empty sink has no context, which callers take as the order to queue commands.
  if (!draw.mpContext) return Sink{};
  return Sink{draw.mpContext, draw.mpUnit, passShowsList(draw.mpContext, listOf(anchor))};
}

// Commands stay until the next frame begins: every view pass of a frame
// draws the same ones. The list follows the pass's view, not the job thread
// that draws the unit.
void sMessage::drawCommandList(cTrans* context, const void* user) {
  if (!context) return;
  const u32 list = getPassList(context);
  const u32 count = mCommandCount[list];
  const Command* commands = mpCommands[list];
  // The first command's table decides for the whole list: if it is no longer open, nothing of the
  // list is drawn.
  if (count == 0 || !commands || !getOpenTable(commands[0].table)) return;
  for (u32 i = 0; i < count; ++i) {
    const Command& c = commands[i];
    if (c.flags & kFlagIconPending)
      drawIcon(context, user, c.source.x, c.rect, c.flags, c.colour, c.renderWord1, c.renderWord2, c.layer, c.quad);
    else if (!(c.flags & kFlagPageStop))
      drawGlyphQuad(context, user, c.texture, c.rect, c.source, c.flags,
                    Colours{c.colour, c.shadowColour, c.gradientColour}, c.renderWord1, c.renderWord2, c.layer, c.quad);
  }
}
