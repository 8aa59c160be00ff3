// Paths ("pth", object document with tag 5): named paths of joints that path
// units and cameras move along. This class carries the type's extension,
// attribute word and answers and the record classes; the records' fields are
// not here yet. The editable form is rPathXml.
#pragma once

#include "game/flow/script/resource/cGameResource.h"

class rPath : public cResource {
  ZE_DTI_DECLARE(rPath)
public:
  class Path;
  class PathJoint;
  static constexpr const char* kExtension = "pth";
  static constexpr u16 kTag = 5;
  static constexpr u32 kAttr = 22;

  rPath() { mAttr = kAttr; }
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  bool load(ZeStream* stream) override;                        // slot 8
  bool save(ZeStream* stream) override;                        // slot 9: the serializer's result

  void clearRecords() {}
  bool checkRecords() { return true; }
};

class rPath::PathJoint : public ZeObject {
  ZE_DTI_DECLARE(PathJoint)
};

class rPath::Path : public ZeObject {
  ZE_DTI_DECLARE(Path)
};

// The editable form ("pth.xml", root "rPath").
class rPathXml : public cGameResourceXml<rPathXml, rPath> {
  ZE_DTI_DECLARE(rPathXml)
public:
  static constexpr const char* kXmlExtension = "pth.xml";
  static constexpr const char* kRootName = "rPath";
  void lendRecords(rPath&) {}
  void takeRecordsBack(rPath&) {}
};
