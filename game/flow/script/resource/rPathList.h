// Path-list resource ("ptl", object document with tag 5): the swarm of path
// units one path control runs, one entry per unit with its path, model,
// montage, motion list and speeds. This form carries the values the path
// control reads; their fields in the document are not here yet. The editable
// form is rPathListXml.
#pragma once

#include <vector>

#include "game/flow/script/resource/cGameResource.h"
#include "resource/cResourceRef.h"

class rPathList : public cResource {
  ZE_DTI_DECLARE(rPathList)
public:
  class PathInfo : public ZeObject {
    ZE_DTI_DECLARE(rPathList::PathInfo)
  public:
    PathInfo() = default;
    f32 Start = 0.0f;
    f32 ReStartSec = 0.0f;
    f32 XYScale = 1.0f;
    f32 LengthScale = 1.0f;
    f32 Speed = 1.0f;
    f32 UVSpeed = 0.0f;
    f32 HalfEnd = 0.0f;
    f32 HalfEndPct = 0.0f;
    s32 MontageNo = 0;
    cResourceRef PathList;        // the path resource
    cResourceRef PathModel;       // the model resource
    cResourceRef PathMtg;         // the montage resource
    cResourceRef PathMotionList;  // the motion list resource
  };

  static constexpr const char* kExtension = "ptl";
  static constexpr u16 kTag = 5;
  static constexpr u32 kAttr = 22;

  rPathList() { mAttr = kAttr; }
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the entries first; false for a document of another tag.
  bool load(ZeStream* stream) override;  // slot 8
  bool save(ZeStream* stream) override;  // slot 9: the serializer's result
  void unload() override { clearRecords(); }  // slot 11
  void clearRecords();
  bool checkRecords() { return true; }
  u32 getPathInfoNum() const { return u32(mPathInfo.size()); }
  PathInfo* getPathInfo(u32 i) const { return i < mPathInfo.size() ? mPathInfo[i] : nullptr; }

  f32 PathScale = 1.0f;
  f32 PathZScale = 1.0f;
  f32 UVSpeed = 0.0f;
  f32 PathSpeed = 1.0f;
  std::vector<PathInfo*> mPathInfo;  // owned

  ~rPathList() override;
};

// The editable form ("ptl.xml", root "rPathList"); its binary form is written
// by a temporary rPathList that is lent the entries.
class rPathListXml : public cGameResourceXml<rPathListXml, rPathList> {
  ZE_DTI_DECLARE(rPathListXml)
public:
  static constexpr const char* kXmlExtension = "ptl.xml";
  static constexpr const char* kRootName = "rPathList";
  void lendRecords(rPathList& binary) { binary.mPathInfo.swap(mPathInfo); }
  void takeRecordsBack(rPathList& binary) { binary.mPathInfo.swap(mPathInfo); }
};
