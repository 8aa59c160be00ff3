// Scenario triggers and their records.
#include "game/flow/script/cScenario.h"

#include "core/object/ZePropertyList.h"
#include "core/unit/cUnit.h"
#include "game/flow/script/areahit/AreaHitShape.h"

// Implements scenario triggers and the records they are placed from. A cScenarioData owns its
// parameter, shape and argument, and a live cScenario either borrows such objects or owns them, as
// told by the setters. The trigger answers inside tests through its shape and reports its end
// through the parameter's callback and its status bits.
ZE_DTI_DEFINE(cScenarioParam, ZeObject, 0, 0)
ZE_DTI_DEFINE(cScenarioArg, ZeObject, 0, 0)
ZE_DTI_DEFINE(cScenarioData, ZeObject, 0, 0)
ZE_DTI_DEFINE(cScenario, ZeObject, 0, 0)

void cScenarioParam::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "Type", ZeProperty::kS32, &mType);
  list->addMember(this, "FlagNo", ZeProperty::kS32, &mFlagNo);
  list->addMember(this, "Priority", ZeProperty::kS32, &mPriority);
}

void cScenarioArg::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "Value", ZeProperty::kS32, &mValue);
  list->addMember(this, "Word", ZeProperty::kU32, &mWord);
}

// A trigger that borrowed these objects must not use them after the record is gone.
cScenarioData::~cScenarioData() {
  delete mpParam;
  delete mpShape;
  delete mpArg;
}

void cScenarioData::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  if (ZeProperty* p = list->addMember(this, "Param", ZeProperty::kClassRef, &mpParam))
    p->mpClass = &cScenarioParam::DTI;
  if (ZeProperty* p = list->addMember(this, "Shape", ZeProperty::kClassRef, &mpShape))
    p->mpClass = &AreaHitShape::DTI;
  if (ZeProperty* p = list->addMember(this, "Arg", ZeProperty::kClassRef, &mpArg))
    p->mpClass = &cScenarioArg::DTI;
}

// Both are defined here, not in the header, because the unique_ptr to AreaHitShape needs the
// complete class to delete it.
cScenario::cScenario() = default;
cScenario::~cScenario() = default;

void cScenario::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "Kind", ZeProperty::kS32, &mKind);
  list->addMember(this, "Status", ZeProperty::kU32, &mStatus);
  list->addMember(this, "State", ZeProperty::kS32, &mState);
  list->addMember(this, "Priority", ZeProperty::kS32, &mPriority);
  list->addMember(this, "Value", ZeProperty::kS32, &mValue);
  list->addMember(this, "Word", ZeProperty::kU32, &mWord);
}

void cScenario::runFinish() {
  if (!mbFinishLooked) {
    // The lookup is kept, even when it found null: a callback installed on the same parameter
    // afterwards is not seen until setParam clears mbFinishLooked.
    mpFinish = mpParam ? mpParam->mpFinish : nullptr;
    mbFinishLooked = true;
  }
  // The callback runs before the finished bit is set, so it still sees the trigger as unfinished.
  // The bit is set without a callback too.
  if (mpFinish) mpFinish(mpUserData);
  mStatus |= kStatusFinished;
}

void cScenario::reset() {
  // The enable and ready bits survive: a status of 0x2F becomes 0x09. The callback already looked
  // up is kept as well.
  mStatus &= ~(kStatusDone | kStatusFinished | kStatusRemove | kStatusReset);
  mState = 0;
}

bool cScenario::checkSphere(const ZeVector3& pos, f32 radius) const {
  // The trigger shapes answer point tests; a sphere counts as inside when its
  // centre is, which is what the stage scripts' small probe radii expect.
  (void)radius;
  return mpShape && mpShape->isInside(pos);
}

bool cScenario::checkUnit(cUnit* unit) const {
  ZeVector3 pos;
  // The order of the tests matters: pos is read only after getPosition has answered true, so a
  // unit without a position counts as outside.
  return mpShape && unit && unit->getPosition(&pos) && mpShape->isInside(pos);
}

void cScenario::setParam(cScenarioParam* param, bool owned) {
  // The reset deletes a block owned until now, so pointers taken earlier from getParam go stale. A
  // borrowed block leaves mOwnedParam empty and must outlive its use here.
  mOwnedParam.reset(owned ? param : nullptr);
  mpParam = param;
  mbFinishLooked = false;
}

void cScenario::setShape(AreaHitShape* shape, bool owned) {
  mOwnedShape.reset(owned ? shape : nullptr);
  mpShape = shape;
}

void cScenario::setArg(cScenarioArg* arg, bool owned) {
  mOwnedArg.reset(owned ? arg : nullptr);
  mpArg = arg;
}
