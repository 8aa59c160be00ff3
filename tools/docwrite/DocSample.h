// The document writer's own class: one stored property of each value type that
// the engine's core classes do not carry (texts, vectors, matrices, shapes,
// time, property references, a custom value), beside curves and arrays, so the
// documents it writes reach every reader of the object serializer. Header
// only: a program that reads such documents defines the records once with
// DOC_SAMPLE_DEFINE() and calls docRegisterTypes() before reading.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/object/ZeArray.h"
#include "core/object/ZeFCurve.h"
#include "core/object/ZeObject.h"
#include "core/object/ZePropertyList.h"

// Custom values of type "dockey": a curve key given as its frame and value.
// Reading fills the key the slot holds; it never makes one.
class docKeyType final : public ZePropertyCustomType {
public:
  // Registration, lookup and the "mpKey" property all use this one constant, so the names cannot
  // drift apart.
  static constexpr const char* kName = "dockey";
  const char* getTypeName() const override { return kName; }
  u32 write(const ZeProperty* property, ZePropertyText* pairs, u32 capacity) override {
    auto* key = keyOf(property);
    // Both pairs are written or none: too little room or an empty slot returns 0 and leaves
    // `pairs` untouched.
    if (capacity < 2 || !key) return 0;
    pairs[0].mName = "frame";
    pairs[0].mText = std::to_string(key->frame).c_str();
    pairs[1].mName = "value";
    // std::to_string prints six decimals, so 0.5 becomes "0.500000" and anything much smaller than
    // a millionth becomes zero.
    pairs[1].mText = std::to_string(key->value).c_str();
    return 2;
  }
  void read(ZeProperty* property, const ZePropertyText* pairs, u32 count) override {
    auto* key = keyOf(property);
    if (!key) return;
    // Pairs are matched by name, so their order is free and unknown names are skipped. A name that
    // is absent leaves its field as it was, and text that is no number sets it to 0.
    for (u32 i = 0; i < count; ++i) {
      if (!std::strcmp(pairs[i].mName.getText(), "frame")) key->frame = s32(std::strtol(pairs[i].mText.getText(), nullptr, 10));
      if (!std::strcmp(pairs[i].mName.getText(), "value")) key->value = std::strtof(pairs[i].mText.getText(), nullptr);
    }
  }

private:
  static ZeFCurve::Key* keyOf(const ZeProperty* property) {
    // getObject gives the object the slot points to; when it is null, so is the key, and both
    // write and read then do nothing.
    ZeObject* object = property->getObject();
    return object ? static_cast<ZeFCurve::Key*>(object->castTo(&ZeFCurve::Key::DTI)) : nullptr;
  }
};

inline void docRegisterTypes() {
  // Registration takes a pointer, so the object must outlast the call; being static, it does. The
  // lookup by name makes repeated calls harmless.
  static docKeyType keyType;
  if (!ZeProperty::findCustomType(docKeyType::kName)) ZeProperty::registerCustomType(&keyType);
}

class docSample : public ZeObject {
  ZE_DTI_DECLARE(docSample)
public:
  // The list receives the addresses of this object's fields, so it describes this one instance and
  // must not be used after it is gone.
  void registerProperties(ZePropertyList* list) override {
    ZeObject::registerProperties(list);
    list->addMember(this, "mName", ZeProperty::kString, &mName);
    list->addMember(this, "mEnable", ZeProperty::kBool, &mEnable);
    list->addMember(this, "mS8", ZeProperty::kS8, &mS8);
    list->addMember(this, "mU16", ZeProperty::kU16, &mU16);
    list->addMember(this, "mS32", ZeProperty::kS32, &mS32);
    list->addMember(this, "mU64", ZeProperty::kU64, &mU64);
    list->addMember(this, "mF32", ZeProperty::kF32, &mF32);
    list->addMember(this, "mF64", ZeProperty::kF64, &mF64);
    list->addMember(this, "mColor", ZeProperty::kColor, &mColor);
    list->addMember(this, "mRect", ZeProperty::kRect, &mRect);
    list->addMember(this, "mPos", ZeProperty::kVector3, &mPos);
    list->addMember(this, "mRot", ZeProperty::kQuaternion, &mRot);
    list->addMember(this, "mMatrix", ZeProperty::kMatrix44, &mMatrix);
    list->addMember(this, "mTime", ZeProperty::kTime, &mTime);
    list->addMember(this, "mSphere", ZeProperty::kSphere, &mSphere);
    list->addMember(this, "mCapsule", ZeProperty::kCapsule, &mCapsule);
    list->addMember(this, "mObb", ZeProperty::kObb, &mObb);
    list->addMember(this, "mRay", ZeProperty::kRay, &mRay);
    list->addMember(this, "mRangeU16", ZeProperty::kRangeU16, &mRangeU16);
    list->addMember(this, "mHermite", ZeProperty::kHermiteCurve, &mHermite);
    list->addArray(this, "mIds", ZeProperty::kU16, mIds);
    // The weights' storage moves as the vector grows, so they are reached through the four methods
    // below and not by address.
    list->addArrayAccessor<&docSample::getWeight, &docSample::setWeight, &docSample::getWeightNum,
                           &docSample::setWeightNum>(this, "Weight", ZeProperty::kF32);
    list->addMember(this, "mpCurve", ZeProperty::kClassRef, &mpCurve);
    list->addArray(this, "mpLinks", ZeProperty::kClassRef, mpLinks);
    // The link back up the tree carries the reference attribute, unlike mpLinks: a child in its
    // parent's mpLinks closes a loop through this field.
    list->addMember(this, "mpParent", ZeProperty::kClassRef, &mpParent, ZeProperty::kAttrReference);
    list->addMember(this, "mKeys", ZeProperty::kClass, &mKeys);
    list->addMember(this, "mTarget", ZeProperty::kProperty, &mTarget);
    list->addCustom(this, "mpKey", docKeyType::kName, &mpKey);
    list->addMember(this, "mConfig", ZeProperty::kU32, &mConfig, ZeProperty::kAttrDocument1);
  }

  f32 getWeight(u32 i) { return i < mWeights.size() ? mWeights[i] : 0; }
  // Does not grow the array: on a new sample setWeight(0.5f, 0) is dropped until setWeightNum(1)
  // has run.
  void setWeight(f32 v, u32 i) {
    if (i < mWeights.size()) mWeights[i] = v;
  }
  u32 getWeightNum() { return u32(mWeights.size()); }
  // Weights kept by the new size hold their values, and added ones start at 0.
  void setWeightNum(u32 n) { mWeights.resize(n); }

  ZeString mName;
  bool mEnable = false;
  s8 mS8 = 0;
  u16 mU16 = 0;
  s32 mS32 = 0;
  u64 mU64 = 0;
  f32 mF32 = 0;
  f64 mF64 = 0;
  u32 mColor = 0;
  s32 mRect[4] = {};
  ZeVector3 mPos;
  ZeQuaternion mRot;
  ZeMatrix mMatrix;
  s64 mTime = 0;
  f32 mSphere[4] = {};
  // The document writer sets floats 0 to 2, 4 to 6 and 8 and leaves the others zero.
  f32 mCapsule[12] = {};
  f32 mObb[20] = {};
  f32 mRay[8] = {};
  ZeRangeU16 mRangeU16;
  f32 mHermite[16] = {};
  u16 mIds[4] = {};
  std::vector<f32> mWeights;
  // The class has no destructor of its own and frees none of its raw pointers. Several samples may
  // share a curve, so whoever made it deletes it once, after the last use.
  ZeFCurve* mpCurve = nullptr;
  docSample* mpLinks[3] = {};
  docSample* mpParent = nullptr;
  ZeHeapArray mKeys;  // of curve keys
  ZeProperty mTarget;
  // In the writer's sample this points at a key held by mKeys, so it is valid only as long as that
  // array keeps the key.
  ZeFCurve::Key* mpKey = nullptr;
  u32 mConfig = 0;
};

#define DOC_SAMPLE_DEFINE() ZE_DTI_DEFINE(docSample, ZeObject, 0, 0)
