// Dynamic layout resources ("dpth"): a table of named oriented boxes, the
// object paths. The dynamic path finder looks up the entry named after a
// moving obstacle's class and blocks that entry's box. "dpth.xml" is the
// editable form, saved back as a "dpth" file.
#pragma once

#include <vector>

#include "core/ZeString.h"
#include "geometry/ZeGeomRecords.h"
#include "resource/cResource.h"

class rAIDynamicLayout : public cResource {
  ZE_DTI_DECLARE(rAIDynamicLayout)
public:
  static constexpr const char* kExtension = "dpth";
  static constexpr u32 kMagic = 0x00485044;  // "DPH" and a zero byte
  static constexpr u32 kVersion = 1;
  static constexpr u32 kAttr = 0x16;
  // Longest name a file may carry; longer ones are refused.
  static constexpr u32 kNameMax = 255;
  // Longest table a document may ask for.
  static constexpr u32 kMaxPath = 65536;

  class ObjPath : public ZeObject {
    ZE_DTI_DECLARE(ObjPath)
  public:
    ObjPath();
    void registerProperties(ZePropertyList* list) override;
    ZeString mName;
    ZeOBB mOBB;
  };

  // The box of an unknown name: the identity placement, half extents 1.
  static ZeOBB getDefaultOBB();

  rAIDynamicLayout() { mAttr = kAttr; }

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }
  // False, with one diagnostic line, for a file that is not a version-1
  // layout or whose count or names do not hold; the table is then unchanged.
  bool load(ZeStream* stream) override;
  // False, with one diagnostic line, for a name longer than the file takes
  // or when the stream takes fewer bytes.
  bool save(ZeStream* stream) override;

  // The first entry whose name equals `name` ignoring case; the index is
  // stored only on success and only with a destination.
  bool findPath(const char* name, u32* outIndex = nullptr) const;
  // Entry `index`'s box; the default box past the table.
  ZeOBB getOBB(u32 index) const;
  ZeOBB getOBBByName(const char* name) const;
  // Entry `index`'s name and box; nothing past the table.
  void setPath(u32 index, const char* name, const ZeOBB& box);
  ObjPath* getObjPath(u32 index) { return index < mpObjPath.size() ? &mpObjPath[index] : nullptr; }
  u32 getPathNum() const { return mNumberOfPath; }
  // A new table of n default entries; none past kMaxPath.
  void resizePath(u32 n);

protected:
  bool loadBinary(ZeStream* stream);
  bool saveBinary(ZeStream* stream);

private:
  ZeObject* getPathAt(u32 n) { return getObjPath(n); }
  void setPathAt(ZeObject* object, u32 n);
  u32 getPathCount() { return mNumberOfPath; }

  std::vector<ObjPath> mpObjPath;
  u32 mNumberOfPath = 0;
};
