// The common effects of a pawn ("cef", object document with tag 0): the
// "mArray" of entries, each up to eight effect lists ("EFL") that the pawns
// hand to the effect system; entry 7 lists the effects a pawn keeps running
// while it lives. The editable form is rCommonEffectXml.
#pragma once

#include <array>

#include "core/object/ZeArray.h"
#include "game/flow/script/resource/cGameResource.h"
#include "resource/cResourceRef.h"

class CommonEffectParam : public ZeObject {
  ZE_DTI_DECLARE(CommonEffectParam)
public:
  static constexpr u32 kEffectNum = 8;
  CommonEffectParam() = default;
  // A copy holds the same lists (a reference each).
  CommonEffectParam(const CommonEffectParam& other) : ZeObject(other) { *this = other; }
  CommonEffectParam& operator=(const CommonEffectParam& other) {
    for (u32 n = 0; n < kEffectNum; ++n) mEffect[n].assign(other.mEffect[n]);
    return *this;
  }
  // Effect list n (0-7); null when that entry is empty or n is above 7.
  cResource* getEffect(u32 n) const { return n < kEffectNum ? mEffect[n].get() : nullptr; }
  // Holds the list as effect n (null empties it); index 8 and above are ignored.
  void setEffect(u32 n, cResource* list) {
    if (n < kEffectNum) mEffect[n].set(list);
  }
  // The "EFL" array's accessors: always eight.
  void setEffectAt(cResource* list, u32 n) { setEffect(n, list); }
  u32 getEffectNum() const { return kEffectNum; }
  void registerProperties(ZePropertyList* list) override;
  // Each list held in its editable form gives way to its binary form.
  void holdBinaryForms() {
    for (cResourceRef& list : mEffect) cGameResource::holdBinaryForm(list);
  }

private:
  std::array<cResourceRef, kEffectNum> mEffect;
};

class rCommonEffect : public cResource {
  ZE_DTI_DECLARE(rCommonEffect)
public:
  static constexpr u32 kLiveParam = 7;  // the entry a pawn spawns at set-up
  static constexpr const char* kExtension = "cef";
  static constexpr u16 kTag = 0;
  static constexpr u32 kAttr = 22;

  static constexpr u32 kNewParamNum = 10;  // the empty entries of a new resource

  rCommonEffect();
  ~rCommonEffect() override { mArray.deleteAll(); }
  rCommonEffect(const rCommonEffect&) = delete;
  rCommonEffect& operator=(const rCommonEffect&) = delete;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  bool load(ZeStream* stream) override;                        // slot 8
  bool save(ZeStream* stream) override;                        // slot 9: the serializer's result
  void unload() override { clearRecords(); }                   // slot 11

  void clearRecords();
  // A document's entries must all be entries.
  bool checkRecords();
  // Entry n; null out of range.
  const CommonEffectParam* getParam(u32 n) const { return cGameResource::recordAt<CommonEffectParam>(mArray, n); }
  CommonEffectParam& addParam();
  u32 getParamNum() const { return mArray.mLength; }

private:
  friend class rCommonEffectXml;
  ZeArray mArray;
};

// The editable form ("cef.xml", root "rCommonEffect"). Its binary form is
// written by a temporary rCommonEffect holding copies of the entries.
class rCommonEffectXml : public cGameResourceXml<rCommonEffectXml, rCommonEffect> {
  ZE_DTI_DECLARE(rCommonEffectXml)
public:
  static constexpr const char* kXmlExtension = "cef.xml";
  static constexpr const char* kRootName = "rCommonEffect";
  // Entry n of the twin becomes entry n of the binary form (10 at least),
  // each list in its binary form.
  void lendRecords(rCommonEffect& binary) {
    binary.clearRecords();
    const u32 num = mArray.mLength > kNewParamNum ? mArray.mLength : kNewParamNum;
    for (u32 n = 0; n < num; ++n) {
      CommonEffectParam& copy = binary.addParam();
      if (const CommonEffectParam* entry = getParam(n)) copy = *entry;
      copy.holdBinaryForms();
    }
  }
  void takeRecordsBack(rCommonEffect& binary) { binary.clearRecords(); }
};
