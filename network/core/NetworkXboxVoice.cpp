// Voice chat over the platform's voice engine.
#include "network/core/NetworkXboxVoice.h"

#include <algorithm>
#include <cstring>

#include "network/core/NetworkXboxMediator.h"
#include "network/core/sNetworkLibrary.h"

namespace {
using namespace online::voice;
// Moves encoded chat both ways between the platform's voice engine and the session. For outgoing
// voice, move pulls local chat into a small buffer and getVoiceData hands it over once enough is
// held or enough time has passed; incoming voice goes straight to the engine through putVoiceData.
// init comes first, because without an engine the other public methods do nothing. The local
// talker is first registered and then joined, and updateMutelists silences other talkers until the
// join, so joining and leaving both refresh the priorities.
constexpr const char* kEngineFailed = "%s: IXHVEngine::%s() failed Return=(HRESULT)0x%08XL\n";
}  // namespace

// The engine goes last because both unregister steps need it. Unregistering the local talker
// clears mbRegistered before the mute refresh, so that refresh stops before it asks the mediator,
// which may itself be in destruction as this object's owner.
NetworkXboxVoice::~NetworkXboxVoice() {
  if (!mpEngine) return;
  if (mbRegistered) unregisterLocalTalker(0);
  u64 talkers[kRemoteTalkerMax];
  u32 count = kRemoteTalkerMax;
  if (mpEngine->getRemoteTalkers(&count, talkers) == kResultOk) unregisterRemoteTalker(talkers, count);
  mpEngine.reset();
}

// The timer restarts too; with an old hand-over time, the first few bytes captured afterwards
// could go out without waiting for the interval.
void NetworkXboxVoice::emptyBuffer() {
  mHeld = 0;
  mbReady = false;
  mHandOverTime = networkNow();
}

void NetworkXboxVoice::init(u64 focusWindow, u32 maxRemoteTalkers, u32 word) {
  constexpr const char* fn = "NetworkXboxVoice::init";
  mWord = word;
  // mbVoiceAllowed also decides which kind of loopback setLoopbackMode has to undo.
  if (word == 0) mbVoiceAllowed = false;
  Params p;
  p.mFocusWindow = focusWindow;
  p.mMaxLocalTalkers = 1;
  // A request for 40 gives 30. The cap matches the fixed arrays into which the destructor and
  // updateMutelists read the talker list.
  p.mMaxRemoteTalkers = std::min(maxRemoteTalkers, kRemoteTalkerMax);
  u32 result = 0;
  mpEngine = createEngine(p, &result);
  if (!mpEngine) {
    NETLOG(kNetLogNote, "%s: XHVCreateEngine() failed Return=(HRESULT)0x%08XL\n", fn, result);
    return;
  }
  NETLOG(kNetLogNote, "%s: XHV engine created\n", fn);
  NETLOG(kNetLogNote, "%s:   dwMaxLocalTalkers=%d dwMaxRemoteTalkers=%d\n", fn, 1, s32(p.mMaxRemoteTalkers));
}

void NetworkXboxVoice::move() {
  constexpr const char* fn = "NetworkXboxVoice::move";
  if (!mpEngine || !(mpEngine->getDataReadyFlags() & 1)) return;
  // In and out: the room in mTemp goes in, the number of bytes written comes back.
  u32 size = kBufferBytes;
  if (const u32 r = mpEngine->getLocalChatData(0, mTemp, &size); r != kResultOk) {
    NETLOG(kNetLogNote, "%s: IXHVEngine::GetLocalChatData() UserIndex=%d Return=(HRESULT)0x%08XL\n", fn, 0, r);
    return;
  }
  // Keeps the overflow sum below valid: with size at most 100, drop can't exceed mHeld and mHeld -
  // drop can't wrap.
  size = std::min(size, kBufferBytes);
  // Loopback submits the player's own voice under his own id, as if it came from a remote talker.
  if (mbVoiceAllowed && mbRegistered && mbLoopback) putVoiceData(mXuid, size, mTemp);
  if (mHeld + size > kBufferBytes) {
    // The oldest bytes give way. With 80 held and 40 new, 20 are dropped, the other 60 slide to
    // the front and the buffer ends at exactly 100.
    const u32 drop = mHeld + size - kBufferBytes;
    std::memmove(mBuffer, mBuffer + drop, mHeld - drop);
    mHeld -= drop;
    if (mbJoined) NETLOG(kNetLogNote, "%s: Drop not send VoiceData %d bytes\n", fn, s32(drop));
  }
  std::memcpy(mBuffer + mHeld, mTemp, size);
  mHeld += size;
  // Strictly more than 70: a buffer of exactly 70 bytes still waits for the timer in getVoiceData.
  if (mHeld > kReadyBytes) mbReady = true;
}

void NetworkXboxVoice::registerLocalTalker(u32 user, u64 xuid) {
  constexpr const char* fn = "NetworkXboxVoice::registerLocalTalker";
  if (!mpEngine || user != 0 || mbRegistered) return;
  if (const u32 r = mpEngine->registerLocalTalker(0); r != kResultOk) {
    NETLOG(kNetLogNote, kEngineFailed, fn, "RegisterLocalTalker", r);
    return;
  }
  if (const u32 r = mpEngine->startLocalProcessingModes(0, kModeVoiceChat); r != kResultOk) {
    NETLOG(kNetLogNote, kEngineFailed, fn, "StartLocalProcessingModes", r);
    // Undoes the registration, so the engine and mbRegistered agree and a later call can try
    // again.
    mpEngine->unregisterLocalTalker(0);
    return;
  }
  emptyBuffer();
  mbRegistered = true;
  mbJoined = mbLoopback = false;
  mXuid = xuid;
  NETLOG(kNetLogNote, "%s: UserIndex=%d XUID=0x%016llX\n", fn, 0, (unsigned long long)xuid);
  // Must follow mbRegistered = true, since updateMutelists sets no priority for an unregistered
  // local talker.
  updateMutelists(0, kAllUsers, nullptr);
}

void NetworkXboxVoice::unregisterLocalTalker(u32 user) {
  constexpr const char* fn = "NetworkXboxVoice::unregisterLocalTalker";
  if (!mpEngine || user != 0 || !mbRegistered) return;
  // Has to run while mbRegistered is still true, because setLoopbackMode returns at once without
  // it.
  setLoopbackMode(0);
  if (const u32 r = mpEngine->unregisterLocalTalker(0); r != kResultOk) {
    NETLOG(kNetLogNote, kEngineFailed, fn, "UnregisterLocalTalker", r);
    return;
  }
  mbRegistered = false;
  NETLOG(kNetLogNote, "%s: UserIndex=%d\n", fn, 0);
  updateMutelists(0, kAllUsers, nullptr);
}

// Entries other than user 0 are skipped, and a second join is ignored. The mute refresh runs even
// if nothing changed.
void NetworkXboxVoice::joinLocalTalker(u32 count, const u32* users) {
  if (!mpEngine || !users) return;
  for (u32 i = 0; i < count; ++i) {
    if (users[i] != 0 || !mbRegistered || mbJoined) continue;
    mbJoined = true;
    if (i == 0) emptyBuffer();
    NETLOG(kNetLogNote, "%s: UserIndex=%d\n", "NetworkXboxVoice::joinLocalTalker", 0);
  }
  updateMutelists(0, kAllUsers, nullptr);
}

void NetworkXboxVoice::leaveLocalTalker(u32 count, const u32* users) {
  if (!mpEngine || !users) return;
  for (u32 i = 0; i < count; ++i) {
    if (users[i] != 0 || !mbRegistered || !mbJoined) continue;
    mbJoined = false;
    if (i == 0) emptyBuffer();
    NETLOG(kNetLogNote, "%s: UserIndex=%d\n", "NetworkXboxVoice::leaveLocalTalker", 0);
  }
  // With mbJoined now false, this sets the other talkers to kPriorityNever.
  updateMutelists(0, kAllUsers, nullptr);
}

// Only ends loopback. When voice is allowed, loopback means the player's own id is registered as a
// remote talker, so that is removed; otherwise the engine's loopback mode is swapped back for
// voice chat. A failed engine call leaves mbLoopback set.
void NetworkXboxVoice::setLoopbackMode(u32 user) {
  constexpr const char* fn = "NetworkXboxVoice::setLoopbackMode";
  if (!mpEngine || user != 0 || !mbRegistered || !mbLoopback) return;
  if (mbVoiceAllowed) {
    if (const u32 r = mpEngine->unregisterRemoteTalker(mXuid); r != kResultOk) {
      NETLOG(kNetLogNote, kEngineFailed, fn, "UnregisterRemoteTalker", r);
      return;
    }
    NETLOG(kNetLogNote, "%s: XUID=0x%016llX %s\n", fn, (unsigned long long)mXuid, "false");
  } else {
    if (const u32 r = mpEngine->stopLocalProcessingModes(0, kModeLoopback); r != kResultOk) {
      NETLOG(kNetLogNote, kEngineFailed, fn, "StopLocalProcessingModes", r);
      return;
    }
    if (const u32 r = mpEngine->startLocalProcessingModes(0, kModeVoiceChat); r != kResultOk) {
      NETLOG(kNetLogNote, kEngineFailed, fn, "StartLocalProcessingModes", r);
      return;
    }
  }
  mbLoopback = false;
}

void NetworkXboxVoice::registerRemoteTalker(const u64* xuids, u32 count) {
  constexpr const char* fn = "NetworkXboxVoice::registerRemoteTalker";
  if (!mpEngine || !xuids) return;
  for (u32 i = 0; i < count; ++i) {
    if (const u32 r = mpEngine->registerRemoteTalker(xuids[i], mWord); r != kResultOk) {
      NETLOG(kNetLogNote, kEngineFailed, fn, "RegisterRemoteTalker", r);
      // One failed talker doesn't stop the rest of the list.
      continue;
    }
    if (const u32 r = mpEngine->startRemoteProcessingModes(xuids[i], kModeVoiceChat); r != kResultOk) {
      NETLOG(kNetLogNote, kEngineFailed, fn, "StartRemoteProcessingModes", r);
      continue;
    }
    NETLOG(kNetLogNote, "%s: XUID=0x%016llX\n", fn, (unsigned long long)xuids[i]);
  }
  // Gives new talkers their priority at once. A count of 0 makes this refresh the engine's whole
  // list instead.
  updateMutelists(count, kAllUsers, xuids);
}

void NetworkXboxVoice::unregisterRemoteTalker(const u64* xuids, u32 count) {
  constexpr const char* fn = "NetworkXboxVoice::unregisterRemoteTalker";
  if (!mpEngine || !xuids) return;
  for (u32 i = 0; i < count; ++i) {
    if (const u32 r = mpEngine->unregisterRemoteTalker(xuids[i]); r != kResultOk)
      NETLOG(kNetLogNote, kEngineFailed, fn, "UnregisterRemoteTalker", r);
    else
      NETLOG(kNetLogNote, "%s: XUID=0x%016llX\n", fn, (unsigned long long)xuids[i]);
  }
}

u32 NetworkXboxVoice::getVoiceData(u32 user, u8* destination) {
  if (user != 0 || !mpEngine || !destination) return 0;
  const f32 now = networkNow();
  // Waits for the ready mark or, with fewer bytes, for the interval: 71 bytes go out at once, 30
  // only after more than 0.2 seconds since the last hand-over.
  if (!mbReady && (mHeld == 0 || now - mHandOverTime <= kHandOverInterval)) return 0;
  // The buffer holds at most 100 bytes, below kHandOverMax, so one call drains it.
  const u32 n = std::min(mHeld, kHandOverMax);
  std::memcpy(destination, mBuffer, n);
  std::memmove(mBuffer, mBuffer + n, mHeld - n);
  mHeld -= n;
  mbReady = false;
  mHandOverTime = now;
  return n;
}

u32 NetworkXboxVoice::putVoiceData(u64 xuid, u32 size, const u8* data) {
  if (!mpEngine) return 0;
  // In and out: the engine may take fewer bytes than offered, and the caller gets that number.
  u32 taken = size;
  if (const u32 r = mpEngine->submitIncomingChatData(xuid, data, &taken); r != kResultOk) {
    NETLOG(kNetLogNote, "%s: IXHVEngine::SubmitIncomingChatData() Return=(HRESULT)0x%08XL\n",
           "NetworkXboxVoice::putVoiceData", r);
    return 0;
  }
  return taken;
}

// A count of 0 or a null list means the talkers the engine now lists.
void NetworkXboxVoice::updateMutelists(u32 count, u32 user, const u64* xuids) {
  constexpr const char* fn = "NetworkXboxVoice::updateMutelists";
  if (!mpEngine) return;
  u64 listed[kRemoteTalkerMax];
  if (count == 0 || !xuids) {
    count = kRemoteTalkerMax;
    if (const u32 r = mpEngine->getRemoteTalkers(&count, listed); r != kResultOk) {
      NETLOG(kNetLogNote, "%s: IXHVEngine::GetRemoteTalkers() Return=(HRESULT)0x%08XL\n", fn, r);
      return;
    }
    if (count == 0) {
      NETLOG(kNetLogNote, "%s: No RemoteTalkers\n", fn);
      return;
    }
    xuids = listed;
  }
  if (!((user == kAllUsers || user == 0) && mbRegistered)) return;
  NetworkXboxMediator* mediator = NetworkXboxMediator::get();
  for (u32 i = 0; i < count; ++i) {
    const u64 x = xuids[i];
    bool muted = false;
    // The player's own id, present during loopback, is never muted. Others are muted until the
    // local talker joins; after that the mediator decides, and without one they are heard.
    if (x != mXuid) muted = !mbJoined || (mediator && mediator->isMutedRemoteUser(&x, 1, 0));
    if (const u32 r = mpEngine->setPlaybackPriority(x, 0, muted ? kPriorityNever : kPriorityNormal); r != kResultOk)
      NETLOG(kNetLogNote, "%s: IXHVEngine::SetPlaybackPriority() Return=%d\n", fn, s32(r));
    if (muted) NETLOG(kNetLogNote, "%s: userIndex=%d muted XUID=0x%016llX\n", fn, 0, (unsigned long long)x);
  }
}
