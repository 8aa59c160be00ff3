// Shape lists ("ahs", object document with tag 11): area-hit shapes of any
// kind that stage code copies into live zones (cAreaHit::setShapeFrom). The
// list owns its shapes; a record of another class may be listed and is
// answered as no shape.
#pragma once

#include "core/object/ZeArray.h"
#include "resource/cResource.h"

class AreaHitShape;

class rAreaHitShape : public cResource {
  ZE_DTI_DECLARE(rAreaHitShape)
public:
  static constexpr const char* kExtension = "ahs";
  static constexpr u16 kTag = 11;
  static constexpr u32 kAttr = 18;

  rAreaHitShape();
  ~rAreaHitShape() override;
  rAreaHitShape(const rAreaHitShape&) = delete;
  rAreaHitShape& operator=(const rAreaHitShape&) = delete;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the shapes first; a document that fails, or names one record
  // twice, leaves none.
  bool load(ZeStream* stream) override;  // slot 8
  // Answers true whatever the serializer did.
  bool save(ZeStream* stream) override;  // slot 9
  void unload() override { clearRecords(); }  // slot 11

  u32 getShapeNum() const { return mArray.mLength; }
  // Record n as a shape; null past the count or for a record of another class.
  AreaHitShape* getShape(u32 n) const;
  static AreaHitShape* getShape(const rAreaHitShape* resource, u32 n) {
    return resource ? resource->getShape(n) : nullptr;
  }
  // Appends a record; the list owns it.
  void addShape(ZeObject* record);
  void clearRecords();
  bool checkRecords();

  ZeArray mArray;  // "mArray", owned
};
