// The resource forms of the condition operands and their copies to and from
// the run-time twins.
#include "game/ai/resource/rAIFSMParameter.h"

#include "core/object/ZePropertyList.h"
#include "game/ai/fsm/cAIFSMManager.h"
#include "game/ai/fsm/cAIFSMParameter.h"

// Moves condition operands between their document form and their run-time twins, one pair of copy
// methods per kind. Each derived copy first checks through twinOf that the run-time object is of
// the matching kind, then lets its base class move the shared part, and only then moves its own
// fields. A false from any step goes straight back to the caller. ParamSubCondition closes the
// loop: it calls the copy methods of Condition, which holds operands of its own, so one call can
// walk a whole nested tree.
ZE_DTI_DEFINE(rAIFSMParameter, ZeObject, 0, 0)
ZE_DTI_DEFINE(rAIFSM::ParamProperty, rAIFSMParameter, 0, 0)
ZE_DTI_DEFINE(rAIFSM::ParamArrayProperty, rAIFSM::ParamProperty, 0, 0)
ZE_DTI_DEFINE(rAIFSM::ParamConstS32, rAIFSMParameter, 0, 0)
ZE_DTI_DEFINE(rAIFSM::ParamConstF32, rAIFSMParameter, 0, 0)
ZE_DTI_DEFINE(rAIFSM::ParamBitFlag32, rAIFSMParameter, 0, 0)
ZE_DTI_DEFINE(rAIFSM::ParamBitNo32, rAIFSMParameter, 0, 0)
ZE_DTI_DEFINE(rAIFSM::ParamConstString, rAIFSMParameter, 0, 0)
ZE_DTI_DEFINE(rAIFSM::ParamSubCondition, rAIFSMParameter, 0, 0)

namespace {
// The twin when it is of the kind (or derives from it), else null.
template <class T>
T* twinOf(const cAIFSMParameter* runtime) {
  // The kind test is what makes the static_cast valid. Accepting derived kinds matters for
  // ParamArrayProperty, which hands the same object on to ParamProperty, where it is tested again
  // against the base kind. The const_cast lets one helper serve both directions; the copyFrom
  // methods put the result straight back into a pointer to const.
  return runtime && runtime->isKindOf(&T::DTI) ? static_cast<T*>(const_cast<cAIFSMParameter*>(runtime)) : nullptr;
}
}  // namespace

// ---- Base

void rAIFSMParameter::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  // The quoted name is part of the file schema, so changing it changes which documents match.
  // Derived kinds call this method first, which puts the parameter name ahead of their own fields
  // in the list.
  list->addMember(this, "mParameterName", ZeProperty::kString, &mParameterName);
}

bool rAIFSMParameter::copyFrom(const cAIFSMParameter* runtime, u32) {
  if (!runtime) return false;
  mParameterName = runtime->mParameterName;
  return true;
}

bool rAIFSMParameter::copyTo(cAIFSMParameter* runtime, bool copyNames, u32) const {
  if (!runtime) return false;
  // Without copyNames the name already in the twin is left as it was, not cleared.
  if (copyNames) runtime->mParameterName = mParameterName;
  return true;
}

// ---- Properties

void rAIFSM::ParamProperty::registerProperties(ZePropertyList* list) {
  rAIFSMParameter::registerProperties(list);
  list->addMember(this, "mPropertyName", ZeProperty::kString, &mPropertyName);
  list->addMember(this, "mOwnerName", ZeProperty::kString, &mOwnerName);
  list->addMember(this, "mbSingletonOwner", ZeProperty::kBool, &mbSingletonOwner);
}

// A singleton owner is bound here once, when the registry knows it by its
// class name; otherwise the twin reads the running agent's owner.
bool rAIFSM::ParamProperty::copyTo(cAIFSMParameter* runtime, bool copyNames, u32 level) const {
  auto* twin = twinOf<cAIFSM::ParamProperty>(runtime);
  // The kind test comes first, so a twin of another kind is refused before even its name is
  // touched.
  if (!twin || !rAIFSMParameter::copyTo(runtime, copyNames, level)) return false;
  twin->mPropertyName = mPropertyName;
  // Both pointers are reset before the singleton test, so a twin that was filled earlier cannot
  // keep an old binding. They stay null for an operand without a singleton owner.
  twin->mpOwner = nullptr;
  twin->mpProperty = nullptr;
  if (!mbSingletonOwner) return true;
  cAIFSMManager* registry = cAIFSMManager::get();
  // A missing registry, an unknown class name and an entry without an owner object all end the
  // same way: the pointers stay null and the copy still returns true. The return value therefore
  // does not tell whether the owner was bound.
  const cAIFSMManager::OwnerInfo* info = registry ? registry->findOwnerInfoByClassName(mOwnerName.getText()) : nullptr;
  if (info && info->mpOwner) {
    twin->mpOwner = info->mpOwner;
    twin->mpProperty = info->mPropertyList.findByName(mPropertyName.getText());
  }
  return true;
}

bool rAIFSM::ParamProperty::copyFrom(const cAIFSMParameter* runtime, u32 level) {
  const auto* twin = twinOf<cAIFSM::ParamProperty>(runtime);
  if (!twin || !rAIFSMParameter::copyFrom(runtime, level)) return false;
  mPropertyName = twin->mPropertyName;
  // The flag is worked out from the twin's owner pointer, as the twin is not asked for a flag of
  // its own. A bound owner gives true and the class name of that object, the same kind of name
  // that copyTo looks up in the registry. With no bound owner the flag becomes false and
  // mOwnerName keeps its present text.
  mbSingletonOwner = twin->mpOwner != nullptr;
  if (twin->mpOwner) mOwnerName = twin->mpOwner->getDTI()->getName();
  return true;
}

void rAIFSM::ParamArrayProperty::registerProperties(ZePropertyList* list) {
  ParamProperty::registerProperties(list);
  list->addMember(this, "mIndex", ZeProperty::kU32, &mIndex);
}

bool rAIFSM::ParamArrayProperty::copyTo(cAIFSMParameter* runtime, bool copyNames, u32 level) const {
  auto* twin = twinOf<cAIFSM::ParamArrayProperty>(runtime);
  // The base call copies the names and binds the owner; the index is written only once that has
  // succeeded.
  if (!twin || !ParamProperty::copyTo(runtime, copyNames, level)) return false;
  twin->mIndex = mIndex;
  return true;
}

bool rAIFSM::ParamArrayProperty::copyFrom(const cAIFSMParameter* runtime, u32 level) {
  const auto* twin = twinOf<cAIFSM::ParamArrayProperty>(runtime);
  if (!twin || !ParamProperty::copyFrom(runtime, level)) return false;
  mIndex = twin->mIndex;
  return true;
}

// ---- Constants: one value each, copied both ways.

#define R_AIFSM_CONSTANT(Kind, field, typeCode)                                                     \
  void rAIFSM::Kind::registerProperties(ZePropertyList* list) {                                     \
    rAIFSMParameter::registerProperties(list);                                                      \
    list->addMember(this, #field, ZeProperty::typeCode, &field);                                    \
  }                                                                                                 \
  bool rAIFSM::Kind::copyTo(cAIFSMParameter* runtime, bool copyNames, u32 level) const {            \
    auto* twin = twinOf<cAIFSM::Kind>(runtime);                                                     \
    if (!twin || !rAIFSMParameter::copyTo(runtime, copyNames, level)) return false;                 \
    twin->field = field;                                                                            \
    return true;                                                                                    \
  }                                                                                                 \
  bool rAIFSM::Kind::copyFrom(const cAIFSMParameter* runtime, u32 level) {                          \
    const auto* twin = twinOf<cAIFSM::Kind>(runtime);                                               \
    if (!twin || !rAIFSMParameter::copyFrom(runtime, level)) return false;                          \
    field = twin->field;                                                                            \
    return true;                                                                                    \
  }

// Each line below generates registerProperties, copyTo and copyFrom for one kind. The field
// argument is used three ways: as the member here, as the member of the same name in the twin,
// and, turned into text, as the property name in the document. Renaming a field therefore changes
// the file schema too. The type code has to fit the declared type, because addMember gets only an
// address: mBitFlag32 and mBitNo32 are s32 members and so use kS32.
R_AIFSM_CONSTANT(ParamConstS32, mConstS32, kS32)
R_AIFSM_CONSTANT(ParamConstF32, mConstF32, kF32)
R_AIFSM_CONSTANT(ParamBitFlag32, mBitFlag32, kS32)
R_AIFSM_CONSTANT(ParamBitNo32, mBitNo32, kS32)
R_AIFSM_CONSTANT(ParamConstString, mConstString, kString)

#undef R_AIFSM_CONSTANT

// ---- Sub-conditions

rAIFSM::ParamSubCondition::~ParamSubCondition() { delete mpSubCondition; }

void rAIFSM::ParamSubCondition::registerProperties(ZePropertyList* list) {
  rAIFSMParameter::registerProperties(list);
  // The list gets the address of the pointer itself, so a write through this property does not
  // pass through setSubCondition. Whatever the pointer holds at the end is deleted by the
  // destructor.
  list->addMember(this, "mpSubCondition", ZeProperty::kClassRef, &mpSubCondition);
}

void rAIFSM::ParamSubCondition::setSubCondition(Condition* condition) {
  cAIFSM::replaceOwned(mpSubCondition, condition);
}

bool rAIFSM::ParamSubCondition::copyTo(cAIFSMParameter* runtime, bool copyNames, u32 level) const {
  auto* twin = twinOf<cAIFSM::ParamSubCondition>(runtime);
  if (!twin || !rAIFSMParameter::copyTo(runtime, copyNames, level)) return false;
  // An operand without a condition is valid: the copy succeeds and makes nothing for the twin.
  if (!mpSubCondition) return true;
  auto* condition = new cAIFSM::Condition;
  if (!condition) return false;
  // The twin gets the new condition before it is filled. If the nested copy then fails, nothing
  // has to be freed here: the twin keeps the partly filled condition and the caller sees false.
  twin->setSubCondition(condition);
  // The nested condition lies one record deeper, so an operand at level 4 copies its condition at
  // level 5. The other kinds pass their level on unchanged.
  return mpSubCondition->copyTo(condition, copyNames, level + 1);
}

bool rAIFSM::ParamSubCondition::copyFrom(const cAIFSMParameter* runtime, u32 level) {
  const auto* twin = twinOf<cAIFSM::ParamSubCondition>(runtime);
  if (!twin || !rAIFSMParameter::copyFrom(runtime, level)) return false;
  // A twin without a condition also empties this operand, so a condition held from before does not
  // survive the copy.
  if (!twin->mpSubCondition) {
    setSubCondition(nullptr);
    return true;
  }
  // Inside this class the plain name Condition means rAIFSM::Condition, the resource form; copyTo
  // has to spell out cAIFSM::Condition to make the run-time one.
  auto* condition = new Condition;
  if (!condition) return false;
  // Ownership is taken before filling, as in copyTo, so after a failure the operand holds the
  // partly filled condition and the previous one is already gone.
  setSubCondition(condition);
  return condition->copyFrom(twin->mpSubCondition, level + 1);
}
