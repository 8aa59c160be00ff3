// Area-hit camera lists ("ahc", object document with tag 10): entries that
// pair a camera description (an id, a blend time and camera sequences) with
// the area that switches it on (shapes, the players it serves and flag bits
// the cameras read and write). The play cameras and the stage cameras read
// them. The editable form is rAHCameraXml ("ahc.xml").
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeArray.h"
#include "game/flow/script/resource/cGameResource.h"

class AreaHitShape;

// One camera sequence: its values kept together in one block.
class CameraSequenceInfo : public ZeObject {
  ZE_DTI_DECLARE(CameraSequenceInfo)
public:
  struct Values {
    ZeVector3 mCamera{0, 0, 0};
    ZeVector3 mTarget{0, 0, 0};
    f32 mRoll = 0.0f;
    f32 mFov = 0.0f;
    f32 mTime = 0.0f;
    u32 mType = 0;
  };
  void registerProperties(ZePropertyList* list) override;
  Values mValues;
};

class AHCameraInfo : public ZeObject {
  ZE_DTI_DECLARE(AHCameraInfo)
public:
  AHCameraInfo() { Array.mAutoDelete = true; }
  ~AHCameraInfo() override { Array.deleteAll(); }
  AHCameraInfo(const AHCameraInfo&) = delete;
  AHCameraInfo& operator=(const AHCameraInfo&) = delete;
  void registerProperties(ZePropertyList* list) override;

  u32 getSequenceNum() const { return Array.mLength; }
  // The value block of sequence n; null past the count or for another class.
  const CameraSequenceInfo::Values* getSequence(u32 n) const;

  u32 Id = 0;
  f32 Inter = 0.0f;
  ZeArray Array;  // of CameraSequenceInfo, owned
};

class AHCameraArea : public ZeObject {
  ZE_DTI_DECLARE(AHCameraArea)
public:
  static constexpr u32 kAllPlayers = 255;
  // Flag bit of "Attr" that the cameras set and clear while they play.
  static constexpr u32 kAttrInUse = 0x80;

  AHCameraArea() { Array.mAutoDelete = true; }
  ~AHCameraArea() override { Array.deleteAll(); }
  AHCameraArea(const AHCameraArea&) = delete;
  AHCameraArea& operator=(const AHCameraArea&) = delete;
  void registerProperties(ZePropertyList* list) override;

  u32 getShapeNum() const { return Array.mLength; }
  // Shape n; null past the count or for a record of another class.
  AreaHitShape* getShape(u32 n) const;

  s32 No = 0;
  u32 Target = kAllPlayers;  // bit n: player n
  u32 Attr = 0;
  ZeArray Array;  // of area-hit shapes, owned
};

class AHCameraElement : public ZeObject {
  ZE_DTI_DECLARE(AHCameraElement)
public:
  AHCameraElement() = default;
  ~AHCameraElement() override;
  AHCameraElement(const AHCameraElement&) = delete;
  AHCameraElement& operator=(const AHCameraElement&) = delete;
  void registerProperties(ZePropertyList* list) override;

  // Slot 5: deletes the info and the area.
  virtual void clear();
  AHCameraInfo* getInfo() const { return mpInfo; }
  AHCameraArea* getArea() const { return mpArea; }
  // The element owns them: the old one is deleted unless it is set again.
  void setInfo(AHCameraInfo* info);
  void setArea(AHCameraArea* area);

private:
  AHCameraInfo* mpInfo = nullptr;
  AHCameraArea* mpArea = nullptr;
};

class rAHCamera : public cResource {
  ZE_DTI_DECLARE(rAHCamera)
public:
  static constexpr const char* kExtension = "ahc";
  static constexpr u16 kTag = 10;
  static constexpr u32 kAttr = 22;

  rAHCamera();
  ~rAHCamera() override;
  rAHCamera(const rAHCamera&) = delete;
  rAHCamera& operator=(const rAHCamera&) = delete;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the entries first; a document that fails, or names one record
  // twice, leaves none.
  bool load(ZeStream* stream) override;  // slot 8
  bool save(ZeStream* stream) override;  // slot 9: the serializer's result
  void unload() override { clearRecords(); }  // slot 11

  u32 getCameraNum() const { return Array.mLength; }
  // Entry n, its info and its area; null past the count or for a missing one.
  AHCameraElement* getElement(u32 n) const;
  AHCameraInfo* getInfo(u32 n) const;
  AHCameraArea* getArea(u32 n) const;
  // Appends an entry; the list owns it.
  void addElement(AHCameraElement* element);
  void clearRecords();
  bool checkRecords();

  ZeArray Array;  // of AHCameraElement, owned
};

// The editable form ("ahc.xml", root "rAHCamera"): its binary form is written
// by a temporary rAHCamera that is lent the entries.
class rAHCameraXml : public cGameResourceXml<rAHCameraXml, rAHCamera> {
  ZE_DTI_DECLARE(rAHCameraXml)
public:
  static constexpr const char* kXmlExtension = "ahc.xml";
  static constexpr const char* kRootName = "rAHCamera";
  void lendRecords(rAHCamera& binary);
  void takeRecordsBack(rAHCamera& binary);
};
