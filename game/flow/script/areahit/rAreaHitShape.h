// Shape lists ("ahs"): area-hit shapes that stage code copies into live
// zones. This form holds the list and its lookup; the file loader is not here
// yet.
#pragma once

#include <vector>

#include "resource/cResource.h"

class AreaHitShape;

class rAreaHitShape : public cResource {
  ZE_DTI_DECLARE(rAreaHitShape)
public:
  rAreaHitShape() = default;
  ~rAreaHitShape() override;
  rAreaHitShape(const rAreaHitShape&) = delete;
  rAreaHitShape& operator=(const rAreaHitShape&) = delete;

  const char* getExtension() override { return "ahs"; }

  u32 getShapeNum() const { return u32(mArray.size()); }
  // Record n as a shape; null past the count or for a record of another class.
  AreaHitShape* getShape(u32 n) const;
  static AreaHitShape* getShape(const rAreaHitShape* resource, u32 n) {
    return resource ? resource->getShape(n) : nullptr;
  }
  // Appends a record; the list owns it.
  void addShape(ZeObject* record);

private:
  std::vector<ZeObject*> mArray;
};
