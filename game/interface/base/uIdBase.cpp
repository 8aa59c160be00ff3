// Base of every interface screen: life cycle and the layout slot.
#include "game/interface/base/uIdBase.h"

#include "core/ZeString.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/screen/uIdScreens.h"
#include "resource/sResource.h"

// Binds a layout file to a numbered slot of sLayoutSpr and lets a screen change the sprites in it
// by name. loadLayout sets mLayoutSlot, findNode looks names up in that slot, and the setters
// write to the sprite found, then rebuild its world matrix if they wrote position or scale.
// Without a slot or a matching node the setters do nothing. move runs the screen's script, kill
// hides the layout and moves the unit on to its kill state, and the destructor releases the slot.
ZE_DTI_DEFINE_NOINSTANCE(uIdBase, cUnit, ZeDTI::kAbstract, 0)

namespace {
constexpr const char* kRootName = "SysRoot";
constexpr f32 kFirstFrame = 1.0f;

// Setters call this after writing mPos or mScale; the done mark is cleared first so that the
// matrix counts as out of date.
void recompute(cSprite* sprite) {
  sprite->mMatrixDone = 0;
  sprite->calcWorldMatrix();
}
}  // namespace

uIdBase::~uIdBase() { releaseLayout(); }

void uIdBase::move() { uIdScreens::runScript(*this); }

// Killing hides the layout at once; the destructor releases the slot.
void uIdBase::kill() {
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (hasLayoutSlot() && layouts && layouts->getSlotLayout(s32(mLayoutSlot))) layouts->setSlotDraw(0, s32(mLayoutSlot));
  if (isFix()) return;
  if (getState() == kStateInit || getState() == kStateActive) setState(kStateKill);
}

void uIdBase::releaseLayout() {
  if (!hasLayoutSlot()) return;
  if (sLayoutSpr* layouts = sLayoutSpr::get()) layouts->releaseSlot(s32(mLayoutSlot));
  // Reset even when sLayoutSpr is gone, so a later call, such as the destructor's, returns at
  // once.
  mLayoutSlot = kNoSlot;
}

bool uIdBase::loadLayout(u32 slot, const char* path, u32 rootPri, LayoutNeed need) {
  sResource* resources = sResource::get();
  // An optional file that is not there leaves the screen's slot as it was.
  cResource* present = nullptr;
  if (need == kLayoutOptional) {
    present = resources && path ? resources->getPresentResource(&rLayoutSpr::DTI, path) : nullptr;
    if (!present) return false;
  }
  // From here on the old slot is gone, even if the load then fails; only a missing optional file
  // returns before this.
  releaseLayout();
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (!resources || !layouts || slot >= kNoSlot || !path) {
    // present carries a reference from the lookup, so this early exit has to give it back.
    if (present) present->release();
    return false;
  }
  cResource* found = present ? present : resources->getResource(&rLayoutSpr::DTI, path, sResource::kLoadNow);
  rLayoutSpr* resource = found ? found->castTo<rLayoutSpr>() : nullptr;
  if (!resource) {
    if (found) found->release();
    return false;
  }
  mLayoutSlot = slot;
  layouts->bindSlot(resource, s32(slot), this);
  resource->release();
  cLayoutSprite* layout = layouts->getSlotLayout(s32(slot));
  // mLayoutSlot stays set on this failure, so releaseLayout still releases the slot.
  if (!layout) return false;
  for (u32 i = 0; i < layout->getSpriteNum(); ++i)
    if (cSprite* sprite = layout->getSprite(s32(i))) recompute(sprite);
  // The root's priority has to be in place before calcSlotPriColors, because the priorities of the
  // nodes build on it.
  if (cSprite* root = findNode(kRootName)) root->mPri = rootPri;
  layouts->calcSlotPriColors(s32(slot));
  layouts->applySlotFrame(kFirstFrame, s32(slot));
  return true;
}

cSprite* uIdBase::findNode(const char* name) const {
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (!hasLayoutSlot() || !layouts || !name) return nullptr;
  return layouts->findSlotNode(name, s32(mLayoutSlot));
}

cLayoutSprite* uIdBase::getLayout() const {
  sLayoutSpr* layouts = sLayoutSpr::get();
  return hasLayoutSlot() && layouts ? layouts->getSlotLayout(s32(mLayoutSlot)) : nullptr;
}

cSprite* uIdBase::hideAllSprites() {
  cLayoutSprite* layout = getLayout();
  if (!layout) return nullptr;
  layout->hideAll();
  // The root is shown again after hideAll; the other nodes stay hidden until the screen shows them
  // one by one.
  return showNode(kRootName);
}

cSprite* uIdBase::showNode(const char* name) { return showNode(findNode(name)); }

cSprite* uIdBase::showNode(cSprite* sprite) {
  if (sprite) sprite->mIsDisp = true;
  return sprite;
}

void uIdBase::setNodePos(const char* name, s32 x, s32 y) { setNodePos(findNode(name), x, y); }

void uIdBase::setNodePos(cSprite* sprite, s32 x, s32 y) {
  if (!showNode(sprite)) return;
  sprite->mPos.x = f32(x);
  sprite->mPos.y = f32(y);
  recompute(sprite);
}

void uIdBase::showNodes(const char* const* names, u32 n) {
  for (u32 i = 0; names && i < n; ++i) showNode(names[i]);
}

void uIdBase::setNodePri(const char* name, u32 pri) {
  if (cSprite* sprite = findNode(name)) sprite->mPri = pri;
}

s32 uIdBase::getNodePri(const char* name) const {
  const cSprite* sprite = findNode(name);
  // Reads the world priority mWPri, while setNodePri writes mPri, so a new value does not show
  // here until the priorities are calculated again.
  return sprite ? sprite->mWPri : 0;
}

void uIdBase::setNodeAnimate(const char* name, u8 on) {
  if (cSprite* sprite = findNode(name)) sprite->mAnimate = on;
}

s32 uIdBase::getNodeWidth(const char* name) const {
  const cSprite* sprite = findNode(name);
  // Width of the sprite rectangle without mScale: left 10 and right 74 give 64.
  return sprite ? sprite->mSprRect.right - sprite->mSprRect.left : 0;
}

void uIdBase::showNodeAlphaScaleX(const char* name, u8 alpha, f32 sx) {
  cSprite* sprite = findNode(name);
  if (!sprite) return;
  showNodeAlpha(name, alpha);
  // Alpha 0 only hides the node; its old scale and matrix stay.
  if (!alpha) return;
  sprite->mScale.x = sx;
  holdScale(sprite);
  recompute(sprite);
}

void uIdBase::holdScale(cSprite* sprite) {
  // A track with more than one key is an animation of its own and is left alone; a lone key takes
  // the current mScale but keeps its frame and mode.
  if (!sprite || sprite->mAnimScale.getKeyNum() != 1) return;
  const cAnimBase::KeyBase* rest = sprite->mAnimScale.getKey(0);
  if (rest) sprite->mAnimScale.setKey(sprite->mScale, rest->mFrame, rest->mMode);
}

void uIdBase::setNodeColorScale(const char* name, const Colour* colour, f32 scale) {
  cSprite* sprite = findNode(name);
  if (!sprite || !colour) return;
  setNodeColor(name, colour);
  if (!colour->a) return;
  sprite->mScale.x = sprite->mScale.y = scale;
  recompute(sprite);
}

void uIdBase::setNodeColorOnly(const char* name, const Colour* colour) {
  // Unlike setNodeColor, this writes a colour of alpha 0 too and leaves mIsDisp as it is.
  if (cSprite* sprite = findNode(name); sprite && colour) sprite->setColor(colour->word());
}

void uIdBase::setNodeScaleX(const char* name, f32 sx) {
  if (cSprite* sprite = showNode(name)) {
    sprite->mScale.x = sx;
    recompute(sprite);
  }
}

void uIdBase::setNodeGreyScaleY(const char* name, f32 sy, u8 grey) {
  cSprite* sprite = showNode(name);
  if (!sprite) return;
  // Keeps the alpha byte and puts grey into red, green and blue: 0x80FFFFFF with grey 0x40 becomes
  // 0x80404040.
  sprite->setColor((sprite->mColor & 0xFF000000u) | u32(grey) << 16 | u32(grey) << 8 | grey);
  sprite->mScale.y = sy;
  recompute(sprite);
}

void uIdBase::setNodePosAlphaScaleXY(const char* name, s32 x, s32 y, u8 alpha, f32 sx, f32 sy) {
  setNodePosAlphaScaleXY(findNode(name), x, y, alpha, sx, sy);
}

void uIdBase::setNodePosAlphaScaleXY(cSprite* sprite, s32 x, s32 y, u8 alpha, f32 sx, f32 sy) {
  if (!sprite) return;
  showNodeAlpha(sprite, alpha);
  if (!alpha) return;
  sprite->mPos.x = f32(x);
  sprite->mPos.y = f32(y);
  sprite->mScale.x = sx;
  sprite->mScale.y = sy;
  recompute(sprite);
}

void uIdBase::setNodePosColorScaleXY(const char* name, s32 x, s32 y, const Colour* colour, f32 sx, f32 sy) {
  cSprite* sprite = findNode(name);
  if (!sprite || !colour) return;
  setNodeColor(name, colour);
  if (!colour->a) return;
  sprite->mPos.x = f32(x);
  sprite->mPos.y = f32(y);
  sprite->mScale.x = sx;
  sprite->mScale.y = sy;
  recompute(sprite);
}

void uIdBase::copyNodeImage(const char* dst, const char* src) { copyNodeImage(findNode(dst), findNode(src)); }

void uIdBase::copyNodeImage(cSprite* to, const cSprite* from) {
  if (!to || !from) return;
  to->setTexture(from->getTexture());
  to->setImageRect(from->mImageRect);
}

void uIdBase::setNodeImage(const char* dst, const char* src, const ZeRect* rect) {
  cSprite* to = findNode(dst);
  const cSprite* from = findNode(src);
  if (!to || !from || !rect) return;
  // The texture comes from src but the rectangle from the caller, so dst can show another part of
  // the same texture.
  to->setTexture(from->getTexture());
  to->setImageRect(*rect);
}

void uIdBase::setRootPos(s32 x, s32 y) {
  cSprite* root = findNode(kRootName);
  if (!root) return;
  root->mPos.x = f32(x);
  root->mPos.y = f32(y);
  recompute(root);
}

void uIdBase::showNodeAlpha(const char* name, u8 alpha) { showNodeAlpha(findNode(name), alpha); }

void uIdBase::showNodeAlpha(cSprite* sprite, u8 alpha) {
  if (!sprite) return;
  sprite->mIsDisp = alpha != 0;
  // Replaces the top byte only: 0xFF123456 with alpha 0x80 becomes 0x80123456. At alpha 0 the old
  // colour stays in the hidden sprite.
  if (alpha) sprite->setColor((sprite->mColor & 0x00FFFFFFu) | u32(alpha) << 24);
}

void uIdBase::setNodeColor(const char* name, const Colour* colour) { setNodeColor(findNode(name), colour); }

void uIdBase::setNodeColor(cSprite* sprite, const Colour* colour) {
  if (!sprite || !colour) return;
  sprite->mIsDisp = colour->a != 0;
  if (colour->a) sprite->setColor(colour->word());
}

void uIdBase::setRootAlpha(u8 alpha) {
  // Finding the root also proves that mLayoutSlot is a bound slot, which the recalculation below
  // needs to carry the new alpha to the nodes.
  if (!findNode(kRootName)) return;
  setRootAlphaOnly(alpha);
  if (sLayoutSpr* layouts = sLayoutSpr::get()) layouts->calcSlotPriColors(s32(mLayoutSlot));
}

void uIdBase::setRootAlphaOnly(u8 alpha) {
  // Alpha 0 is written as well and the root's mIsDisp is not touched, unlike in showNodeAlpha.
  if (cSprite* root = findNode(kRootName)) root->setColor((root->mColor & 0x00FFFFFFu) | u32(alpha) << 24);
}

void uIdBase::calcShownPriColors() {
  if (cLayoutSprite* layout = getLayout()) layout->calcShownPriColors();
}

void uIdBase::setLayoutPause(bool on) {
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (!hasLayoutSlot() || !layouts) return;
  layouts->setSlotPause(on, s32(mLayoutSlot));
  // Resuming rewinds to frame 0, so passing false for a running layout restarts it; pausing leaves
  // the frame alone.
  if (!on) layouts->setSlotFrame(0.0f, s32(mLayoutSlot));
}
