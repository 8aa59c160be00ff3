// Conditions and their parameters: values by kind, and the test table.
#include "game/ai/fsm/cAIFSMParameter.h"

#include <cmath>

#include "core/math/ZeMath.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/fsm/cAIFSMAgent.h"
#include "game/ai/fsm/cAIFSMManager.h"

// Evaluates the guards of transitions. Condition::evaluate first has its operands fetch their
// values, each leaving a type tag and a value in its own fields, and then applies the test chosen
// by mCondition to those fields. Operands are properties of the agent or of a registered owner,
// constants, or nested conditions, which recurse into evaluate. A pair of types that a test does
// not know makes the test fail.
ZE_DTI_DEFINE(cAIFSMParameter, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIFSM::ParamProperty, cAIFSMParameter, 0, 0)
ZE_DTI_DEFINE(cAIFSM::ParamArrayProperty, cAIFSM::ParamProperty, 0, 0)
ZE_DTI_DEFINE(cAIFSM::ParamConstS32, cAIFSMParameter, 0, 0)
ZE_DTI_DEFINE(cAIFSM::ParamConstF32, cAIFSMParameter, 0, 0)
ZE_DTI_DEFINE(cAIFSM::ParamBitFlag32, cAIFSMParameter, 0, 0)
ZE_DTI_DEFINE(cAIFSM::ParamBitNo32, cAIFSMParameter, 0, 0)
ZE_DTI_DEFINE(cAIFSM::ParamConstString, cAIFSMParameter, 0, 0)
ZE_DTI_DEFINE(cAIFSM::ParamSubCondition, cAIFSMParameter, 0, 0)
ZE_DTI_DEFINE(cAIFSM::Condition, ZeObject, 0, 0)

s32 cAIFSMParameter::truncate(f32 value) { return ZeMath::truncateToS32(value); }

// ---- Property parameters

void cAIFSM::ParamProperty::registerProperties(ZePropertyList* list) {
  cAIFSMParameter::registerProperties(list);
  list->addMember(this, "mPropertyName", ZeProperty::kString, &mPropertyName);
}

const ZeProperty* cAIFSM::ParamProperty::findRecord(cAIFSMAgent* agent) {
  // Without a fixed owner the record is looked up by name on every call, because each agent brings
  // its own property list.
  if (!mpOwner) return agent ? agent->mPropertyList.findByName(mPropertyName.getText()) : nullptr;
  // With a fixed owner the record is looked up once and kept. A failed lookup is tried again at
  // the next call, but a property registered later under the same name is not picked up here. The
  // owner's list must stay alive while the record is in use.
  if (!mpProperty) {
    cAIFSMManager* registry = cAIFSMManager::get();
    const cAIFSMManager::OwnerInfo* info = registry ? registry->findOwnerInfoByObject(mpOwner) : nullptr;
    if (info) mpProperty = info->mPropertyList.findByName(mPropertyName.getText());
  }
  return mpProperty;
}

u32 cAIFSM::ParamProperty::readValue(const ZeProperty& record) {
  switch (record.mType) {
    case ZeProperty::kBool:
      mType = kTypeBool;
      mBool = record.getU8();
      break;
    case ZeProperty::kU8: mType = kTypeS32, mS32 = s32(record.getU8()); break;
    case ZeProperty::kU16: mType = kTypeS32, mS32 = s32(record.getU16()); break;
    case ZeProperty::kU32:
    // Unsigned values share the signed field: 4294967295 reads as -1 and so orders below 0.
    case ZeProperty::kS32: mType = kTypeS32, mS32 = s32(record.getU32()); break;
    // The step through s8 restores the sign: byte 255 becomes -1, where a direct widening would
    // give 255. The 16-bit case below does the same.
    case ZeProperty::kS8: mType = kTypeS32, mS32 = s32(s8(record.getU8())); break;
    case ZeProperty::kS16: mType = kTypeS32, mS32 = s32(s16(record.getU16())); break;
    case ZeProperty::kF32: mType = kTypeF32, mF32 = record.getF32(); break;
    case ZeProperty::kString:
      mType = kTypeString;
      mString = record.getString();
      break;
    // Kinds without a value here become kTypeNone, which equals nothing and has no order.
    default: mType = kTypeNone; break;
  }
  return mType;
}

u32 cAIFSM::ParamProperty::getValue(cAIFSMAgent* agent) {
  const ZeProperty* record = findRecord(agent);
  // Only the tag is reset; the value fields may still hold an earlier reading, so the tag has to
  // be checked before them.
  if (!record) return mType = kTypeNone;
  return readValue(*record);
}

void cAIFSM::ParamArrayProperty::registerProperties(ZePropertyList* list) {
  ParamProperty::registerProperties(list);
  list->addMember(this, "mIndex", ZeProperty::kU32, &mIndex);
}

u32 cAIFSM::ParamArrayProperty::getValue(cAIFSMAgent* agent) {
  const ZeProperty* record = findRecord(agent);
  // The property must be marked as an array and the index must lie below its count: with a count
  // of 4, indices 0 to 3 are read and 4 gives kTypeNone.
  if (!record || !(record->mAttribute & ZeProperty::kAttrArray) || mIndex >= record->getCount())
    return mType = kTypeNone;
  // A copy addresses the element: the shared record keeps its own index.
  ZeProperty element = *record;
  element.mIndex = mIndex;
  return readValue(element);
}

// ---- Constants

void cAIFSM::ParamConstS32::registerProperties(ZePropertyList* list) {
  cAIFSMParameter::registerProperties(list);
  list->addMember(this, "mConstS32", ZeProperty::kS32, &mConstS32);
}

u32 cAIFSM::ParamConstS32::getValue(cAIFSMAgent*) {
  // The constant is copied to the field that the tests read, so they need not know the operand's
  // class. The agent plays no part and may be null.
  mS32 = mConstS32;
  return mType = kTypeS32;
}

void cAIFSM::ParamConstF32::registerProperties(ZePropertyList* list) {
  cAIFSMParameter::registerProperties(list);
  list->addMember(this, "mConstF32", ZeProperty::kF32, &mConstF32);
}

u32 cAIFSM::ParamConstF32::getValue(cAIFSMAgent*) {
  mF32 = mConstF32;
  return mType = kTypeF32;
}

void cAIFSM::ParamBitFlag32::registerProperties(ZePropertyList* list) {
  cAIFSMParameter::registerProperties(list);
  list->addMember(this, "mBitFlag32", ZeProperty::kS32, &mBitFlag32);
}

u32 cAIFSM::ParamBitFlag32::getValue(cAIFSMAgent*) {
  mS32 = mBitFlag32;
  return mType = kTypeS32;
}

void cAIFSM::ParamBitNo32::registerProperties(ZePropertyList* list) {
  cAIFSMParameter::registerProperties(list);
  list->addMember(this, "mBitNo32", ZeProperty::kS32, &mBitNo32);
}

// Bit numbers wrap at 32: a number from data never sizes the shift.
u32 cAIFSM::ParamBitNo32::getValue(cAIFSMAgent*) {
  // Number 3 gives 8, 33 wraps to bit 1 and gives 2, and -1 wraps to bit 31. The shift is done
  // unsigned because bit 31 is the sign bit of the result.
  mS32 = s32(1u << (u32(mBitNo32) & 31u));
  return mType = kTypeS32;
}

void cAIFSM::ParamConstString::registerProperties(ZePropertyList* list) {
  cAIFSMParameter::registerProperties(list);
  list->addMember(this, "mConstString", ZeProperty::kString, &mConstString);
}

u32 cAIFSM::ParamConstString::getValue(cAIFSMAgent*) {
  mString = mConstString;
  return mType = kTypeString;
}

// ---- Sub-conditions

cAIFSM::ParamSubCondition::~ParamSubCondition() { delete mpSubCondition; }

// Takes ownership and deletes the condition held before; passing the one already held changes
// nothing.
void cAIFSM::ParamSubCondition::setSubCondition(Condition* condition) { replaceOwned(mpSubCondition, condition); }

u32 cAIFSM::ParamSubCondition::getValue(cAIFSMAgent* agent) {
  // A missing sub-condition counts as false rather than as no value, so it can still be compared
  // with a bool.
  mBool = mpSubCondition && mpSubCondition->evaluate(agent) ? 1 : 0;
  return mType = kTypeBool;
}

// ---- Conditions

cAIFSM::Condition::~Condition() { deleteParams(); }

void cAIFSM::Condition::deleteParams() {
  deleteParam(0);
  deleteParam(1);
}

void cAIFSM::Condition::deleteParam(u32 n) { setParam(n, nullptr); }

void cAIFSM::Condition::setParam(u32 n, cAIFSMParameter* param) {
  // The slot owns its parameter. For n of 2 or more nothing is stored or deleted, and the
  // parameter stays with the caller.
  if (n < 2) replaceOwned(n == 0 ? mpParamA : mpParamB, param);
}

// Takes ownership of both parameters. They must be two different objects, and neither may come
// from the opposite slot, since filling a slot deletes what it held.
void cAIFSM::Condition::replaceParams(cAIFSMParameter* a, u32 code, cAIFSMParameter* b) {
  setParam(0, a);
  setParam(1, b);
  mCondition = code;
}

void cAIFSM::Condition::setPropertyCompare(const char* nameA, u32 code, const char* nameB) {
  // A null name leaves its operand empty. Comparisons then fail, and their negations hold.
  replaceParams(nameA ? new ParamProperty(nameA) : nullptr, code, nameB ? new ParamProperty(nameB) : nullptr);
}

void cAIFSM::Condition::setConstS32Compare(const char* nameA, u32 code, s32 value) {
  auto* b = new ParamConstS32;
  if (b) b->mConstS32 = value;
  replaceParams(nameA ? new ParamProperty(nameA) : nullptr, code, b);
}

void cAIFSM::Condition::setConstF32Compare(const char* nameA, u32 code, f32 value) {
  auto* b = new ParamConstF32;
  if (b) b->mConstF32 = value;
  replaceParams(nameA ? new ParamProperty(nameA) : nullptr, code, b);
}

void cAIFSM::Condition::setSubConditions(Condition* conditionA, u32 code, Condition* conditionB) {
  // The wrappers own the conditions passed in, so one condition must not serve as both operands.
  replaceParams(conditionA ? new ParamSubCondition(conditionA) : nullptr, code,
                conditionB ? new ParamSubCondition(conditionB) : nullptr);
}

namespace {

using Param = cAIFSMParameter;

// B as an integer for an integer A: a bool counts as -1 or 0, a float is truncated.
bool integerOf(const Param& b, s32* out) {
  switch (b.mType) {
    // True is -1, all bits set. An integer 1 as A therefore does not equal a true B, although a
    // true A does equal an integer 1 as B.
    case Param::kTypeBool: *out = b.mBool ? -1 : 0; return true;
    case Param::kTypeS32: *out = b.mS32; return true;
    case Param::kTypeF32: *out = Param::truncate(b.mF32); return true;
    default: return false;
  }
}

bool isTrue(const Param* a) {
  if (!a) return false;
  if (a->mType == Param::kTypeBool) return a->mBool != 0;
  // Floats and strings are never true, not even 1.0.
  return a->mType == Param::kTypeS32 && a->mS32 != 0;
}

bool equal(const Param& a, const Param& b) {
  switch (a.mType) {
    case Param::kTypeBool:
      if (b.mType == Param::kTypeBool) return a.mBool == b.mBool;
      if (b.mType == Param::kTypeS32) return a.mBool == u8(b.mS32 != 0);
      return false;
    case Param::kTypeS32: {
      s32 value;
      // A float B loses its fraction, so integer 2 equals 2.7; with the operands swapped, 2.7 is
      // compared with 2.0 and differs.
      return integerOf(b, &value) && a.mS32 == value;
    }
    case Param::kTypeF32:
      // Integers beyond 16777216 may round in f32: 16777217 compares as 16777216.
      if (b.mType == Param::kTypeS32) return a.mF32 == f32(b.mS32);
      if (b.mType == Param::kTypeF32) return a.mF32 == b.mF32;  // a NaN equals nothing
      return false;
    case Param::kTypeString: return b.mType == Param::kTypeString && a.mString == b.mString;
    default: return false;
  }
}

// -1, 0 or 1 in *order; false when the pair has no order.
bool compare(const Param& a, const Param& b, int* order) {
  switch (a.mType) {
    case Param::kTypeS32: {
      // Unlike equal, ordering does not accept a bool as B.
      if (b.mType != Param::kTypeS32 && b.mType != Param::kTypeF32) return false;
      // The fraction is dropped here too: 2 against 2.7 gives order 0, neither less nor greater.
      const s32 value = b.mType == Param::kTypeS32 ? b.mS32 : Param::truncate(b.mF32);
      *order = a.mS32 < value ? -1 : a.mS32 > value ? 1 : 0;
      return true;
    }
    case Param::kTypeF32: {
      if (b.mType != Param::kTypeS32 && b.mType != Param::kTypeF32) return false;
      // With a NaN on either side the order is 0, so kLess and kGreater fail while kNotLess and
      // kNotGreater hold.
      const f32 value = b.mType == Param::kTypeS32 ? f32(b.mS32) : b.mF32;
      *order = a.mF32 < value ? -1 : a.mF32 > value ? 1 : 0;  // NaN: neither less nor greater
      return true;
    }
    case Param::kTypeString: {
      if (b.mType != Param::kTypeString) return false;
      const auto o = a.mString <=> b.mString;
      *order = o < 0 ? -1 : o > 0 ? 1 : 0;
      return true;
    }
    default: return false;
  }
}

bool less(const Param& a, const Param& b) {
  int order;
  // The order is read only after compare succeeds, as it is not set otherwise.
  return compare(a, b, &order) && order < 0;
}

bool greater(const Param& a, const Param& b) {
  int order;
  return compare(a, b, &order) && order > 0;
}

bool allBits(const Param& a, const Param& b) {
  if (a.mType != Param::kTypeS32) return false;
  s32 mask;
  if (!integerOf(b, &mask)) return false;
  // With A = 6, mask 2 passes, but mask 3 fails because 6 & 3 is 2. A mask of 0 always passes, and
  // a true bool as B asks for all 32 bits.
  return (a.mS32 & mask) == mask;
}

// The type of A picks the meaning: a bool A combines truth values, an integer A combines bits.
bool logical(const Param& a, const Param& b, bool both) {
  if (a.mType == Param::kTypeBool) {
    bool other;
    if (b.mType == Param::kTypeBool) other = b.mBool != 0;
    else if (b.mType == Param::kTypeS32) other = b.mS32 != 0;
    else return false;
    const bool self = a.mBool != 0;
    return both ? self && other : self || other;
  }
  if (a.mType == Param::kTypeS32) {
    s32 value;
    if (!integerOf(b, &value)) return false;
    // For integers kAnd asks for a shared bit: 4 and 2 are both nonzero, yet 4 & 2 is 0 and the
    // test fails. kOr fails only when both are 0.
    return both ? (a.mS32 & value) != 0 : (a.mS32 | value) != 0;
  }
  return false;
}

}  // namespace

bool cAIFSM::Condition::evaluate(cAIFSMAgent* agent) {
  // Both operands are fetched whatever the code, so nested conditions run even under kAlways and
  // without short-circuiting. The values are stored in the parameters, which agents of the same
  // machine share, so they hold only until the next evaluation.
  if (mpParamA) mpParamA->getValue(agent);
  if (mpParamB) mpParamB->getValue(agent);
  switch (mCondition) {
    case kIsTrue: return isTrue(mpParamA);
    // Holds also for an absent operand, a float or a string, as isTrue rejects those.
    case kIsNotTrue: return !isTrue(mpParamA);
    case kAlways: return true;
    // The negations hold whenever their test fails, an absent operand included.
    case kNotEqual: return !test(kEqual);
    case kNotGreater: return !test(kGreater);
    case kNotLess: return !test(kLess);
    default: return test(mCondition);
  }
}

bool cAIFSM::Condition::test(u32 code) const {
  // Works on the values that evaluate has just fetched and fetches none itself. With either
  // operand absent every code fails.
  if (!mpParamA || !mpParamB) return false;
  const Param& a = *mpParamA;
  const Param& b = *mpParamB;
  switch (code) {
    case kEqual: return equal(a, b);
    case kLess: return less(a, b);
    case kGreater: return greater(a, b);
    case kAllBits: return allBits(a, b);
    case kAnd: return logical(a, b, true);
    case kOr: return logical(a, b, false);
    default: return false;
  }
}
