// The screen map unit: its texture, its place in the frame and the copy.
#include "render/env/uScreenMap.h"

#include "core/object/ZePropertyList.h"
#include "render/filter/uFilter.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/trans/cTransTexture.h"
#include "resource/sResource.h"

// Copies the scene into a render-target texture at a chosen point of the frame. The constructor
// loads a default texture and holds that reference until setScreenMap swaps it or the destructor
// gives it up.
ZE_DTI_DEFINE(uScreenMap, cUnit, 0, 0)

uScreenMap::uScreenMap() {
  if (sResource* resources = sResource::get())
    mpScreenMap = static_cast<rRenderTargetTexture*>(
        resources->getResource(&rRenderTargetTexture::DTI, kDefaultPath, sResource::kLoadNow));
  setTransMode(1);
}

uScreenMap::~uScreenMap() { setScreenMap(nullptr); }

void uScreenMap::setScreenMap(rRenderTargetTexture* texture) {
  // Adding the new reference first keeps the texture alive when the same one is set again.
  if (texture) texture->addRef();
  if (mpScreenMap) mpScreenMap->release();
  mpScreenMap = texture;
}

void uScreenMap::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using S = uScreenMap;
  cUnit::registerProperties(list);
  list->addMarker(this, P::kGroup, "DisplayLevel");
  list->addMember(this, "mPass", P::kU16, &mPass);
  list->addMember(this, "mPriority", P::kS32, &mPriority);
  list->addMarker(this, P::kGroupEnd, "");
  list->addCustomAccessor<&S::getScreenMap, &S::setScreenMap>(this, "mpScreenMap", "resource");
}

u32 uScreenMap::getSortKey(u32 key) const { return cTrans::withPhase(key, mPass, u32(mPriority)); }

void uScreenMap::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s) return;
  // The key comes before the copy because it fixes which drawing the copy follows. A priority of
  // -1 keeps its low 20 bits, 0xFFFFF, and so gets the largest order, not the smallest.
  s->mKey = getSortKey(s->mKey);
  // Without its texture the unit has nothing to copy into.
  cTrans::TextureBase* target = mpScreenMap ? mpScreenMap->mpTexture : nullptr;
  if (!target) return;
  const s32 rect[4] = {0, 0, s32(target->getWidth()), s32(target->getHeight())};
  uFilter::copyTargetToTexture(mpScreenMap, context, rect);
}
