// Colour-bar calibration screen.
#include "game/view/screen/uColorBar.h"

#include "game/view/area/sNoxArea.h"
#include "game/view/pad/sNoxPad.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"

// Stretches one of three held images over the viewport. The index mCurrent is all that move and
// draw share: move steps it from the pad's trigger bits, and draw looks the image up by it and
// draws nothing if there is none.
ZE_DTI_DEFINE(uColorBar, cUnit, 0, 0)

uColorBar::uColorBar() {
  setTransMode(1);
  for (u32 i = 0; i < kImageNum; ++i) rTexture::holdPresent(mImage[i], kImagePath[i]);
}

rTexture* uColorBar::getImage(u32 i) const { return i < kImageNum ? mImage[i].getAs<rTexture>() : nullptr; }

void uColorBar::move() {
  const sNoxPad* pads = sNoxPad::get();
  // Without a pad system no bit is set and the image stays. The index starts at 2, so the first
  // press gives (2 + 1) % 3 = 0.
  const u32 trg = pads ? pads->getTrg(0) : 0;
  // Bright follows aspect follows colour, then colour again.
  if (trg & kCycleButtons) mCurrent = (mCurrent + 1) % kImageNum;
  if (trg & kViewerButton)
    if (sNoxArea* areas = sNoxArea::get()) areas->requestArea(kViewerArea);
}

void uColorBar::draw(cTrans* context) {
  rTexture* image = getImage(mCurrent);
  sPrim* prim = sPrim::get();
  const cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!image || !prim || !s) return;
  sPrim::Context* c = prim->begin(context, kDrawPhase, this);
  if (!c) return;
  c->mTextureSetNo = prim->registerTextureSet(image, nullptr, nullptr);
  const s32* v = s->mViewportRect;
  // The origin is 0,0 whatever the viewport's offset, with its size alone kept: 0,88 to 1280,632
  // becomes 0,0,1280,544.
  const f32 rect[4] = {0.0f, 0.0f, f32(v[2] - v[0]), f32(v[3] - v[1])};
  const u16 uv[4] = {0, 0, u16(image->mWidth), u16(image->mHeight)};
  c->drawRectUV(rect, 0.0f, 0, uv, 0xFFFFFFFFu, sPrim::DefaultParam, kDrawPriority, 0);
}
