// The clip-plane model: its plane, the move that carries it and the draw
// under it.
#include "render/model/uModelPlaneClip.h"

#include <cstring>

#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomMath.h"

// Keeps a clip plane anchored to the model and puts it on the context just for the base draw. A
// move runs the base move first, then rebuilds the plane's distance from the world position plus
// the offset. A draw copies the context's plane and enable bit, sets its own, runs the base draw
// and puts both back.
ZE_DTI_DEFINE(uModelPlaneClip, uModel, 0, 0)

uModelPlaneClip::uModelPlaneClip() = default;

void uModelPlaneClip::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uModel::registerProperties(list);
  list->addMarker(this, P::kGroup, "ClipPlane", 6);
  list->addMember(this, "mEnableClip", P::kBool, &mEnableClip);
  list->addAccessor<&uModelPlaneClip::getPlaneNormal, &uModelPlaneClip::setPlaneNormal>(this, "mPlaneNormal",
                                                                                       P::kVector3);
  list->addAccessor<&uModelPlaneClip::getPlaneOffset, &uModelPlaneClip::setPlaneOffset>(this, "mPlaneOffset",
                                                                                       P::kVector3);
  list->addMarker(this, P::kGroupEnd, "", 2);
}

void uModelPlaneClip::setPlaneNormal(const ZeVector3& normal) {
  mPlane.n = ZeGeomMath::normalizeOrKeep(normal);
}

void uModelPlaneClip::setPlaneOffset(const ZeVector3& offset) {
  mPlaneOffset = offset;
  rebuildPlane();
}

void uModelPlaneClip::rebuildPlane() {
  // Row 3 of the world matrix holds the translation. At (0, 5, 0) with offset (0, 1, 0) the plane
  // passes through (0, 6, 0).
  const ZeVector3 at(mWorldMat[3].x, mWorldMat[3].y, mWorldMat[3].z);
  mPlane.setNormalPoint(mPlane.n, at + mPlaneOffset);
}

void uModelPlaneClip::move() {
  uModel::move();
  if (mEnableClip) rebuildPlane();
}

void uModelPlaneClip::draw(cTrans* context) {
  if (!mEnableClip || !context || !context->getState()) {
    uModel::draw(context);
    return;
  }
  // This refers to the live state, so the plane and bit must be copied before the setters below
  // run.
  const cTrans::StreamRecord& stream = context->getState()->mStream;
  f32 saved[4];
  std::memcpy(saved, stream.mClipPlane, sizeof saved);
  const bool savedOn = stream.mClipFlags & 1;
  const f32 plane[4] = {mPlane.n.x, mPlane.n.y, mPlane.n.z, mPlane.e};
  context->setClipPlane(plane);
  context->setClipPlaneEnable(true);
  uModel::draw(context);
  context->setClipPlane(saved);
  context->setClipPlaneEnable(savedOn);
}
