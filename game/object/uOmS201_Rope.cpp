// The scrolling rope: its "UVOffset" property on the first material.
#include "game/object/uOmS201_Rope.h"

#include "core/object/ZePropertyList.h"
#include "render/material/cMaterialStandard.h"
#include "render/resource/rModel.h"

// Exposes the texture scroll of a model's first material as a property. The getter and the setter
// both look the material up on each call through getFirstStandardMaterial, so no pointer is kept
// that a model change could leave stale. A missing or non-standard material reads as (0, 0) and
// ignores writes.
ZE_DTI_DEFINE_NOINSTANCE(uOmS201_Rope, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOm08cb, uOmS201_Rope, 0, uOm08cb::kKindId)

namespace omrope {
constexpr uWork::ResourceRow kRows08cb[1] = {{"pawn\\om\\om08cb\\model\\om08CB", &rModel::DTI}};
}  // namespace omrope

const uWork::ResourceRow* uOm08cb::getResourceTable() { return omrope::kRows08cb; }

void uOmS201_Rope::registerProperties(ZePropertyList* list) {
  list->addAccessor<&uOmS201_Rope::getUVOffset, &uOmS201_Rope::setUVOffset>(this, "UVOffset", ZeProperty::kFloat2);
  uObjModel::registerProperties(list);
}

void uOmS201_Rope::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
}

cMaterialStandard* uOmS201_Rope::getFirstStandardMaterial() const {
  // The count is tested before the array is indexed, so a model without materials gives null.
  cMaterial* first = mMaterialNum && mpMaterial ? mpMaterial[0] : nullptr;
  return first ? first->castTo<cMaterialStandard>() : nullptr;
}

const ZeVector2* uOmS201_Rope::getUVOffset(ZeVector2* out) {
  const cMaterialStandard* material = getFirstStandardMaterial();
  *out = material ? material->getUVOffset(1) : ZeVector2{0, 0};
  // The result is the caller's own storage, so it stays valid only as long as that does.
  return out;
}

void uOmS201_Rope::setUVOffset(const ZeVector2& value) {
  cMaterialStandard* material = getFirstStandardMaterial();
  if (!material) return;
  // Offsets 1 and 2, the pairs the standard technique scrolls by.
  material->mUVScroll2 = ZeVector4(value.x, value.y, value.x, value.y);
}
