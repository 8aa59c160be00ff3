// The work unit: its record, the resource-table loader, delta time, the
// frame start and update, and the third-pass world angles.
#include "game/pawn/work/uWork.h"

#include "core/ZeError.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/sub/cSub.h"
#include "render/resource/rModel.h"
#include "resource/cResource.h"
#include "resource/rMotionList.h"
#include "resource/sResource.h"

namespace {
constexpr u32 kDrawPassMask = 0x00FF0000u;
// Parent links followed to the root; a longer chain is a loop and ends there.
constexpr u32 kParentHopMax = 1024;
}  // namespace

ZE_DTI_DEFINE_NOINSTANCE(uWork, uNoxModel, 1, 0)

f32 uWork::getDeltaTime() {
  const sFps* fps = sFps::get();
  return mTimeScale * (fps ? fps->mTimeSpeed : 1.0f) * mDeltaTime;
}

void uWork::frameBegin() {
  if (cUnit* parent = mpParentWork.get(); parent && !parent->isAlive()) mpParentWork.clear();
  if (mFrameCount != kFrameCountMax) ++mFrameCount;
}

void uWork::update() {
  const f32 deltaTime = getDeltaTime();
  mDeltaTime = 2.0f * deltaTime;
  updateMotion();
  mDeltaTime = deltaTime;
  updateLocalMatrix();
  updateWorldMatrix();
}

void uWork::moveLast() {
  updateEnvironment();
  cSub::matrixToYawPitch(mWorldAngle, mWorldMat);
}

bool uWork::setResource(cResource* resource, s32 index) {
  if (!resource) return false;
  if (rModel* model = resource->castTo<rModel>()) {
    setModelResource(model);
    return true;
  }
  if (rMotionList* list = resource->castTo<rMotionList>()) {
    setMotionList(list, u32(index));
    return true;
  }
  return false;
}

void uWork::loadResources(const ResourceRow* rows, u32 count) {
  if (!rows || count == 0) return;
  sResource* manager = sResource::get();
  s32 motionListNo = 0;
  char file[sResource::kFilePathMax];
  for (u32 i = 0; i < count; ++i) {
    const ResourceRow& row = rows[i];
    if (!row.mpPath) {
      onResourceMissing(row.mpClass);
    } else {
      if (row.mpPath[0] == '\0') break;
      // Held already (an archive's entry) or its file there: a load-now of a
      // file that is not there would end the whole program.
      cResource* resource = manager && row.mpClass ? manager->getPresentResource(row.mpClass, row.mpPath) : nullptr;
      if (resource && resource->isReady() && !resource->isFailed()) {
        setResource(resource, motionListNo);
      } else if (!onResourceMissing(row.mpClass) && manager && row.mpClass && !resource &&
                 !manager->findFile(row.mpClass, row.mpPath, file)) {
        // Not there at all (a file that is there but does not load has told
        // why already). A unit without its model has nothing to show or hit
        // with: it is refused, and the log says which file the tree lacks.
        const bool model = row.mpClass->isKindOf(&rModel::DTI);
        ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: no %s \"%s\" in the asset tree%s\n", getName(),
                              row.mpClass->getName(), row.mpPath, model ? "; the unit is refused" : "");
        if (model) kill();
      }
      // Whoever keeps the resource took a reference of its own.
      if (resource) resource->release();
    }
    if (row.mpClass && row.mpClass->isKindOf(&rMotionList::DTI)) ++motionListNo;
  }
  if (!mbLightGroupFixed) initRenderFlags();
}

uWork* uWork::getRootWork() {
  uWork* work = this;
  for (u32 hop = 0; hop < kParentHopMax; ++hop) {
    cUnit* parent = work->mpParentWork.get();
    uWork* parentWork = parent ? parent->castTo<uWork>() : nullptr;
    if (!parentWork) break;
    work = parentWork;
  }
  return work;
}

void uWork::copyRenderFlags(uNoxModel* target) const {
  if (!target) return;
  target->mLightGroup = mLightGroup;
  target->mShadowCastGroup = mShadowCastGroup;
  target->mShadowRecvGroup = mShadowRecvGroup;
  target->mbCubeMapInterp = mbCubeMapInterp;
  target->mFlags = (target->mFlags & ~kDrawPassMask) | (mFlags & kDrawPassMask);
}
