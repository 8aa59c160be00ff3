// The adhesion resource: parameter blocks by group and bit.
#include "game/flow/script/resource/rAdhesion.h"

#include <bit>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/resource/cGameResource.h"

ZE_DTI_DEFINE(AdhesionParam, ZeObject, 0, 0)
ZE_DTI_DEFINE(AdhesionElement, ZeObject, 0, 0)
ZE_DTI_DEFINE(rAdhesion, cResource, 0, 0)

void AdhesionParam::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "BaseSize", ZeProperty::kF32, &BaseSize);
  list->addMember(this, "Color", ZeProperty::kU32, &Color);
  list->addMember(this, "Intensity", ZeProperty::kF32, &Intensity);
  list->addMember(this, "UseAreaHitColor", ZeProperty::kBool, &UseAreaHitColor);
  list->addMember(this, "RotY", ZeProperty::kF32, &RotY);
  list->addMember(this, "mAppear", ZeProperty::kF32, &mAppear);
  list->addMember(this, "mKeep", ZeProperty::kF32, &mKeep);
  list->addMember(this, "mVanish", ZeProperty::kF32, &mVanish);
}

rAdhesion::~rAdhesion() { clearParams(); }

void rAdhesion::clearParams() {
  for (auto& group : mParam)
    for (AdhesionParam*& param : group) {
      delete param;
      param = nullptr;
    }
}

void rAdhesion::registerProperties(ZePropertyList* list) { cGameResource::registerResourcePart(list, this); }

bool rAdhesion::load(ZeStream* stream) {
  clearParams();
  return cGameResource::loadBinary(stream, kTag, this);
}

bool rAdhesion::save(ZeStream* stream) { return cGameResource::saveBinary(stream, kTag, this); }

s32 rAdhesion::bitIndex(u32 bit) { return std::popcount(bit) == 1 ? std::countr_zero(bit) : -1; }

AdhesionParam* rAdhesion::getParam(u32 group, u32 bit) const {
  const s32 index = bitIndex(bit);
  return group < kGroupNum && index >= 0 ? mParam[group][index] : nullptr;
}

bool rAdhesion::setParam(u32 group, u32 bit, AdhesionParam* param) {
  const s32 index = bitIndex(bit);
  if (group >= kGroupNum || index < 0) return false;
  delete mParam[group][index];
  mParam[group][index] = param;
  return true;
}
