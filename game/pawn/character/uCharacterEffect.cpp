// The character's motion-event effects: the event bits a motion raises in a
// frame become ground effects at the event's joint and at most one surface
// effect, and a motion that asks for it makes the pads vibrate.
//
// Of layer 0's two event sequences, the first carries the event bits and,
// in its parameters, one 16-bit event number per bit; the second carries the
// motion's flag bits and, in its first parameter's low half, the motion's
// vibration list.
#include <iterator>

#include "game/enemy/uEmKinds.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/view/sNoxVibration.h"
#include "game/pawn/character/uCharacter.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "game/view/sound/uSoundMotionSe.h"
#include "render/material/cMaterialStandard.h"
#include "render/resource/rModel.h"
#include "render/resource/rTexture.h"
#include "resource/rMotionList.h"
#include "resource/sResource.h"

namespace {

constexpr u32 kMotionFlagVibration = 0x20000;
constexpr u32 kVibrationTargets = 240;  // the four player characters
constexpr f32 kSurfaceLow = 15.0f, kSurfaceHigh = 140.0f;
constexpr f32 kGroundDrop = 9.0f;  // a ground effect sits this far below its joint
// The effect-list entries of the two feet.
constexpr s32 kFootEntry[3] = {0, 3, 6};

using EventEffect = uCharacter::MotionEvent;
constexpr EventEffect kSkip{0, false, false};
constexpr EventEffect F1{1, false, false}, F1T{1, true, false}, F2{2, false, false}, F2T{2, true, false};
constexpr EventEffect M1{1, false, true}, M1T{1, true, true};

constexpr EventEffect kLegEvents[] = {F1, F1T, F1, F1T, F2, F2T, F2, F2T, kSkip, kSkip,
                                      F1, F1T, F1, F1T, F1, F1T, F1, F1T};                  // 100-117
constexpr EventEffect kBodyEvents[] = {F1, F1T, F1, F1T, F1, F1T, F2, F2T, F2, F2T,
                                       F2, F2T, kSkip, F1, F1T, F1, F1T, F2, F2T};          // 200-218
constexpr EventEffect kCommonEvents[] = {F1, F1T, F2, F2T, F1, F1T, kSkip, kSkip, kSkip, kSkip,
                                         kSkip, kSkip, M1, M1T};                             // 0-13

struct EventRange {
  const ZeDTI* mpClass[4];
  u32 mFirst;
  const EventEffect* mpRows;
  u32 mCount;
};
// Tested in order; the records carry kind id words, so each matches its class only.
const EventRange kEventRanges[] = {
    {{&uEm30::DTI, &uEm31::DTI, &uEm32::DTI, &uEm43::DTI}, 100, kLegEvents, std::size(kLegEvents)},
    {{&uEm34::DTI, &uEm44::DTI, nullptr, nullptr}, 200, kBodyEvents, std::size(kBodyEvents)},
};
const EventRange kCommonRange{{}, 0, kCommonEvents, std::size(kCommonEvents)};

const EventRange& eventRangeOf(const uNoxModel* unit) {
  for (const EventRange& range : kEventRanges)
    for (const ZeDTI* record : range.mpClass)
      if (record && unit->isClassOrKind(record)) return range;
  return kCommonRange;
}

// Event number of bit b: the b-th 16-bit entry of the first sequence's parameters.
u32 eventNumber(const uModel::Motion& layer, u32 bit) {
  const auto* sequence = static_cast<const rMotionList::Sequence*>(layer.mpSequenceTable[0]);
  if (!sequence) return 0;
  const u32 word = sequence->mParam[bit / 2];
  return (bit & 1) ? (word >> 16) : (word & 0xFFFF);
}

s32 vibrationList(const uModel::Motion& layer) {
  const auto* sequence = static_cast<const rMotionList::Sequence*>(layer.mpSequenceTable[1]);
  return sequence ? s32(sequence->mParam[0] & 0xFFFF) : 0;
}

}  // namespace

u32 uCharacter::getMotionEventNumber(const Motion& layer, u32 bit) { return eventNumber(layer, bit); }
s32 uCharacter::getMotionVibrationList(const Motion& layer) { return vibrationList(layer); }

const uCharacter::MotionEvent* uCharacter::findMotionEvent(const uNoxModel* unit, u32 e) {
  const EventRange& range = eventRangeOf(unit);
  if (e < range.mFirst || e - range.mFirst >= range.mCount) return nullptr;
  const EventEffect* row = &range.mpRows[e - range.mFirst];
  return row->mFoot ? row : nullptr;
}

void uCharacter::emitMotionEffects() {
  const Motion& layer = mMotion[0];
  if (layer.mSequence[1] & kMotionFlagVibration)
    if (sNoxVibration* vibration = sNoxVibration::get()) vibration->requestVibration(vibrationList(layer), kVibrationTargets);
  const u32 raised = layer.mSequence[0] & ~layer.mPrevSequence[0];
  sNoxEffect* effects = sNoxEffect::get();
  if (!raised) {
    mStepTimer -= getDeltaTime();
    if (mStepTimer < 0.0f) {
      if (effects) effects->spawnMotionEffect(this, kSurfaceLow, kSurfaceHigh, 0, false, false);
      mStepTimer = kStepTimerReset;
    }
    return;
  }
  bool played = false;
  for (u32 bit = 0; bit < 32; ++bit) {
    if (!(raised & (1u << bit))) continue;
    const u32 e = eventNumber(layer, bit);
    const MotionEvent* event = findMotionEvent(this, e);
    if (!event || !effects) continue;
    spawnGroundEffect(e, event->mFoot);
    if (!played) played = effects->spawnMotionEffect(this, kSurfaceLow, kSurfaceHigh, event->mFoot, event->mbTurned, event->mbMode);
  }
}

// At the event's joint, lowered a little, when the motion sound table names one the model has.
void uCharacter::spawnGroundEffect(u32 e, s32 foot) {
  const rSoundMotionSe* table = mpSoundMotion ? mpSoundMotion->getSeResource() : nullptr;
  const rSoundMotionSe::cSoundMotionSeData* data = table ? table->findData(s32(e)) : nullptr;
  const s32 jointNo = data ? data->getJointNo() : -1;
  const u8 index = jointNo >= 0 ? mpJointNoMap[jointNo] : kNoJoint;
  if (index == kNoJoint || index >= mJointNum) return;
  const Joint* joint = &mJoint[index];
  const ZeVector3 at(joint->mWorldMat.m[3].x, joint->mWorldMat.m[3].y - kGroundDrop, joint->mWorldMat.m[3].z);
  sNoxEffect::get()->spawnCommonEffectOnGround(this, at, ZeVector3(0, 0, 0), u32(kFootEntry[foot]));
}

// ---- Ice look

namespace character_ice {

constexpr const char* kIceBaseMap = "effect\\tex\\0033\\tx0033_BM";
constexpr const char* kIceNormalMap = "effect\\tex\\0033\\tx0033_NM";
// Effect flags the ice look clears on the common effects (drawn, moving).
constexpr u32 kIceEffectBits = 0x400 | 0x800;

rTexture* loadTexture(const char* path) {
  sResource* resources = sResource::get();
  return resources ? static_cast<rTexture*>(resources->getResource(&rTexture::DTI, path, sResource::kLoadNow))
                   : nullptr;
}

void setPartMaps(cMaterial* material, rTexture* base, rTexture* normal) {
  if (!material) return;
  material->setBaseMap(base);
  if (cMaterialStandard* standard = material->castTo<cMaterialStandard>()) standard->setNormalMap(normal);
}

void showCommonEffects(const s32 (&handles)[8], bool on) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  for (s32 handle : handles) {
    uNoxEffect* live = effects->findOwnerEffect(handle);
    if (!live) continue;
    live->mEffectFlags = on ? (live->mEffectFlags | kIceEffectBits) : (live->mEffectFlags & ~kIceEffectBits);
    if (on) live->setRestart(true);
  }
}

}  // namespace character_ice

void uCharacter::setIceLook() {
  rTexture* base = character_ice::loadTexture(character_ice::kIceBaseMap);
  rTexture* normal = character_ice::loadTexture(character_ice::kIceNormalMap);
  for (u32 i = 0; i < mMaterialNum; ++i) character_ice::setPartMaps(mpMaterial[i], base, normal);
  if (base) base->release();
  if (normal) normal->release();
  character_ice::showCommonEffects(mEffectHandle, false);
}

void uCharacter::clearIceLook() {
  const u32 own = mpModel ? u32(mpModel->mMaterial.size()) : 0;
  for (u32 i = 0; i < mMaterialNum && i < own; ++i)
    character_ice::setPartMaps(mpMaterial[i], mpModel->mMaterial[i].mpBaseMap, mpModel->mMaterial[i].mpNormalMap);
  character_ice::showCommonEffects(mEffectHandle, true);
}
