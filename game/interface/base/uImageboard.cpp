// The picture board.
#include "game/interface/base/uImageboard.h"

#include "core/object/ZePropertyList.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"

// Draws one held picture over the fixed 1280 x 720 rectangle, and nothing while no picture is set.
// The property and the destructor both go through setPicture, so the reference taken there is also
// given back there.
ZE_DTI_DEFINE(uImageboard, cUnit, 0, 0)

namespace {
constexpr const char* kPictureResourceType = "resource";
constexpr u32 kBoardBatchMode = 2;
constexpr f32 kScreenRect[4] = {0, 0, 1280, 720};
constexpr u16 kTexelRect[4] = {0, 0, 1280, 720};
constexpr u32 kWhite = 0xFFFFFFFFu;
}  // namespace

// A virtual call in a destructor runs this class's own version, even if a derived class overrides
// setPicture.
uImageboard::~uImageboard() { setPicture(nullptr); }

void uImageboard::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addCustomAccessor<&uImageboard::getPicture, &uImageboard::setPicture>(this, "mPictureRes",
                                                                              kPictureResourceType);
}

void uImageboard::setPicture(rTexture* picture) {
  // Setting the picture already held changes no reference count.
  if (picture == mpPicture) return;
  if (picture) picture->addRef();
  if (mpPicture) mpPicture->release();
  mpPicture = picture;
}

void uImageboard::draw(cTrans* context) {
  sPrim* prim = sPrim::get();
  if (!mpPicture || !prim) return;
  sPrim::Context* batch = prim->beginSimple(context, kBoardBatchMode, this);
  if (!batch) return;
  batch->mTextureSetNo = prim->registerTextureSet(mpPicture, nullptr, nullptr);
  batch->drawRectUV(kScreenRect, 0.0f, 0, kTexelRect, kWhite, sPrim::DefaultParam, 0, 0);
}
