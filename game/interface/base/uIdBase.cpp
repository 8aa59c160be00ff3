// Base of every interface screen: life cycle and the layout slot.
#include "game/interface/base/uIdBase.h"

#include "core/ZeString.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/uIdScreens.h"
#include "resource/sResource.h"

ZE_DTI_DEFINE_NOINSTANCE(uIdBase, cUnit, ZeDTI::kAbstract, 0)

namespace {
constexpr const char* kRootName = "SysRoot";
constexpr f32 kFirstFrame = 1.0f;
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
  mLayoutSlot = kNoSlot;
}

bool uIdBase::loadLayout(u32 slot, const char* path, u32 rootPri) {
  releaseLayout();
  sResource* resources = sResource::get();
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (!resources || !layouts || slot >= kNoSlot) return false;
  cResource* found = resources->getResource(&rLayoutSpr::DTI, path, sResource::kLoadNow);
  rLayoutSpr* resource = found ? found->castTo<rLayoutSpr>() : nullptr;
  if (!resource) {
    if (found) found->release();
    return false;
  }
  mLayoutSlot = slot;
  layouts->bindSlot(resource, s32(slot), this);
  resource->release();
  cLayoutSprite* layout = layouts->getSlotLayout(s32(slot));
  if (!layout) return false;
  for (u32 i = 0; i < layout->getSpriteNum(); ++i)
    if (cSprite* sprite = layout->getSprite(s32(i))) {
      sprite->mMatrixDone = 0;
      sprite->calcWorldMatrix();
    }
  if (cSprite* root = findNode(kRootName)) root->mPri = rootPri;
  layouts->calcSlotPriColors(s32(slot));
  layouts->applySlotFrame(kFirstFrame, s32(slot));
  return true;
}

cSprite* uIdBase::findNode(const char* name) const {
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (!hasLayoutSlot() || !layouts || !name) return nullptr;
  return layouts->findSlotNode(ZeString(name), s32(mLayoutSlot));
}

cSprite* uIdBase::hideAllSprites() {
  sLayoutSpr* layouts = sLayoutSpr::get();
  cLayoutSprite* layout = hasLayoutSlot() && layouts ? layouts->getSlotLayout(s32(mLayoutSlot)) : nullptr;
  if (!layout) return nullptr;
  for (u32 i = 0; i < layout->getSpriteNum(); ++i)
    if (cSprite* sprite = layout->getSprite(s32(i))) sprite->mIsDisp = false;
  return showNode(kRootName);
}

cSprite* uIdBase::showNode(const char* name) {
  cSprite* sprite = findNode(name);
  if (sprite) sprite->mIsDisp = true;
  return sprite;
}

void uIdBase::setNodePos(const char* name, s32 x, s32 y) {
  cSprite* sprite = showNode(name);
  if (!sprite) return;
  sprite->mPos.x = f32(x);
  sprite->mPos.y = f32(y);
  sprite->mMatrixDone = 0;
  sprite->calcWorldMatrix();
}

void uIdBase::showNodeAlpha(const char* name, u8 alpha) {
  cSprite* sprite = findNode(name);
  if (!sprite) return;
  sprite->mIsDisp = alpha != 0;
  if (alpha) sprite->setColor((sprite->mColor & 0x00FFFFFFu) | u32(alpha) << 24);
}

void uIdBase::setNodeColor(const char* name, const Colour* colour) {
  cSprite* sprite = findNode(name);
  if (!sprite || !colour) return;
  sprite->mIsDisp = colour->a != 0;
  if (colour->a) sprite->setColor(colour->word());
}

void uIdBase::setRootAlpha(u8 alpha) {
  cSprite* root = findNode(kRootName);
  if (!root) return;
  root->setColor((root->mColor & 0x00FFFFFFu) | u32(alpha) << 24);
  if (sLayoutSpr* layouts = sLayoutSpr::get()) layouts->calcSlotPriColors(s32(mLayoutSlot));
}

void uIdBase::setLayoutPause(bool on) {
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (!hasLayoutSlot() || !layouts) return;
  layouts->setSlotPause(on, s32(mLayoutSlot));
  if (!on) layouts->setSlotFrame(0.0f, s32(mLayoutSlot));
}
