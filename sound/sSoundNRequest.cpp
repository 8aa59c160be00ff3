// Sound system: the SE and stream command queues, their drains, the matching
// rules, and the direct request API (state queries, immediate stops, voice
// enumeration and the callback context).
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/app/sMain.h"
#include "core/math/ZeRandom.h"
#include "core/unit/cUnit.h"
#include "resource/cResource.h"
#include "sound/SoundFileBytes.h"
#include "sound/rSoundPackage.h"
#include "sound/rSoundRandom.h"
#include "sound/rSoundRequest.h"
#include "sound/rSoundStreamRequest.h"
#include "sound/sSoundN.h"
#include "sound/sSoundNPlacement.h"
#include "sound/sSoundNSeChain.h"

namespace {
// A chain that visits more requests than this ends there.
constexpr u32 kChainMax = 256;
constexpr s32 kPanMax = 255;
constexpr s32 kPitchMax = 2400;
constexpr s32 kSendMax = 127;
// The highest mask with one bit for each of the four listeners, 0b1111. A larger mask names a
// listener that does not exist, and clampParams then drops the whole mask to 0.
constexpr u32 kListenerMaskMax = 15;
constexpr s32 kEqMax = 3;
constexpr f32 kDopplerScalerMax = 40.0f;

// An addition of a posted value that cannot overflow; the clamp comes after.
s32 addClamped(s32 a, s32 b) {
  const s64 sum = s64(a) + s64(b);
  return s32(std::clamp<s64>(sum, INT32_MIN, INT32_MAX));
}

void setPosition(sSoundN::Param& param, const f32 position[4]) {
  // A null position leaves the parameter words as the command was created with them. A given one
  // must cover the whole of mWords, although applyVoiceParam later reads three floats of it.
  if (position) std::memcpy(param.mWords, position, sizeof(param.mWords));
}
}  // namespace

// --- Posting -------------------------------------------------------------------

// A full queue drops the command. The slot's previous reference goes first.
void sSoundN::post(bool stream, const Command& command) {
  SoundLock guard(mQueueLock, kRankQueue);
  Command* queue = stream ? mStreamQueue : mSeQueue;
  u32& count = stream ? mStreamQueueCount : mSeQueueCount;
  // The caller is not told that its command was dropped, so code that posts cannot count on a
  // start, stop or parameter having been queued.
  if (count >= (stream ? kStreamQueueMax : kSeQueueMax)) return;
  Command& slot = queue[count];
  if (slot.mpReference) slot.mpReference->release();
  // The assignment also overwrites mpReference, which is why the old one is released before it and
  // the new one is set after it.
  slot = command;
  // The queue is cleared whole, so a request an earlier command of the queue
  // holds stays held until this one is done too: a voice's callback posts a
  // few commands for its request each frame, and every reference taken is a
  // turn of the resource manager's lock.
  const bool held = count > 0 && queue[count - 1].mpRequest == command.mpRequest;
  // For requests posted in the order A, A, B, A, slots 0, 2 and 3 take a reference and slot 1
  // leans on slot 0. This works only while slots are never removed one by one.
  slot.mpReference = held ? nullptr : command.mpRequest;
  if (slot.mpReference) slot.mpReference->addRef();
  ++count;
}

namespace {
// The meaning of mode depends on kind. For a start it is 0 for no placement, 1 for a position and
// 2 for a unit's joint; for a stop it is 0 to stop and 1 to release; for a parameter it is the
// kParam number. Pause and resume pass -1, which their handlers do not read.
sSoundN::Command makeCommand(cResource* request, s32 requestNo, sSoundN::OwnerKey owner, u32 kind, s32 mode,
                             bool chain) {
  sSoundN::Command command;
  command.mpRequest = request;
  command.mRequestNo = requestNo;
  command.mOwner = owner;
  command.mKind = kind;
  command.mMode = mode;
  command.mChain = chain ? 1 : 0;
  return command;
}
sSoundN::Command makeStart(cResource* request, s32 requestNo, sSoundN::OwnerKey owner, s32 mode,
                           sSoundN::Callback callback, std::uintptr_t data) {
  // The chain flag is false for a start because execCommand returns before its own chain walk.
  // Links of a started entry are followed by runSeEntries and runStreamEntries instead.
  sSoundN::Command command = makeCommand(request, requestNo, owner, sSoundN::kCommandStart, mode, false);
  command.mpCallback = callback;
  command.mCallbackData = data;
  return command;
}
// The start, position and parameter commands, alike for both queues.
sSoundN::Command makeStartAt(cResource* request, s32 requestNo, sSoundN::OwnerKey owner, const f32 position[4],
                             sSoundN::Callback callback, std::uintptr_t data) {
  sSoundN::Command command = makeStart(request, requestNo, owner, 1, callback, data);
  setPosition(command.mParam, position);
  return command;
}
sSoundN::Command makeStartOnJoint(cResource* request, s32 requestNo, sSoundN::OwnerKey owner, cUnit* unit,
                                  s32 joint, sSoundN::Callback callback, std::uintptr_t data) {
  sSoundN::Command command = makeStart(request, requestNo, owner, 2, callback, data);
  command.mParam.mUnit = unit;
  command.mParam.mJoint = joint;
  return command;
}
sSoundN::Command makePosition(cResource* request, s32 requestNo, sSoundN::OwnerKey owner, const f32 position[4],
                              bool chain) {
  sSoundN::Command command =
      makeCommand(request, requestNo, owner, sSoundN::kCommandParam, sSoundN::kParamPosition, chain);
  setPosition(command.mParam, position);
  return command;
}
sSoundN::Command makeParam(cResource* request, s32 requestNo, sSoundN::OwnerKey owner, s32 kind, u32 value,
                           bool chain) {
  // The parameter kind travels in mMode and the value as 32 raw bits in the first word.
  // applyVoiceParam picks the signed, unsigned or float reading from the kind, so the poster must
  // encode the value the way that kind reads it.
  sSoundN::Command command = makeCommand(request, requestNo, owner, sSoundN::kCommandParam, kind, chain);
  command.mParam.mWords[0] = value;
  return command;
}
}  // namespace

void sSoundN::postPlay(cResource* request, s32 requestNo, OwnerKey owner, Callback callback,
                       std::uintptr_t data) {
  post(false, makeStart(request, requestNo, owner, 0, callback, data));
}

void sSoundN::postPlayAt(cResource* request, s32 requestNo, OwnerKey owner, const f32 position[4],
                         Callback callback, std::uintptr_t data) {
  post(false, makeStartAt(request, requestNo, owner, position, callback, data));
}

void sSoundN::postRequest(cResource* request, s32 requestNo, OwnerKey owner, cUnit* unit, s32 joint,
                          Callback callback, std::uintptr_t data) {
  post(false, makeStartOnJoint(request, requestNo, owner, unit, joint, callback, data));
}

void sSoundN::postSeSetPosition(cResource* request, s32 requestNo, OwnerKey owner, const f32 position[4],
                                bool chain) {
  post(false, makePosition(request, requestNo, owner, position, chain));
}

void sSoundN::postSeParam(cResource* request, s32 requestNo, OwnerKey owner, s32 kind, u32 value,
                          bool chain) {
  post(false, makeParam(request, requestNo, owner, kind, value, chain));
}

void sSoundN::postSeParamF(cResource* request, s32 requestNo, OwnerKey owner, s32 kind, f32 value,
                           bool chain) {
  // The float's bits are kept, not its value: 0.5f is posted as 0x3F000000 and applyVoiceParam
  // casts it back. A plain conversion to u32 would turn 0.5 into 0.
  postSeParam(request, requestNo, owner, kind, std::bit_cast<u32>(value), chain);
}

void sSoundN::postSeSetCallbackFlag(cResource* request, s32 requestNo, OwnerKey owner, u32 flag, u32 value,
                                    bool chain) {
  // This parameter needs two words, the flag's index and its new value, so it cannot go through
  // makeParam. An index of 2 or more is ignored when the command is applied.
  Command command = makeCommand(request, requestNo, owner, kCommandParam, kParamCallbackFlag, chain);
  command.mParam.mWords[0] = flag;
  command.mParam.mWords[1] = value;
  post(false, command);
}

void sSoundN::postStopSe(cResource* request, s32 requestNo, OwnerKey owner, bool chain) {
  post(false, makeCommand(request, requestNo, owner, kCommandStop, 0, chain));
}
void sSoundN::postReleaseSe(cResource* request, s32 requestNo, OwnerKey owner, bool chain) {
  // Mode 1 makes execStop call the voice's release() rather than request a stop. Only SE voices
  // have that path, and execStop does nothing for a stream with this mode.
  post(false, makeCommand(request, requestNo, owner, kCommandStop, 1, chain));
}
void sSoundN::postPauseSe(cResource* request, s32 requestNo, OwnerKey owner, bool chain) {
  post(false, makeCommand(request, requestNo, owner, kCommandPause, -1, chain));
}
void sSoundN::postResumeSe(cResource* request, s32 requestNo, OwnerKey owner, bool chain) {
  post(false, makeCommand(request, requestNo, owner, kCommandResume, -1, chain));
}

void sSoundN::postStart(cResource* request, s32 requestNo, OwnerKey owner, Callback callback,
                        std::uintptr_t data) {
  post(true, makeStart(request, requestNo, owner, 0, callback, data));
}

void sSoundN::postStartAt(cResource* request, s32 requestNo, OwnerKey owner, const f32 position[4],
                          Callback callback, std::uintptr_t data) {
  post(true, makeStartAt(request, requestNo, owner, position, callback, data));
}

void sSoundN::postStartOnJoint(cResource* request, s32 requestNo, OwnerKey owner, cUnit* unit, s32 joint,
                               Callback callback, std::uintptr_t data) {
  post(true, makeStartOnJoint(request, requestNo, owner, unit, joint, callback, data));
}

void sSoundN::postSetPosition(cResource* request, s32 requestNo, OwnerKey owner, const f32 position[4],
                              bool chain) {
  post(true, makePosition(request, requestNo, owner, position, chain));
}

void sSoundN::postStreamParam(cResource* request, s32 requestNo, OwnerKey owner, s32 kind, u32 value,
                              bool chain) {
  // Kinds that read a float, such as the scales and the Doppler scaler, need the caller to pass
  // the float's bits here, as postSeParamF does for SE.
  post(true, makeParam(request, requestNo, owner, kind, value, chain));
}

void sSoundN::postStop(cResource* request, s32 requestNo, OwnerKey owner, bool chain) {
  post(true, makeCommand(request, requestNo, owner, kCommandStop, 0, chain));
}
void sSoundN::postStreamPause(cResource* request, s32 requestNo, OwnerKey owner, bool chain) {
  post(true, makeCommand(request, requestNo, owner, kCommandPause, -1, chain));
}
void sSoundN::postStreamResume(cResource* request, s32 requestNo, OwnerKey owner, bool chain) {
  post(true, makeCommand(request, requestNo, owner, kCommandResume, -1, chain));
}

// --- Drains ----------------------------------------------------------------------

void sSoundN::drainSeQueue() {
  {
    // Re-entrant: a callback run by a start may post, and its command is
    // appended and executed in this same walk.
    SoundLock guard(mQueueLock, kRankQueue);
    // Voices may have changed owner since the last drain, so the owner index is rebuilt on first
    // use in this one.
    mbOwnerIndexValid = false;
    // The count is read again on each turn, which is what lets a command appended during the walk
    // run in the same drain. The queue is emptied only after the last command has run.
    for (u32 i = 0; i < mSeQueueCount; ++i) execCommand(mSeQueue[i], false);
    clearQueue(mSeQueue, mSeQueueCount, kSeQueueMax);
  }
  // These callbacks run after the queue has been emptied and its lock let go, so what they post
  // stays queued for the next drain. They run one after another because mpCallbackVoice is a
  // single member naming the voice that the getCallback and setCallback methods work on.
  for (u32 i = 0; i < mSeVoiceNum; ++i) {
    SeVoice& voice = *mpSeVoices[i];
    const u32 state = voice.mPlayState.load();
    if (state != kPlayPlaying && state != kPlayPaused && voice.mDelayTimer.load() <= 0.0f) continue;
    mpCallbackVoice = &voice;
    if (voice.mpCallback) voice.mpCallback(voice.mCallbackData);
  }
  // Cleared before the updates start, so that no callback context is left over from the last voice
  // while they run.
  mpCallbackVoice = nullptr;
  sMain* main = sMain::get();
  if (main) {
    for (u32 i = 0; i < mSeVoiceNum; ++i) main->addJob(this, &sSoundN::updateSeVoiceJob, i);
    main->executeJobs(sMain::kJobCall);
  } else {
    // Without sMain there is nowhere to queue jobs, so the same function is called directly for
    // each voice in turn.
    for (u32 i = 0; i < mSeVoiceNum; ++i) updateSeVoiceJob(this, i);
  }
  for (u32 i = 0; i < kSeVoiceMax; ++i) mpSeVoices[i]->tick();
  mpCallbackVoice = nullptr;
}

void sSoundN::updateSeVoiceJob(void* self, std::uintptr_t index) {
  sSoundN* sound = static_cast<sSoundN*>(self);
  SeVoice& voice = *sound->mpSeVoices[index];
  const u32 state = voice.mPlayState.load();
  // This test is wider than the one for callbacks above: a voice in a running fast fade is still
  // updated, so that its fade can go on, even when its play state alone would leave it out.
  if (state == kPlayPlaying || state == kPlayPaused || voice.mDelayTimer.load() > 0.0f ||
      voice.mFastFade == kFadeRunning)
    sound->updateSeVoice(voice);
}

void sSoundN::drainStreamQueue() {
  {
    SoundLock guard(mQueueLock, kRankQueue);
    for (u32 i = 0; i < mStreamQueueCount; ++i) execCommand(mStreamQueue[i], true);
    clearQueue(mStreamQueue, mStreamQueueCount, kStreamQueueMax);
  }
  for (u32 i = 0; i < mStreamVoiceNum; ++i) {
    StreamVoice& voice = *mpStreamVoices[i];
    // A joint unit that is no longer alive is let go before the callback and the update, so
    // neither of them sees the voice still tied to it.
    if (voice.mJointUnit.get() && !voice.mJointUnit.get()->isAlive()) voice.mJointUnit.clear();
    const u32 state = voice.mPlayState.load();
    const bool fading = voice.mFastFade == kFadeRunning;
    if (state == kPlayPlaying || state == kPlayPaused || voice.mDelayTimer.load() > 0.0f || fading) {
      mpCallbackVoice = &voice;
      // A stream that is fading out gets its update but no callback. Callback and update alternate
      // voice by voice here, whereas the SE drain runs all its callbacks first.
      if (!fading && voice.mpCallback) voice.mpCallback(voice.mCallbackData);
      updateStreamVoice(voice);
    }
    voice.tick();
  }
  mpCallbackVoice = nullptr;
}

void sSoundN::execCommand(Command& command, bool stream) {
  if (command.mKind == kCommandStart) {
    if (stream)
      execStreamStart(command);
    else
      execSeStart(command);
    mbOwnerIndexValid = false;  // a voice it started has a new key
    return;
  }
  // Relies on the kinds from kCommandStop to kCommandParam being consecutive, with pause and
  // resume between them. A new kind outside that range is dropped here.
  if (command.mKind < kCommandStop || command.mKind > kCommandParam) return;
  execOnVoices(command, command.mRequestNo, stream);
  if (!command.mChain) return;
  // Follows the requests' links; a request met twice ends the chain.
  s32 visited[kChainMax];
  u32 visitedCount = 0;
  visited[visitedCount++] = command.mRequestNo;
  // The same command is applied to each linked number with its request and owner unchanged. With
  // links 5 to 7 and 7 to 5, a stop of 5 runs on 5, then on 7, and ends when 5 turns up again in
  // visited. An entry that links to itself runs once.
  for (s32 n = command.mRequestNo; visitedCount < kChainMax;) {
    const s32 link = findRequestLink(command.mpRequest, n, stream);
    if (link == -1 || std::find(visited, visited + visitedCount, link) != visited + visitedCount) break;
    visited[visitedCount++] = link;
    execOnVoices(command, link, stream);
    n = link;
  }
}

namespace {
// The entry with the number, by index; -1 when the table has none.
s32 entryIndexOf(const rSoundRequest& table, s32 number) {
  const rSoundRequest::Request* entry = table.findRequest(number);
  // The subtraction gives an index only because the table's entries lie in one contiguous array
  // starting at getRequest(0).
  return entry ? s32(entry - table.getRequest(0)) : -1;
}
}  // namespace

// Runs SE entry `index` by its mCommand, then follows the mLink chain. A
// random entry runs the drawn entry (commands 1 to 3 only) and its own chain.
void sSoundN::runSeEntries(Command& command, rSoundRequest& table, s32 index, s32 drawnFrom, bool allowRandom) {
  s32 visited[kChainMax];
  u32 visitedCount = 0;
  while (index >= 0 && visitedCount < kChainMax) {
    const rSoundRequest::Request& e = *table.getRequest(u32(index));
    // The list of visited numbers is local to this call, so a drawn entry's chain is tracked
    // separately from the chain of the random entry that drew it.
    visited[visitedCount++] = e.mReqNo;
    switch (e.mCommand) {
      case 1:
        startSe(command, &table, u32(index), drawnFrom);
        break;
      case 2:
      case 3:
        // The entry acts on the voices of its group, selected by mGlobal and the three IDs
        // together with the command's owner, and not on voices that carry its own number.
        for (u32 i = 0; i < mSeVoiceNum; ++i) {
          SeVoice& voice = *mpSeVoices[i];
          if (!voice.isLive() || !voice.groupMatches(&table, e.mGlobal, e.mID_1, e.mID_2, e.mID_3, command.mOwner))
            continue;
          Command stop;
          // The entry's numbers run opposite to the stop modes: command 2 becomes mode 1, a
          // release, and command 3 becomes mode 0, a stop.
          stop.mMode = e.mCommand == 2 ? 1 : 0;
          execStop(voice, stop, false);
        }
        break;
      case 4:
        if (allowRandom && table.getRandomTable()) {
          rSoundRandom& random = *table.getRandomTable();
          const s32 drawn = pickRandom(s32(e.mRandomReqNo), random.getRecords(), random.getRecordNum());
          const s32 drawnIndex = entryIndexOf(table, drawn);
          const u32 kind = drawnIndex >= 0 ? table.getRequest(u32(drawnIndex))->mCommand : 0;
          // A draw that finds no entry leaves kind at 0 and starts nothing. The nested call passes
          // this entry's index as drawnFrom and forbids another draw, so the recursion goes one
          // level deep; a random entry met in the drawn chain is skipped but its link is still
          // followed. Afterwards this entry's own link is followed too.
          if (kind >= 1 && kind <= 3) runSeEntries(command, table, drawnIndex, index, false);
        }
        break;
      default:
        // An unknown command ends the chain at once, without looking at the link.
        return;
    }
    if (e.mLink == -1) return;
    if (std::find(visited, visited + visitedCount, s32(e.mLink)) != visited + visitedCount) return;
    index = entryIndexOf(table, e.mLink);
  }
}

void sSoundN::execSeStart(Command& command) {
  auto* table = command.mpRequest ? command.mpRequest->castTo<rSoundRequest>() : nullptr;
  // A number that is not in the table gives index -1, and runSeEntries then returns without doing
  // anything. The same goes for a request of another resource type, which never gets that far.
  if (table) runSeEntries(command, *table, entryIndexOf(*table, command.mRequestNo), -1, true);
}

// Ranks the matching live voices and returns the one to give up first: the lowest mPriority, then
// the greatest mean distance from its listeners, then the lowest mSerial, which is the oldest
// start. Null means that nothing matched.
sSoundN::SeVoice* sSoundN::findWeakestSeVoice(const cResource* request, s32 global, s32 id1, s32 id2, s32 id3,
                                               OwnerKey owner, bool includeReleasing) {
  auto meanDistance = [this](const SeVoice& voice) {
    const u32 mask = listenersOf(voice);
    f32 sum = 0.0f;
    u32 count = 0;
    for (u32 l = 0; l < kListenerNum; ++l)
      if (mask & (1u << l)) sum += voice.mDistances[l], ++count;
    // A voice with no listener counts as distance 0, so on equal priority it is given up after any
    // voice that is farther away.
    return count ? sum / f32(count) : 0.0f;
  };
  SeVoice* weakest = nullptr;
  for (u32 i = 0; i < mSeVoiceNum; ++i) {
    SeVoice& voice = *mpSeVoices[i];
    if (!voice.isLive() || !voice.groupMatches(request, global, id1, id2, id3, owner)) continue;
    // Voices already in their release phase are left out when the caller counts only voices that
    // still hold a place in their group. startSe includes them when it needs a physical voice at
    // any price.
    if (!includeReleasing && voice.mEnvelope >= SeVoice::kEnvelopeRelease) continue;
    if (!weakest || voice.mPriority < weakest->mPriority) {
      weakest = &voice;
      continue;
    }
    if (voice.mPriority > weakest->mPriority) continue;
    const f32 a = meanDistance(voice), b = meanDistance(*weakest);
    // With priorities 3, 3 and 5 and mean distances 10, 40 and 90, the second voice is returned:
    // the third is farther away but ranks higher, and between the first two distance decides.
    if (a > b || (a == b && voice.mSerial < weakest->mSerial)) weakest = &voice;
  }
  return weakest;
}

// Starts one entry on one voice and returns 0, or a negative number naming the check that failed:
// -1 to -5 for missing data, -6 for flanging, -7 for booking, -8 for the group limit and -10 when
// no voice can be had. runSeEntries ignores the result, so a refused entry does not stop its
// chain.
s32 sSoundN::startSe(Command& command, cResource* resource, u32 entry, s32 drawnFrom) {
  auto* table = resource ? resource->castTo<rSoundRequest>() : nullptr;
  const rSoundRequest::Request* e = table ? table->getRequest(entry) : nullptr;
  if (!e) return -1;
  rSoundPackage* package = e->mpPackage;
  if (!package) return -1;
  const rSoundPackage::Split* split = package->findSplit(u32(s32(e->mProgramNo)), u32(s32(e->mSplitNo)));
  if (!split) return -2;
  if (!split->mpSource) return -3;
  const rSoundPackage::Program* program = nullptr;
  for (const rSoundPackage::Program& p : package->mPrograms)
    if (p.mProgramID == split->mProgramID) {
      program = &p;
      break;
    }
  if (!program) return -4;
  const rSoundPackage::SourceData* source = split->mpSource;
  if (!source->mpHeader || !source->mSample.mpData || source->mSample.mDataSize == 0) return -5;

  // Flanging and booking, then the voice limit of the entry's group.
  u32 count = 0;
  for (u32 i = 0; i < mSeVoiceNum; ++i) {
    SeVoice& voice = *mpSeVoices[i];
    if (!voice.isLive()) continue;
    // Flanging compares the sample source across all live voices, whatever their group or owner.
    // Booking, below, looks only at the entry's group, and it comes before the envelope test, so a
    // releasing voice can still block a new start.
    if (voice.mpSource == source && voice.mFlangingTimer > 0.0f) return -6;
    if (!voice.groupMatches(table, e->mGlobal, e->mID_1, e->mID_2, e->mID_3, command.mOwner)) continue;
    if (voice.mBookingTimer > 0.0f) return -7;
    if (voice.mEnvelope < SeVoice::kEnvelopeRelease) ++count;
  }
  // A limit of 0 means no limit. With a limit of 3 and three voices sounding, one is released,
  // count falls to 2 and the new voice becomes the third. The count and the search both leave out
  // releasing voices, so they have to keep the same filter.
  while (e->mLimit != 0 && count >= e->mLimit) {
    SeVoice* weakest = findWeakestSeVoice(table, e->mGlobal, e->mID_1, e->mID_2, e->mID_3, command.mOwner, false);
    if (!weakest) break;
    // A higher number outranks a lower one. On equal priority the sounding voice stays, unless the
    // new entry has mPrioMode 1.
    if (weakest->mPriority > e->mPriority || (weakest->mPriority == e->mPriority && e->mPrioMode != 1)) return -8;
    weakest->release();
    --count;
  }

  SeVoice* voice = nullptr;
  for (u32 i = 0; i < mSeVoiceNum && !voice; ++i) {
    SeVoice& v = *mpSeVoices[i];
    // An idle voice is not free merely by being idle: it may have a start pending or be waiting
    // out a delay, and taking it then would lose that sound.
    if (v.mPlayState.load() == kPlayIdle && v.mPending.load() != kPendingStart && v.mDelayTimer.load() == 0.0f)
      voice = &v;
  }
  if (!voice) {
    SeVoice* weakest = findWeakestSeVoice(nullptr, 1, -1, -1, -1, kAnyOwner, true);
    if (weakest) {
      if (weakest->mPriority > e->mPriority || (weakest->mPriority == e->mPriority && e->mPrioMode != 1))
        return -10;
      voice = weakest;
    } else {
      // With no live voice to take over, one whose stop is already pending is used, since it is on
      // its way out anyway. No priority is compared for it.
      for (u32 i = 0; i < mSeVoiceNum && !voice; ++i)
        if (mpSeVoices[i]->mPending.load() == kPendingStop) voice = mpSeVoices[i];
      if (!voice) return -10;
    }
    voice->mPending.store(kPendingStop);
    voice->stop();
  }

  // A voice still fading is stopped in full; any other starts from idle.
  if (voice->mFastFade != kFadeNone) {
    voice->mFastFade = kFadeNone;
    voice->stop();
  } else {
    voice->init();
    voice->releaseResources();
  }
  // This comes after the voice was stopped or reset, because the reset path ends in
  // releaseResources and the new table and package have to be held from then on.
  voice->holdResources(table, package);
  voice->mpSource = source;
  {
    // Only the change of sample is made under mMixLock; the remaining fields are filled in without
    // it.
    SoundLock mix(mMixLock, kRankMix);
    voice->mpChain->setSample(&source->mSample);
  }
  const u32 rate = soundbytes::wordAt(source->mpHeader + 24);
  // Turns the sample rate into a pitch offset in cents relative to 48000: 24000 gives -1200, 96000
  // gives 1200 and 44100 gives -146 after truncation. A rate of 0 is treated as no offset, which
  // also keeps it out of the logarithm.
  voice->mRateOffset = rate != 0 && rate != 48000 ? s32(1200.0 * std::log2(f64(rate) / 48000.0)) : 0;

  const rSoundRequest::Request* drawn = drawnFrom >= 0 ? table->getRequest(u32(drawnFrom)) : nullptr;
  // A voice started through a random entry carries that entry's number, so getCallbackRequestNo
  // reports the number that was posted and not the one that was drawn. Entries linked from the
  // drawn one carry it as well.
  voice->mPostedNo.store(drawn ? drawn->mReqNo : e->mReqNo);
  soundvoice::takeRequest(voice, *e);
  bindSpeakerSet(*voice, table->mSpeakers);
  voice->mVolume = e->mVol;
  voice->mDelayTimer.store(f32(e->mDelayTimer));
  voice->mProgramNo = e->mProgramNo, voice->mSplitNo = e->mSplitNo;
  voice->mFlangingTimer = f32(split->mFlangingTimer);
  voice->mChannelCount = u8(source->mSample.mChannels);
  voice->mOwner.store(command.mOwner);
  voice->mAttackTime = f32(split->mAttackTime), voice->mDecayTime = f32(split->mDecayTime);
  voice->mSustainTime = f32(split->mSustainTime), voice->mReleaseTime = f32(split->mReleaseTime);
  voice->mSustainLevel = split->mSustainLevel;
  voice->mEnvelope = SeVoice::kEnvelopeStart;
  // An attack time of 0 starts at full level; any other rises from silence.
  voice->mEnvelopeLevel = split->mAttackTime == 0 ? 1.0f : 0.0f;
  // A delayed voice gets no pending start yet. Until its start it is recognised by a delay timer
  // above 0, which is why so many tests here check the timer beside the play state.
  voice->mPending.store(e->mDelayTimer == 0 ? kPendingStart : kPendingNone);
  // Stored before the program and split scale is applied below, so this is the entry's own volume.
  // kParamScaleVolume multiplies this value and not the current one.
  voice->mInitialVolume = e->mVol;
  const u32 categories[] = {kCategorySe, kCategoryEnv, kCategoryVoice, kCategorySystem};
  // Entry categories 1 to 3 map to Env, Voice and System; everything else, 0 included, becomes Se.
  // The range test also keeps the array index within bounds.
  voice->mCategory = e->mCategory >= 1 && e->mCategory <= 3 ? categories[e->mCategory] : kCategorySe;

  soundvoice::placeAndVary(voice, command, *e);
  // Both volumes count 127 as full. With program 127 and split 64 the scale is about 0.504, so a
  // volume of 100 becomes 50. It is applied after placeAndVary and therefore covers whatever that
  // call leaves in the volume and the sends, while the pitches are simply added.
  const f32 scale = (f32(program->mVolume) / 127.0f) * (f32(split->mVolume) / 127.0f);
  voice->mVolume = s32(scale * f32(voice->mVolume));
  voice->mEffectSend = s32(scale * f32(voice->mEffectSend));
  voice->mLfeSend = s32(scale * f32(voice->mLfeSend));
  voice->mPitch += program->mPitch + split->mPitch;

  finishVoiceStart(*voice, command, false);
  // Updated once straight away, after the callback and the queued parameters have had their say,
  // so the voice does not wait for the next drain to get its first values.
  updateSeVoice(*voice);
  // The serial grows with each successful start, which lets findWeakestSeVoice tell the older of
  // two otherwise equal voices.
  voice->mSerial = ++mSerial;
  return 0;
}
namespace {
s32 streamEntryIndexOf(const rSoundStreamRequest& table, s32 number) {
  const rSoundStreamRequest::Request* entry = table.findRequest(number);
  return entry ? s32(entry - table.getRequest(0)) : -1;
}
}  // namespace

// Runs stream entry `index` by its mCommand, then follows the mLink chain.
void sSoundN::runStreamEntries(Command& command, rSoundStreamRequest& table, s32 index, s32 drawnFrom,
                               bool allowRandom) {
  s32 visited[kChainMax];
  u32 visitedCount = 0;
  while (index >= 0 && visitedCount < kChainMax) {
    const rSoundStreamRequest::Request& e = *table.getRequest(u32(index));
    visited[visitedCount++] = e.mReqNo;
    const u32 kind = e.mCommand;
    // As in the SE walk, an unknown command ends the chain and its link is not followed.
    if (kind == 0 || kind > 11) return;
    // Grouped by effect: 1, 5 and 10 start a stream, 6 to 9 set up a volume ramp, 2 stops, 3
    // pauses, 11 resumes and 4 draws at random. Stops, pauses, resumes and ramps act on the live
    // streams of the entry's group.
    if (kind == 1 || kind == 5 || kind == 10) {
      startStream(command, &table, u32(index), drawnFrom);
    } else if (kind >= 6 && kind <= 9) {
      fadeStreamsOfEntry(&table, u32(index), command.mOwner);
    } else if (kind == 2 || kind == 3 || kind == 11) {
      for (u32 i = 0; i < mStreamVoiceNum; ++i) {
        StreamVoice& voice = *mpStreamVoices[i];
        if (!voice.isLive() || !voice.groupMatches(&table, e.mGlobal, e.mID_1, e.mID_2, e.mID_3, command.mOwner))
          continue;
        if (kind == 2) {
          Command stop;
          stop.mMode = 0;
          execStop(voice, stop, true);
        } else if (kind == 3) {
          execPause(voice);
        } else {
          execResume(voice, true);
        }
      }
    } else if (kind == 4 && allowRandom) {
      auto* random = table.getRandomTable() ? table.getRandomTable()->castTo<rSoundRandom>() : nullptr;
      if (random) {
        const s32 drawn = pickRandom(s32(e.mRandomReqNo), random->getRecords(), random->getRecordNum());
        // The drawn entry may be of any command here, unlike the SE walk. A failed draw passes
        // index -1 and the nested call returns at once; a second random entry inside it draws
        // nothing because allowRandom is false.
        runStreamEntries(command, table, streamEntryIndexOf(table, drawn), index, false);
      }
    }
    if (e.mLink == -1) return;
    if (std::find(visited, visited + visitedCount, s32(e.mLink)) != visited + visitedCount) return;
    index = streamEntryIndexOf(table, e.mLink);
  }
}

void sSoundN::execStreamStart(Command& command) {
  auto* table = command.mpRequest ? command.mpRequest->castTo<rSoundStreamRequest>() : nullptr;
  if (table) runStreamEntries(command, *table, streamEntryIndexOf(*table, command.mRequestNo), -1, true);
}

// Only sets the ramp up; updateStreamRamp moves the volume later. Command 6 fades to zero and
// stops the stream, 7 goes to mVol, 8 adds mVol to the current volume, and 9 takes mVol as a
// percentage of the initial volume.
void sSoundN::fadeStreamsOfEntry(cResource* resource, u32 entry, OwnerKey owner) {
  auto* table = resource ? resource->castTo<rSoundStreamRequest>() : nullptr;
  const rSoundStreamRequest::Request* e = table ? table->getRequest(entry) : nullptr;
  if (!e || e->mCommand < 6 || e->mCommand > 9) return;
  const f32 time = f32(e->mTime);
  for (u32 i = 0; i < mStreamVoiceNum; ++i) {
    StreamVoice& voice = *mpStreamVoices[i];
    if (!voice.isLive() || !voice.groupMatches(table, e->mGlobal, e->mID_1, e->mID_2, e->mID_3, owner)) continue;
    voice.mRampTime = e->mTime;
    // The ramp runs on a float level from 0 to 1, because steps smaller than one unit of the
    // integer volume would otherwise be lost.
    voice.mRampLevel = f32(voice.mVolume) / 127.0f;
    if (e->mCommand == 6) {
      voice.mRampState = 3;
      voice.mRampTarget = 0;
      // A time of 0 gets a fixed step, which avoids dividing by zero. Otherwise the step is the
      // remaining distance divided by the time, and it is negative for a fade out.
      voice.mRampStep = e->mTime == 0 ? -1.0f : -voice.mRampLevel / time;
      continue;
    }
    s32 target = e->mVol;
    if (e->mCommand == 8) target = e->mVol + voice.mVolume;
    // With mVol 50 and an initial volume of 100 the target is 50. The 0.5 rounds to the nearest
    // unit, and the clamp on the next line handles targets outside 0 to 127.
    if (e->mCommand == 9) target = s32(f32(e->mVol) * 0.01f * f32(voice.mInitialVolume) + 0.5f);
    voice.mRampTarget = std::clamp(target, 0, 127);
    voice.mRampState = 2;
    // From volume 100 to a target of 50 over a time of 2, the step is (50/127 - 100/127) / 2,
    // about -0.197 for each unit of mFrameTime. mTime and mFrameTime must therefore share a unit.
    voice.mRampStep = e->mTime == 0 ? 1.0f : (f32(voice.mRampTarget) / 127.0f - voice.mRampLevel) / time;
  }
}

void sSoundN::updateStreamRamp(StreamVoice& voice) {
  if (voice.mRampState == 0) return;
  voice.mRampLevel += voice.mRampStep * mFrameTime;
  // State 3 is the fade to silence. At the bottom it requests the stop and marks the fast fade as
  // finished, since the sound is already silent, and then falls through to the end so that mVolume
  // becomes 0.
  if (voice.mRampState == 3) {
    if (voice.mRampLevel <= 0.0f) {
      voice.mRampLevel = 0.0f;
      voice.mRampState = 0;
      voice.mPending.store(kPendingStop);
      voice.mFastFade = kFadeFinished;
    }
  } else {
    const f32 target = f32(voice.mRampTarget) / 127.0f;
    // The sign of the step tells which side the target is approached from, so an overshoot in
    // either direction counts as arrival.
    if (voice.mRampStep >= 0.0f ? voice.mRampLevel >= target : voice.mRampLevel <= target) {
      // A finished ramp lands on its target volume exactly (trunc(target /
      // 127 x 127) in f32 can fall one short).
      voice.mRampLevel = target;
      voice.mRampState = 0;
      voice.mVolume = voice.mRampTarget;
      return;
    }
  }
  voice.mRampLevel = std::clamp(voice.mRampLevel, 0.0f, 1.0f);
  voice.mVolume = s32(voice.mRampLevel * 127.0f);
}
// Returns -1 for a null request, a resource of another type, an unknown number or an entry without
// a link. Callers treat all four alike, as the end of the chain.
s32 sSoundN::findRequestLink(cResource* request, s32 requestNo, bool stream) {
  if (!request) return -1;
  if (stream) {
    const auto* table = request->castTo<rSoundStreamRequest>();
    const rSoundStreamRequest::Request* entry = table ? table->findRequest(requestNo) : nullptr;
    return entry ? entry->mLink : -1;
  }
  const auto* table = request->castTo<rSoundRequest>();
  const rSoundRequest::Request* entry = table ? table->findRequest(requestNo) : nullptr;
  return entry ? entry->mLink : -1;
}

namespace {
u32 ownerBucket(sSoundN::OwnerKey owner, u32 buckets) {
  // Owners are mostly addresses: the low bits are alignment, the high ones
  // shared by every object of a heap.
  const u64 key = u64(owner) * 0x9E3779B97F4A7C15ull;
  // The top eight bits of the product are kept and masked, so buckets has to be a power of two and
  // no more than 256 for all of them to be reachable.
  return u32(key >> 56) & (buckets - 1);
}
}  // namespace

// Returns the head of the owner's bucket, rebuilding the index if it was marked invalid. Different
// owners can share a bucket, so whoever walks the list through mOwnerNext must still compare the
// owner; execOnVoices does so with keyMatches.
u32 sSoundN::firstSeVoiceOfOwner(OwnerKey owner) {
  if (!mbOwnerIndexValid) {
    std::fill(std::begin(mOwnerHead), std::end(mOwnerHead), kNoVoice);
    // Voices are pushed to the front from last to first, so each list ends up in rising index
    // order, the same order in which a walk over all voices would meet them.
    for (u32 i = mSeVoiceNum; i-- > 0;) {
      u16& head = mOwnerHead[ownerBucket(mpSeVoices[i]->mOwner.load(std::memory_order_relaxed), kOwnerBuckets)];
      mOwnerNext[i] = head;
      head = u16(i);
    }
    mbOwnerIndexValid = true;
  }
  return mOwnerHead[ownerBucket(owner, kOwnerBuckets)];
}

void sSoundN::execOnVoices(Command& command, s32 requestNo, bool stream) {
  const auto run = [&](Voice& voice) {
    // Both tests are needed even for voices from the owner index: it may list voices that have
    // stopped since it was built and voices of other owners in the same bucket.
    if (!voice.isLive() || !voice.keyMatches(command.mpRequest, requestNo, command.mOwner)) return;
    switch (command.mKind) {
      case kCommandStop:
        execStop(voice, command, stream);
        break;
      case kCommandPause:
        execPause(voice);
        break;
      case kCommandResume:
        execResume(voice, stream);
        break;
      case kCommandParam:
        applyVoiceParam(voice, command);
        // applyVoiceParam stores what it is given, so the values are brought into range here
        // before anything uses them.
        voice.clampParams();
        break;
      default:
        break;
    }
  };
  // A command for one owner's SE voices takes them from the owner index; a
  // stream command, or one for every owner, walks all voices.
  if (!stream && command.mOwner != kAnyOwner) {
    for (u32 i = firstSeVoiceOfOwner(command.mOwner); i != kNoVoice; i = mOwnerNext[i]) run(*mpSeVoices[i]);
    return;
  }
  const u32 count = stream ? mStreamVoiceNum : mSeVoiceNum;
  for (u32 i = 0; i < count; ++i)
    run(stream ? static_cast<Voice&>(*mpStreamVoices[i]) : static_cast<Voice&>(*mpSeVoices[i]));
}

// Mode 0 marks the stop as pending and, where there is something to fade, starts the fast fade.
// Mode 1 hands an SE voice to its release envelope and leaves streams alone.
void sSoundN::execStop(Voice& voice, const Command& command, bool stream) {
  if (command.mMode == 0) {
    voice.mPending.store(kPendingStop);
    const bool waitsFirstBlock = stream && voice.mPlayState.load() == kPlayWaitFirstBlock;
    // A voice still in its delay, or a stream waiting for its first block, has made no sound yet,
    // so it stops without a fade. A fast fade time of 0 turns fading off for all voices.
    if (mFastFadeTime != 0 && voice.mDelayTimer.load() <= 0.0f && !waitsFirstBlock)
      voice.mFastFade = kFadeRunning;
  } else if (command.mMode == 1 && !stream) {
    static_cast<SeVoice&>(voice).release();
  }
}

void sSoundN::execPause(Voice& voice) {
  if (voice.mPlayState.load() == kPlayPlaying) {
    voice.mPending.store(kPendingPause);
    if (mFastFadeTime != 0) voice.mFastFade = kFadeRunning;
  }
  // The flag is set whatever the play state, so a voice that is not playing yet still records that
  // it was paused. A pause during the delay is marked separately, because there is no playing
  // sound to stop at that moment.
  voice.mPauseFlags |= kPauseByCommand;
  if (voice.mDelayTimer.load() > 0.0f) voice.mPauseFlags |= kPauseInDelay;
}

void sSoundN::execResume(Voice& voice, bool stream) {
  const u32 state = voice.mPlayState.load();
  // A stream can be resumed while it still waits for its first block, a state that SE voices are
  // not checked for.
  if (state == kPlayPaused || (stream && state == kPlayWaitFirstBlock)) voice.mPending.store(kPendingResume);
  // A stream that was to start paused now starts normally, because the pause it was to begin with
  // has been lifted.
  if (stream && voice.mPending.load() == kPendingStartPaused) voice.mPending.store(kPendingStart);
  voice.mPauseFlags &= ~u32(kPauseByCommand);
  if (voice.mDelayTimer.load() > 0.0f) voice.mPauseFlags &= ~u32(kPauseInDelay);
}

void sSoundN::finishVoiceStart(Voice& voice, const Command& command, bool stream) {
  voice.mpCallback = command.mpCallback;
  voice.mCallbackData = command.mCallbackData;
  // The callback runs as part of the start, with the voice already set up and named as the
  // callback voice, so it can read its request and adjust flags, listener mask and volumes at
  // once. clampParams follows to bring its changes into range.
  mpCallbackVoice = &voice;
  if (voice.mpCallback) voice.mpCallback(voice.mCallbackData);
  mpCallbackVoice = nullptr;
  voice.clampParams();
  // Parameters posted for this request before its start apply to it.
  const Command* queue = stream ? mStreamQueue : mSeQueue;
  const u32& count = stream ? mStreamQueueCount : mSeQueueCount;
  for (u32 i = 0; i < count; ++i) {
    const Command& posted = queue[i];
    if (posted.mKind == kCommandParam && voice.keyMatches(posted.mpRequest, posted.mRequestNo, posted.mOwner))
      applyVoiceParam(voice, posted);
  }
}

void sSoundN::applyVoiceParam(Voice& voice, const Command& command) {
  const u32 word = command.mParam.mWords[0];
  const s32 v = s32(word);
  const f32 f = std::bit_cast<f32>(word);
  // A scale far out of range (or NaN) is brought into range before it becomes an integer.
  auto scaled = [f](u8 initial) {
    // Scales work from the initial value, so repeating one does not compound: an initial volume of
    // 100 scaled by 0.5 gives 50 however often it is posted.
    const f32 x = f32(initial) * f;
    return x >= 0.0f ? s32(std::min(x, 1.0e6f)) : x < 0.0f ? s32(std::max(x, -1.0e6f)) : 0;
  };
  switch (command.mMode) {
    case kParamPosition:
      std::memcpy(voice.mPosition, command.mParam.mWords, 3 * sizeof(f32));
      break;
    case kParamVolume:
      voice.mVolume = v;
      break;
    case kParamAddVolume:
      voice.mVolume = addClamped(voice.mVolume, v);
      break;
    case kParamScaleVolume:
      voice.mVolume = scaled(voice.mInitialVolume);
      break;
    case kParamEffectSend:
      voice.mEffectSend = v;
      break;
    case kParamAddEffectSend:
      voice.mEffectSend = addClamped(voice.mEffectSend, v);
      break;
    case kParamScaleEffectSend:
      voice.mEffectSend = scaled(voice.mInitialEffectSend);
      break;
    case kParamLfeSend:
      voice.mLfeSend = v;
      break;
    case kParamAddLfeSend:
      voice.mLfeSend = addClamped(voice.mLfeSend, v);
      break;
    case kParamScaleLfeSend:
      voice.mLfeSend = scaled(voice.mInitialLfeSend);
      break;
    case kParamPan:
      voice.mPan = v;
      break;
    case kParamAddPan:
      voice.mPan = addClamped(voice.mPan, v);
      break;
    case kParamPitch:
      voice.mPitch = v;
      break;
    case kParamAddPitch:
      voice.mPitch = addClamped(voice.mPitch, v);
      break;
    case kParamVolumeCurve:
      voice.mVolumeCurveID = v;
      break;
    // Listener numbers past the four give no listener, never an undefined shift.
    case kParamListener:
      voice.mListenerMask = word < kListenerNum ? 1u << word : 0u;
      break;
    case kParamListenerMask:
      voice.mListenerMask = word;
      break;
    case kParamEqNo:
      voice.mEqNo = v;
      break;
    case kParamEqEffectNo:
      voice.mEqEffectNo = v;
      break;
    case kParamEffectNo:
      voice.mEffectNo = v;
      break;
    case kParamDopplerScaler:
      voice.mDopplerScaler = f;
      break;
    case kParamStopFollowing:
      voice.mbFollowPosition = 0;
      voice.mb3DDirty = 1;
      break;
    case kParamCallbackFlag:
      // The first word is an index into two flags, so it has to be checked before it is used on
      // the array.
      if (word < 2) voice.mCallbackFlags[word] = command.mParam.mWords[1];
      break;
    default:
      break;
  }
}

// Values out of range are brought back; the scaled and added forms may leave
// any s32, and a scale by NaN gives 0.
void sSoundN::Voice::clampParams() {
  mVolume = std::clamp(mVolume, 0, 127);
  // A pan of -1 is a value of its own and is kept, while any other negative pan becomes 0.
  if (mPan != -1) mPan = std::clamp(mPan, 0, kPanMax);
  mPitch = std::clamp(mPitch, -kPitchMax, kPitchMax);
  mEffectSend = std::clamp(mEffectSend, 0, kSendMax);
  mLfeSend = std::clamp(mLfeSend, 0, kSendMax);
  // Masks and effect numbers are choices rather than amounts, so a bad one falls back to its
  // neutral value instead of the nearest limit. A mask of 16 becomes 0 and not 15, and an mEqNo of
  // 9 becomes -1.
  if (mListenerMask > kListenerMaskMax) mListenerMask = 0;
  if (mEqNo > kEqMax || mEqNo < -1) mEqNo = -1;
  if (mEqEffectNo > kEqMax || mEqEffectNo < -1) mEqEffectNo = -1;
  if (mEffectNo > kEqMax || mEffectNo < 0) mEffectNo = 0;
  // NaN fails the comparison and so ends up as 0, together with negative values.
  mDopplerScaler = mDopplerScaler >= 0.0f ? std::min(mDopplerScaler, kDopplerScalerMax) : 0.0f;
}

// --- Direct operations -------------------------------------------------------------

s32 sSoundN::isRequestActive(const cResource* request, s32 requestNo, OwnerKey owner) const {
  if (!request && requestNo == kAny && owner == kAnyOwner) return 0;
  for (const SeVoice* voice : mpSeVoices) {
    if (!voice->isLive() || !voice->keyMatches(request, requestNo, owner)) continue;
    switch (voice->mPlayState.load(std::memory_order_relaxed)) {
      case kPlayPlaying:
        return 1;
      case kPlayPaused:
        return 2;
      case kPlayIdle:
        return voice->mDelayTimer.load(std::memory_order_relaxed) > 0.0f ? 1 : 0;
      default:
        break;
    }
  }
  return 0;
}

// Returns the raw play state of the first live stream that matches, unlike isRequestActive, which
// reduces it to three answers and counts a delay as active.
s32 sSoundN::getRequestState(const cResource* request, s32 requestNo, OwnerKey owner) const {
  if (!request && requestNo == kAny && owner == kAnyOwner) return 0;
  for (const StreamVoice* voice : mpStreamVoices)
    if (voice->isLive() && voice->keyMatches(request, requestNo, owner))
      return s32(voice->mPlayState.load(std::memory_order_relaxed));
  return 0;
}

void sSoundN::stopSeVoicesOfRequest(const cResource* request) {
  Lock system = lock();
  for (SeVoice* voice : mpSeVoices) {
    // A voice in a fast fade is included even when it no longer counts as live, because it is
    // still sounding from this request's data. A null request stops every such voice.
    const bool fading = voice->mFastFade == kFadeRunning;
    if (!voice->isLive() && !fading) continue;
    if (request && voice->mpRequest.load() != request) continue;
    // The fade state is cleared before stop(), as startSe does when it takes over a fading voice,
    // so the voice is cut at once and not faded.
    voice->mFastFade = kFadeNone;
    voice->stop();
  }
}

void sSoundN::stopSeVoicesOfPackage(const cResource* package) {
  Lock system = lock();
  for (u32 i = 0; i < mSeVoiceNum; ++i) {
    SeVoice& voice = *mpSeVoices[i];
    // Matches on the package pointer alone, with no isLive test, so a voice in any state that
    // still points to this package is stopped.
    if (voice.mpPackage != package) continue;
    voice.mFastFade = kFadeNone;
    voice.stop();
  }
}

// Stops streams directly under the system lock instead of through the queue, so the effect does
// not wait for a drain. With chain set it walks the links by the same rules as execCommand and
// ends at a repeated number or after kChainMax entries.
void sSoundN::stopStreamNow(cResource* request, s32 requestNo, OwnerKey owner, bool chain) {
  Lock system = lock();
  s32 visited[kChainMax];
  u32 visitedCount = 0;
  for (s32 n = requestNo; visitedCount < kChainMax;) {
    visited[visitedCount++] = n;
    for (StreamVoice* voice : mpStreamVoices)
      if ((voice->isLive() || voice->mFastFade == kFadeRunning) && voice->keyMatches(request, n, owner))
        stopStreamVoiceNow(*voice);
    if (!chain) break;
    n = findRequestLink(request, n, true);
    if (n == -1 || std::find(visited, visited + visitedCount, n) != visited + visitedCount) break;
  }
}

namespace {
// The result of a voice that did not match: the first key that differed. A
// request pointer is no result, so it reads as 0.
s32 mismatchResult(bool requestMatches, bool numberMatches, s32 requestNo, sSoundN::OwnerKey owner) {
  if (!requestMatches) return 0;
  if (!numberMatches) return requestNo;
  return s32(owner);
}
}  // namespace

// Calls fn for each matching voice that sounds or waits out its delay, with that voice as callback
// context and the system lock held throughout. Each voice not skipped overwrites the result, so
// the last one decides: if fn returns 5 for the first voice and the second carries another number
// than the requested 12, the method returns 12.
s32 sSoundN::forEachSeVoice(const cResource* request, s32 requestNo, OwnerKey owner, VoiceFunc fn,
                            std::uintptr_t data) {
  Lock system = lock();
  s32 result = 0;
  for (u32 i = 0; i < mSeVoiceNum; ++i) {
    SeVoice& voice = *mpSeVoices[i];
    if (voice.mPlayState.load() == kPlayIdle && voice.mDelayTimer.load() <= 0.0f) continue;
    const bool requestMatches = !request || voice.mpRequest.load() == request;
    const bool numberMatches = requestNo == kAny || voice.mEntryNo == requestNo;
    const bool ownerMatches = owner == kAnyOwner || voice.mOwner.load() == owner;
    if (requestMatches && numberMatches && ownerMatches) {
      mpCallbackVoice = &voice;
      // A null fn is allowed and counts as a result of 0.
      result = fn ? fn(data) : 0;
    } else {
      result = mismatchResult(requestMatches, numberMatches, requestNo, owner);
    }
  }
  mpCallbackVoice = nullptr;
  return result;
}

// Works as forEachSeVoice does, on the stream voices, including the rule that the last voice
// looked at sets the result.
s32 sSoundN::forEachStreamVoice(const cResource* request, s32 requestNo, OwnerKey owner, VoiceFunc fn,
                                std::uintptr_t data) {
  Lock system = lock();
  s32 result = 0;
  for (u32 i = 0; i < mStreamVoiceNum; ++i) {
    StreamVoice& voice = *mpStreamVoices[i];
    if (voice.mPlayState.load() == kPlayIdle && voice.mDelayTimer.load() <= 0.0f) continue;
    const bool requestMatches = !request || voice.mpRequest.load() == request;
    const bool numberMatches = requestNo == kAny || voice.mEntryNo == requestNo;
    const bool ownerMatches = owner == kAnyOwner || voice.mOwner.load() == owner;
    if (requestMatches && numberMatches && ownerMatches) {
      mpCallbackVoice = &voice;
      result = fn ? fn(data) : 0;
    } else {
      result = mismatchResult(requestMatches, numberMatches, requestNo, owner);
    }
  }
  mpCallbackVoice = nullptr;
  return result;
}

// --- Callback context: outside a callback these read as empty and write nothing.

cResource* sSoundN::getCallbackData() const {
  // No reference is added for the caller.
  return mpCallbackVoice ? mpCallbackVoice->mpRequest.load() : nullptr;
}
s32 sSoundN::getCallbackRequestNo() const {
  // Outside a callback this gives kAny, and getCallbackOwner gives kAnyOwner. Both act as
  // wildcards in the query and stop methods, so a caller should not pass them on unchecked.
  return mpCallbackVoice ? mpCallbackVoice->mPostedNo.load() : kAny;
}
sSoundN::OwnerKey sSoundN::getCallbackOwner() const {
  return mpCallbackVoice ? mpCallbackVoice->mOwner.load() : kAnyOwner;
}
u8 sSoundN::getCallbackChannelCount() const { return mpCallbackVoice ? mpCallbackVoice->mChannelCount : 0; }

void sSoundN::getCallbackPosition(f32 out[3]) const {
  for (u32 i = 0; i < 3; ++i) out[i] = mpCallbackVoice ? mpCallbackVoice->mPosition[i] : 0.0f;
}

u32 sSoundN::getCallbackFlag(u32 n) const {
  return mpCallbackVoice && n < 2 ? mpCallbackVoice->mCallbackFlags[n] : 0;
}

void sSoundN::setCallbackFlag(u32 n, u32 value) {
  if (mpCallbackVoice && n < 2) mpCallbackVoice->mCallbackFlags[n] = value;
}

void sSoundN::setCallbackListenerMask(u32 mask) {
  // A mask with bits past the four listeners is replaced by 0 as a whole, the same rule that
  // clampParams applies.
  if (mpCallbackVoice) mpCallbackVoice->mListenerMask = mask <= kListenerMaskMax ? mask : 0;
}

namespace {
// The listeners a callback's "listener" argument names: one of 0..3, or -1 for
// those of the voice's mask (the active listener when the mask is empty).
u32 listenersNamed(s32 listener, u32 mask, u32 active) {
  // Listener 2 gives mask 4. With -1, a voice mask of 5 is returned as it is, and an empty one
  // with active listener 1 gives 2. Any other number gives 0, so the callers' loops write nothing.
  if (listener >= 0 && listener < s32(sSoundN::kListenerNum)) return 1u << listener;
  if (listener != -1) return 0;
  if (mask) return mask;
  // An active index outside the range falls back to listener 0, which also avoids a shift by too
  // many bits.
  return active < sSoundN::kListenerNum ? 1u << active : 1u;
}
}  // namespace

void sSoundN::setCallbackListenerVolume(f32 x, s32 listener) {
  if (!mpCallbackVoice) return;
  const u32 bits = listenersNamed(listener, mpCallbackVoice->mListenerMask, mActiveListeningIndex);
  for (u32 l = 0; l < kListenerNum; ++l)
    if (bits & (1u << l)) mpCallbackVoice->mListenerVolumes[l] = x;
}

void sSoundN::setCallbackChannelVolume(f32 x, u32 channel, s32 listener) {
  if (!mpCallbackVoice || channel >= kChannelMax) return;
  const u32 bits = listenersNamed(listener, mpCallbackVoice->mListenerMask, mActiveListeningIndex);
  for (u32 l = 0; l < kListenerNum; ++l)
    if (bits & (1u << l)) mpCallbackVoice->mChannelVolumes[channel][l] = x;
}

// --- Random draw ---------------------------------------------------------------------

s32 sSoundN::pickRandom(s32 key, RandomRecord* records, u32 count) {
  RandomRecord* record = nullptr;
  for (u32 i = 0; i < count && !record; ++i)
    if (records[i].mKey == key) record = &records[i];
  if (!record) return -1;
  // The number of tries is bounded because a record whose only drawable number equals mLast would
  // otherwise loop for ever.
  for (u32 draw = 0; draw < kRandomDrawMax; ++draw) {
    // r runs from 1 to 100. With weights 30 and 70, values up to 30 pick the first pair and 31 to
    // 100 the second. Starting at 1 and not 0 means that a pair of weight 0 is never picked.
    const u32 r = ZeRandom::next() % 100u + 1u;
    u32 sum = 0;
    s32 drawn = -1;
    bool found = false;
    for (const RandomRecord::Pair& pair : record->mPairs) {
      sum += pair.mWeight;
      if (sum >= r) {
        drawn = pair.mRequestNo;
        found = true;
        break;
      }
    }
    // Weights that add up to less than 100 leave some values of r without a pair, and those are
    // drawn again.
    if (!found) continue;
    // The same number twice in a row is refused unless mbRepeat is 1.
    if (drawn == record->mLast && record->mbRepeat != 1) continue;
    record->mLast = drawn;
    return drawn;
  }
  return -1;
}
