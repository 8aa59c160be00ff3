// Area-hit effect lists ("aef", object document with tag 12): entries that
// pair a shape with up to four environment effects applied inside it (a
// colour, rain, wind, effect lists). The render and effect systems read the
// colour and the effects. The editable form is rAHEffectXml ("aef.xml").
#pragma once

#include "core/ZeString.h"
#include "core/math/ZeVector.h"
#include "core/object/ZeArray.h"
#include "game/flow/script/resource/cGameResource.h"

class AreaHitShape;

// Base of the effect kinds; "Name" reads the kind's class name.
class AHEffectData : public ZeObject {
  ZE_DTI_DECLARE(AHEffectData)
public:
  void registerProperties(ZePropertyList* list) override;
  // Slot 5: back to the kind's defaults.
  virtual void reset() {}
  const char* getName() const { return getDTI()->getName(); }
};

// The colour an area gives what stands in it: the colour word blended in by
// R, an intensity pair (Intensity, R2), the colour correction it belongs to
// and the environment map's power there.
class AHEffectColor : public AHEffectData {
  ZE_DTI_DECLARE(AHEffectColor)
public:
  void registerProperties(ZePropertyList* list) override;
  void reset() override { *this = AHEffectColor(); }

  u32 Color = 0xFF000000u;
  f32 R = 0.0f;
  f32 Intensity = 1.0f;
  f32 R2 = 0.0f;
  s32 ColorCorrectType = 0;
  f32 mEnvMapPower = 1.0f;
};

class AHEffectRain : public AHEffectData {
  ZE_DTI_DECLARE(AHEffectRain)
public:
  void registerProperties(ZePropertyList* list) override;
  void reset() override { mRainOn = true; }

  bool mRainOn = true;
};

class AHEffectWind : public AHEffectData {
  ZE_DTI_DECLARE(AHEffectWind)
public:
  void registerProperties(ZePropertyList* list) override;
  void reset() override { *this = AHEffectWind(); }

  ZeVector3 Direction{0, 0, 1};
  f32 Power = 0.0f;
};

// Up to 32 effect lists played inside the area, each held with a reference.
class AHEffectEfl : public AHEffectData {
  ZE_DTI_DECLARE(AHEffectEfl)
public:
  static constexpr u32 kEflNum = 32;

  AHEffectEfl() = default;
  ~AHEffectEfl() override;
  AHEffectEfl(const AHEffectEfl&) = delete;
  AHEffectEfl& operator=(const AHEffectEfl&) = delete;
  void registerProperties(ZePropertyList* list) override;
  void reset() override;

  // Reference n (0-31); null past them.
  cResource* getEfl(u32 n) const { return n < kEflNum ? mprEfl[n] : nullptr; }
  // Releases the old reference; takes only an effect list (or a class derived
  // from it) with a reference of its own; anything else leaves the slot empty.
  void setEfl(cResource* resource, u32 n);

private:
  u32 getEflNum() const { return kEflNum; }

  cResource* mprEfl[kEflNum] = {};
};

class EffectArrayElement : public ZeObject {
  ZE_DTI_DECLARE(EffectArrayElement)
public:
  static constexpr u32 kPriorityDefault = 1024;
  static constexpr u32 kEffectSlotNum = 4;

  EffectArrayElement();
  ~EffectArrayElement() override;
  EffectArrayElement(const EffectArrayElement&) = delete;
  EffectArrayElement& operator=(const EffectArrayElement&) = delete;
  void registerProperties(ZePropertyList* list) override;

  // Slot 5: no shape, Priority 1024, the work word 0, four empty effect slots.
  virtual void reset();
  // Slot 6: effect n; null past the count.
  virtual AHEffectData* getEffectData(u32 n) const;
  // Slot 7: ignored past the count; the old record is deleted unless it is set again.
  virtual void setEffectData(AHEffectData* data, u32 n);
  virtual void doNothing() {}  // slot 8
  // Slot 9: the number of effect slots.
  virtual u32 getEffectSlotNum() const { return kEffectSlotNum; }

  AreaHitShape* getShape() const { return mpShape; }
  // Owned: another shape deletes the old one.
  void setShape(AreaHitShape* shape);

  ZeString Name;
  u32 Priority = kPriorityDefault;
  u32 mWork = 0;  // kept by the users while they play the entry; not stored
  // The next entry in ascending Priority; linked by the effect system that holds the list.
  EffectArrayElement* mpNextPriority = nullptr;
  ZeArray mEffectDatas;  // of AHEffectData, owned

private:
  AreaHitShape* mpShape = nullptr;
};

class rAHEffect : public cResource {
  ZE_DTI_DECLARE(rAHEffect)
public:
  static constexpr const char* kExtension = "aef";
  static constexpr u16 kTag = 12;
  static constexpr u32 kAttr = 22;

  rAHEffect();
  ~rAHEffect() override;
  rAHEffect(const rAHEffect&) = delete;
  rAHEffect& operator=(const rAHEffect&) = delete;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the entries first; a document that fails, or names one record
  // twice, leaves none.
  bool load(ZeStream* stream) override;  // slot 8
  bool save(ZeStream* stream) override;  // slot 9: the serializer's result
  void unload() override { clearRecords(); }  // slot 11

  u32 getEffectNum() const { return AHEffectArray.mLength; }
  // Entry n; null past the count or for a record of another class.
  EffectArrayElement* getEffect(u32 n) const;
  // Ignored past the count; the old entry is deleted unless it is set again.
  void setEffect(EffectArrayElement* element, u32 n);
  // Deletes every entry, then makes n empty ones.
  void setEffectNum(u32 n);
  void clearRecords();
  bool checkRecords();

  ZeArray AHEffectArray;  // of EffectArrayElement, owned
  // The entry of the lowest Priority, each linked to the next; written by
  // the effect system that holds the list.
  EffectArrayElement* mpPriorityTop = nullptr;
};

// The editable form ("aef.xml", root "rAHEffect"): its binary form is written
// by a temporary rAHEffect holding a copy of the entries whose references to
// editable resources are swapped for their binary forms.
class rAHEffectXml : public cGameResourceXml<rAHEffectXml, rAHEffect> {
  ZE_DTI_DECLARE(rAHEffectXml)
public:
  static constexpr const char* kXmlExtension = "aef.xml";
  static constexpr const char* kRootName = "rAHEffect";
  void lendRecords(rAHEffect& binary);
  void takeRecordsBack(rAHEffect&) {}  // the copy is the temporary's own
};
