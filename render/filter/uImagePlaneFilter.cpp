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
}

void uImagePlaneFilter::setTexture(cResource* texture) {
  if (texture == mpTexture) return;
  if (texture) texture->addRef();
  if (mpTexture) mpTexture->release();
  mpTexture = texture;
}
