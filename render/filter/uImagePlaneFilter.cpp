// Full-screen image filter.
#include "render/filter/uImagePlaneFilter.h"

#include "core/object/ZePropertyList.h"
#include "resource/cResource.h"

ZE_DTI_DEFINE(uImagePlaneFilter, uFilter, 0, 0)

uImagePlaneFilter::~uImagePlaneFilter() { setTexture(nullptr); }

void uImagePlaneFilter::registerProperties(ZePropertyList* list) {
  uFilter::registerProperties(list);
  list->addMember(this, "mBlend", ZeProperty::kU32, &mBlend);
  list->addMember(this, "mRect", ZeProperty::kVector4, &mRect);
  list->addMember(this, "mSrcBlend", ZeProperty::kU32, &mSrcBlend);
  list->addMember(this, "mDstBlend", ZeProperty::kU32, &mDstBlend);
  list->addMember(this, "mBlendOp", ZeProperty::kU32, &mBlendOp);
  list->addMember(this, "mColor", ZeProperty::kVector4, &mColor);
  list->addMember(this, "mPos", ZeProperty::kFloat2, &mPos);
  list->addMember(this, "mScale", ZeProperty::kFloat2, &mScale);
  list->addMember(this, "mKeepAspect", ZeProperty::kBool, &mKeepAspect);
}

void uImagePlaneFilter::setTexture(cResource* texture) {
  if (texture == mpTexture) return;
  if (texture) texture->addRef();
  if (mpTexture) mpTexture->release();
  mpTexture = texture;
}
