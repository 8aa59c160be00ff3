// The HUDs' shared node table operations and panel machine.
#include "game/interface/hud/cHudNodes.h"

#include <algorithm>
#include <cmath>

#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/sLayoutSpr.h"
#include "render/device/sRender.h"
#include "render/prim/sPrim.h"

namespace cockpit {

// Shows, places, tints and animates a HUD's sprites through a table of indexes, and holds the
// small calculations its gauges and panel need. Showing a node also enters it in a shared list,
// and hideShown and calcShownMatrices walk that list instead of the table. A frame therefore
// starts with hideShown, goes on with the calls that set and show nodes, and ends with
// calcShownMatrices. The functions below the node table keep no state of their own: callers pass
// in the counters they advance.
void cHudNodes::setDisp(s32 n, bool disp) const {
  cSprite* s = get(n);
  if (!s) return;
  s->mIsDisp = disp;
  // Hiding leaves the node listed, so showing it again adds no second entry and the list never
  // outgrows mNum entries.
  if (disp && !mpListed[n]) {
    mpListed[n] = 1;
    mpShownList[(*mpShownNum)++] = s16(n);
  }
}

void cHudNodes::setFrame(s32 n, f32 frame) const {
  cSprite* s = get(n);
  if (!s) return;
  s->mFrameApplied = 0;
  s->setFrame(frame);
}

void cHudNodes::setPos(s32 n, f32 x, f32 y, u8 stereo, f32 z) const {
  cSprite* s = get(n);
  if (!s) return;
  // A flat node drops z, and the flag and the pass are written either way, so a node that was a
  // depth sprite before turns fully flat again.
  s->mPos = ZeVector3(x, y, stereo ? z : 0.0f);
  s->mbTransZ = stereo != 0;
  s->mPass = stereo ? cSprite::kBatchDepth : cSprite::kBatchFlat;
}

void cHudNodes::setScale(s32 n, f32 scale) const {
  cSprite* s = get(n);
  if (!s) return;
  s->mScale.x = scale;
  s->mScale.y = scale;
}

void cHudNodes::setColor(s32 n, u32 rgb) const {
  if (cSprite* s = get(n)) s->mColor = (s->mColor & 0xFF000000u) | (rgb & 0x00FFFFFFu);
}

void cHudNodes::setColorAlpha(s32 n, u32 rgb, f32 alpha255) const {
  if (cSprite* s = get(n)) s->mColor = (rgb & 0x00FFFFFFu) | u32(alphaByte(alpha255)) << 24;
}

void cHudNodes::setAlpha(s32 n, f32 alpha255) const {
  if (cSprite* s = get(n)) s->mColor = (s->mColor & 0x00FFFFFFu) | u32(alphaByte(alpha255)) << 24;
}

void cHudNodes::calcMatrix(s32 n) const {
  if (cSprite* s = get(n)) s->calcWorldMatrix();
}

void cHudNodes::setAllDisp(bool disp) const {
  *mpShownNum = 0;
  for (s32 n = 0; n < mNum; ++n) {
    // The mark must go before setDisp, which would otherwise take the node as listed already and
    // leave it out of the emptied list.
    mpListed[n] = 0;
    if (mpNode[n]) setDisp(n, disp);
  }
}

void cHudNodes::clear() const {
  for (s32 n = 0; n < mNum; ++n) {
    mpNode[n] = nullptr;
    mpListed[n] = 0;
  }
  *mpShownNum = 0;
}

// The same as hiding every node, as nothing but these operations shows one.
void cHudNodes::hideShown() const {
  for (s32 i = 0; i < *mpShownNum; ++i) {
    const s32 n = mpShownList[i];
    mpListed[n] = 0;
    if (mpNode[n]) mpNode[n]->mIsDisp = false;
  }
  *mpShownNum = 0;
}

// A node's frame setting computes its matrix and marks it made for the
// pass; the frame's later writes (a quarter's turn, a panel's place) would
// then lag a frame. The shown nodes' matrices and world colours are made
// anew here, after them all (the anchors above them are placed before any
// frame is set).
void cHudNodes::calcShownMatrices() const {
  // All marks are cleared before the first matrix is made, so no shown node still counts as done
  // while another is computed.
  for (s32 i = 0; i < *mpShownNum; ++i)
    if (cSprite* s = mpNode[mpShownList[i]]; s && s->mIsDisp) s->mMatrixDone = 0;
  for (s32 i = 0; i < *mpShownNum; ++i)
    if (cSprite* s = mpNode[mpShownList[i]]; s && s->mIsDisp) {
      s->calcWorldPriColor();
      s->calcWorldMatrix();
    }
}

void cHudNodes::place(s32 n, f32 x, f32 y, f32 scale) const {
  setPos(n, x, y, 0, 0.0f);
  if (scale > 0.0f) setScale(n, scale);
}

void cHudNodes::showAt(s32 n, f32 frame) const {
  setFrame(n, frame);
  setDisp(n, true);
}

void cHudNodes::composeArc(const s32* ring, s32 first, f32 a, f32 end, u32 colour, f32 alpha) const {
  // With end at 200, k is 2: quarter 2 turns to a - 200 + 180 = a - 20, quarter 3 lies at a, and
  // quarters 0 and 1 are not touched, so they stay hidden only if hideShown ran before.
  const s32 k = end < 90.0f ? 0 : end < 180.0f ? 1 : end < 270.0f ? 2 : 3;
  for (s32 j = k; j < 4; ++j) {
    const s32 n = ring[first + 2 * j];
    cSprite* quarter = get(n);
    if (!quarter) continue;
    setDisp(n, true);
    quarter->mRot.z = j == k ? a - end + 90.0f * f32(k) : a;
    setColorAlpha(n, colour, alpha);
  }
}

namespace {
constexpr f32 kPanelHold = 15.0f;  // seconds
constexpr f32 kPanelFrames = 60.0f;
constexpr f32 kPanelFade = 0.04f;  // a frame
constexpr u8 kStepReset = 0, kStepWaiting = 1, kStepRisen = 2, kStepSinking = 3;
}  // namespace

void stepPanel(const PanelMachine& m, bool needed, f32 delta, f32 deltaSec) {
  auto rise = [&](f32 alpha) {
    m.mStep = kStepRisen;
    m.mFrame = 0;
    m.mAlpha = alpha;
    m.mHold = kPanelHold;
    m.mVisible = 1;
    m.mPhase = 0;
  };
  switch (m.mStep) {
    case kStepReset:
      m.mStep = kStepWaiting;
      m.mFrame = 0;
      m.mHold = kPanelHold;
      m.mVisible = 0;
      m.mAlpha = 0;
      m.mPhase = 0;
      m.mWave[0] = m.mWave[1] = 0;
      break;
    case kStepWaiting:
      if (!needed) break;
      rise(m.mAlpha);
      m.mWave[0] = m.mWave[1] = 0;
      break;
    case kStepRisen:
      m.mFrame = std::min(m.mFrame + delta, kPanelFrames);
      m.mAlpha = std::min(m.mAlpha + delta * kPanelFade, 1.0f);
      m.mHold -= deltaSec;
      m.mWave[0] += delta;
      m.mWave[1] += delta;
      // Refilled after the subtraction, so the 15 seconds count from the last frame with a need.
      if (needed) m.mHold = kPanelHold;
      if (m.mFrame >= kPanelFrames && m.mHold <= 0.0f) {
        m.mStep = kStepSinking;
        m.mFrame = 0;
        m.mHold = 0;
        m.mAlpha = 1;
        m.mPhase = 1;
      }
      break;
    case kStepSinking:
      m.mFrame += delta;
      m.mAlpha = std::max(m.mAlpha - delta * kPanelFade, 0.0f);
      m.mWave[0] += delta;
      m.mWave[1] += delta;
      if (m.mFrame >= kPanelFrames) {
        m.mFrame = kPanelFrames;
        m.mAlpha = 0;
        m.mVisible = 0;
        m.mStep = kStepReset;
        m.mPhase = 1;
      }
      // An event while sinking (also in the frame it ends) raises it again at once.
      if (needed) rise(0.0f);
      break;
    default:
      m.mStep = kStepReset;
      break;
  }
}

f32 virtualTop() {
  const sPrim* prim = sPrim::get();
  if (!prim) return 0.0f;
  const s32 corner[2] = {0, 0};
  s32 out[2] = {0, 0};
  prim->toVirtualScreen(out, corner);
  return f32(out[1]);
}

bool backBufferChanged(s32* width, s32* height) {
  const sRender* render = sRender::get();
  const s32 w = render ? render->mBackBufferSize.mWidth : 0, h = render ? render->mBackBufferSize.mHeight : 0;
  const bool changed = w != *width || h != *height;
  *width = w;
  *height = h;
  return changed;
}

// With shown 100, life 60, step 5 and a full hold of 30, the gauge stands for 29 frames, starts to
// sink in the 30th and reaches 60 in 8 steps. A further loss meanwhile does not refill the hold.
void stepShownLife(s32* shown, s32* lagHold, s32 life, s32 step, s32 hold) {
  if (*shown == life) {
    *lagHold = hold;
  } else if (life > *shown) {
    *shown = std::min(*shown + step, life);
  } else if (--*lagHold <= 0) {
    *lagHold = 0;
    *shown = std::max(*shown - step, life);
  }
}

// Compares addresses only and never reads through the layout pointer, so a caller may ask about a
// layout already released.
bool isSlotLayout(s32 slot, const cLayoutSprite* layout) {
  const sLayoutSpr* layouts = sLayoutSpr::get();
  return layout && layouts && layouts->getSlotLayout(slot) == layout;
}

u32 lerpRgb(u32 a, u32 b, f32 r) {
  u32 out = 0;
  for (s32 shift : {16, 8, 0}) {
    const f32 from = f32(u8(a >> shift)), to = f32(u8(b >> shift));
    // The cast cuts the fraction, so 0 to 255 at r = 0.5 gives 127; r must stay within 0 to 1 for
    // the value to fit a byte. The result's top byte is 0.
    out |= u32(u8(from + (to - from) * r)) << shift;
  }
  return out;
}

u8 alphaByte(f32 a255) { return a255 <= 0.0f ? 0 : a255 >= 255.0f ? 255 : u8(a255); }

bool loopCounter(f32* counter, f32 delta, f32 length) {
  *counter += delta;
  if (*counter < length) return false;
  *counter = 0;
  return true;
}

f32 gaugePulse(f32 wave, s32 speed) {
  // The wave times the speed counts whole degrees: 90 gives 1, 270 gives 0, and a start at 0 gives
  // 0.5.
  return (std::sin(f32(s32(wave * f32(speed)) % 360) * 3.14159265f / 180.0f) + 1.0f) * 0.5f;
}

}  // namespace cockpit
