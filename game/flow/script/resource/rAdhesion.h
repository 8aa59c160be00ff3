// The adhesion decal parameters of a pawn ("adh", object document with tag
// 2): five groups of up to 32 parameter sets, a set picked by the highest
// set bit of a mask. AdhesionParam is also the base of the character decal's
// entry (cAdhesion::AdhInfo).
#pragma once

#include "core/ZeString.h"
#include "core/math/ZeVector.h"
#include "core/object/ZeArray.h"
#include "core/object/ZeProperty.h"
#include "resource/cResource.h"
#include "resource/cResourceRef.h"

class AdhesionParam : public ZeObject {
  ZE_DTI_DECLARE(AdhesionParam)
public:
  AdhesionParam();
  ~AdhesionParam() override = default;
  AdhesionParam(const AdhesionParam&) = delete;
  AdhesionParam& operator=(const AdhesionParam&) = delete;
  void registerProperties(ZePropertyList* list) override;

  // The texture cell of a new decal: (0, 0) and (1, 1) without a texture
  // animation (an "ean" resource; also for a sequence it lacks or one of no
  // columns, or a range of -1), else in texels of the animation's cell grid:
  // a drawn sequence from SeqNo and a pattern from PatNo, drawn again for
  // the second coordinate.
  void pickRandomSize(ZeVector2* corner0, ZeVector2* corner1) const;

  // The time accessors read 0 and write the appear, keep and vanish times.
  f32 getTimeZero() const { return 0.0f; }
  void setAttackTime(f32 t) { mAppear = t; }
  void setSustainTime(f32 t) { mKeep = t; }
  void setReleaseTime(f32 t) { mVanish = t; }

  cResource* getBaseMap() const { return mBaseMap.get(); }
  void setBaseMap(cResource* r) { mBaseMap.set(r); }
  cResource* getNormalMap() const { return mNormalMap.get(); }
  void setNormalMap(cResource* r) { mNormalMap.set(r); }
  cResource* getMaskMap() const { return mMaskMap.get(); }
  void setMaskMap(cResource* r) { mMaskMap.set(r); }
  cResource* getE2D() const { return mE2D.get(); }
  void setE2D(cResource* r) { mE2D.set(r); }
  cResource* getAnimation() const { return mAnimation.get(); }
  void setAnimation(cResource* r) { mAnimation.set(r); }

  ZeString Type;  // the set's name; not stored
  s32 SrcAlphaType = 4;
  s32 DstAlphaType = 5;
  s32 AlphaOpType = 0;
  bool Parallax = false;
  u32 ParallaxDepth = 0;
  ZeRangeF BaseSize{10.0f, 0.0f};  // base and random range
  u32 LightGroup = 64;
  f32 envmap_intensity = 1.0f;
  u32 specular_pow = 60;
  f32 fresnel_scale = 0.2f;
  f32 fresnel_bias = 0.0f;
  u32 envmap_factor = 1;
  u32 Color = 0x00FFFFFFu;  // the bytes ff ff ff 00
  ZeRangeF Intensity{1.0f, 0.0f};
  bool UseAreaHitColor = false;
  u32 mColorCorrectType = 0;
  bool mClamp = false;
  s32 mJointNo = -1;
  ZeVector4 mClampUV{0.0f, 0.0f, 0.5f, 0.5f};
  struct HermiteCurve {
    f32 mValue[16];  // eight x, y pairs: x at 0-7, y at 8-15
  };
  HermiteCurve mUVScaleCurve;
  f32 mUVScaleValue = 2.0f;
  ZeRange SeqNo;  // base and random range
  ZeRange PatNo;
  ZeRangeF RotY;
  f32 mAppear = 100.0f;
  f32 mKeep = 100.0f;
  f32 mVanish = 100.0f;

private:
  cResourceRef mBaseMap, mNormalMap, mMaskMap, mE2D, mAnimation;
};

// Decal group n of the file: its parameter sets.
class AdhesionElement : public ZeObject {
  ZE_DTI_DECLARE(AdhesionElement)
public:
  static constexpr u32 kParamNum = 32;
  // A new element holds kParamNum default sets.
  AdhesionElement();
  ~AdhesionElement() override { mParam.deleteAll(); }
  AdhesionElement(const AdhesionElement&) = delete;
  AdhesionElement& operator=(const AdhesionElement&) = delete;
  void registerProperties(ZePropertyList* list) override;
  // Null past the count or for a record of another class.
  AdhesionParam* getParam(u32 n) const;

  ZeArray mParam;  // "AdhesionParam"
};

class rAdhesion : public cResource {
  ZE_DTI_DECLARE(rAdhesion)
public:
  static constexpr u32 kGroupNum = 5;
  static constexpr u32 kBitNum = 32;
  static constexpr const char* kExtension = "adh";
  static constexpr u16 kTag = 2;
  static constexpr u32 kAttr = 22;
  rAdhesion();
  ~rAdhesion() override;
  rAdhesion(const rAdhesion&) = delete;
  rAdhesion& operator=(const rAdhesion&) = delete;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the groups first; a document of another tag, or one holding a
  // record twice, leaves none.
  bool load(ZeStream* stream) override;  // slot 8
  bool save(ZeStream* stream) override;  // slot 9: the serializer's result
  void unload() override {}              // slot 11: the groups stay until destruction or the next load
  // The set of `group` at the mask's highest set bit; null for mask 0, a
  // group of 5 or more, a group without element or a set that is not there.
  AdhesionParam* getParam(u32 group, u32 mask) const;
  // Stores a set at the mask's highest set bit, making the group's element
  // (with its default sets) when missing, and leaving the groups before it
  // without one; the set replaces the one there.
  // False, deleting `param`, for mask 0 or a group of 5 or more.
  bool setParam(u32 group, u32 mask, AdhesionParam* param);
  AdhesionElement* getElement(u32 group) const;

  void clearRecords();
  bool checkRecords();

  ZeArray mArray;
};
