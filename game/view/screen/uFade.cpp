// Full-screen fade unit.
#include "game/view/screen/uFade.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/system/sTransition.h"
#include "render/device/sRender.h"
#include "render/prim/sPrim.h"

// Drives the alpha byte of mColor over time and draws one rectangle in that colour. setFade
// chooses the starting alpha and the time left, move derives each new alpha from mRemaining over
// mDuration, and draw takes mColor as it finds it.
ZE_DTI_DEFINE(uFade, cUnit, 0, 0)

uFade::uFade() {
  setTransMode(1);
  setTransView(kViewMask);
  takeScreenSize();
}

void uFade::takeScreenSize() {
  // Without a render system the size held before stays, at first 1280 x 720.
  if (const sRender* render = sRender::get()) {
    const sRender::Size size = render->getScreenSize();
    mScreenSize[0] = size.mWidth;
    mScreenSize[1] = size.mHeight;
  }
}

void uFade::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  cUnit::registerProperties(list);
  list->addMember(this, "mScreenSize", P::kSize, &mScreenSize);
  list->addMember(this, "mColor", P::kColor, &mColor);
  list->addMember(this, "mOtz", P::kU32, &mOtz);
  list->addMember(this, "mType", P::kU32, &mType);
}

void uFade::setFade(u32 type, u32 otz, s32 frames, u32 colour) {
  setTransMode(1);
  takeScreenSize();
  mOtz = otz;
  mType = type;
  mDuration = mRemaining = f32(frames);
  setTransView(kViewMask);
  // A fade out asked again over a screen this fade already covers in the
  // same colour goes on from how far it covers: starting clear would show,
  // for a moment, what the screen held black hides.
  const u32 covered = (mColor & 0x00FFFFFFu) == (colour & 0x00FFFFFFu) ? getAlpha() : 0;
  // This must follow the reading of covered, which needs the old colour and alpha.
  mColor = colour;
  if (type == kTypeFadeIn) setAlpha(0xFF);
  if (type == kTypeFadeOut) {
    setAlpha(covered);
    // The time left shrinks to match the cover: 128 of 255 over 60 frames leaves 60 x 127 / 255,
    // about 29.9, from which move's formula carries on near 128.
    mRemaining = mDuration * f32(0xFF - covered) / 255.0f;
  }
}

void uFade::move() {
  const f32 d = mDeltaTime;
  if (mType == kTypeFadeIn) {
    // Testing for nothing left before dividing also covers a fade of 0 frames, where mDuration is
    // 0.
    if (mRemaining <= 0.0f) {
      setAlpha(0);
      if (sTransition* transition = sTransition::get()) transition->releaseFade(this);
      return;
    }
    // The alpha is taken before the countdown, so the first move of a new fade in still shows 255.
    // The fade out below counts first: with 60 frames and a step of 1 its first alpha is 4.
    setAlpha(u32(mRemaining / mDuration * 255.0f));
    mRemaining = mRemaining - d > 0.0f ? mRemaining - d : 0.0f;
  } else if (mType == kTypeFadeOut) {
    if (mRemaining <= 0.0f) {
      setAlpha(0xFF);
      return;
    }
    mRemaining = mRemaining - d > 0.0f ? mRemaining - d : 0.0f;
    setAlpha(u32((mDuration - mRemaining) / mDuration * 255.0f));
  }
}

void uFade::draw(cTrans* context) {
  sPrim* prim = sPrim::get();
  sPrim::Context* c = prim ? prim->beginSimple(context, kBatchMode, this) : nullptr;
  if (!c) return;
  const s32 origin[2] = {0, 0};
  s32 topLeft[2], bottomRight[2];
  prim->toVirtualScreen(topLeft, origin);
  prim->toVirtualScreen(bottomRight, mScreenSize);
  const f32 x = f32(topLeft[0]), y = f32(topLeft[1]) - kWidenUp;
  // The height spans both margins: a screen mapped to 0 to 720 is drawn from -5 with height 735.
  const f32 w = f32(bottomRight[0] - topLeft[0]), h = f32(bottomRight[1]) + kWidenDown - y;
  c->drawRect(x, y, w, h, 0.0f, mColor, sPrim::DefaultParam, kDrawPriority, 0);
}
