// A list of named positions a pawn takes from its resource table ("pos",
// object document with tag 1). This form holds the positions built in code
// and the record class; the records' fields in the document are not here yet.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "resource/cResource.h"

class rPos : public cResource {
  ZE_DTI_DECLARE(rPos)
public:
  static constexpr const char* kExtension = "pos";
  static constexpr u16 kTag = 1;
  static constexpr u32 kAttr = 18;

  rPos() { mAttr = kAttr; }
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the positions first; false for a document of another tag.
  bool load(ZeStream* stream) override;  // slot 8
  // Answers true whatever the serializer did.
  bool save(ZeStream* stream) override;  // slot 9
  void unload() override { mPos.clear(); }  // slot 11

  u32 getPosNum() const { return u32(mPos.size()); }
  // Position n; null past the count.
  const ZeVector3* getPos(u32 n) const { return n < mPos.size() ? &mPos[n] : nullptr; }
  void addPos(const ZeVector3& pos) { mPos.push_back(pos); }

private:
  std::vector<ZeVector3> mPos;
};

// One position record.
class cPos : public ZeObject {
  ZE_DTI_DECLARE(cPos)
};
