// Editable way-point resources: the XML document and the save as binary.
#include "game/ai/resource/rAIWayPointXml.h"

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
// becomes the resource's.
void rAIWayPointXml::setNavigationMeshDaeObject(ZeObject* object) {
  cResource* mesh = object ? object->castTo<cResource>() : nullptr;
  if (object && (!mesh || !setNavigationMeshDae(mesh))) return;
  if (mesh) mesh->release();
  if (!object) setNavigationMeshDae(nullptr);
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
  return true;
}

bool rAIWayPointXml::save(ZeStream* stream) {
  if (mAttr & kAttrNative) return saveBinary(stream);
  ZeObjectSerializer serializer;
  return stream && serializer.saveXml(stream, getDTI()->getName(), this, ZeObjectSerializer::kKindScene);
}

bool rAIWayPointXml::saveNative(ZeStream* stream) { return buildCellTree() && saveBinary(stream); }
