// The game sound system's reverb and equalisers, its sound generator calls
// and the view questions of the sounds.
#include <cstring>

#include "core/app/sMain.h"
#include "game/flow/script/resource/rSoundEQ.h"
#include "game/flow/script/resource/rSoundReverb.h"
#include "game/flow/script/resource/rSoundReverbTable.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/sound/uSoundSeGenerator.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "sound/sSoundN.h"

namespace nox_sound_eq {

// Sends reverb and equaliser records to the sound engine, and answers questions about the sound
// generator and the view cameras. setEq either installs a preset at once or arms a fade, which
// updateEq then steps once per call. updateEq also runs the timer that brings the default presets
// back after startEqEffect. Fades are kept per bus, and the bus comes from the preset's own record
// rather than from its number, so a later preset for the same bus replaces the earlier one.
constexpr u32 kBandWord = 5;  // the 12 band values follow five header words

// Null stands for a missing set, a resource of another type and a number out of range alike, so
// callers need one check.
const u32* eqEntry(const cResource* set, s32 n) {
  const auto* eq = set ? const_cast<cResource*>(set)->castTo<rSoundEQ>() : nullptr;
  if (!eq || n < 0 || u32(n) >= eq->getDataNum()) return nullptr;
  const rSoundEQ::cEQData* data = eq->getData(u32(n));
  return data ? data->getSetting() : nullptr;
}

// The bands are float bit patterns inside integer words, so the bytes are copied rather than
// converted. Band 0 is word 5 and band 11 is word 16, the last of the 17.
f32 band(const u32* record, u32 i) {
  f32 v;
  std::memcpy(&v, &record[kBandWord + i], sizeof v);
  return v;
}

void setBand(u32* record, u32 i, f32 v) { std::memcpy(&record[kBandWord + i], &v, sizeof v); }

// Without an engine the record is dropped, while the callers' own state still moves on.
void applyDsp(const u32* record) {
  if (sSoundN* engine = sSoundN::get()) engine->applyDspSetting(record);
}

f32 deltaFactor() {
  const sMain* main = sMain::get();
  return main ? main->mDeltaTime : 1.0f;
}

}  // namespace nox_sound_eq

using namespace nox_sound_eq;

// A null set is ignored here, whereas setCurveSet hands null on to the engine.
void sNoxSound::installCurveSet(cResource* set) {
  if (sSoundN* engine = sSoundN::get(); engine && set) engine->setCurveSet(set);
}

void sNoxSound::installDirectionalSet(cResource* set) {
  if (sSoundN* engine = sSoundN::get(); engine && set) engine->setDirectionalSet(set);
}

void sNoxSound::setCurveSet(cResource* set) {
  if (sSoundN* engine = sSoundN::get()) engine->setCurveSet(set);
}

cResource* sNoxSound::getCurveSet() const {
  const sSoundN* engine = sSoundN::get();
  return engine ? engine->getCurveSet() : nullptr;
}

// The stored number changes only once a preset has been sent, so a bad number leaves the previous
// one standing.
void sNoxSound::applyReverbNo(s32 n) {
  const auto* set = mpReverbSet.getAs<rSoundReverb>();
  if (!set || n < 0 || u32(n) >= set->getDataNum()) return;
  const rSoundReverb::cSoundReverbData* data = set->getData(u32(n));
  if (!data) return;
  applyDsp(data->getSetting());
  mReverbNo = n;
}

void sNoxSound::applyReverbTable(const rSoundReverbTable* table) {
  const auto* set = mpReverbSet.getAs<rSoundReverb>();
  for (u32 bus = 0; bus < kReverbBusNum; ++bus) {
    // A local copy, because word 1 is overwritten with the bus: one preset can serve several buses
    // without being altered.
    u32 record[kReverbWords] = {};
    if (table && set) {
      const s32 n = table->getIndex(bus);
      // A bad index skips the bus, which keeps its earlier reverb; a missing table sends a zeroed
      // record instead.
      if (n < 0 || u32(n) >= set->getDataNum()) continue;
      const rSoundReverb::cSoundReverbData* data = set->getData(u32(n));
      if (!data) continue;
      std::memcpy(record, data->getSetting(), sizeof record);
    }
    // Without a table or presets every bus gets an empty record: reverb off.
    record[1] = bus;
    applyDsp(record);
  }
}

// A fade starts from the bands held now, even halfway through another fade, so there is no jump.
// With a band at 2, a target of 8 and 4 frames, the step is 1.5: updates give 3.5, 5 and 6.5, and
// the fourth installs the exact entry.
void sNoxSound::setEq(s32 n, bool fade, f32 frames) {
  const u32* entry = eqEntry(mpEqSet.get(), n);
  if (!entry) return;
  const u32 bus = entry[1];
  // An entry naming no bus would write past the fades: it is ignored.
  if (bus >= kEqBusNum) return;
  EqFade& f = mEqFade[bus];
  if (fade) {
    f.mbActive = 1;
    f.mElapsed = 0.0f;
    f.mDuration = frames;
    f.mPrevious = f.mTarget;
    f.mTarget = n;
    // No steps over no frames: the next update lands on the exact entry.
    for (u32 i = 0; i < kEqBands; ++i)
      f.mStep[i] = frames > 0.0f ? (band(entry, i) - band(f.mRecord, i)) / frames : 0.0f;
    // The target's header words (bus, kind) hold for the whole fade; only
    // the bands step.
    std::memcpy(f.mRecord, entry, kBandWord * sizeof(u32));
    // Nothing is sent yet; the first stepped record goes out from updateEq.
    return;
  }
  f.mbActive = 0;
  f.mElapsed = 0.0f;
  f.mDuration = 0.0f;
  f.mPrevious = n;
  f.mTarget = n;
  std::memcpy(f.mRecord, entry, sizeof f.mRecord);
  applyDsp(f.mRecord);
}

void sNoxSound::setEqGroupA(f32 frames) {
  for (s32 n = 9; n <= 12; ++n) setEq(n, frames > 0.0f, frames);
}

void sNoxSound::setEqGroupB(f32 frames) {
  for (s32 n = 4; n <= 7; ++n) setEq(n, frames > 0.0f, frames);
}

// The hold runs from this call, not from the end of the fade in, so a hold shorter than fadeIn
// turns back midway. A hold of zero or less schedules no return.
void sNoxSound::startEqEffect(f32 fadeIn, f32 hold, f32 fadeBack) {
  for (s32 n = 13; n <= 20; ++n) setEq(n, true, fadeIn);
  mEqReturnTimer = hold;
  mEqReturnFrames = fadeBack;
}

void sNoxSound::restoreEq(f32 frames) {
  // The buses' defaults, the master bus (8) left as it is.
  static constexpr s32 kOrder[] = {4, 5, 6, 7, 2, 3, 0, 1};
  for (s32 n : kOrder) setEq(n, frames > 0.0f, frames);
}

void sNoxSound::resetEq() {
  // Zero frames installs the presets at once; clearing the timer afterwards cancels a return still
  // pending from startEqEffect.
  restoreEq(0.0f);
  mEqReturnTimer = 0.0f;
  mEqReturnFrames = 0.0f;
}

void sNoxSound::updateEq() {
  for (u32 bus = 0; bus < kEqBusNum; ++bus) {
    EqFade& f = mEqFade[bus];
    if (!f.mbActive) continue;
    const u32* entry = eqEntry(mpEqSet.get(), f.mTarget);
    // If the preset no longer resolves, the fade stays armed but stands still until it does.
    if (!entry) continue;
    for (u32 i = 0; i < kEqBands; ++i) setBand(f.mRecord, i, band(f.mRecord, i) + f.mStep[i]);
    // Fades count calls, while the return timer below counts mDeltaTime. A halt freezes only the
    // timer.
    f.mElapsed += 1.0f;
    if (f.mElapsed >= f.mDuration)
      setEq(f.mTarget, false, 0.0f);
    else
      applyDsp(f.mRecord);
  }
  const cNoxMainState* main = cNoxMainState::get();
  const bool halted = main && (main->getStatusFlag() & cNoxMainState::kStatusHalt);
  if (halted || mEqReturnTimer <= 0.0f) return;
  // With a hold of 10 and a delta of 4 the timer goes 6, 2, -2, and the third update starts the
  // return.
  mEqReturnTimer -= deltaFactor();
  if (mEqReturnTimer > 0.0f) return;
  restoreEq(mEqReturnFrames);
  mEqReturnTimer = 0.0f;
  mEqReturnFrames = 0.0f;
}

// ---- the sound generator and the views

s32 sNoxSound::triggerSeGenerator(s32 a, s32 b) {
  Lock guard = lock();
  return mpSeGenerator ? mpSeGenerator->trigger(a, b) : 0;
}

// Despite the name, this clears the enable bit, and it does so in the layout resource, so the
// change reaches whatever else reads that layout.
void sNoxSound::rearmSeGenerator(s16 key) {
  Lock guard = lock();
  cResource* held = mpSeGenerator ? mpSeGenerator->getGenerator() : nullptr;
  const rSoundSeGenerator* layout = held ? held->castTo<rSoundSeGenerator>() : nullptr;
  for (u32 n = 0; layout && n < layout->getLayoutNum(); ++n) {
    rSoundSeGenerator::LayoutInfo* entry = layout->getLayoutInfo(n);
    if (!entry || !(entry->mBlock.mCheck & uSoundSeGenerator::kCheckKeyed) || entry->mBlock.mSynchroDelete != key)
      continue;
    entry->mBlock.mCheck &= ~uSoundSeGenerator::kCheckEnabled;
  }
}

s32 sNoxSound::getOcclusionFactor(f32* out, s32 kind, const f32 position[3]) const {
  if (out) *out = 1.0f;
  if (kind == 3) return -1;
  if (kind == 1 || !mpSeGenerator) return 2;
  f32 factor = 1.0f;
  const bool obstacle = mpSeGenerator->getReferenceOcclusion(position, &factor);
  // The factor counts only with an obstacle. For a factor of 0.4, kind 0 answers 3 and kind 2
  // answers 2, yet both write 0.4.
  if (out) *out = obstacle ? factor : 1.0f;
  return obstacle && kind != 2 ? 3 : 2;
}

// A missing camera gives the origin, which the caller can't tell from a camera standing there.
void sNoxSound::getViewCameraPos(u32 n, f32 out[3]) const {
  out[0] = out[1] = out[2] = 0.0f;
  sCamera* cameras = sCamera::get();
  uCamera* camera = cameras ? cameras->getViewportCamera(n) : nullptr;
  if (!camera) return;
  out[0] = camera->mCameraPos.x;
  out[1] = camera->mCameraPos.y;
  out[2] = camera->mCameraPos.z;
}

// A lone camera decides by itself, before the status flag is looked at. With both present, squared
// distances are enough for comparing, and a tie goes to the first view.
bool sNoxSound::isCloserToSecondView(const f32 point[3]) const {
  sCamera* cameras = sCamera::get();
  if (!cameras) return false;
  uCamera* first = cameras->getViewportCamera(0);
  uCamera* second = cameras->getViewportCamera(1);
  if (!second) return false;
  if (!first) return true;
  const cNoxMainState* main = cNoxMainState::get();
  if (!main || !(main->getStatusFlag() & 0x20000)) return false;
  auto distance2 = [point](const uCamera* camera) {
    const f32 dx = point[0] - camera->mCameraPos.x, dy = point[1] - camera->mCameraPos.y,
              dz = point[2] - camera->mCameraPos.z;
    return dx * dx + dy * dy + dz * dz;
  };
  return distance2(first) > distance2(second);
}
