// The 0b parasite's co-op sync record: the enemy base record, then the action
// random word, "mDestDir" and "mDestPos" (52 bytes, little-endian). A walk
// that goes on is told by a short enemy message instead of a record. Records
// from the peer are checked whole before anything is applied.
#pragma once

#include "game/net/cNetEnemy.h"

class uEm0b;

class cNetEm0b : public cNetEnemy {
  ZE_DTI_DECLARE(cNetEm0b)
public:
  static constexpr u32 kExtraBytes = 20;
  static constexpr u32 kRecordBytes = kBaseBytes + kExtraBytes;
  // The enemy message that stands for a walk still going on.
  static constexpr u8 kWalkMessage = 16;
  // Destinations outside this range are refused.
  static constexpr f32 kDestLimit = 1e8f;
  struct Extra {
    u32 mRandom = 0;
    f32 mDestDir = 0;
    ZeVector3 mDestPos{0, 0, 0};
  };
  struct Record {
    Base mBase;
    Extra mExtra;
  };
  cNetEm0b() = default;
  // The extra part's fields in order (as cNetEnemy::putBase and getBase).
  template <class W>
  [[gnu::always_inline]] static void putExtra(W& w, const Extra& x) {
    w.writeU32(x.mRandom);
    w.writeF32(x.mDestDir);
    putVector(w, x.mDestPos);
  }
  template <class R>
  [[gnu::always_inline]] static bool getExtra(R& r, Extra* x) {
    return r.readU32(x->mRandom) && r.readF32(x->mDestDir) && getVector(r, &x->mDestPos);
  }

  // The owner's record; 0 without owner or room, and 0 (with the walk
  // message sent) while the owner walks on.
  u32 write(u8* out, u32 size);
  // Parses and checks a received record: at least 52 bytes, an action of
  // the owner's table, a finite destination within the range. False, with
  // one diagnostic, when refused.
  bool validate(const u8* data, u32 size, Record* out) const;
  // A checked record applied to the owner, ending in the request of its
  // action (network flag 1, so it is not sent back).
  bool read(const u8* data, u32 size);

private:
  uEm0b* getEm0b() const;
};
