// The model placement record's lists and apply step.
#include "game/flow/script/scenario/cSetInfoInsModel.h"

#include "core/object/ZePropertyList.h"
#include "game/object/uObjModel.h"
#include "game/pawn/character/uIm.h"
#include "render/resource/rModel.h"

// Lists a placed model's overrides for saving and for editing, and puts them on the unit made for
// it. Light group and transparency mode each pair a value with a flag, and applyToUnit copies the
// value only when the flag is set. The model resource only fills a gap: a unit that already has
// one keeps it.
ZE_DTI_DEFINE(cSetInfoInsModel, cSetInfoPawn, 0, 0)

cSetInfoInsModel::~cSetInfoInsModel() {
  if (mpModel) mpModel->release();
}

void cSetInfoInsModel::setModel(rModel* model) {
  if (model == mpModel) return;
  if (mpModel) mpModel->release();
  mpModel = model;
}

void cSetInfoInsModel::registerProperties(ZePropertyList* list) {
  cSetInfoPawn::registerProperties(list);
  list->addMember(this, "mLightGroup", ZeProperty::kU32, &mLightGroup);
  list->addMember(this, "mOverwriteLightGroup", ZeProperty::kBool, &mOverwriteLightGroup);
  list->addMember(this, "mTransMode", ZeProperty::kU32, &mTransMode);
  list->addMember(this, "mOverwriteTransMode", ZeProperty::kBool, &mOverwriteTransMode);
}

void cSetInfoInsModel::registerEditProperties(ZePropertyList* list) {
  constexpr u16 kOpen = 6;
  constexpr u16 kClose = ZeProperty::kAttrNotStored;
  cSetInfoPawn::registerEditProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "InsModel", kOpen);
  list->addCustom(this, "mprModel", "resource", &mpModel);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kClose);
  list->addMarker(this, ZeProperty::kGroup, "LIGHT GROUP", kOpen);
  list->addMember(this, "mOverwriteLightGroup", ZeProperty::kBool, &mOverwriteLightGroup);
  list->addMember(this, "mLightGroup", ZeProperty::kU32, &mLightGroup);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kClose);
  list->addMarker(this, ZeProperty::kGroup, "TRANS MODE", kOpen);
  list->addMember(this, "mOverwriteTransMode", ZeProperty::kBool, &mOverwriteTransMode);
  list->addMember(this, "mTransMode", ZeProperty::kU32, &mTransMode);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kClose);
}

bool cSetInfoInsModel::applyToUnit(cUnit* unit) {
  // Runs the coordinate step directly, passing over cSetInfoPawn's own step; life is applied
  // further down, and only to pawns.
  if (!cSetInfoCoord::applyToUnit(unit)) return false;
  uNoxModel* model = unit->castTo<uNoxModel>();
  if (!model) return true;
  if (mOverwriteLightGroup) {
    model->mLightGroup = mLightGroup;
    model->mbLightGroupFixed = true;
  }
  // Only the low byte is used: a stored 0x0102 sets mode 2.
  if (mOverwriteTransMode) model->setTransMode(mTransMode & 0xff);
  // Setting a model never changes the light group word.
  const u32 lightGroup = model->mLightGroup;
  if (!model->mpModel && mpModel) model->setModelResource(mpModel);
  // The group was read after any override, so the value put back is the overriding one when there
  // is one.
  model->mLightGroup = lightGroup;
  // A pawn ends here with its life and, for a uObjModel, its pattern number; the name goes only to
  // a uIm that is no pawn.
  if (model->castTo<uPawn>()) {
    applyLife(unit);
    if (uObjModel* object = unit->castTo<uObjModel>()) object->mPatternNo = PatternNo;
    return true;
  }
  if (model->castTo<uIm>()) model->setName(mName.getText());
  return true;
}
