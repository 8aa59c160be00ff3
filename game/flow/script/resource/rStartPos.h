// Start positions of one stage area ("stp", object document with tag 1): the
// "InfoList" of records, each the first player's position and angle and the
// partner's offset from it.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "resource/cResource.h"

class rStartPos : public cResource {
  ZE_DTI_DECLARE(rStartPos)
public:
  static constexpr u16 kTag = 1;
  // More records than a document can hold objects are never made.
  static constexpr u32 kInfoMax = 65536;

  // A partner offset turned by the facing angle and added to the position,
  // turned about the vertical axis as every facing is ((0, 0, 1) turned by
  // angle a is (sin a, 0, cos a)).
  static ZeVector3 partnerPos(const ZeVector3& pos, f32 angle, const ZeVector3& offset);

  class Info : public ZeObject {
    ZE_DTI_DECLARE(Info)
  public:
    void registerProperties(ZePropertyList* list) override;
    // Slot 1 (the partner) stands at the offset turned by the angle, facing
    // the angle plus its own; every other slot at the position itself.
    ZeVector3 getPos(s32 slot) const;
    f32 getAngle(s32 slot) const;

    ZeVector3 mPos;
    f32 mAng = 0.0f;
    ZeVector3 mOfsPos[1] = {ZeVector3{-100.0f, 0.0f, 250.0f}};
    f32 mOfsAng[1] = {0.0f};
  };

  rStartPos();
  ~rStartPos() override;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return "stp"; }
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;

  u32 getInfoNum() const { return u32(mInfoList.size()); }
  Info* getInfoAt(u32 n) { return n < mInfoList.size() ? mInfoList[n] : nullptr; }
  // Copies the record's values into record n (the list keeps its own records).
  void setInfo(Info* info, u32 n);
  bool resizeInfo(u32 n);
  // Record n as four vectors: position, (0, angle, 0), partner offset,
  // (0, partner angle, 0), in the first three floats of each; false (and
  // `out` untouched) when there is no record n.
  bool getInfo(u32 n, ZeVector4 (&out)[4]) const;

private:
  u32 getInfoCount() { return getInfoNum(); }
  std::vector<Info*> mInfoList;
};
