// The motion sound unit: event-bit edges per layer, then each rising bit's
// entry at its joint or by the ground under it.
#include "game/view/sound/uSoundMotionSe.h"

#include <bit>

#include "core/object/ZePropertyList.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/sound/sNoxSound.h"
#include "render/model/uModel.h"
#include "resource/rMotionList.h"

// Turns the event words of a model's motion layers into sounds. Each move first compares every
// active layer's word with the one from the move before, and then plays an entry for each bit that
// has just risen. The motion's own table maps the bit to an entry number, and the entry gives the
// joint, the request and the way to play it. Entries marked as ground sounds take a detour through
// a collision probe, whose surface attribute picks the row of the attribute table.
ZE_DTI_DEFINE(uSoundMotionSe, cUnit, 0, 0)

namespace {

// The stage query of the ground probe: stage entries, every floor and wall
// attribute the stage's queries select on.
constexpr u32 kMotionSeStageKind = 2, kMotionSeStageMask = 0x3fffff00;

// Entry d of the motion's table of 32 sound numbers on a layer; 0 without one.
u32 motionSoundNumber(const uModel::Motion& layer, u32 d) {
  const auto* table = static_cast<const rMotionList::Sequence*>(layer.mpSequenceTable[1]);
  if (!table) return 0;
  // Two 16-bit numbers share each word, the even bit's in the low half. Bit 5 reads the high half
  // of mParam[2].
  const u32 word = table->mParam[d / 2];
  return (d & 1) ? (word >> 16) : (word & 0xFFFF);
}

ZeVector3 jointPos(const uModel::Joint& joint) {
  const ZeVector4& row = joint.mWorldMat.m[3];
  return ZeVector3(row.x, row.y, row.z);
}

}  // namespace

void uSoundMotionSe::registerProperties(ZePropertyList* list) {
  list->addAccessor<&uSoundMotionSe::getTarModel, &uSoundMotionSe::setTarModel>(this, "mpTarModel",
                                                                               ZeProperty::kClassRef);
  list->addCustomAccessor<&uSoundMotionSe::getMotionSeResource, &uSoundMotionSe::setMotionSeResource>(
      this, "mpMotionSe", cResource::kPropertyTypeName);
  list->addCustomAccessor<&uSoundMotionSe::getAttributeResourceRef, &uSoundMotionSe::setAttributeResourceRef>(
      this, "mpAttributeSe", cResource::kPropertyTypeName);
}

void uSoundMotionSe::setup(cUnit* model, rSoundMotionSe* table, rSoundAttributeSe* attributes) {
  mpOwner = model;
  setSeResource(table);
  setAttributeSeResource(attributes);
}

void uSoundMotionSe::setSeResource(rSoundMotionSe* table) { mSeTable.set(table); }
void uSoundMotionSe::setAttributeSeResource(rSoundAttributeSe* table) { mAttributeTable.set(table); }
rSoundMotionSe* uSoundMotionSe::getSeResource() const { return mSeTable.getAs<rSoundMotionSe>(); }
rSoundAttributeSe* uSoundMotionSe::getAttributeSeResource() const {
  return mAttributeTable.getAs<rSoundAttributeSe>();
}

void uSoundMotionSe::move() {
  ++mMoveCount;
  cUnit* target = mpOwner.get();
  uModel* model = target ? target->castTo<uModel>() : nullptr;
  updateEventBits(model);
  playEvents(model);
}

void uSoundMotionSe::updateEventBits(uModel* model) {
  if (!model) {
    // Clearing the current bits makes every bit already set on a model that arrives later count as
    // rising.
    for (u32 i = 0; i < kLayerNum; ++i) mEventBits[i] = mEventEdges[i] = 0;
    return;
  }
  const u32 layers = model->mBlendNum < kLayerNum ? model->mBlendNum : kLayerNum;
  for (u32 i = 0; i < layers; ++i) {
    // The old word must be saved before the new one replaces it. With 0b0011 before and 0b0110
    // now, the edge is 0b0100: bit 1 is still held and does not sound again.
    mPrevEventBits[i] = mEventBits[i];
    const u32 w = model->mMotion[i].mSequence[0];
    mEventEdges[i] = w & ~mPrevEventBits[i];
    mEventBits[i] = w;
  }
}

void uSoundMotionSe::playEvents(uModel* model) {
  const rSoundMotionSe* table = getSeResource();
  sNoxSound* sound = sNoxSound::get();
  // The bits were already updated by this point, so an event that rises while the table or sound
  // manager is absent is not made up for later if its bit stays set.
  if (!model || !table || !sound) return;
  for (u32 i = 0; i < kLayerNum; ++i) {
    // Bit i of the mask enables layer i. The default of 1 plays layer 0 alone; a mask of 5 plays
    // layers 0 and 2.
    if (!(mLayerMask >> i & 1) || mEventEdges[i] == 0) continue;
    for (u32 d = 0; d < 32; ++d) {
      if (!(mEventEdges[i] >> d & 1)) continue;
      const u32 e = motionSoundNumber(model->mMotion[i], d);
      const rSoundMotionSe::cSoundMotionSeData* data = e < table->getDataNum() ? table->getData(e) : nullptr;
      if (!data) continue;
      // A joint of -1 in the record means joint 0.
      s32 j = data->SeJointID == -1 ? 0 : data->SeJointID;
      // mSymmetry is an index into the joint array, while j is a joint number, hence the step
      // through mNo. If joint 5 has mSymmetry 9 and mJoint[9].mNo is 12, the sound goes to joint
      // 12. An index outside the array means no partner, and the joint is kept.
      if ((model->mModelFlag & kModelFlagSymmetry) != 0)
        if (const uModel::Joint* joint = model->getJoint(j); joint && joint->mSymmetry < model->mJointNum)
          j = model->mJoint[joint->mSymmetry].mNo;
      // This comes before the check of the record's own request, because a ground sound takes its
      // request from the attribute table and needs none here.
      if (data->Attribute & kAttrGround) {
        playAttributeSe(model, e, j, data->SeReqID);
        continue;
      }
      cResource* request = data->getSoundRequest();
      const uModel::Joint* joint = model->getJoint(j);
      if (!request || !joint) continue;
      const ZeVector3 p = jointPos(*joint);
      if (data->Attribute & kAttrAttach)
        sound->playSeOnJoint(request, s32(data->SeReqID), model, model, j);
      else
        sound->playSeAt(request, s32(data->SeReqID), model, &p.x);
    }
  }
}

void uSoundMotionSe::playAttributeSe(uModel* model, u32 entry, s32 joint, u32 column) {
  const rSoundAttributeSe* attributes = getAttributeSeResource();
  const uModel::Joint* record = model->getJoint(joint);
  if (!attributes || !record) return;
  const ZeVector3 p = jointPos(*record);
  const rSoundMotionSe* table = getSeResource();
  const rSoundMotionSe::cSoundMotionSeData* data = table ? table->getData(entry) : nullptr;
  const f32 up = data ? data->UpOfsetY : 0.0f, down = data ? data->DownOfsetY : 0.0f;
  const ZeVector3 dir = mUseRayDir ? mRayDir : ZeVector3(0, 1, 0);
  // Both offsets are added along the same direction, so reaching below the joint takes a negative
  // DownOfsetY. With the default upward direction, a joint at height 100 and offsets 20 and -50
  // probe from 120 down to 50.
  const ZeVector3 a = p + dir * up, b = p + dir * down;
  mHitAttribute = 0;
  mHitFound = false;
  sNoxCollision* stage = sNoxCollision::get();
  ZeVector3 point;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  if (stage && stage->findSegmentSurface(ZeSegment(a, b), &point, &plane, &polygon, kMotionSeStageKind,
                                         kMotionSeStageMask)) {
    const u32 mask = polygon.mWord[sNoxCollision::HitPolygon::kAttr0];
    // The lowest set bit picks the row: a mask of 0x30 gives row 4. An empty mask has to be
    // excluded, since its trailing zero count would be 32.
    if (mask != 0) {
      mHitAttribute = s32(std::countr_zero(mask));
      mHitFound = true;
    }
  }
  if (!mHitFound) return;
  const u32 row = u32(mHitAttribute);
  cResource* request = attributes->getRequestResource(row);
  if (!request) return;
  // The record's SeReqID serves as the column here. Values from 1 to 15 are used as they are and
  // anything else falls back to column 0, so 20 reads column 0.
  const s32 number = s32(attributes->getSeReqId(row, column >= 1 && column <= 15 ? column : 0));
  sNoxSound* sound = sNoxSound::get();
  if (!sound) return;
  if (data && (data->Attribute & kAttrAttach))
    sound->playSeOnJoint(request, number, model, model, joint);
  else
    sound->playSeAt(request, number, model, &p.x);
}
