// The engine sound: the control value through the value table, then each
// curve's volume and pitch segments.
#include "game/view/sound/uSoundEngine.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/script/resource/rSoundEngine.h"
#include "game/view/sound/sNoxSound.h"

// Plays a set of curves from one control value. Each move first maps mCtrlParam through the
// optional value table into mCtrlAdjustedParam, then hands that result to every curve, which
// starts, adjusts or stops its own sound. Nothing sounds until mbPlayResouce is set, and stopping
// clears it again. Sounds are found again by request, number and target, so those three must stay
// the same between a start and its stop.
ZE_DTI_DEFINE(uSoundEngine, cUnit, 0, 0)

namespace {

// A volume or pitch as the sound system takes it: truncated toward zero and
// kept inside s32 (the curve ends are s32, so only NaN-free values come here).
s32 truncated(f32 v) {
  // 2147483520 is 2^31 - 128, the largest f32 below 2^31. Converting 2^31 or more to s32 is
  // undefined, so both limits are applied before the cast. A volume of -3.7 becomes -3.
  if (v >= 2147483520.0f) return 2147483520;
  if (v <= -2147483520.0f) return -2147483520;
  return s32(v);
}

}  // namespace

uSoundEngine::uSoundEngine() = default;
// Deleting the unit silences it. A joint or target sound whose target is
// gone is left alone, as its move leaves it: its sounds are keyed to the
// target, and a stop keyed to no one would reach other units' sounds.
uSoundEngine::~uSoundEngine() {
  if (!getTarModel() && (mSoundEngineType == kTypeJoint || mSoundEngineType == kTypeTarget)) return;
  stopResourceCurve();
}

void uSoundEngine::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  list->addMarker(this, P::kPageBegin, "Setting", P::kAttrNotStored);
  list->addCustomAccessor<&uSoundEngine::getSoundEngineResource, &uSoundEngine::setSoundEngine>(
      this, "mpSoundEngine", cResource::kPropertyTypeName);
  list->addMember(this, "mSoundEngineType", P::kU8, &mSoundEngineType);
  list->addMarker(this, P::kGroup, "", P::kAttrNotStored);
  list->addAccessor<&uSoundEngine::getTarModel, &uSoundEngine::setTarModel>(this, "mpTarModel", P::kClassRef);
  list->addMember(this, "mJointId", P::kS32, &mJointId);
  list->addMarker(this, P::kGroupEnd, "", P::kAttrNotStored);
  list->addMarker(this, P::kGroup, "", P::kAttrNotStored);
  list->addMember(this, "mSetPos", P::kVector3, &mSetPos);
  list->addMarker(this, P::kGroupEnd, "", P::kAttrNotStored);
  list->addMarker(this, P::kPageEnd, "Setting", P::kAttrNotStored);
  list->addMarker(this, P::kPageBegin, "Ctrl", P::kAttrNotStored);
  list->addMember(this, "mCtrlParam", P::kF32, &mCtrlParam);
  // This is a result: adjustCtrlParam overwrites it on every move that gets that far, so a control
  // value has to be written to mCtrlParam.
  list->addMember(this, "mCtrlAdjustedParam", P::kF32, &mCtrlAdjustedParam);
  list->addMember(this, "mbPlayResouce", P::kBool, &mbPlayResouce);
  list->addEvent<&uSoundEngine::playResourceCurve>(this, "Play Resource Curve");
  list->addEvent<&uSoundEngine::stopResourceCurve>(this, "Stop Resource Curve");
  list->addMarker(this, P::kPageEnd, "Ctrl", P::kAttrNotStored);
}

rSoundEngine* uSoundEngine::getSoundEngine() const { return mpSoundEngine.getAs<rSoundEngine>(); }

// Only binds the resource and its place. The curves start in a later move, once mbPlayResouce is
// set and the control value lies in a volume segment.
void uSoundEngine::setEngine(rSoundEngine* engine, cUnit* target, s32 joint) {
  mSoundEngineType = kTypeJoint;
  mpTarModel = target;
  mJointId = joint;
  mpSoundEngine.set(engine);
}

void uSoundEngine::move() {
  const rSoundEngine* engine = getSoundEngine();
  if (!engine) return;
  if (!getTarModel() && (mSoundEngineType == kTypeJoint || mSoundEngineType == kTypeTarget)) return;
  adjustCtrlParam();
  // While the flag is off the stop is repeated each move, so clearing the flag directly silences
  // the curves just as the stop event does.
  if (!mbPlayResouce) {
    stopResourceCurve();
    return;
  }
  for (u32 n = 0; n < engine->getCurveCount(); ++n) updateCurve(n, mCtrlAdjustedParam);
}

// Without a table, or with an empty one, the control value passes through unchanged. With points
// (0, 0) and (10, 100) a value of 2.5 gives 25. The found result is not needed here: a value of 12
// lies in no segment and takes the last point's 100.
void uSoundEngine::adjustCtrlParam() {
  mCtrlAdjustedParam = mCtrlParam;
  const rSoundEngine* engine = getSoundEngine();
  cResource* values = engine ? engine->getSoundEngineValue() : nullptr;
  const rSoundEngineValue* table = values ? values->castTo<rSoundEngineValue>() : nullptr;
  if (!table || table->getValueCount() == 0) return;
  bool found = false;
  mCtrlAdjustedParam = evaluate(
      table->getValueCount(), [table](u32 i) { return table->getValue(i)->mValueX; },
      [table](u32 i) { return table->getValue(i)->mValueY; }, mCtrlParam, &found);
}

void uSoundEngine::updateCurve(u32 n, f32 a) {
  // The resource is not checked again here; move has already returned if there is none. A curve
  // with fewer than two points has no segment and is skipped.
  const rSoundEngine::EngineCurveData* curve = getSoundEngine()->getCurve(n);
  cResource* request = curve ? curve->getReqSe() : nullptr;
  if (!request || curve->getPointCount() < 2) return;
  sNoxSound* sound = sNoxSound::get();
  if (!sound) return;
  const s32 number = s32(curve->mReqNo);
  cUnit* target = getTarModel();
  // The test is on the adjusted value, so a table that maps a nonzero control value to 0 silences
  // the curve too, even where a volume segment covers 0.
  if (a == 0.0f) {
    sound->stopSe(request, number, target, sNoxSound::kMatchExact);
    return;
  }
  const u32 count = curve->getPointCount();
  bool found = false;
  const f32 volume = evaluate(
      count, [curve](u32 i) { return curve->getPoint(i)->mVolumeX; },
      [curve](u32 i) { return curve->getPoint(i)->mVolumeY; }, a, &found);
  if (!found) {
    sound->stopSe(request, number, target, sNoxSound::kMatchExact);
  } else {
    // A start is asked for only when the sound is not already active; otherwise a value resting
    // inside a segment would ask for a new one each frame.
    if (!sound->isSeActive(request, number, target)) {
      switch (mSoundEngineType) {
        case kTypeJoint: sound->playSeOnJoint(request, number, target, target, mJointId); break;
        case kTypePos: sound->playSeAt(request, number, target, &mSetPos.x); break;
        case kTypeNoPos: sound->playSe(request, number, target); break;
        case kTypeTarget: sound->playSeOnJoint(request, number, target, target, -1); break;
        default: break;
      }
    }
    // Set on every move and after any start, so the volume follows the control value while the
    // sound runs.
    sound->setSeLevel(request, number, target, truncated(volume), sNoxSound::kMatchExact);
  }
  const f32 pitch = evaluate(
      count, [curve](u32 i) { return curve->getPoint(i)->mPitchX; },
      [curve](u32 i) { return curve->getPoint(i)->mPitchY; }, a, &found);
  sound->setSePitch(request, number, target, truncated(pitch), sNoxSound::kMatchExact);
}

void uSoundEngine::stopResourceCurve() {
  const rSoundEngine* engine = getSoundEngine();
  sNoxSound* sound = sNoxSound::get();
  for (u32 n = 0; engine && sound && n < engine->getCurveCount(); ++n)
    if (const rSoundEngine::EngineCurveData* curve = engine->getCurve(n))
      sound->stopSe(curve->getReqSe(), s32(curve->mReqNo), getTarModel(), sNoxSound::kMatchExact);
  // Cleared even when there was no resource or sound manager, so playResourceCurve must be called
  // again before the curves can restart.
  mbPlayResouce = false;
}
