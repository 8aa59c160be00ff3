// Shared parts of the area-hit fuzz targets: every listed shape answers its
// point test at a few points (and a polygon its triangles), and the seeds our
// own writers make: the test stage's effect areas and water set, and a camera
// list of one entry.
#pragma once

#include "fuzz/FuzzDocument.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAHCamera.h"
#include "game/flow/script/areahit/rAHEffect.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "tools/stage/StageWriter.h"

namespace fuzz {

inline void touchShape(AreaHitShape* shape) {
  if (!shape) return;
  volatile bool inside = false;
  for (const ZeVector3& p : {ZeVector3(0, 0, 0), ZeVector3(50, 50, 50), shape->getPos()}) inside = shape->isInside(p);
  (void)inside;
  if (auto* polygon = shape->castTo<AHShapePolygon>()) {
    for (u32 n = 0; n < polygon->getTriangleNum(); ++n) (void)polygon->getTriangle(n);
    if (polygon->getTriangle(polygon->getTriangleNum()) != nullptr) __builtin_trap();
  }
}

inline void touchCameras(const rAHCamera& cameras) {
  for (u32 n = 0; n <= cameras.getCameraNum(); ++n) {
    if (const AHCameraInfo* info = cameras.getInfo(n)) {
      for (u32 s = 0; s < info->getSequenceNum(); ++s) (void)info->getSequence(s);
      if (info->getSequence(info->getSequenceNum())) __builtin_trap();
    }
    if (const AHCameraArea* area = cameras.getArea(n))
      for (u32 s = 0; s <= area->getShapeNum(); ++s) touchShape(area->getShape(s));
  }
  if (cameras.getElement(cameras.getCameraNum())) __builtin_trap();
}

inline void touchEffects(const rAHEffect& effects) {
  for (u32 n = 0; n < effects.getEffectNum(); ++n) {
    const EffectArrayElement* element = effects.getEffect(n);
    if (!element) continue;
    touchShape(element->getShape());
    for (u32 d = 0; d <= element->mEffectDatas.mLength; ++d)
      if (const AHEffectData* data = element->getEffectData(d)) (void)data->getName();
  }
  if (effects.getEffect(effects.getEffectNum())) __builtin_trap();
}

// One camera entry: an info of one sequence, an area of one cylinder.
template <class Cameras>
std::vector<u8> sampleCameras() {
  Cameras cameras;
  auto* element = new AHCameraElement;
  auto* info = new AHCameraInfo;
  info->Id = 3;
  auto* sequence = new CameraSequenceInfo;
  sequence->mValues.mFov = 40.0f;
  info->Array.push(sequence);
  element->setInfo(info);
  auto* area = new AHCameraArea;
  area->Array.push(AreaHitShape::createByType(AreaHitShape::kCylinder));
  area->Array.push(AreaHitShape::createByType(AreaHitShape::kPolygon));
  element->setArea(area);
  cameras.addElement(element);
  return savedOrEmpty(cameras);
}

// The test stage's effect areas in the twin's form.
inline std::vector<u8> stageEffectsXml() {
  rAHEffect binary;
  const std::vector<u8> bytes = stagetool::areaEffectList();
  ZeMemoryStream in(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  if (!binary.load(&in)) return {};
  rAHEffectXml twin;
  for (u32 n = 0; n < binary.getEffectNum(); ++n) twin.AHEffectArray.push(binary.AHEffectArray.mpArray[n]);
  binary.AHEffectArray.clear();
  return savedOrEmpty(twin);
}

}  // namespace fuzz
