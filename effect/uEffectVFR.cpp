// Effect unit base: the list reference, the placement, the groups and the
// frame step's hooks.
#include "effect/uEffectVFR.h"

#include "core/app/sMain.h"
#include "core/memory/ZeAllocator.h"
#include "effect/system/sEffectVFR.h"
#include "render/trans/cTrans.h"
#include "resource/cResource.h"

// Runs one effect unit: it holds a counted reference to an effect list, records where the effect
// is placed, and steps and draws its groups. The placement calls all end in the three-argument
// setupOnJoint, which sets the list and the parent. In a frame, move handles a pending restart,
// computes the time rate and updates the active groups; the matrices are then rebuilt in move,
// moveLast or moveAfter, as the mode bits choose. Drawing reads the same groups, filtered by their
// state bits.
ZE_DTI_DEFINE(uEffectVFR, uCoord, 0, 0)

uEffectVFR::DrawProbe uEffectVFR::sDrawProbe = nullptr;

namespace {

constexpr u32 kWorkAlignment = 32;
constexpr u32 kViewRecordNum = 8;

f32 mainFrameRate() {
  const sMain* main = sMain::get();
  // A frame rate of 0 or less (a clock that has not run yet) counts as 60.
  return main && main->mFps > 0.0f ? main->mFps : 60.0f;
}

}  // namespace

uEffectVFR::uEffectVFR() { mBaseFps = mainFrameRate(); }

uEffectVFR::~uEffectVFR() {
  // The hook of this class, not a derived one's: those are gone already.
  uEffectVFR::releaseGroups();
  // freeWork, called inside releaseGroups, also resolves to this class here. A derived class that
  // overrides freeWork therefore has to release its groups in its own destructor; this pass then
  // finds no groups left.
  setEffectList(nullptr);
}

void uEffectVFR::setEffectList(cResource* list) {
  if (list == mpEffectList) return;
  // The new list gains its reference before the old one loses its own, so a list kept alive only
  // through the old one survives the swap.
  if (list) list->addRef();
  if (mpEffectList) mpEffectList->release();
  mpEffectList = list;
}

void uEffectVFR::setupOnJoint(cResource* list, cUnit* parent, s32 joint) {
  setEffectList(list);
  uCoord* coord = parent ? parent->castTo<uCoord>() : nullptr;
  // Without a usable uCoord the joint is forced to -1, so a joint number is never stored without a
  // parent.
  setParent(coord, coord ? joint : -1);
}

void uEffectVFR::setupAtPos(cResource* list, const ZeVector3& position, const ZeVector3& direction, u32 relation,
                            u8 axisType) {
  setupOnJoint(list, nullptr, -1);
  mPlacePos = position;
  mPos = position;
  mPlaceDir = direction;
  mRelation = relation;
  // Only the low byte is replaced: 0x5406 with axis type 2 becomes 0x5402, keeping the
  // camera-space bit and the control nibble.
  mControl = (mControl & ~0xFFu) | axisType;
}

void uEffectVFR::attachOnModel(cResource* list, const ZeMatrix& matrix, const ZeVector3& offset, u32 relation) {
  setupOnJoint(list, nullptr, -1);
  mPlaceMatrix = matrix;
  mPlacePos = ZeVector3(matrix.m[3].x, matrix.m[3].y, matrix.m[3].z);
  mPlaceOffset = offset;
  mRelation = relation;
}

void uEffectVFR::attachAtPos(cResource* list, const ZeVector3& position, const ZeVector3& offset, u32 relation) {
  setupOnJoint(list, nullptr, -1);
  mPlacePos = position;
  mPos = position;
  mPlaceOffset = offset;
  mRelation = relation;
}

void uEffectVFR::setupOnJoint(cResource* list, cUnit* parent, s32 joint, const ZeVector3& offset,
                              const ZeVector3& direction, u32 relation, u8 axisType) {
  setupOnJoint(list, parent, joint);
  mPlaceOffset = offset;
  mOfs = offset;
  mPlaceDir = direction;
  mRelation = relation;
  mControl = (mControl & ~0xFFu) | axisType;
}

void uEffectVFR::finish() {
  mbFinished = true;
  // Groups stay active and drawn, so move and draw keep handling them while they end.
  for (Group& group : mGroups) group.mState |= Group::kEnding;
}

void uEffectVFR::restart() {
  mbFinished = false;
  // Awake again, no request pending, stepping from the start.
  mMode = (mMode & ~(kSleepMode | kRestartFlag | kEndRequest | 0x1F000000u)) | kModeStart | kRiddenBorn;
  for (Group& group : mGroups) {
    // The mask drops kEnding and the three low bits before those three are set again; bits 3 to 14
    // survive.
    group.mState = u16((group.mState & 0x7FF8) | Group::kActive | Group::kDrawn | Group::kRunning);
    for (Particle& particle : group.mParticles) particle.mbAlive = 0;
  }
}

uEffectVFR::Group* uEffectVFR::addGroup(const Definition* def, u32 particleNum) {
  Group& group = mGroups.emplace_back();
  group.mpDef = def;
  group.mIndex = u16(mGroups.size() - 1);
  group.mParticles.resize(particleNum);
  if (mParticleDataSize) {
    group.mUserData.assign(size_t(particleNum) * mParticleDataSize, 0);
    // The block gets its full size before pointers into it are taken, since resizing could move
    // it. With 16 bytes each, particle 3 starts at byte 48.
    for (u32 i = 0; i < particleNum; ++i) group.mParticles[i].mpUserData = &group.mUserData[size_t(i) * mParticleDataSize];
  }
  return &group;
}

void uEffectVFR::calcGroupScaleMatrix(const Group& group, ZeMatrix* out) const {
  *out = group.mMatrix;
  const f32 scale[3] = {group.mScale.x, group.mScale.y, group.mScale.z};
  // Row 3 is left out, so the scale does not move the translation.
  for (int r = 0; r < 3; ++r) {
    out->m[r].x *= scale[r];
    out->m[r].y *= scale[r];
    out->m[r].z *= scale[r];
  }
}

bool uEffectVFR::isGroupVisible(const cTrans* context, const Group& group) const {
  return (group.mState & (Group::kActive | Group::kDrawn)) == (Group::kActive | Group::kDrawn);
}

void uEffectVFR::drawGroupByType(cTrans* context, Group& group, f32 fade, const void* viewRecord, bool cameraSpace) {
  switch (group.mDrawType) {
    case 9:
    case 10:
    case 11:
    case 17:
      return;
    case 30:
      if (cameraSpace)
        drawCustomCamera(context, group);
      else
        drawCustom(context, group);
      return;
    default:
      if (sDrawProbe) sDrawProbe(DrawCall{this, &group, group.mDrawType, fade, viewRecord, cameraSpace});
  }
}

void* uEffectVFR::getDrawViewRecord(const cTrans* context) const {
  if (mDrawScratchSize == 0 || !context) return nullptr;
  sEffectVFR* effects = sEffectVFR::get();
  // The remainder keeps the index within 0 to 7: viewport 9 uses record 1.
  return effects ? effects->getViewRecord(context->mViewportNo % kViewRecordNum, mDrawScratchSize) : nullptr;
}

void uEffectVFR::move() {
  // This precedes the sleep test because restart clears the sleep bit, so a requested restart
  // wakes a sleeping unit.
  if (mMode & kRestartFlag) restart();
  if (isSleep()) return;
  calcDeltaTimeRate();
  for (Group& group : mGroups)
    if (group.mState & Group::kActive) updateGroup(group);
  // Cleared only after the groups have updated, so they see the start bit for exactly one step.
  mMode &= ~u32(kModeStart | kChainResetFlag);
  // The matrices follow here unless a later pass takes them.
  if (!(mMode & (kSyncUpdateMode | kMoveExUpdateMode))) updateMatrices();
}

void uEffectVFR::moveLast() {
  if (mMode & kMoveExUpdateMode) updateMatrices();
}

void uEffectVFR::moveAfter() {
  if (mMode & kSyncUpdateMode) updateMatrices();
}

void uEffectVFR::updateMatrices() {
  updateLocalMatrix();
  updateWorldMatrix();
}

void uEffectVFR::draw(cTrans* context) {
  if (!context || isSkipDraw()) return;
  const void* record = getDrawViewRecord(context);
  for (Group& group : mGroups)
    if (isGroupVisible(context, group)) drawGroupByType(context, group, -1.0f, record, isCameraSpace());
}

void* uEffectVFR::allocateWork(u32 size) {
  ZeAllocator* heap = ZeAllocator::getSlot(ZeAllocator::kSlotUnit);
  return heap ? heap->alloc(size, kWorkAlignment) : nullptr;
}

void uEffectVFR::freeWork(void* block) {
  if (!block) return;
  if (ZeAllocator* heap = ZeAllocator::getSlot(ZeAllocator::kSlotUnit)) heap->free(block);
}

uEffectVFR* uEffectVFR::createChildEffect() { return new uEffectVFR; }

// Succeeds only when groups were already added.
bool uEffectVFR::buildGroups() { return !mGroups.empty(); }

void uEffectVFR::releaseGroups() {
  for (Group& group : mGroups) {
    freeWork(group.mpZone);
    group.mpZone = nullptr;
  }
  mGroups.clear();
}

void uEffectVFR::calcDeltaTimeRate() {
  const sEffectVFR* effects = sEffectVFR::get();
  const f32 fps = effects && effects->mEffectFpsEnable && effects->mEffectFps > 0.0f ? effects->mEffectFps
                                                                                     : mainFrameRate();
  // A base of 60 at 30 frames per second gives 2.0 with the other factors at 1, so each step
  // covers twice the time.
  mDeltaTimeRate = mBaseFps / fps * mDeltaTimeCoef * mDeltaTime;
}
