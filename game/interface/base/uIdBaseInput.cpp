// Base of every interface screen: the menu input words, cursor rules, the
// blink value, rectangles and the interface's system sounds.
#include <cmath>

#include "game/flow/system/cNoxMainState.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/base/uIdBase.h"
#include "game/view/pad/sNoxPad.h"
#include "render/prim/sPrim.h"

namespace {

constexpr u32 kShapeBatchMode = 2;
constexpr u32 kShapeFlagWord = 8;
constexpr f32 kTwoPi = 6.2831854820251465f;
// The rectangle runs from y -280 to 1768, past both ends of a 720-line layout, so dimming also
// covers what lies above and below it.
constexpr s32 kDimX = 0, kDimY = -280, kDimW = 1280, kDimH = 2048;

enum Press : u32 { kNoPress, kFresh, kRepeat };

// Fresh is tested first, so a bit set in both words counts as a fresh press. kNoPress is 0, which
// lets the result serve directly as a condition.
Press pressOf(u32 trg, u32 rep, u32 mask) {
  if (trg & mask) return kFresh;
  if (rep & mask) return kRepeat;
  return kNoPress;
}

bool inputLocked() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && main->mbInputLock;
}

// A fresh press wraps at either end; a repeat stops there.
s32 moveCursorBy(u32 trg, u32 rep, s32 index, s32 count, u32 nextMask, u32 previousMask) {
  const s32 last = count - 1;
  if (const Press next = pressOf(trg, rep, nextMask)) {
    // With 5 entries, next on index 4 gives 5, past last: a fresh press returns 0, a repeat
    // returns 4. Inside the range the function goes on to test the opposite direction, so both
    // pressed at once cancel out.
    if (++index > last) return next == kFresh ? 0 : last;
  }
  if (const Press previous = pressOf(trg, rep, previousMask)) {
    if (--index < 0) return previous == kFresh ? last : 0;
  }
  return index;
}

// The sprite defaults' blend: source 4, destination 5, operation 0.
sPrim::Param shapeParam() {
  return sPrim::Param{(4u << 8) | (5u << 12), kShapeFlagWord};
}

}  // namespace

// The active pad (a negative pad) is pad 0 too when it is: the keyboard
// plays pad 0, so its menu bits count for it as well.
u32 uIdBase::getMenuTrg(s32 pad) const {
  const sNoxPad* pads = sNoxPad::get();
  // Locked input reads as no buttons at all, keyboard included, and so does a missing pad system.
  if (!pads || inputLocked()) return 0;
  const s32 p = pad < 0 ? pads->getActivePad() : pad;
  return pads->getTrg(p) | (p == 0 ? pads->getKeyboardMenuBits(true) : 0);
}

u32 uIdBase::getMenuRep(s32 pad) const {
  const sNoxPad* pads = sNoxPad::get();
  if (!pads || inputLocked()) return 0;
  const s32 p = pad < 0 ? pads->getActivePad() : pad;
  return pads->getRep(p) | (p == 0 ? pads->getKeyboardMenuRepBits(true) : 0);
}

u32 uIdBase::getMenuOn(s32 pad) const {
  const sNoxPad* pads = sNoxPad::get();
  if (!pads || inputLocked()) return 0;
  const s32 p = pad < 0 ? pads->getActivePad() : pad;
  return pads->getOn(p) | (p == 0 ? pads->getKeyboardMenuOnBits() : 0);
}

s32 uIdBase::moveCursor(u32 trg, u32 rep, s32 index, s32 count) {
  return moveCursorBy(trg, rep, index, count, kDown, kUp);
}

s32 uIdBase::moveCursorH(u32 trg, u32 rep, s32 index, s32 count) {
  return moveCursorBy(trg, rep, index, count, kRight, kLeft);
}

// row counts from the top of the window and *scroll is the entry shown there, so the selected
// entry is their sum. Steps come from rep alone; trg only decides whether an end may wrap. A bit
// set in trg but not in rep does nothing here, unlike in moveCursorBy.
s32 uIdBase::moveListCursor(u32 trg, u32 rep, s32 row, s32 count, s32* scroll, s32 rows) {
  if (!scroll) return row;
  if (rep & kDown) {
    if (*scroll + row < count - 1) {
      // With 10 entries and 4 rows, row 3 stays put while the window moves until *scroll is 6.
      // Then 6 + 3 is the last entry, and only a fresh press goes back to the top.
      if (row < rows - 1) ++row;
      else ++*scroll;
    } else if (trg & kDown) {
      *scroll = 0;
      row = 0;
    }
    return row;
  }
  if (rep & kUp) {
    if (row > 0) return row - 1;
    if (*scroll > 0) {
      --*scroll;
      return row;
    }
    if (trg & kUp) {
      // Wrapping upwards shows the last full window: 10 entries in 4 rows give *scroll 6 and row
      // 3. A list shorter than the window cannot scroll, so 3 entries give *scroll 0 and row 2.
      if (count >= rows) {
        *scroll = count - rows;
        return rows - 1;
      }
      *scroll = 0;
      return count - 1;
    }
  }
  return row;
}

s32 uIdBase::moveMenuCursor(s32 index, s32 count) const {
  if (inputLocked()) return index;
  return moveCursor(getMenuTrg(-1), getMenuRep(-1), index, count);
}

s32 uIdBase::moveMenuCursorH(s32 index, s32 count) const {
  if (inputLocked()) return index;
  return moveCursorH(getMenuTrg(-1), getMenuRep(-1), index, count);
}

u8 uIdBase::calcBlinkAlpha(f32 t) {
  // The cosine peaks at t = 0.25, giving 255, and repeats about every 0.105 of t. At t = 0 the
  // angle is 15, reduced to about 2.43, and the result is 30. Past 0.25 the angle is negative,
  // which does no harm because cosine is even.
  const f32 a = std::fmod((0.25f - t) * 60.0f, kTwoPi);
  return u8(s32((std::cos(a) + 1.0f) * 0.5f * 255.0f));
}

// Rectangles are not moved by the screen offset.
void uIdBase::drawRect(s32 x, s32 y, s32 w, s32 h, const Colour* colour, s32 layer) {
  sPrim* prim = sPrim::get();
  if (!colour || !colour->a || !prim || !mpContext) return;
  sPrim::Context* batch = prim->beginSimple(mpContext, kShapeBatchMode, this);
  if (!batch) return;
  batch->drawRect(f32(x), f32(y), f32(w), f32(h), 1.0f, colour->word(), shapeParam(), layer, 0);
}

void uIdBase::dimScreen(u8 alpha, s32 layer) {
  if (!alpha) return;
  const Colour black{0, 0, 0, alpha};
  drawRect(kDimX, kDimY, kDimW, kDimH, &black, layer);
}

void uIdBase::drawLineXY(s32 x1, s32 y1, s32 x2, s32 y2, const Colour* colour, s32 layer) {
  sPrim* prim = sPrim::get();
  if (!colour || !colour->a || !prim || !mpContext) return;
  sPrim::Context* batch = prim->beginSimple(mpContext, kShapeBatchMode, this);
  if (!batch) return;
  const f32 p0[3] = {f32(x1), f32(y1), 0.0f};
  const f32 p1[3] = {f32(x2), f32(y2), 0.0f};
  batch->drawLine(p0, p1, colour->word(), shapeParam(), layer);
}

void uIdBase::drawFrame(s32 x, s32 y, s32 w, s32 h, const Colour* colour, s32 layer) {
  drawLine(x, y, w, colour, layer);
  drawLine(x, y + h, w, colour, layer);
  drawLineV(x, y, h, colour, layer);
  drawLineV(x + w, y, h, colour, layer);
}

// The whole texture on the rectangle, as a screen quad.
void uIdBase::drawTexturedRect(s32 x, s32 y, s32 w, s32 h, const Colour* colour, s32 layer, rTexture* texture) {
  sPrim* prim = sPrim::get();
  if (!colour || !colour->a || !prim || !mpContext || !texture) return;
  sPrim::Context* batch = prim->beginSimple(mpContext, kShapeBatchMode, this);
  if (!batch) return;
  batch->mTextureSetNo = prim->registerTextureSet(texture, nullptr, nullptr);
  sPrim::QuadVertex v[4] = {};
  const f32 xs[4] = {f32(x), f32(x + w), f32(x), f32(x + w)};
  const f32 ys[4] = {f32(y), f32(y), f32(y + h), f32(y + h)};
  for (u32 i = 0; i < 4; ++i) {
    v[i].mPos[0] = xs[i];
    v[i].mPos[1] = ys[i];
    v[i].mColour = colour->word();
    // Bit 0 of the index picks right and bit 1 picks bottom, matching xs and ys: vertex 2 is the
    // bottom left corner with u 0 and v 1.
    v[i].mU = f32(i & 1);
    v[i].mV = f32(i >> 1);
  }
  const sPrim::Param param = shapeParam();
  batch->drawQuad(v, param.mWord0, param.mWord1, layer);
}

void uIdBase::playSe(s32 n) {
  if (sNoxSound* sound = sNoxSound::get()) sound->playSystemSe(n, this);
}
