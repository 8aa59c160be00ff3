// Path-list resource ("ptl", object document with tag 5): the swarm of path
// models one path control runs, one entry per unit with its path, model,
// montage, motion list and speeds, and the list's own speeds and scales.
// The editable form is rPathListXml.
#pragma once

#include "core/object/ZeArray.h"
#include "game/flow/script/resource/cGameResource.h"
#include "resource/cResourceRef.h"

class rPathList : public cResource {
  ZE_DTI_DECLARE(rPathList)
public:
  class PathInfo : public ZeObject {
    ZE_DTI_DECLARE(rPathList::PathInfo)
  public:
    PathInfo() = default;
    void registerProperties(ZePropertyList* list) override;
    // Clamped to 0..1.
    void setStart(f32 start) { Start = start < 0.0f ? 0.0f : (start > 1.0f ? 1.0f : start); }
    f32 getStart() const { return Start; }
    // Each holds a reference; a resource of the editable form gives way to
    // the binary form of the same path. The same resource again does nothing.
    void setPathList(cResource* r) { hold(PathList, r); }
    void setPathModel(cResource* r) { hold(PathModel, r); }
    void setPathMtg(cResource* r) { hold(PathMtg, r); }
    void setPathMotionList(cResource* r) { hold(PathMotionList, r); }
    cResource* getPathList() const { return PathList.get(); }
    cResource* getPathModel() const { return PathModel.get(); }
    cResource* getPathMtg() const { return PathMtg.get(); }
    cResource* getPathMotionList() const { return PathMotionList.get(); }

    f32 Start = 0.0f;
    f32 ReStartSec = 0.0f;
    f32 XYScale = 1.0f;
    f32 LengthScale = 1.0f;
    f32 Speed = 1.0f;
    f32 UVSpeed = 0.0f;
    f32 HalfEnd = 1.0f;
    f32 HalfEndPct = 0.0f;
    u32 MontageNo = 0;
    cResourceRef PathList;        // the path resource
    cResourceRef PathModel;       // the model resource
    cResourceRef PathMtg;         // the montage resource
    cResourceRef PathMotionList;  // the motion list resource

  private:
    static void hold(cResourceRef& held, cResource* resource);
  };

  static constexpr const char* kExtension = "ptl";
  static constexpr u16 kTag = 5;
  static constexpr u32 kAttr = 22;
  static constexpr u32 kPathInfoMax = 65536;

  rPathList();
  ~rPathList() override;
  rPathList(const rPathList&) = delete;
  rPathList& operator=(const rPathList&) = delete;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the entries first; a document of another tag, or one that holds an
  // entry twice, leaves none.
  bool load(ZeStream* stream) override;       // slot 8
  bool save(ZeStream* stream) override;       // slot 9: the serializer's result
  void unload() override { clearRecords(); }  // slot 11
  void clearRecords();
  bool checkRecords();
  u32 getPathInfoNum() const { return mPathInfos.mLength; }
  // Entry i; null past the count or for a record of another class.
  PathInfo* getPathInfo(u32 i) const;
  // Appends an entry; the list owns it from here.
  bool addPathInfo(PathInfo* info);

  f32 PathSpeed = 1.0f;
  f32 UVSpeed = 0.0f;
  f32 PathScale = 1.0f;
  f32 PathZScale = 1.0f;
  ZeArray mPathInfos;  // owned; the property "rPathList"
};

// The editable form ("ptl.xml", root "rPathList"); its binary form is written
// by a temporary rPathList that is lent the entries and given the list's
// speeds and scales.
class rPathListXml : public cGameResourceXml<rPathListXml, rPathList> {
  ZE_DTI_DECLARE(rPathListXml)
public:
  static constexpr const char* kXmlExtension = "ptl.xml";
  static constexpr const char* kRootName = "rPathList";
  void lendRecords(rPathList& binary);
  void takeRecordsBack(rPathList& binary);
};
