// Editable way-point resources ("way.xml"): the node table as an XML object
// document, with the navigation-mesh source it was derived from and its
// path; saved as binary, the cell tree is built anew from the nodes first.
// The binary bit of the attribute word switches load and save to the "way"
// file.
#pragma once

#include "game/ai/resource/rAIWayPoint.h"

class rAIWayPointXml : public rAIWayPoint {
  ZE_DTI_DECLARE(rAIWayPointXml)
public:
  static constexpr const char* kExtension = "way.xml";
  static constexpr u32 kXmlAttr = 0x0E;
  // The class of the source mesh, found by name: the editable navigation
  // mesh's COLLADA form.
  static constexpr const char* kSourceClassName = "rNavigationMeshDae";

  rAIWayPointXml() { mAttr = kXmlAttr; }
  ~rAIWayPointXml() override;

  // Replaces the base's list: the node table, the source mesh and its path.
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }
  // The XML document read into a table emptied first; false when the reader
  // returns no object.
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;
  // Builds the cell tree from the nodes, then writes the "way" file.
  bool saveNative(ZeStream* stream) override;

  cResource* getNavigationMeshDae() const { return mpNavigationMeshDae; }
  // Holds the source mesh by one reference (the one held before is
  // released); anything but a mesh of the source class is refused.
  bool setNavigationMeshDae(cResource* mesh);

  ZeString mPath;

private:
  ZeObject* getNavigationMeshDaeObject() { return mpNavigationMeshDae; }
  void setNavigationMeshDaeObject(ZeObject* object);
  u32 getNumberOfNode() { return getNodeNum(); }

  cResource* mpNavigationMeshDae = nullptr;
};
