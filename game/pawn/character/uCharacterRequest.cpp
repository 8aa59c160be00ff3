// The character's request records: four position records and four
// reference records that other units fill and the character's own logic,
// the player classes and the partner AI read. Each keeps its state and the
// state at the last latch, so readers can ask whether it has just become 1.
#include "game/flow/system/sFps.h"
#include "game/pawn/character/uCharacter.h"

namespace {

// A position counts as the same point within this distance.
constexpr f32 kSamePointDist = 1.1920929e-7f;

// The highest index from 3 down to `low` whose record is in use; 1 when none.
template <class Record>
s32 lastInUse(const Record (&records)[uCharacter::kRecordNum], s32 low) {
  for (s32 i = s32(uCharacter::kRecordNum) - 1; i >= low && i >= 0; --i)
    if (records[i].mbUse) return i;
  return 1;
}

}  // namespace

uCharacter::PosRequest* uCharacter::requestAt(u32 n) {
  return const_cast<PosRequest*>(static_cast<const uCharacter*>(this)->requestAt(n));
}

const uCharacter::PosRequest* uCharacter::requestAt(u32 n) const {
  if (n == kNewestRecord) return &mRequest[findLastRequest(0)];
  return n < kRecordNum ? &mRequest[n] : nullptr;
}

uCharacter::RefRequest* uCharacter::refAt(u32 n) {
  return const_cast<RefRequest*>(static_cast<const uCharacter*>(this)->refAt(n));
}

const uCharacter::RefRequest* uCharacter::refAt(u32 n) const {
  if (n == kNewestRecord) return &mRef[findLastRef(0)];
  return n < kRecordNum ? &mRef[n] : nullptr;
}

const uCharacter::PosRequest* uCharacter::newestRequest(u32 n) const {
  const s32 newest = findLastRequest(0);
  return n == kNewestRecord || s32(n) == newest ? &mRequest[newest] : nullptr;
}

const uCharacter::RefRequest* uCharacter::newestRef(u32 n) const {
  const s32 newest = findLastRef(0);
  return n == kNewestRecord || s32(n) == newest ? &mRef[newest] : nullptr;
}

// ---- Position records.

void uCharacter::resetRequest(u32 n) {
  if (n >= kRecordNum) return;
  PosRequest& r = mRequest[n];
  const s32 word = r.mWord;  // a reset keeps the word
  r = PosRequest{};
  r.mWord = word;
}

void uCharacter::setRequest(const ZeVector3& pos, const ZeVector3& dir, s32 word, u32 n, f32 lifetime) {
  if (n >= kRecordNum) return;
  PosRequest& r = mRequest[n];
  if (!r.mbUse || (r.mPos - pos).length() >= kSamePointDist) resetRequest(n);
  r.mbUse = 1;
  r.mWord = word;
  r.mPos = pos;
  r.mDir = dir;
  r.mLifetime = lifetime;
}

void uCharacter::stepRequests() {
  const sFps* fps = sFps::get();
  const f32 step = fps ? fps->mDeltaSec : 0.0f;
  for (u32 n = 0; n < kRecordNum; ++n) {
    PosRequest& r = mRequest[n];
    if (!r.mbUse || !(r.mLifetime > 0.0f)) continue;
    r.mLifetime -= step;
    if (r.mLifetime > 0.0f) continue;
    r.mLifetime = 0.0f;
    releaseRequest(n);
  }
}

void uCharacter::releaseRequest(u32 n) {
  if (n < kRecordNum) mRequest[n].mbUse = 0;
}

bool uCharacter::isRequestRaised(u32 n) const {
  const PosRequest* r = newestRequest(n);
  return r && r->mState == 1 && r->mStatePrev == 0;
}

u8 uCharacter::getRequestState(u32 n) const {
  const PosRequest* r = newestRequest(n);
  return r ? r->mState : 0;
}

void uCharacter::setRequestState(u8 value, u32 n) {
  if (PosRequest* r = requestAt(n)) r->mState = value;
}

void uCharacter::latchRequestStates() {
  for (PosRequest& r : mRequest) r.mStatePrev = r.mState;
}

s32 uCharacter::findLastRequest(s32 low) const { return lastInUse(mRequest, low); }

// Indices other than 0-3 and the newest read the newest record, so a
// reader never gets a reference to nothing.
const ZeVector3& uCharacter::getRequestPos(u32 n) const {
  const PosRequest* r = requestAt(n);
  return (r ? r : requestAt(kNewestRecord))->mPos;
}

const ZeVector3& uCharacter::getRequestDir(u32 n) const {
  const PosRequest* r = requestAt(n);
  return (r ? r : requestAt(kNewestRecord))->mDir;
}

s32 uCharacter::getRequestWord(u32 n) const {
  const PosRequest* r = requestAt(n);
  return r ? r->mWord : 0;
}

bool uCharacter::isRequestUsed(u32 n) const {
  const PosRequest* r = requestAt(n);
  return r && r->mbUse;
}

// ---- Reference records.

void uCharacter::resetRef(u32 n) {
  if (n < kRecordNum) mRef[n] = RefRequest{};
}

void uCharacter::setRef(s32 word, u32 n) {
  if (n >= kRecordNum) return;
  RefRequest& r = mRef[n];
  if (!r.mbUse || r.mWord != word) resetRef(n);
  r.mWord = word;
  r.mbUse = 1;
}

void uCharacter::releaseRef(u32 n) {
  if (n < kRecordNum) mRef[n].mbUse = 0;
}

void uCharacter::releaseAllRefs() {
  for (RefRequest& r : mRef) r.mbUse = 0;
}

bool uCharacter::isRefRaised(u32 n) const {
  const RefRequest* r = newestRef(n);
  return r && r->mState == 1 && r->mStatePrev == 0;
}

u8 uCharacter::getRefState(u32 n) const {
  const RefRequest* r = newestRef(n);
  return r ? r->mState : 0;
}

void uCharacter::setRefState(u8 value, u32 n) {
  if (RefRequest* r = refAt(n)) r->mState = value;
}

void uCharacter::latchRefStates() {
  for (RefRequest& r : mRef) r.mStatePrev = r.mState;
}

s32 uCharacter::findLastRef(s32 low) const { return lastInUse(mRef, low); }

s32 uCharacter::getRefWord(u32 n) const {
  const RefRequest* r = refAt(n);
  return r ? r->mWord : -1;
}

bool uCharacter::isRefUsed(u32 n) const {
  const RefRequest* r = refAt(n);
  return r && r->mbUse;
}
