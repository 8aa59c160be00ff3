// The null voice engine: talkers and modes as bookkeeping, no devices.
#include <algorithm>
#include <cstring>

#include "platform/online/Voice.h"

namespace online::voice {

u32 NullEngine::startLocalProcessingModes(u32 user, u32 mode) {
  // A nonzero mFailResult is answered before any check or change, so a forced failure leaves the
  // talkers, modes and queues as they were. The other u32 calls here open the same way.
  if (mFailResult) return mFailResult;
  if (user != 0 || !mbLocalRegistered) return kResultFail;
  mLocalModes |= mode;
  return kResultOk;
}

u32 NullEngine::stopLocalProcessingModes(u32 user, u32 mode) {
  if (mFailResult) return mFailResult;
  if (user != 0 || !mbLocalRegistered) return kResultFail;
  // Clears just the bits given: with modes 3 running, stopping 1 leaves 2.
  mLocalModes &= ~mode;
  return kResultOk;
}

u32 NullEngine::startRemoteProcessingModes(u64 talker, u32) {
  if (mFailResult) return mFailResult;
  // The mode is not recorded; the answer tells only whether the talker is registered.
  return std::find(mRemote.begin(), mRemote.end(), talker) != mRemote.end() ? kResultOk : kResultFail;
}

u32 NullEngine::registerLocalTalker(u32 user) {
  if (mFailResult) return mFailResult;
  if (user >= mParams.mMaxLocalTalkers || mbLocalRegistered) return kResultFail;
  mbLocalRegistered = true;
  return kResultOk;
}

u32 NullEngine::unregisterLocalTalker(u32 user) {
  if (mFailResult) return mFailResult;
  if (user != 0 || !mbLocalRegistered) return kResultFail;
  mbLocalRegistered = false;
  // Modes end with the registration, so a talker registered again starts with none running.
  mLocalModes = 0;
  return kResultOk;
}

u32 NullEngine::registerRemoteTalker(u64 talker, u32) {
  if (mFailResult) return mFailResult;
  if (mRemote.size() >= mParams.mMaxRemoteTalkers) return kResultFail;
  // While there is room, a talker already listed succeeds without a second entry, so one
  // unregister removes it entirely.
  if (std::find(mRemote.begin(), mRemote.end(), talker) == mRemote.end()) mRemote.push_back(talker);
  return kResultOk;
}

u32 NullEngine::unregisterRemoteTalker(u64 talker) {
  if (mFailResult) return mFailResult;
  auto it = std::find(mRemote.begin(), mRemote.end(), talker);
  if (it == mRemote.end()) return kResultFail;
  mRemote.erase(it);
  return kResultOk;
}

u32 NullEngine::getRemoteTalkers(u32* count, u64* talkers) {
  if (mFailResult) return mFailResult;
  if (!count) return kResultFail;
  // *count comes in as the room in talkers and goes out as the number answered: room for 2 with 5
  // registered gives 2. A null talkers still gets the count, under the same limit.
  const u32 n = std::min<u32>(*count, u32(mRemote.size()));
  if (talkers) std::copy_n(mRemote.begin(), n, talkers);
  *count = n;
  return kResultOk;
}

u32 NullEngine::getLocalChatData(u32 user, u8* data, u32* size) {
  if (mFailResult) return mFailResult;
  if (user != 0 || !size || !data) return kResultFail;
  if (mLocal.empty()) {
    *size = 0;
    return kResultOk;
  }
  std::vector<u8>& front = mLocal.front();
  // One call takes from the front packet only. With 10 bytes queued and room for 4, it hands out 4
  // and keeps 6 for the next call; the packet is dropped once it is empty.
  const u32 n = std::min<u32>(*size, u32(front.size()));
  std::memcpy(data, front.data(), n);
  front.erase(front.begin(), front.begin() + n);
  if (front.empty()) mLocal.pop_front();
  *size = n;
  return kResultOk;
}

u32 NullEngine::setPlaybackPriority(u64 talker, u32, s32 priority) {
  if (mFailResult) return mFailResult;
  for (auto& p : mPriorities)
    if (p.first == talker) {
      // Overwriting in place keeps one entry per talker, which priorityOf relies on because it
      // returns the first match.
      p.second = priority;
      return kResultOk;
    }
  mPriorities.push_back({talker, priority});
  return kResultOk;
}

u32 NullEngine::submitIncomingChatData(u64 talker, const u8* data, u32* size) {
  if (mFailResult) return mFailResult;
  // Null data is accepted with a size of 0 and is stored as an empty entry.
  if (!size || (!data && *size)) return kResultFail;
  // Dropping the oldest entry first keeps the record within kSubmittedMax.
  if (mSubmitted.size() >= kSubmittedMax) mSubmitted.erase(mSubmitted.begin());
  mSubmitted.push_back({talker, std::vector<u8>(data, data + *size)});
  return kResultOk;
}

s32 NullEngine::priorityOf(u64 talker) const {
  for (const auto& p : mPriorities)
    if (p.first == talker) return p.second;
  // A talker whose priority was never set counts as normal.
  return kPriorityNormal;
}

}  // namespace online::voice
