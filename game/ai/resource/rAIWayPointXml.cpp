// Editable way-point resources: the XML document and the save as binary.
#include "game/ai/resource/rAIWayPointXml.h"

#include <unordered_set>

#include "core/ZeError.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(rAIWayPointXml, rAIWayPoint, 0, 0)

namespace {
// The source class when it is registered; until then a document can make no
// source mesh (the slot still takes only resources).
const ZeDTI* wayPointSourceClass() { return ZeDTI::findByName(rAIWayPointXml::kSourceClassName, &cResource::DTI); }
}  // namespace

rAIWayPointXml::~rAIWayPointXml() { setNavigationMeshDae(nullptr); }

void rAIWayPointXml::registerProperties(ZePropertyList* list) {
  list->addAccessor<&rAIWayPointXml::getNumberOfNode>(this, "mNumberOfNode", ZeProperty::kU32);
  if (ZeProperty* p = list->addArrayAccessor<&rAIWayPointXml::getNodeAt, &rAIWayPointXml::setNodeAt,
                                             &rAIWayPointXml::getNodeCount, &rAIWayPointXml::resizeNodes>(
          this, "mpNode", ZeProperty::kClassRef))
    p->mpClass = &Node::DTI;
  if (ZeProperty* p =
          list->addAccessor<&rAIWayPointXml::getNavigationMeshDaeObject, &rAIWayPointXml::setNavigationMeshDaeObject>(
              this, "mpNavigationMeshDae", ZeProperty::kClassRef)) {
    const ZeDTI* source = wayPointSourceClass();
    p->mpClass = source ? source : &cResource::DTI;
  }
  list->addMember(this, "mPath", ZeProperty::kString, &mPath);
}

bool rAIWayPointXml::setNavigationMeshDae(cResource* mesh) {
  const ZeDTI* source = wayPointSourceClass();
  if (mesh && (!source || !mesh->isKindOf(source))) return false;
  if (mesh == mpNavigationMeshDae) return true;
  if (mesh) mesh->addRef();
  if (mpNavigationMeshDae) mpNavigationMeshDae->release();
  mpNavigationMeshDae = mesh;
  return true;
}

// The reader hands over an object it made with one reference: that one
// becomes the resource's. A mesh replaced is not released here: the load
// starts without one, so it is one the reader made, and the reader frees
// what the result no longer holds.
void rAIWayPointXml::setNavigationMeshDaeObject(ZeObject* object) {
  const ZeDTI* source = wayPointSourceClass();
  if (object && (!source || !object->isKindOf(source))) return;
  mpNavigationMeshDae = static_cast<cResource*>(object);
}

bool rAIWayPointXml::load(ZeStream* stream) {
  if (mAttr & kAttrNative) return loadBinary(stream);
  resizeNodes(0);
  setNavigationMeshDae(nullptr);
  if (!stream) return false;
  ZeObjectSerializer serializer;
  if (serializer.loadXml(stream, getDTI()->getName(), this, ZeObjectSerializer::kKindScene) != this) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: no way points read\n", getPath());
    return false;
  }
  // One way point in two slots would be deleted twice.
  std::unordered_set<const ZeObject*> seen;
  bool shared = false;
  for (ZeObject*& slot : mNodeList.mItems)
    if (slot && !seen.insert(slot).second) slot = nullptr, shared = true;  // the first slot keeps it
  if (!shared) return true;
  resizeNodes(0);
  ZeMessageSink::report(ZeMessageSink::kOutputError, "%s refused: one way point is held twice\n", getPath());
  return false;
}

bool rAIWayPointXml::save(ZeStream* stream) {
  if (mAttr & kAttrNative) return saveBinary(stream);
  ZeObjectSerializer serializer;
  return stream && serializer.saveXml(stream, getDTI()->getName(), this, ZeObjectSerializer::kKindScene);
}

bool rAIWayPointXml::saveNative(ZeStream* stream) { return buildCellTree() && saveBinary(stream); }
