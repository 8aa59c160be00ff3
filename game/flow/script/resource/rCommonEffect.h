// The common effects of a pawn ("cef", object document with tag 0):
// parameter entries of up to eight effects each; entry 7 lists the effects a
// pawn keeps running while it lives. This form holds the entries built in
// code; the entries' fields in the document are not here yet. The editable
// form is rCommonEffectXml.
#pragma once

#include <array>
#include <vector>

#include "game/flow/script/resource/cGameResource.h"

class CommonEffectParam : public ZeObject {
  ZE_DTI_DECLARE(CommonEffectParam)
public:
  static constexpr u32 kEffectNum = 8;
  struct Effect {
    u32 mKey[4] = {};  // the effect list's key words
  };
  // Effect n (0-7); null when that entry is empty or n is above 7.
  const Effect* getEffect(u32 n) const { return n < kEffectNum && mbUsed[n] ? &mEffect[n] : nullptr; }
  void setEffect(u32 n, const Effect& effect) {
    if (n >= kEffectNum) return;
    mEffect[n] = effect;
    mbUsed[n] = true;
  }

private:
  std::array<Effect, kEffectNum> mEffect{};
  std::array<bool, kEffectNum> mbUsed{};
};

class rCommonEffect : public cResource {
  ZE_DTI_DECLARE(rCommonEffect)
public:
  static constexpr u32 kLiveParam = 7;  // the entry a pawn spawns at set-up
  static constexpr const char* kExtension = "cef";
  static constexpr u16 kTag = 0;
  static constexpr u32 kAttr = 22;

  rCommonEffect() { mAttr = kAttr; }
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  bool load(ZeStream* stream) override;                        // slot 8
  bool save(ZeStream* stream) override;                        // slot 9: the serializer's result
  void unload() override { clearRecords(); }                   // slot 11

  void clearRecords() { mParam.clear(); }
  bool checkRecords() { return true; }
  // Entry n; null out of range.
  const CommonEffectParam* getParam(u32 n) const { return n < mParam.size() ? &mParam[n] : nullptr; }
  CommonEffectParam& addParam() { return mParam.emplace_back(); }

private:
  friend class rCommonEffectXml;
  std::vector<CommonEffectParam> mParam;
};

// The editable form ("cef.xml", root "rCommonEffect"). Its binary form is
// written by a temporary rCommonEffect holding copies of the entries.
class rCommonEffectXml : public cGameResourceXml<rCommonEffectXml, rCommonEffect> {
  ZE_DTI_DECLARE(rCommonEffectXml)
public:
  static constexpr const char* kXmlExtension = "cef.xml";
  static constexpr const char* kRootName = "rCommonEffect";
  void lendRecords(rCommonEffect& binary) { binary.mParam = mParam; }
  void takeRecordsBack(rCommonEffect& binary) { binary.mParam.clear(); }
};
