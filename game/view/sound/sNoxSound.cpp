// The game sound system's instance, its wrappers over the engine's queues,
// the sound modes with their voice callbacks, the listeners and the mixing.
#include "game/view/sound/sNoxSound.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/app/sApp.h"
#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/info/sInfoMan.h"
#include "game/view/sound/uSoundSeGenerator.h"
#include "geometry/ZeGeomMath.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"
#include "sound/rSoundStreamRequest.h"
#include "sound/sSoundN.h"

// Turns game calls for sound effects, streams and area sounds into requests on the engine sSoundN,
// after making a note of many of them on the way. Played voices carry a tag and call back into
// evaluateVoice, which sets listener gains, equaliser and zone effect from the voice's position. A
// sound mode acts in two ways: applyMode walks the live voices to pause or stop them, and it sets
// target levels that updateMixLevels approaches frame by frame. The callbacks reach this object
// through spInstance, and voice flags 0 and 1 hold the state kept between calls. move() must run
// each frame, since it renews the mode, the listener mask and the levels.
ZE_DTI_DEFINE(sNoxSound, cSystem, 0, 0)

sNoxSound* sNoxSound::spInstance = nullptr;

namespace nox_sound {

using Key = sSoundN::OwnerKey;
// The key is the emitter's address and the emitter is never read through it, so calls that should
// find the same sound must pass the same pointer.
Key keyOf(const void* emitter) { return reinterpret_cast<std::uintptr_t>(emitter); }

// The selection handed to the engine's commands. A null resource, kAny and kAnyOwner are the
// wildcards, as stopAllSe uses them.
struct Triple {
  cResource* mpResource;
  s32 mNumber;
  Key mOwner;
};

// Widens an exact request to what the match kind asks for. With kMatchEmitter the resource is
// dropped as well as the number, so one call reaches the emitter's sound effects from all sets. An
// unlisted match value falls to the exact triple.
Triple seTriple(cResource* resource, s32 number, const void* emitter, u32 match) {
  switch (match) {
    case sNoxSound::kMatchResource:
      return {resource, sSoundN::kAny, sSoundN::kAnyOwner};
    case sNoxSound::kMatchNumber:
      return {resource, number, sSoundN::kAnyOwner};
    case sNoxSound::kMatchEmitter:
      return {nullptr, sSoundN::kAny, keyOf(emitter)};
    default:
      return {resource, number, keyOf(emitter)};
  }
}

// Streams differ from sound effects in one case: kMatchEmitter keeps the resource, so the
// emitter's streams from other sets are left alone.
Triple streamTriple(cResource* resource, s32 number, const void* emitter, u32 match) {
  if (match == sNoxSound::kMatchEmitter) return {resource, sSoundN::kAny, keyOf(emitter)};
  return seTriple(resource, number, emitter, match);
}

// The engine's positions carry a fourth word.
struct Position {
  f32 m[4];
  // A null position becomes the origin, so callers may pass null without a test of their own.
  explicit Position(const f32 p[3]) : m{p ? p[0] : 0.0f, p ? p[1] : 0.0f, p ? p[2] : 0.0f, 0.0f} {}
};

// The request entry of a sound-effect or stream resource; null when the
// resource is neither or has no entry of that number. `stream` tells which.
const SoundRequestFields* findEntry(const cResource* resource, s32 number, bool* stream, u32* category) {
  // `stream` is written as soon as the resource's type is known, even if the number is not found,
  // while `category` is written only with an entry. Callers therefore start `category` at a value
  // that no kept category uses.
  if (!resource) return nullptr;
  if (const auto* se = const_cast<cResource*>(resource)->castTo<rSoundRequest>()) {
    if (stream) *stream = false;
    const rSoundRequest::Request* entry = se->findRequest(number);
    if (entry && category) *category = entry->mCategory;
    return entry;
  }
  if (const auto* st = const_cast<cResource*>(resource)->castTo<rSoundStreamRequest>()) {
    if (stream) *stream = true;
    const rSoundStreamRequest::Request* entry = st->findRequest(number);
    if (entry && category) *category = entry->mCategory;
    return entry;
  }
  return nullptr;
}

// Category 3 sound effects and category 4 streams are above every mode.
constexpr u32 kKeepSeCategory = 3;
constexpr u32 kKeepStreamCategory = 4;
// A voice whose entry cannot be found is never kept, so modes and stopAllSounds act on it.
bool isKept(const SoundRequestFields* entry, bool stream, u32 category) {
  return entry && category == (stream ? kKeepStreamCategory : kKeepSeCategory);
}

// Request numbers by row and column: row 3, column 1 gives 190. The rows are not in ascending
// order, and the last four repeat rows 4, 5, 13 and 26, so a number does not lead back to a single
// row.
constexpr s32 kTable[sNoxSound::kTableRows][sNoxSound::kTableColumns] = {
    {100, 105, 110}, {155, 160, 165}, {170, 175, 180}, {185, 190, 195}, {200, 205, 210}, {215, 220, 225},
    {230, 235, 240}, {245, 250, 255}, {260, 265, 270}, {275, 280, 285}, {0, 0, 0},       {0, 0, 0},
    {0, 0, 0},       {335, 340, 345}, {350, 355, 360}, {365, 370, 375}, {0, 0, 0},       {395, 400, 405},
    {140, 145, 150}, {410, 415, 420}, {425, 430, 435}, {440, 445, 450}, {455, 460, 465}, {470, 475, 480},
    {485, 490, 495}, {0, 0, 0},       {515, 520, 525}, {530, 535, 540}, {0, 0, 0},       {560, 565, 570},
    {575, 580, 585}, {590, 595, 600}, {605, 610, 615}, {620, 625, 630}, {635, 640, 645}, {200, 205, 210},
    {215, 220, 225}, {335, 340, 345}, {515, 520, 525},
};

// Mode tags of the voice walk: the mode, and bit 8 for the stream voices.
constexpr std::uintptr_t kStreamBit = 0x100;

}  // namespace nox_sound

using namespace nox_sound;

// The engine has to exist already for its listeners and fade time to be set here, as nothing in
// the constructor waits for it. Without an engine the output levels start at 127, the full scale
// of updateMixLevels.
sNoxSound::sNoxSound() {
  spInstance = this;
  if (sSoundN* engine = sSoundN::get()) {
    const ZeMatrix identity;
    for (u32 i = 0; i < sSoundN::kListenerNum; ++i) engine->setListener(&identity.m[0].x, i);
    engine->setFastFadeTime(100);
    for (u32 i = 0; i < 5; ++i) mOutLevel[i] = s32(engine->getMasterVolume(sSoundN::Category(i)));
  } else {
    for (s32& level : mOutLevel) level = 127;
  }
}

sNoxSound::~sNoxSound() {
  // The pointer is cleared only if it still names this object, so destroying an older instance
  // does not unhook a newer one.
  if (spInstance == this) spInstance = nullptr;
}

void sNoxSound::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  list->addEvent<&sNoxSound::setModeDefault>(this, "setModeDefault");
  list->addEvent<&sNoxSound::setModePause>(this, "setModePause");
  list->addEvent<&sNoxSound::setModeEvent>(this, "setModeEvent");
  list->addEvent<&sNoxSound::setModeCameraDemo>(this, "setModeCameraDemo");
  list->addEvent<&sNoxSound::setModeSceneChange>(this, "setModeSceneChange");
}

void sNoxSound::cleanup() { resetEq(); }

void sNoxSound::move() {
  // Setting the same mode again each frame walks the voices once more, so sounds started after the
  // switch are paused or stopped too. It comes before updateMixLevels, which then works with the
  // mode's fresh targets and rate.
  if (mSoundMode != kModeDefault && mSoundMode != kModeCameraDemo) setMode(mSoundMode);
  updateListeners();
  updateMixLevels();
  updateEq();
}

// ---- sound effects

void sNoxSound::playSe(cResource* resource, s32 number, const void* emitter) {
  // The note is taken before the engine is looked up, so it is made even when there is no engine
  // to play the sound.
  noteSe(resource, number, 0, emitter, nullptr);
  if (sSoundN* engine = sSoundN::get()) engine->postPlay(resource, number, keyOf(emitter), &onVoiceUpdate, kTagPlain);
}

// The listener mask is posted ahead of the play request, under the same resource, number and key.
// kTagPositional makes evaluateVoice apply gains and zone effects, which it skips for kTagPlain.
void sNoxSound::playSeAt(cResource* resource, s32 number, const void* emitter, const f32 position[3]) {
  noteSe(resource, number, 0, emitter, position);
  sSoundN* engine = sSoundN::get();
  if (!engine) return;
  const Key key = keyOf(emitter);
  engine->postSeListenerMask(resource, number, key, mListenerMask, false);
  engine->postPlayAt(resource, number, key, Position(position).m, &onVoiceUpdate, kTagPositional);
}

void sNoxSound::playSeOnJoint(cResource* resource, s32 number, const void* emitter, cUnit* unit, s32 joint) {
  noteSe(resource, number, 0, emitter, nullptr, joint);
  sSoundN* engine = sSoundN::get();
  if (!engine) return;
  const Key key = keyOf(emitter);
  engine->postSeListenerMask(resource, number, key, mListenerMask, false);
  engine->postRequest(resource, number, key, unit, joint, &onVoiceUpdate, kTagPositional);
}

// Flag 0, written here for instances already playing, is the one evaluateVoice reads: at 1 it
// returns early, at 2 it renews the gains but posts no equaliser or zone again. Word 6 of the
// entry picks between them.
void sNoxSound::playSeOnJointEx(cResource* resource, s32 number, const void* emitter, cUnit* unit) {
  noteSe(resource, number, 0, emitter, nullptr, -1);
  sSoundN* engine = sSoundN::get();
  if (!engine) return;
  const Key key = keyOf(emitter);
  // The instances already playing keep their evaluation policy: 2 refreshes
  // the gains only, 1 evaluates no more.
  if (const SoundRequestFields* entry = findEntry(resource, number, nullptr, nullptr))
    engine->postSeSetCallbackFlag(resource, number, key, 0, entry->mFreeArea[6] == 1 ? 2 : 1, false);
  engine->postSeListenerMask(resource, number, key, mListenerMask, false);
  engine->postRequest(resource, number, key, unit, -1, &onVoiceUpdate, kTagPositional);
}

void sNoxSound::playSeForOwners(u32 slotMask, s32 number, const f32 position[3]) {
  // Bit i of the mask selects slot i, so a mask of 5 plays slots 0 and 2, and a selected slot
  // without a resource is passed over. The emitter is this object, so a later stop by emitter must
  // name the sound system, not a slot's owner.
  for (u32 i = 0; i < kSlotNum; ++i)
    if ((slotMask >> i & 1) && mpSoundSlot[i].get()) playSeAt(mpSoundSlot[i].get(), number, this, position);
  // playSeAt has already made a note for each slot. This one comes last and carries the mask for
  // the whole call.
  noteSe(nullptr, number, slotMask, nullptr, position);
}

// Anything outside the table gives -1, which playSeFromTable takes as nothing to play.
s32 sNoxSound::getTableSe(s32 row, s32 column) {
  if (row < 0 || row >= kTableRows || column < 0 || column >= kTableColumns) return -1;
  return kTable[row][column];
}

void sNoxSound::playSeFromTable(cResource* resource, s32 row, s32 column, const f32 position[3]) {
  const s32 number = getTableSe(row, column);
  if (number >= 0) playSeAt(resource, number, this, position);
}

void sNoxSound::playSystemSe(s32 number, const void* emitter) {
  {
    // The lock covers the bookkeeping only and is released at the end of this block, before the
    // engine is called. The count goes up even when no system set is loaded.
    Lock guard = lock();
    ++mSystemSeNum;
    mLastSystemSe = number;
    mpLastSystemSeTarget = emitter;
  }
  sSoundN* engine = sSoundN::get();
  if (cResource* set = mpSystemSe.get(); set && engine) engine->postPlay(set, number, keyOf(emitter));
}

void sNoxSound::playSystemSeAt(s32 number, const void* emitter, const f32 position[3]) {
  {
    Lock guard = lock();
    ++mSystemSeNum;
    mLastSystemSe = number;
    mpLastSystemSeTarget = emitter;
    // A null position is recorded as zeros, matching what Position sends to the engine.
    for (s32 i = 0; i < 3; ++i) mLastSystemSePos[i] = position ? position[i] : 0.0f;
  }
  sSoundN* engine = sSoundN::get();
  if (cResource* set = mpSystemSe.get(); set && engine)
    engine->postPlayAt(set, number, keyOf(emitter), Position(position).m);
}

void sNoxSound::stopSe(cResource* resource, s32 number, const void* emitter, u32 match) {
  {
    Lock guard = lock();
    // Records the arguments as the caller gave them, not the widened triple built below.
    mLastSeStop = SeStop{number, emitter, match, resource};
    ++mSeStopNum;
  }
  const Triple t = seTriple(resource, number, emitter, match);
  if (sSoundN* engine = sSoundN::get()) engine->postStopSe(t.mpResource, t.mNumber, t.mOwner, false);
}

// This pause does not set voice flag 1, and the mode walk does not mark a voice it finds already
// paused. The return to kModeDefault therefore leaves it paused until resumeSe or another explicit
// resume.
void sNoxSound::pauseSe(cResource* resource, s32 number, const void* emitter, u32 match) {
  const Triple t = seTriple(resource, number, emitter, match);
  if (sSoundN* engine = sSoundN::get()) engine->postPauseSe(t.mpResource, t.mNumber, t.mOwner, false);
}

void sNoxSound::resumeSe(cResource* resource, s32 number, const void* emitter, u32 match) {
  const Triple t = seTriple(resource, number, emitter, match);
  if (sSoundN* engine = sSoundN::get()) engine->postResumeSe(t.mpResource, t.mNumber, t.mOwner, false);
}

// Gives volume, effect send and LFE send the same value, replacing any balance between them.
// scaleSeLevel applies one factor to the three instead, so they change in proportion.
void sNoxSound::setSeLevel(cResource* resource, s32 number, const void* emitter, s32 value, u32 match) {
  sSoundN* engine = sSoundN::get();
  if (!engine) return;
  const Triple t = seTriple(resource, number, emitter, match);
  engine->postSeSetVolume(t.mpResource, t.mNumber, t.mOwner, value, false);
  engine->postSeSetEffectSend(t.mpResource, t.mNumber, t.mOwner, value, false);
  engine->postSeSetLfeSend(t.mpResource, t.mNumber, t.mOwner, value, false);
}

void sNoxSound::scaleSeLevel(cResource* resource, s32 number, const void* emitter, f32 factor, u32 match) {
  sSoundN* engine = sSoundN::get();
  if (!engine) return;
  const Triple t = seTriple(resource, number, emitter, match);
  engine->postSeScaleVolume(t.mpResource, t.mNumber, t.mOwner, factor, false);
  engine->postSeScaleEffectSend(t.mpResource, t.mNumber, t.mOwner, factor, false);
  engine->postSeScaleLfeSend(t.mpResource, t.mNumber, t.mOwner, factor, false);
}

void sNoxSound::setSePitch(cResource* resource, s32 number, const void* emitter, s32 value, u32 match) {
  const Triple t = seTriple(resource, number, emitter, match);
  if (sSoundN* engine = sSoundN::get()) engine->postSeSetPitch(t.mpResource, t.mNumber, t.mOwner, value, false);
}

void sNoxSound::setSePan(cResource* resource, s32 number, const void* emitter, s32 value, u32 match) {
  const Triple t = seTriple(resource, number, emitter, match);
  if (sSoundN* engine = sSoundN::get()) engine->postSeSetPan(t.mpResource, t.mNumber, t.mOwner, value, false);
}

// The equaliser number goes to both the direct and the effect path, as evaluateVoice does. There
// is no match kind, so the emitter must be the one the sound was played with.
void sNoxSound::setSeEqNo(cResource* resource, s32 number, const void* emitter, s32 value) {
  sSoundN* engine = sSoundN::get();
  if (!engine) return;
  engine->postSeSetEqNo(resource, number, keyOf(emitter), value, false);
  engine->postSeSetEqEffectNo(resource, number, keyOf(emitter), value, false);
}

void sNoxSound::setSePosition(cResource* resource, s32 number, const void* emitter, const f32 position[3]) {
  if (sSoundN* engine = sSoundN::get())
    engine->postSeSetPosition(resource, number, keyOf(emitter), Position(position).m, false);
}

s32 sNoxSound::isSeActive(const cResource* resource, s32 number, const void* emitter) const {
  const sSoundN* engine = sSoundN::get();
  return resource && engine ? engine->isRequestActive(resource, number, keyOf(emitter)) : 0;
}

// All three parts are wildcards, so this also stops the category 3 sounds that stopAllSounds
// spares.
void sNoxSound::stopAllSe() {
  if (sSoundN* engine = sSoundN::get()) engine->postStopSe(nullptr, sSoundN::kAny, sSoundN::kAnyOwner, false);
}

void sNoxSound::stopAllStreams() {
  if (sSoundN* engine = sSoundN::get()) engine->postStop(nullptr, sSoundN::kAny, sSoundN::kAnyOwner, false);
}

// ---- streams

void sNoxSound::playStream(cResource* resource, s32 number, const void* emitter) {
  noteStream({kStreamPlay, resource, number, emitter, {}, nullptr, -1});
  sSoundN* engine = sSoundN::get();
  if (resource && engine) engine->postStart(resource, number, keyOf(emitter), &onVoiceUpdate, kTagPlain);
}

void sNoxSound::playStreamAt(cResource* resource, s32 number, const void* emitter, const f32 position[3]) {
  // Built before the note so that the note and the engine get the same position, with null already
  // turned into the origin.
  const Position at(position);
  noteStream({kStreamPlayAt, resource, number, emitter, {at.m[0], at.m[1], at.m[2]}, nullptr, -1});
  sSoundN* engine = sSoundN::get();
  if (resource && engine) engine->postStartAt(resource, number, keyOf(emitter), at.m, &onVoiceUpdate, kTagStream);
}

void sNoxSound::playStreamOnJoint(cResource* resource, s32 number, const void* emitter, cUnit* unit, s32 joint) {
  noteStream({kStreamPlayOnJoint, resource, number, emitter, {}, unit, joint});
  sSoundN* engine = sSoundN::get();
  if (resource && engine)
    engine->postStartOnJoint(resource, number, keyOf(emitter), unit, joint, &onVoiceUpdate, kTagStream);
}

void sNoxSound::stopStream(cResource* resource, s32 number, const void* emitter, u32 match) {
  noteStream({kStreamStop, resource, number, emitter, {}, nullptr, -1});
  // Kept apart from the note because the stream note has no field for the match kind.
  mLastStopKind = match;
  stopStreamCommand(resource, number, emitter, match);
}

void sNoxSound::stopStreamCommand(cResource* resource, s32 number, const void* emitter, u32 match) {
  sSoundN* engine = sSoundN::get();
  // Null is a wildcard to the engine, so passing it on would stop streams of other sets. A null
  // resource ends here instead.
  if (!resource || !engine) return;
  const Triple t = streamTriple(resource, number, emitter, match);
  engine->postStop(t.mpResource, t.mNumber, t.mOwner, false);
}

void sNoxSound::pauseStream(cResource* resource, s32 number, const void* emitter, u32 match) {
  const Triple t = streamTriple(resource, number, emitter, match);
  if (sSoundN* engine = sSoundN::get()) engine->postStreamPause(t.mpResource, t.mNumber, t.mOwner, false);
}

void sNoxSound::resumeStream(cResource* resource, s32 number, const void* emitter, u32 match) {
  const Triple t = streamTriple(resource, number, emitter, match);
  if (sSoundN* engine = sSoundN::get()) engine->postStreamResume(t.mpResource, t.mNumber, t.mOwner, false);
}

s32 sNoxSound::getRequestState(const cResource* resource, s32 number) const {
  // A value of zero or more in mStreamState overrides the engine and is returned for whatever
  // resource and number is asked. A negative value lets the question through.
  if (mStreamState >= 0) return mStreamState;
  const sSoundN* engine = sSoundN::get();
  return resource && engine ? engine->getRequestState(resource, number, sSoundN::kAnyOwner) : 0;
}

void sNoxSound::setStreamEqNo(cResource* resource, s32 number, const void* emitter, s32 value) {
  sSoundN* engine = sSoundN::get();
  if (!engine) return;
  engine->postStreamSetEqNo(resource, number, keyOf(emitter), value, false);
  engine->postStreamSetEqEffectNo(resource, number, keyOf(emitter), value, false);
}

void sNoxSound::setStreamPosition(cResource* resource, s32 number, const void* emitter, const f32 position[3]) {
  if (sSoundN* engine = sSoundN::get())
    engine->postSetPosition(resource, number, keyOf(emitter), Position(position).m, false);
}

// The percentage applies to the volume authored in the entry, not to the present one, so repeated
// calls do not add up. The result is truncated: a volume of 101 at 50 percent gives 50. If no
// entry is found the volume becomes 127.
void sNoxSound::setStreamVolume(cResource* resource, s32 number, const void* emitter, f32 percentage) {
  sSoundN* engine = sSoundN::get();
  if (!engine) return;
  const auto* set = resource ? resource->castTo<rSoundStreamRequest>() : nullptr;
  const rSoundStreamRequest::Request* entry = set ? set->findRequest(number) : nullptr;
  const s32 volume = entry ? s32(f32(entry->mVol) * percentage * 0.01f) : 127;
  engine->postStreamSetVolume(resource, number, keyOf(emitter), volume, false);
}

// ---- the area set

void sNoxSound::playAreaSound(s32 number, const void* emitter) {
  // Remembered with or without a set (the screens' tests read them): the
  // last area sound's stop finds nothing without a set either way.
  mAreaReqNo = number;
  mAreaEmitter = emitter;
  sSoundN* engine = sSoundN::get();
  if (cResource* set = mpAreaSound.get(); set && engine)
    engine->postStart(set, number, keyOf(emitter), &onVoiceUpdate, kTagPlain);
}

// Matches any owner, so the caller needs only the number and not the emitter given to
// playAreaSound.
void sNoxSound::stopAreaSound(s32 number) {
  sSoundN* engine = sSoundN::get();
  if (cResource* set = mpAreaSound.get(); set && engine) engine->postStop(set, number, sSoundN::kAnyOwner, false);
}

void sNoxSound::resumeAreaSound(s32 number) {
  sSoundN* engine = sSoundN::get();
  if (cResource* set = mpAreaSound.get(); set && engine)
    engine->postStreamResume(set, number, sSoundN::kAnyOwner, false);
}

// Only the latest number is remembered. An area sound started earlier under another number plays
// on.
void sNoxSound::stopLastAreaSound() { stopAreaSound(mAreaReqNo); }

// Goes through getRequestState, so an override in mStreamState applies here as well.
s32 sNoxSound::getAreaSoundState(s32 number) const { return getRequestState(mpAreaSound.get(), number); }

// ---- modes

void sNoxSound::setMode(s32 mode) {
  Lock guard = lock();
  // The usual rate, 16 full steps from silence to full level. It is reset before applyMode because
  // some modes put their own rate in its place. The hold modes change a flag and leave mSoundMode
  // as it was, so releasing the hold brings back the mode underneath.
  mLevelRate = 0.0625f;
  if (mode == kModeHoldOn)
    mModeHold = true;
  else if (mode == kModeHoldOff)
    mModeHold = false;
  else
    mSoundMode = mode;
  applyMode();
}

void sNoxSound::applyMode() {
  // The order of the five targets must follow sSoundN::Category, since updateMixLevels uses the
  // same index as the category.
  auto targets = [this](f32 se, f32 bgm, f32 env, f32 voice, f32 system) {
    const f32 t[5] = {se, bgm, env, voice, system};
    for (u32 i = 0; i < 5; ++i) mLevelTarget[i] = t[i];
  };
  // A hold overrides the mode and returns before any voice is walked: sounds are faded, not
  // paused, and only the system level stays up.
  if (mModeHold) return targets(0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  sSoundN* engine = sSoundN::get();
  switch (mSoundMode) {
    case kModeDefault:
      if (engine) {
        // The last argument tells onResumeVoice which kind of voice it is called for: 0 for sound
        // effects, 1 for streams.
        engine->forEachSeVoice(nullptr, sSoundN::kAny, sSoundN::kAnyOwner, &onResumeVoice, 0);
        engine->forEachStreamVoice(nullptr, sSoundN::kAny, sSoundN::kAnyOwner, &onResumeVoice, 1);
      }
      return targets(1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    case kModePause:
    case kModeEvent:
    case kModeCameraDemo: {
      // The mode travels in the low eight bits, next to kStreamBit, so a mode walked this way must
      // stay below 0x100.
      const std::uintptr_t tag = std::uintptr_t(mSoundMode);
      if (engine) {
        engine->forEachSeVoice(nullptr, sSoundN::kAny, sSoundN::kAnyOwner, &onModeVoice, tag);
        engine->forEachStreamVoice(nullptr, sSoundN::kAny, sSoundN::kAnyOwner, &onModeVoice, tag | kStreamBit);
      }
      if (mSoundMode == kModePause) return targets(1.0f, 0.5f, 0.5f, 1.0f, 1.0f);
      if (mSoundMode == kModeEvent) return targets(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
      return targets(1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    // This mode and the two below only fade the levels: at 0.25 a full fade takes 4 full steps, at
    // 0.015625 it takes 64, at 0.03125 it takes 32. The voices are not paused and run on unheard.
    case kModeScreen:
      mLevelRate = 0.25f;
      return targets(0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    case kModeSlowFade:
      mLevelRate = 0.015625f;
      return targets(0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    case kModeSceneChange:
      mLevelRate = 0.03125f;
      return targets(0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    // An unknown mode keeps the targets set before it.
    default:
      return;
  }
}

s32 sNoxSound::onModeVoice(std::uintptr_t tag) {
  sSoundN* engine = sSoundN::get();
  cResource* resource = engine ? engine->getCallbackData() : nullptr;
  if (!resource) return 0;
  const s32 number = engine->getCallbackRequestNo();
  const Key owner = engine->getCallbackOwner();
  const bool streamWalk = (tag & kStreamBit) != 0;
  bool stream = streamWalk;
  u32 category = 0;
  const SoundRequestFields* entry = findEntry(resource, number, &stream, &category);
  // Uses the kind of the walk, not the kind findEntry reports, to choose which category number is
  // kept.
  if (isKept(entry, streamWalk, category)) return 0;
  // Each mode reads its own behaviour word; 0 takes the mode's default.
  const s32 mode = s32(tag & 0xFF);
  const u32 word = mode == kModePause ? 5 : mode == kModeEvent ? 4 : 3;
  s32 behaviour = entry ? entry->mFreeArea[word] : 0;
  // Behaviour 1 pauses, 2 stops, and other values leave the voice playing. In kModeEvent a word 4
  // of 0 becomes 2 and stops the voice, while a 1 there pauses it. The default of 4 lets sounds
  // run through a camera demo.
  if (behaviour == 0) behaviour = mode == kModePause ? 1 : mode == kModeEvent ? 2 : 4;
  const s32 state =
      streamWalk ? engine->getRequestState(resource, number, owner) : engine->isRequestActive(resource, number, owner);
  // Flag 1 means a mode has already dealt with this voice. Since move() walks again each frame,
  // requests would otherwise be repeated. It also means that a voice paused by one mode is not
  // stopped by a direct change to another.
  if (engine->getCallbackFlag(1) != 0) return 0;
  if (behaviour == 1 && state != sSoundN::kPlayPaused) {
    if (streamWalk)
      engine->postStreamPause(resource, number, owner, false);
    else
      engine->postPauseSe(resource, number, owner, false);
    // Marks the pause as the mode's own, which is what onResumeVoice looks for.
    engine->setCallbackFlag(1, 1);
  } else if (behaviour == 2 && state != sSoundN::kPlayIdle) {
    if (streamWalk)
      engine->postStop(resource, number, owner, false);
    else
      engine->postStopSe(resource, number, owner, false);
    engine->setCallbackFlag(1, 1);
  }
  return 0;
}

// Resumes only voices that a mode has marked. A stream is resumed for any owner, a sound effect
// for its own owner only.
s32 sNoxSound::onResumeVoice(std::uintptr_t stream) {
  sSoundN* engine = sSoundN::get();
  if (!engine || engine->getCallbackFlag(1) == 0) return 0;
  cResource* resource = engine->getCallbackData();
  const s32 number = engine->getCallbackRequestNo();
  if (stream)
    engine->postStreamResume(resource, number, sSoundN::kAnyOwner, false);
  else
    engine->postResumeSe(resource, number, engine->getCallbackOwner(), false);
  // Cleared so that the next mode can act on this voice again.
  engine->setCallbackFlag(1, 0);
  return 0;
}

// Stops the voice unless its category is kept. Flag 1 plays no part, so voices paused by a mode
// are stopped too.
s32 sNoxSound::onStopVoice(std::uintptr_t stream) {
  sSoundN* engine = sSoundN::get();
  cResource* resource = engine ? engine->getCallbackData() : nullptr;
  if (!resource) return 0;
  const s32 number = engine->getCallbackRequestNo();
  bool kind = stream != 0;
  u32 category = 0;
  const SoundRequestFields* entry = findEntry(resource, number, &kind, &category);
  if (isKept(entry, stream != 0, category)) return 0;
  if (stream)
    engine->postStop(resource, number, sSoundN::kAnyOwner, false);
  else
    engine->postStopSe(resource, number, engine->getCallbackOwner(), false);
  return 0;
}

void sNoxSound::stopAllSounds() {
  sSoundN* engine = sSoundN::get();
  if (!engine) return;
  engine->forEachSeVoice(nullptr, sSoundN::kAny, sSoundN::kAnyOwner, &onStopVoice, 0);
  engine->forEachStreamVoice(nullptr, sSoundN::kAny, sSoundN::kAnyOwner, &onStopVoice, 1);
}

// ---- walks of the loaded request resources

namespace nox_sound {

// The loaded sound-effect and stream sets, gathered under the manager's lock
// and walked after it (the commands take the engine's locks).
template <class Fn>
void forEachLoadedSet(Fn fn) {
  sResource* resources = sResource::get();
  if (!resources) return;
  std::vector<cResource*> sets;
  resources->forEachCached([&sets](cResource* r) {
    if (r->castTo<rSoundRequest>() || r->castTo<rSoundStreamRequest>()) {
      // The reference keeps the set alive once the manager's lock is gone. It is given back after
      // the set has been visited.
      r->addRef();
      sets.push_back(r);
    }
  });
  for (cResource* set : sets) {
    fn(set);
    set->release();
  }
}

// Acts on category 1 sound effects and category 2 streams, asking for the state by number across
// all owners. Nothing records who paused a sound, so resuming also wakes those that pauseSe,
// pauseStream or a mode had paused.
void walkCategory(bool pause) {
  sSoundN* engine = sSoundN::get();
  if (!engine) return;
  forEachLoadedSet([engine, pause](cResource* set) {
    if (const auto* se = set->castTo<rSoundRequest>()) {
      for (const rSoundRequest::Request& r : se->mRequests) {
        if (r.mCategory != 1) continue;
        const s32 state = engine->isRequestActive(set, r.mReqNo, sSoundN::kAnyOwner);
        if (pause && state == sSoundN::kPlayPlaying)
          engine->postPauseSe(set, r.mReqNo, sSoundN::kAnyOwner, false);
        else if (!pause && state == sSoundN::kPlayPaused)
          engine->postResumeSe(set, r.mReqNo, sSoundN::kAnyOwner, false);
      }
    } else if (const auto* st = set->castTo<rSoundStreamRequest>()) {
      for (const rSoundStreamRequest::Request& r : st->mRequests) {
        if (r.mCategory != 2) continue;
        const s32 state = engine->getRequestState(set, r.mReqNo, sSoundN::kAnyOwner);
        if (pause && state == sSoundN::kPlayPlaying)
          engine->postStreamPause(set, r.mReqNo, sSoundN::kAnyOwner, false);
        else if (!pause && state == sSoundN::kPlayPaused)
          engine->postStreamResume(set, r.mReqNo, sSoundN::kAnyOwner, false);
      }
    }
  });
}

}  // namespace nox_sound

void sNoxSound::pauseCategorySounds() { walkCategory(true); }

void sNoxSound::resumeCategorySounds() { walkCategory(false); }

// Spares one set by its path, ignoring case, and leaves streams alone. Categories are not looked
// at, so category 3 sounds in other sets are paused as well.
void sNoxSound::pauseAllSeExceptSystem() {
  sSoundN* engine = sSoundN::get();
  if (!engine) return;
  forEachLoadedSet([engine](cResource* set) {
    if (set->castTo<rSoundRequest>() && !ZeString::equalNoCase(set->getPath(), "sound\\se\\system\\system00"))
      engine->postPauseSe(set, sSoundN::kAny, sSoundN::kAnyOwner, false);
  });
}

// ---- the voice callback

void sNoxSound::onVoiceUpdate(std::uintptr_t tag) {
  // A plain function for the engine to call. The test covers voices that still call back after the
  // sound system has been destroyed.
  if (spInstance) spInstance->evaluateVoice(tag);
}

void sNoxSound::evaluateVoice(std::uintptr_t tag) {
  sSoundN* engine = sSoundN::get();
  if (!engine) return;
  cResource* resource = engine->getCallbackData();
  const s32 number = engine->getCallbackRequestNo();
  const Key owner = engine->getCallbackOwner();
  const SoundRequestFields* entry = findEntry(resource, number, nullptr, nullptr);
  const s32 w7 = entry ? entry->mFreeArea[7] : 0;
  // Word 7 of the entry limits the evaluation: 3 skips it all, 1 skips occlusion but keeps the
  // zone effect, and 2 keeps the gains but holds the equaliser at 2.
  if (w7 == 3) return;
  // Done before flag 0 is tested, so a voice that is evaluated only once still follows changes of
  // the active viewports.
  if (tag != kTagPlain) engine->setCallbackListenerMask(mListenerMask);
  const u32 word0 = engine->getCallbackFlag(0);
  if (word0 == 1) return;
  const bool first = word0 == 0;
  const s32 w6 = entry ? entry->mFreeArea[6] : 0;
  // Word 6 sets how often the voice is evaluated: 0 once, 1 once in full and then gains only.
  // Other values leave flag 0 at 0, so the full evaluation runs at each callback.
  if (w6 == 0)
    engine->setCallbackFlag(0, 1);
  else if (w6 == 1)
    engine->setCallbackFlag(0, 2);
  s32 eq = 2, zone = 0;
  if (tag != kTagPlain && mpSeGenerator) {
    const u32 count = engine->getCallbackChannelCount();
    const bool multi = count > 1;
    // A voice with several channels is measured channel by channel, each at its own position.
    // Otherwise the voice's single position is used.
    const u32 positions = multi ? count : 1;
    f32 mean[3] = {};
    for (u32 k = 0; k < positions; ++k) {
      f32 at[3];
      if (multi)
        engine->getCallbackChannelPosition(at, k);
      else
        engine->getCallbackPosition(at);
      // The mean is needed even when occlusion is skipped, because the zone is looked up from it.
      // Channels at x 0 and x 10 give 5.
      for (u32 a = 0; a < 3; ++a) mean[a] += at[a] / f32(positions);
      if (w7 == 1) continue;
      f32 best = 0.0f;
      for (u32 j = 0; j < sSoundN::kListenerNum; ++j) {
        if (!(mListenerMask >> j & 1)) continue;
        // The translation starts at element 12 of the matrix, the fourth row that updateListeners
        // moves to the near plane.
        const f32* listener = engine->getListenerMatrix(j) + 12;
        f32 f = 1.0f;
        s32 z = -1;
        const bool hit = mpSeGenerator->getOcclusion(at, listener, &f, &z);
        if (multi)
          engine->setCallbackChannelVolume(f, k, s32(j));
        else
          engine->setCallbackListenerVolume(f, s32(j));
        // The listener with the highest gain chooses the equaliser: with 0.3 and 0.8 the second
        // one does. If the gains are all 0, the value is left as it was.
        if (f > best) {
          best = f;
          // No hit gives 2, a hit without a zone number gives 3, and otherwise the zone's own
          // number is used.
          eq = !hit ? 2 : z < 0 ? 3 : z;
        }
      }
    }
    if (w7 == 2) eq = 2;
    zone = mpSeGenerator->getZoneEffectNo(mean);
  }
  // A voice that only refreshes its gains ends here, so equaliser and effect numbers set later by
  // setSeEqNo or setStreamEqNo are not overwritten by it.
  if (!first) return;
  if (tag == kTagStream) {
    engine->postStreamSetEqNo(resource, number, owner, eq, false);
    engine->postStreamSetEqEffectNo(resource, number, owner, eq, false);
    engine->postStreamSetEffectNo(resource, number, owner, zone, false);
  } else {
    engine->postSeSetEqNo(resource, number, owner, eq, false);
    engine->postSeSetEqEffectNo(resource, number, owner, eq, false);
    engine->postSeSetEffectNo(resource, number, owner, zone, false);
  }
}

// ---- listeners and mixing

void sNoxSound::setActiveListener(u32 n) {
  if (sSoundN* engine = sSoundN::get(); engine && n < sSoundN::kListenerNum) engine->setActiveListeningIndex(n);
}

u32 sNoxSound::getActiveListener() const {
  const sSoundN* engine = sSoundN::get();
  return engine ? engine->mActiveListeningIndex : 0;
}

void sNoxSound::resetActiveListener() { setActiveListener(0); }

// Returns false without an engine, for an index out of range, or when the engine refuses the
// matrix. A listener whose viewport has an active camera is overwritten at the next
// updateListeners.
bool sNoxSound::setListenerMatrix(const f32 matrix[16], u32 n) {
  sSoundN* engine = sSoundN::get();
  return engine && n < sSoundN::kListenerNum && engine->setListener(matrix, n);
}

void sNoxSound::updateListeners() {
  sCamera* cameras = sCamera::get();
  sSoundN* engine = sSoundN::get();
  u32 mask = 0;
  for (u32 i = 0; cameras && i < sSoundN::kListenerNum; ++i) {
    const sCamera::Viewport* viewport = cameras->getViewport(i);
    uCamera* camera = viewport && viewport->mActive ? cameras->getViewportCamera(i) : nullptr;
    // A viewport without a camera leaves its bit clear and its listener's matrix as it was. The
    // mask keeps that old matrix out of the occlusion test.
    if (!camera) continue;
    ZeMatrix view;
    camera->getViewMatrix(&view);
    // The listener stands on the near plane, not at the eye.
    ZeMatrix world = ZeGeomMath::inverse(view);
    const f32 near = camera->mNearPlane;
    // The third row is the camera's z axis, which points backwards, hence the subtraction. With
    // the eye at z 100, an axis of (0, 0, 1) and a near plane of 10, the listener stands at z 90.
    world.m[3].x -= near * world.m[2].x;
    world.m[3].y -= near * world.m[2].y;
    world.m[3].z -= near * world.m[2].z;
    if (engine) engine->setListener(&world.m[0].x, i);
    mask |= 1u << i;
  }
  mListenerMask = mask;
}

// Background music has its own option and the other categories share the second. An option of 50
// gives 0.5, and without sInfoMan the result is full volume.
f32 sNoxSound::getVolumeFraction(u32 category) {
  sInfoMan* info = sInfoMan::get();
  const s32 option = info ? info->getLiveSystemInfo().mLive.mWord100[category == sSoundN::kCategoryBgm ? 0 : 1] : 100;
  return f32(option) * 0.01f;
}

void sNoxSound::updateMixLevels() {
  const sMain* main = sMain::get();
  // Capped at 1, so a long frame moves the levels by no more than one full step.
  const f32 factor = main ? std::fmin(main->mDeltaTime, 1.0f) : 1.0f;
  const f32 step = mLevelRate * factor;
  const sApp* app = sApp::get();
  const bool active = !app || app->mbActive;
  sInfoMan* info = sInfoMan::get();
  sSoundN* engine = sSoundN::get();
  for (u32 i = 0; i < 5; ++i) {
    // An inactive application fades to silence without touching the targets, so the mode's levels
    // come back by themselves.
    const f32 goal = active ? mLevelTarget[i] : 0.0f;
    f32& now = mLevelNow[i];
    // The step is clamped at the goal so the level settles instead of swinging around it: 0.95
    // with a step of 0.0625 ends at exactly 1.
    if (now < goal)
      now = std::fmin(now + step, goal);
    else if (now > goal)
      now = std::fmax(now - step, goal);
    const s32 option = info ? info->getLiveSystemInfo().mLive.mWord100[i == sSoundN::kCategoryBgm ? 0 : 1] : 100;
    // 0.01 in single precision, the product in double: an option of 100
    // gives 126, as the mix has always sounded.
    const s32 level = s32(f64(option) * f64(0.01f) * f64(now) * 127.0);
    // Truncated, not rounded: an option of 50 at half level gives 31. The raw value is stored,
    // while the engine gets at least 0, because a negative level would turn into a huge unsigned
    // volume.
    mOutLevel[i] = level;
    if (engine) engine->setMasterVolume(sSoundN::Category(i), u32(level < 0 ? 0 : level));
  }
}
