// Small evaluation services the effect units and the effect system share:
// walking an element's keys and reading angle tracks (the pick from a
// (base, range) pair is inline in the effect unit's header).
#include <atomic>

#include "core/ZeError.h"
#include "effect/system/sEffect.h"

void sEffect::KeyCursor::start(const KeyEntry* keys, u32 keyNum, u32 index, u8 sequence, u8 startKey, u8 flags) {
  mpKeys = keys;
  mKeyNum = keyNum;
  mSequence = sequence;
  mStartKey = startKey;
  if (!keys || index >= keyNum) {
    mpKey = nullptr;
    mFlags = u8((flags & 0x3F) | kFlagEnded);
    mCounter = 0;
    return;
  }
  mpKey = keys + index;
  mFlags = flags;
  mCounter = u8((mpKey->mControl & KeyEntry::kDurationMask) + 1);
}

namespace {

// Where a walk goes from the key at `at`: false at a stop marker of the walk's
// direction, else true with the index it moves to (the other direction's
// marker plays no part; a jump of 0 stays on the key).
bool keyMove(const sEffect::KeyEntry& key, s64 at, bool backward, s64* next) {
  const u8 marker = backward ? sEffect::KeyEntry::kBeginMarker : sEffect::KeyEntry::kEndMarker;
  if (!(key.mControl & marker))
    *next = backward ? at - 1 : at + 1;
  else if (key.mControl & sEffect::KeyEntry::kStop)
    return false;
  else
    *next = backward ? at + key.mJump : at - key.mJump;
  return true;
}

// Stops the cursor where it stands: running cleared, ended set, the owner's
// bits kept; the key and the counter (0 by now) stay.
bool stopCursor(sEffect::KeyCursor& cursor) {
  cursor.mFlags = u8((cursor.mFlags & 0x3F) | sEffect::KeyCursor::kFlagEnded);
  return false;
}

// Key data that the loader let through and that walks off its array: the
// cursor stops there as at a stop marker. Told once, not once per element.
bool stopAtBound(sEffect::KeyCursor& cursor) {
  static std::atomic<bool> told{false};
  if (!told.exchange(true))
    ZeMessageSink::report(ZeMessageSink::kOutputWarning,
                          "effect: a key sequence walks off its key array (sequence %u); its elements stop there\n",
                          unsigned(cursor.mSequence));
  return stopCursor(cursor);
}

}  // namespace

bool sEffect::stepElementDelay(KeyCursor& cursor) {
  if (!(cursor.mFlags & KeyCursor::kFlagRunning)) return true;
  cursor.mCounter = u8(cursor.mCounter - 1);
  if (cursor.mCounter != 0) return true;
  if (!cursor.mpKeys || cursor.mpKey < cursor.mpKeys || cursor.mpKey >= cursor.mpKeys + cursor.mKeyNum)
    return stopAtBound(cursor);
  s64 next = 0;
  if (!keyMove(*cursor.mpKey, cursor.mpKey - cursor.mpKeys, cursor.mFlags & KeyCursor::kFlagBackward, &next))
    return stopCursor(cursor);
  if (next < 0 || next >= s64(cursor.mKeyNum)) return stopAtBound(cursor);
  cursor.mpKey = cursor.mpKeys + next;
  cursor.mCounter = cursor.mpKey->mControl & KeyEntry::kDurationMask;
  return true;
}

bool sEffect::validateKeySequence(const KeyEntry* keys, u32 keyNum, u32 first, u32 count, bool backward) {
  if (!keys || count == 0 || first >= keyNum || count > keyNum - first) return false;
  const s64 begin = first, end = s64(first) + count;
  for (s64 at = begin; at < end; ++at) {
    s64 next = at;
    if (keyMove(keys[at], at, backward, &next) && (next < begin || next >= end)) return false;
  }
  return true;
}

ZeVector3 sEffect::evalAngleKey(u32 clock, const u8* track, const KeyWords& words) {
  const ZeVector3 v = evalVectorKey(track, clock, words);
  return ZeVector3(v.x * kAngleKeyUnit, v.y * kAngleKeyUnit, v.z * kAngleKeyUnit);
}
