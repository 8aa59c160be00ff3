// The character's request records: four position records and four
// reference records that other units fill and the character's own logic,
// the player classes and the partner AI read. Each keeps its state and the
// state at the last latch, so readers can ask whether it has just become 1.
#include "game/flow/system/sFps.h"
#include "game/pawn/character/uCharacter.h"

namespace {

// A position counts as the same point within this distance.
constexpr f32 kSamePointDist = 1.1920929e-7f;
constexpr u32 kRecords = uCharacter::kRecordNum;

// The highest index from 3 down to `low` whose record is in use; 1 when none.
template <class Record>
s32 lastInUse(const Record (&records)[kRecords], s32 low) {
  for (s32 i = s32(kRecords) - 1; i >= low && i >= 0; --i)
    if (records[i].mbUse) return i;
  return 1;
}

// Record n (0-3), or the newest in use for the newest index; null otherwise.
template <class Record>
Record* recordAt(Record (&records)[kRecords], u32 n) {
  if (n == uCharacter::kNewestRecord) return &records[lastInUse(records, 0)];
  return n < kRecords ? &records[n] : nullptr;
}

// The newest-only readers answer only for the record that is the newest in use.
template <class Record>
const Record* newestOnly(const Record (&records)[kRecords], u32 n) {
  const s32 newest = lastInUse(records, 0);
  return n == uCharacter::kNewestRecord || s32(n) == newest ? &records[newest] : nullptr;
}

bool isRaised(const uCharacter::RequestState* r) { return r && r->mState == 1 && r->mStatePrev == 0; }
u8 stateOf(const uCharacter::RequestState* r) { return r ? r->mState : 0; }

template <class Record>
void latchStates(Record (&records)[kRecords]) {
  for (Record& r : records) r.mStatePrev = r.mState;
}

}  // namespace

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

bool uCharacter::isRequestRaised(u32 n) const { return isRaised(newestOnly(mRequest, n)); }
u8 uCharacter::getRequestState(u32 n) const { return stateOf(newestOnly(mRequest, n)); }

void uCharacter::setRequestState(u8 value, u32 n) {
  if (PosRequest* r = recordAt(mRequest, n)) r->mState = value;
}

void uCharacter::latchRequestStates() { latchStates(mRequest); }
s32 uCharacter::findLastRequest(s32 low) const { return lastInUse(mRequest, low); }

// Indices other than 0-3 and the newest read the newest record, so a
// reader never gets a reference to nothing.
const ZeVector3& uCharacter::getRequestPos(u32 n) const {
  const PosRequest* r = recordAt(mRequest, n);
  return (r ? r : recordAt(mRequest, kNewestRecord))->mPos;
}

const ZeVector3& uCharacter::getRequestDir(u32 n) const {
  const PosRequest* r = recordAt(mRequest, n);
  return (r ? r : recordAt(mRequest, kNewestRecord))->mDir;
}

s32 uCharacter::getRequestWord(u32 n) const {
  const PosRequest* r = recordAt(mRequest, n);
  return r ? r->mWord : 0;
}

bool uCharacter::isRequestUsed(u32 n) const {
  const PosRequest* r = recordAt(mRequest, n);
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

bool uCharacter::isRefRaised(u32 n) const { return isRaised(newestOnly(mRef, n)); }
u8 uCharacter::getRefState(u32 n) const { return stateOf(newestOnly(mRef, n)); }

void uCharacter::setRefState(u8 value, u32 n) {
  if (RefRequest* r = recordAt(mRef, n)) r->mState = value;
}

void uCharacter::latchRefStates() { latchStates(mRef); }
s32 uCharacter::findLastRef(s32 low) const { return lastInUse(mRef, low); }

s32 uCharacter::getRefWord(u32 n) const {
  const RefRequest* r = recordAt(mRef, n);
  return r ? r->mWord : -1;
}

bool uCharacter::isRefUsed(u32 n) const {
  const RefRequest* r = recordAt(mRef, n);
  return r && r->mbUse;
}
