// The creature, boss and gimmick kinds' sync records: one table row per kind
// tells its extra part, the actions that add a part, the repeated actions
// that send a short message instead, and the outcome of each received
// action; one writer and one reader work from the row.
#include "game/net/cNetEmKinds.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "game/enemy/cEm40Action.h"
#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/uEm42.h"
#include "game/enemy/uEm80.h"
#include "game/enemy/uEmKinds.h"
#include "game/net/cNetEm0b.h"
#include "game/net/cNetRecordEnemy.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"

namespace netemkinds {

// The fields of an extra part, each copied as it is.
enum Op : u8 {
  kRandom,       // u32, the action random word
  kDestDir,      // f32, "mDestDir"
  kDestPos,      // 3 x f32, "mDestPos"
  kSync1,        // u32 each, the pawn's four sync words
  kSync2,
  kSync3,
  kSync4,
  kArg1,         // 32 bits each, the kind's two words (script arguments,
  kArg2,         // sync word and value, or the core counter)
  kBreakBits,    // u8, the region-break bits
  kPad,          // u8, written 0 and not read
  kHitBytes,     // 4 x u8: sector, part, last hitting player, stagger count
  kHitVector,    // 3 x f32, the recorded hit's vector
  kArmPhase,     // 2 x s8, the arm attack variant and the phase
  kGuardFlag,    // u8: 1 while the guard mode is 1; read back through the guard set-up
  kBudget,       // s16, the damage budget
  kHitSector8,   // s8, the hit direction sector
  kAim,          // 3 x f32: the aim pitch target, the aim pitch, the twist
  kSync4F,       // f32, the fourth sync word holding a float
  kArg2F,        // f32, the second word holding a float
};
constexpr u8 kOpBytes[] = {4, 4, 12, 4, 4, 4, 4, 4, 4, 1, 1, 4, 12, 2, 1, 2, 1, 12, 4, 4};
static_assert(sizeof(kOpBytes) == kArg2F + 1);
// What a received action makes of the easing toward the received pose.
enum Outcome : u8 {
  kSnap,      // the pose placed at once
  kStop,      // the easing stops where it is
  kHold,      // the easing runs on
  kMoveOn,    // the enemy's move enable set on, the easing runs on
};
// What runs besides the outcome.
enum Hook : u8 {
  kNoHook,
  kNearEscape,  // the held player breaks free of the near catch
  kFarEscape,   // ... of the far catch
};
struct Span {
  s16 mFirst, mLast;
};
struct Rule {
  s16 mFirst, mLast;
  Outcome mOutcome;
  Hook mHook = kNoHook;
};
template <class T>
struct List {
  const T* mp = nullptr;
  u8 mNum = 0;
  u8 mBytes = 0;  // a list of ops: the bytes its fields take, summed once here
  constexpr List() = default;
  template <size_t N>
  constexpr List(const T (&a)[N]) : mp(a), mNum(u8(N)) {
    if constexpr (std::is_same_v<T, Op>)
      for (const Op op : a) mBytes = u8(mBytes + kOpBytes[op]);
  }
  constexpr const T* begin() const { return mp; }
  constexpr const T* end() const { return mp + mNum; }
};
struct Kind {
  const char* mName;
  List<Op> mExtra;
  // The actions that add the conditional part, and that part.
  List<Span> mCondActions;
  List<Op> mCond;
  // Repeated actions (current and previous alike) send this short enemy
  // message (16: "mDestDir", 15: "mDestDir" and "mDestPos") instead.
  List<s16> mRepeats;
  u8 mShortType = 0;
  List<Rule> mRules;
  Outcome mOther = kSnap;
};

// Where the ops' values live on an enemy; null for a field its kind has
// not (its ops then write 0 and read into nothing).
struct Fields {
  u32* mSync = nullptr;
  s32* mArg[2] = {};
  u8* mBreakBits = nullptr;
  // Enemy 80's damage reaction: the sector, the part, the last hitting
  // player and the stagger count (each sent as its low byte), the vector.
  s32* mHit[4] = {};
  ZeVector3* mHitVec = nullptr;
  // Enemy 82: the arm variant and the phase, its guard, the damage budget
  // and the hit sector its damage reactions carry.
  s32* mArmPhase[2] = {};
  uEm82* mGuard = nullptr;
  s32* mBudget = nullptr;
  s32* mHitSector = nullptr;
  // Enemies 83 and 84: the aim.
  f32* mAimPitchTarget = nullptr;
  ZeVector3* mAimPitch = nullptr;
  f32* mTwistAngle = nullptr;
};
template <class Em>
Fields bindFields(Em& e) {
  Fields f;
  f.mSync = e.mSyncWords;
  if constexpr (std::is_same_v<Em, uEm40> || std::is_same_v<Em, uEm41Arm> || std::is_same_v<Em, uEm41Core>)
    f.mArg[0] = &e.SArg0, f.mArg[1] = &e.SArg1;
  if constexpr (std::is_same_v<Em, uEm40>) f.mBreakBits = &e.mBreakRegionBit;
  if constexpr (std::is_same_v<Em, uEm42> || std::is_same_v<Em, uEm42Core> || std::is_same_v<Em, uEm42Slime> ||
                std::is_same_v<Em, uEm42Tentacle>)
    f.mArg[0] = &e.mSyncWord, f.mArg[1] = &e.mSyncValue;
  if constexpr (std::is_same_v<Em, uEm80>) {
    f.mHit[0] = &e.mHitSector, f.mHit[1] = &e.mHitRegion, f.mHit[2] = &e.mLastHitPlayer, f.mHit[3] = &e.mStaggerCount;
    f.mHitVec = &e.mHitVec;
  }
  if constexpr (std::is_same_v<Em, uEm82>) {
    f.mArmPhase[0] = &e.mArmKind, f.mArmPhase[1] = &e.mPhase;
    f.mGuard = &e, f.mBudget = &e.mDamageBudget, f.mHitSector = &e.mHitSector;
  }
  if constexpr (std::is_same_v<Em, uEm83> || std::is_same_v<Em, uEm84>)
    f.mAimPitchTarget = &e.mAimPitchTarget, f.mAimPitch = &e.mAimPitch, f.mTwistAngle = &e.mTwistAngle;
  if constexpr (std::is_same_v<Em, uEm84>) f.mArg[0] = &e.mCoreLife;
  return f;
}

namespace {

constexpr const char* kFaultNoOwner = "owner (none)";
constexpr const char* kFaultLength = "length (not the received action's)";
constexpr const char* kFaultDest = "destination (not finite or out of range)";
constexpr const char* kFaultFloat = "float (not finite or out of range)";
constexpr const char* kFaultQuat = "rotation (not finite, out of range or zero)";
constexpr f32 kLimit = 1e8f;
constexpr u32 kSlotMax = 16;

bool within(f32 x) { return -kLimit < x && x < kLimit; }
bool inSpans(List<Span> spans, s32 action) {
  for (const Span& s : spans)
    if (action >= s.mFirst && action <= s.mLast) return true;
  return false;
}
u32 opsBytes(List<Op> ops) { return ops.mBytes; }
// The words an op's values take in a parsed part.
constexpr u32 opsWords(List<Op> ops) {
  u32 n = 0;
  for (const Op op : ops)
    n += op == kPad ? 0 : op == kDestPos || op == kHitVector || op == kAim ? 3 : op == kHitBytes ? 4 : op == kArmPhase ? 2 : 1;
  return n;
}
// The record's length with or without the conditional part.
u32 recordBytesWith(const Kind& k, bool cond) {
  return cNetEnemy::kBaseBytes + opsBytes(k.mExtra) + (cond ? opsBytes(k.mCond) : 0);
}
u32 recordBytes(const Kind& k, s32 action) { return recordBytesWith(k, inSpans(k.mCondActions, action)); }

// ---- The rows

constexpr Op kRdp[] = {kRandom, kDestDir, kDestPos};
constexpr Op kRd[] = {kRandom, kDestDir};
constexpr Op kD[] = {kDestDir};
constexpr Op kDp[] = {kDestDir, kDestPos};
constexpr Op kR[] = {kRandom};
constexpr Op kRdpS1[] = {kRandom, kDestDir, kDestPos, kSync1};
constexpr Op kRdArgs[] = {kRandom, kDestDir, kArg1, kArg2};
constexpr Op kRdArgsBreak[] = {kRandom, kDestDir, kArg1, kArg2, kBreakBits, kPad, kPad, kPad};
constexpr Op kS123[] = {kSync1, kSync2, kSync3};
constexpr Op kS1[] = {kSync1};
constexpr Op kRdArgsF[] = {kRandom, kDestDir, kArg1, kArg2F};
constexpr Op kC0[] = {kSync1, kSync2, kSync3, kSync4F, kDestPos, kDestDir};
constexpr Op kRdpGuard[] = {kRandom, kDestDir, kDestPos, kArmPhase, kGuardFlag, kPad};
constexpr Op kRdpK1[] = {kRandom, kDestDir, kDestPos, kArg1};
constexpr Op kHit80[] = {kHitBytes, kHitVector};
constexpr Op kDamage82[] = {kBudget, kHitSector8, kPad};
constexpr Op kAimPart[] = {kAim};

constexpr Span kDamageActions80[] = {{88, 104}, {109, 110}, {113, 121}};
constexpr Span kDamageActions82[] = {{47, 52}};
constexpr Span kAimActions83[] = {{13, 16}};
constexpr Span kAimActions84[] = {{22, 23}, {25, 26}, {29, 32}, {50, 50}, {52, 52}};

constexpr s16 kRep246[] = {2, 4, 6};
constexpr s16 kRep23[] = {2, 3};
constexpr s16 kRep5[] = {5};
constexpr s16 kRep12[] = {1, 2};
constexpr s16 kRep34[] = {3, 4};
constexpr s16 kRep2[] = {2};

constexpr Rule kRules30[] = {{0, 0, kStop}, {1, 7, kHold}};
constexpr Rule kRules34[] = {{0, 3, kStop}, {4, 7, kHold}};
constexpr Rule kRules40[] = {{0, 0, kStop}, {1, 2, kHold}, {9, 9, kSnap, kNearEscape}, {13, 13, kSnap, kFarEscape}};
constexpr Rule kRules44[] = {{0, 0, kStop}, {1, 8, kHold}};
constexpr Rule kRules4502[] = {{1, 1, kMoveOn}};
constexpr Rule kRules61[] = {{0, 1, kStop}, {2, 4, kHold}};
constexpr Rule kRules62[] = {{0, 3, kStop}, {4, 5, kHold}};
constexpr Rule kRules63[] = {{0, 0, kStop}, {1, 2, kHold}};
constexpr Rule kRules65[] = {{0, 0, kStop}, {3, 4, kHold}};
constexpr Rule kRules66[] = {{3, 5, kHold}};
constexpr Rule kRules6c[] = {{0, 0, kStop}, {1, 3, kHold}};
constexpr Rule kRules6d[] = {{0, 0, kStop}, {2, 2, kHold}};
constexpr Rule kRules80[] = {{0, 1, kStop}, {12, 16, kHold}};
constexpr Rule kRules82[] = {{0, 1, kStop}, {2, 3, kHold}};
constexpr Rule kRules83[] = {{0, 0, kStop}, {1, 5, kHold}};
constexpr Rule kRules84[] = {{0, 1, kStop}, {2, 5, kHold}};

constexpr Kind kSnapRdArgs(const char* name) { return {name, kRdArgs, {}, {}, {}, 0, {}, kSnap}; }
constexpr Kind kSnapS123(const char* name) { return {name, kS123, {}, {}, {}, 0, {}, kSnap}; }
constexpr Kind kSnapBase(const char* name) { return {name, {}, {}, {}, {}, 0, {}, kSnap}; }

}  // namespace

// One row per record class, by its name.
constexpr Kind kRow_cNetEm30{"enemy-30 sync record", kD, {}, {}, kRep246, 16, kRules30};
constexpr Kind kRow_cNetEm34{"enemy-34 sync record", kRdpS1, {}, {}, {}, 0, kRules34};
constexpr Kind kRow_cNetEm40{"enemy-40 sync record", kRdArgsBreak, {}, {}, {}, 0, kRules40};
constexpr Kind kRow_cNetEm41Arm = kSnapRdArgs("enemy-41 arm sync record");
constexpr Kind kRow_cNetEm41Core = kSnapRdArgs("enemy-41 core sync record");
constexpr Kind kRow_cNetEm42 = kSnapRdArgs("enemy-42 sync record");
constexpr Kind kRow_cNetEm42Core = kSnapRdArgs("enemy-42 core sync record");
constexpr Kind kRow_cNetEm42Slime{"enemy-42 slime sync record", kRdArgsF, {}, {}, {}, 0, {}, kSnap};
constexpr Kind kRow_cNetEm42Tentacle = kSnapRdArgs("enemy-42 tentacle sync record");
constexpr Kind kRow_cNetEm43 = kSnapS123("enemy-43 sync record");
constexpr Kind kRow_cNetEm46 = kSnapS123("enemy-46 sync record");
constexpr Kind kRow_cNetEmc5 = kSnapS123("enemy-c5 sync record");
constexpr Kind kRow_cNetEm44{"enemy-44 sync record", kDp, {}, {}, {}, 0, kRules44};
constexpr Kind kRow_cNetEm45{"enemy-45 sync record", kRdp, {}, {}, {}, 0, {}, kSnap};
constexpr Kind kRow_cNetEm4502{"enemy-4502 sync record", kR, {}, {}, {}, 0, kRules4502};
constexpr Kind kRow_cNetEm50{"enemy-50 sync record", kRdp, {}, {}, {}, 0, {}, kStop};
constexpr Kind kRow_cNetEm52{"enemy-52 sync record", kRdp, {}, {}, {}, 0, {}, kStop};
constexpr Kind kRow_cNetEm60 = kSnapBase("enemy-60 sync record");
constexpr Kind kRow_cNetEm71 = kSnapBase("enemy-71 sync record");
constexpr Kind kRow_cNetEmc3 = kSnapBase("enemy-c3 sync record");
constexpr Kind kRow_cNetEm61{"enemy-61 sync record", kRdp, {}, {}, kRep23, 15, kRules61};
constexpr Kind kRow_cNetEm62{"enemy-62 sync record", kRdp, {}, {}, kRep5, 15, kRules62};
constexpr Kind kRow_cNetEm63{"enemy-63 sync record", kRdp, {}, {}, kRep12, 15, kRules63};
constexpr Kind kRow_cNetEm65{"enemy-65 sync record", kRdp, {}, {}, kRep34, 15, kRules65};
constexpr Kind kRow_cNetEm66{"enemy-66 sync record", kRdp, {}, {}, {}, 0, kRules66};
constexpr Kind kRow_cNetEm6c{"enemy-6c sync record", kRdp, {}, {}, kRep12, 15, kRules6c};
constexpr Kind kRow_cNetEm6f{"enemy-6f sync record", kRdp, {}, {}, kRep12, 15, kRules6c};
constexpr Kind kRow_cNetEm6d{"enemy-6d sync record", kRdp, {}, {}, kRep2, 15, kRules6d};
constexpr Kind kRow_cNetEm70{"enemy-70 sync record", kRdp, {}, {}, {}, 0, {}, kSnap};
constexpr Kind kRow_cNetEm80{"enemy-80 sync record", kRdp, kDamageActions80, kHit80, {}, 0, kRules80};
constexpr Kind kRow_cNetEm82{"enemy-82 sync record", kRdpGuard, kDamageActions82, kDamage82, {}, 0, kRules82};
constexpr Kind kRow_cNetEm83{"enemy-83 sync record", kRdp, kAimActions83, kAimPart, {}, 0, kRules83};
constexpr Kind kRow_cNetEm84{"enemy-84 sync record", kRdpK1, kAimActions84, kAimPart, {}, 0, kRules84};
constexpr Kind kRow_cNetEm87{"enemy-87 sync record", kRd, {}, {}, {}, 0, {}, kSnap};
constexpr Kind kRow_cNetEm8e{"enemy-8e sync record", kRd, {}, {}, {}, 0, {}, kSnap};
constexpr Kind kRow_cNetEmc0{"enemy-c0 sync record", kC0, {}, {}, {}, 0, {}, kSnap};
constexpr Kind kRow_cNetEmc2{"enemy-c2 sync record", kS1, {}, {}, {}, 0, {}, kSnap};

namespace {

// ---- Writing

// The low byte of a 32-bit field, 0 without one.
u8 lowByte(const s32* x) { return x ? u8(*x) : 0; }

// Through a Writer, or a SpanWriter over the part's bytes taken at once.
template <class W>
[[gnu::always_inline]] inline void putOps(W& w, List<Op> ops, const uEnemy& e, const Fields& f) {
  const auto putF = [&](const f32* x) { w.writeF32(x ? *x : 0.0f); };
  for (const Op op : ops) {
    switch (op) {
      case kRandom: w.writeU32(e.mActRandom); break;
      case kDestDir: w.writeF32(e.mDestDir); break;
      case kDestPos: cNetEnemy::putVector(w, e.mDestPos); break;
      case kSync1: case kSync2: case kSync3: case kSync4: w.writeU32(f.mSync[op - kSync1]); break;
      case kSync4F: w.writeU32(f.mSync[3]); break;
      case kArg1: case kArg2: w.writeU32(f.mArg[op - kArg1] ? u32(*f.mArg[op - kArg1]) : 0); break;
      case kArg2F: w.writeU32(f.mArg[1] ? u32(*f.mArg[1]) : 0); break;
      case kBreakBits: w.writeU8(f.mBreakBits ? *f.mBreakBits : 0); break;
      case kPad: w.writeU8(0); break;
      case kHitBytes:
        for (const s32* x : f.mHit) w.writeU8(lowByte(x));
        break;
      case kHitVector: cNetEnemy::putVector(w, f.mHitVec ? *f.mHitVec : ZeVector3(0, 0, 0)); break;
      case kArmPhase:
        for (const s32* x : f.mArmPhase) w.writeU8(lowByte(x));
        break;
      case kGuardFlag: w.writeU8(f.mGuard && f.mGuard->mGuardMode == 1 ? 1 : 0); break;
      case kBudget: w.writeS16(f.mBudget ? s16(*f.mBudget) : 0); break;
      case kHitSector8: w.writeU8(lowByte(f.mHitSector)); break;
      case kAim:
        putF(f.mAimPitchTarget), putF(f.mAimPitch ? &f.mAimPitch->x : nullptr), putF(f.mTwistAngle);
        break;
    }
  }
}

bool isRepeat(const Kind& k, const uEnemy& e) {
  if (!k.mShortType || e.mActionNo != e.mActionPrev) return false;
  for (const s16 a : k.mRepeats)
    if (e.mActionNo == a) return true;
  return false;
}

u32 writeKind(const Kind& k, uEnemy& e, const Fields& f, u8* out, u32 size) {
  if (isRepeat(k, e)) {
    if (sNoxNetwork* net = sNoxNetwork::get()) net->sendEnemyMessage(&e, k.mShortType, 0);
    return 0;
  }
  cNetRecord::Writer w(out, size);
  const bool cond = inSpans(k.mCondActions, e.mActionNo);
  const u32 bytes = recordBytesWith(k, cond);
  // The whole record as one run once it is known to fit; a buffer too short
  // for it overflows as the field-by-field writes would.
  u8* run = w.writeSpan(bytes);
  if (!run) return 0;
  cNetRecord::SpanWriter span(run);
  cNetEnemy::putBase(span, cNetEnemy::makeBase(e));
  putOps(span, k.mExtra, e, f);
  if (cond) putOps(span, k.mCond, e, f);
  return bytes;
}

// ---- Reading

// The values of a parsed extra part, in the ops' order, one word each
// (bytes widened; floats as their bits).
struct Values {
  u32 mWord[kSlotMax] = {};
  u32 mNum = 0;
};

// Parses the ops' fields; null when they pass, else the fault. Through a
// Reader, or a SpanReader over bytes the record's length has made sure of.
template <class R>
[[gnu::always_inline]] inline const char* getOps(R& r, List<Op> ops, Values* v) {
  const auto word = [&](u32 x) { v->mWord[v->mNum++] = x; };
  for (const Op op : ops) {
    u32 x = 0;
    u8 b = 0;
    u16 h = 0;
    f32 fl = 0;
    switch (op) {
      case kDestDir:
        if (!r.readF32(fl)) return cNetRecord::kFaultShort;
        if (!within(fl)) return kFaultDest;
        std::memcpy(&x, &fl, 4), word(x);
        break;
      case kDestPos:
        for (u32 i = 0; i < 3; ++i) {
          if (!r.readF32(fl)) return cNetRecord::kFaultShort;
          if (!within(fl)) return kFaultDest;
          std::memcpy(&x, &fl, 4), word(x);
        }
        break;
      case kHitVector:
      case kAim:
      case kSync4F:
      case kArg2F:
        // Floats: a value that is not finite or out of range is refused.
        for (u32 i = 0, n = kOpBytes[op] / 4; i < n; ++i) {
          if (!r.readF32(fl)) return cNetRecord::kFaultShort;
          if (!within(fl)) return kFaultFloat;
          std::memcpy(&x, &fl, 4), word(x);
        }
        break;
      case kHitBytes:
        for (u32 i = 0; i < 4; ++i) {
          if (!r.readU8(b)) return cNetRecord::kFaultShort;
          word(b);
        }
        break;
      case kArmPhase:
        for (u32 i = 0; i < 2; ++i) {
          if (!r.readU8(b)) return cNetRecord::kFaultShort;
          word(b);
        }
        break;
      case kBreakBits:
      case kPad:
      case kGuardFlag:
      case kHitSector8:
        if (!r.readU8(b)) return cNetRecord::kFaultShort;
        if (op != kPad) word(b);
        break;
      case kBudget:
        if (!r.readU16(h)) return cNetRecord::kFaultShort;
        word(h);
        break;
      default:  // the plain words
        if (!r.readU32(x)) return cNetRecord::kFaultShort;
        word(x);
        break;
    }
  }
  return nullptr;
}

f32 asFloat(u32 x) {
  f32 f = 0;
  std::memcpy(&f, &x, 4);
  return f;
}

// Stores parsed values into the enemy's fields, from slot `at` on.
void applyOps(List<Op> ops, const Values& v, u32 at, uEnemy& e, const Fields& f) {
  const auto next = [&]() { return v.mWord[at++]; };
  const auto setS32 = [](s32* to, s32 x) {
    if (to) *to = x;
  };
  const auto setF = [](f32* to, u32 x) {
    if (to) *to = asFloat(x);
  };
  for (const Op op : ops) {
    switch (op) {
      case kRandom: e.mActRandom = next(); break;
      case kDestDir: e.mDestDir = asFloat(next()); break;
      case kDestPos:
        e.mDestPos.x = asFloat(next()), e.mDestPos.y = asFloat(next()), e.mDestPos.z = asFloat(next());
        break;
      case kSync1: case kSync2: case kSync3: case kSync4: f.mSync[op - kSync1] = next(); break;
      case kSync4F: f.mSync[3] = next(); break;
      case kArg1: case kArg2: case kArg2F: setS32(f.mArg[op == kArg1 ? 0 : 1], s32(next())); break;
      case kBreakBits: {
        const u32 x = next();
        if (f.mBreakBits) *f.mBreakBits = u8(x);
        break;
      }
      case kPad: break;
      case kHitBytes:
        // The sector and the part are signed, as 82's sector is; the hitting
        // player's number and the stagger count are not.
        for (u32 i = 0; i < 4; ++i) {
          const u32 x = next();
          setS32(f.mHit[i], i < 2 ? s32(s8(u8(x))) : s32(x));
        }
        break;
      case kHitVector: {
        const f32 x = asFloat(next()), y = asFloat(next()), z = asFloat(next());
        if (f.mHitVec) *f.mHitVec = ZeVector3(x, y, z);
        break;
      }
      case kArmPhase:
        for (s32* to : f.mArmPhase) setS32(to, s8(u8(next())));
        break;
      case kGuardFlag: {
        const u32 x = next();
        if (f.mGuard) f.mGuard->setGuardMode(x == 1 ? 1 : 0, true);
        break;
      }
      case kBudget: setS32(f.mBudget, s16(u16(next()))); break;
      case kHitSector8: setS32(f.mHitSector, s8(u8(next()))); break;
      case kAim: {
        setF(f.mAimPitchTarget, next());
        const u32 pitch = next();
        // Only the pitch's first component travels; the other two are 0.
        if (f.mAimPitch) *f.mAimPitch = ZeVector3(asFloat(pitch), 0, 0);
        setF(f.mTwistAngle, next());
        break;
      }
    }
  }
}

const Rule* findRule(const Kind& k, s32 action) {
  for (const Rule& r : k.mRules)
    if (action >= r.mFirst && action <= r.mLast) return &r;
  return nullptr;
}

// Parses and checks a kind's whole record: the base, the length for its
// action, the extra part and the part of the actions that carry one (from
// slot `*condAt` of the values on).
bool checkKind(const Kind& k, const uEnemy& e, const u8* data, u32 size, cNetEnemy::Base* base, Values* v,
               u32* condAt, bool* cond) {
  cNetRecord::Reader r(data, size);
  if (!cNetRecord::report(k.mName, cNetEnemy::readBase(r, e, base))) return false;
  const s32 action = base->mAction;
  *cond = inSpans(k.mCondActions, action);
  if (size != recordBytesWith(k, *cond)) return cNetRecord::report(k.mName, kFaultLength);
  // The length matched: the parts' fields are read from the run unchecked.
  const u8* rest = r.readSpan(size - cNetEnemy::kBaseBytes);
  if (!rest) return cNetRecord::report(k.mName, cNetRecord::kFaultShort);
  cNetRecord::SpanReader span(rest);
  if (!cNetRecord::report(k.mName, getOps(span, k.mExtra, v))) return false;
  *condAt = v->mNum;
  return !*cond || cNetRecord::report(k.mName, getOps(span, k.mCond, v));
}

bool readKind(cNetEnemy& rec, const Kind& k, uEnemy& e, const Fields& f, const u8* data, u32 size) {
  cNetEnemy::Base base;
  Values v;
  u32 condAt = 0;
  bool cond = false;
  if (!checkKind(k, e, data, size, &base, &v, &condAt, &cond)) return false;
  const s32 action = base.mAction;

  if (rec.applyBase(e, base)) return true;
  applyOps(k.mExtra, v, 0, e, f);
  if (cond) applyOps(k.mCond, v, condAt, e, f);
  const Rule* rule = findRule(k, action);
  switch (rule ? rule->mHook : kNoHook) {
    case kNearEscape: startEscape(e, &cEm40ActNearCatchEscape_PL::DTI); break;
    case kFarEscape: startEscape(e, &cEm40ActFarCatchEscape_PL::DTI); break;
    case kNoHook: break;
  }
  switch (rule ? rule->mOutcome : k.mOther) {
    case kSnap: e.snapToNetPose(); break;
    case kStop: e.mNetFlags &= u8(~(uPawn::kNetPosOn | uPawn::kNetTurnOn)); break;
    case kMoveOn: e.setMoveEnable(true); break;
    case kHold: break;
  }
  e.requestAction(action, uPawn::kNetFlagLocal, nullptr, -1, 0);
  return true;
}

template <class Em>
Em* ownerOf(const cNetEnemy& rec) {
  cUnit* unit = rec.mpOwner.get();
  return unit ? unit->castTo<Em>() : nullptr;
}

}  // namespace

void startEscape(uEnemy& e, const ZeDTI* record) {
  if (uPlayer* p = uEnemy::asPlayerIfAlive(e.getTarget())) p->startEventAction(const_cast<ZeDTI*>(record), &e, 0, 0);
}

struct RowOf {
  const ZeDTI* mRecord;
  const ZeDTI* mEnemy;
  const Kind* mRow;
};
#define GW_NET_EM_KIND_ROW(Record, Enemy) {&Record::DTI, &Enemy::DTI, &kRow_##Record},
constexpr RowOf kRows[] = {GW_NET_EM_KIND_TABLE(GW_NET_EM_KIND_ROW)};
#undef GW_NET_EM_KIND_ROW

// Every row's parsed parts fit the values' slots.
constexpr bool rowsFitTheSlots() {
  for (const RowOf& r : kRows)
    if (opsWords(r.mRow->mExtra) + opsWords(r.mRow->mCond) > kSlotMax) return false;
  return true;
}
static_assert(rowsFitTheSlots());

u32 getRecordBytes(const ZeDTI* record, s32 action) {
  if (record == &cNetEm32::DTI) return cNetEnemy::kBaseBytes + cNetEm32::kExtraBytes;
  for (const RowOf& r : kRows)
    if (r.mRecord == record) return recordBytes(*r.mRow, action);
  return 0;
}

u32 getRecordBytes(const uEnemy& enemy, s32 action) {
  for (const ZeDTI* dti = enemy.getDTI(); dti; dti = dti->getParent()) {
    if (dti == &uEm32::DTI) return getRecordBytes(&cNetEm32::DTI, action);
    for (const RowOf& r : kRows)
      if (r.mEnemy == dti) return recordBytes(*r.mRow, action);
  }
  return 0;
}

u8 getShortType(const uEnemy& enemy) {
  for (const ZeDTI* dti = enemy.getDTI(); dti; dti = dti->getParent()) {
    if (dti == &uEm32::DTI || dti == &uEm10::DTI) return cNetRecordEnemyWayPoint::kType;
    if (dti == &uEm0b::DTI) return cNetEm0b::kWalkMessage;
    for (const RowOf& r : kRows)
      if (r.mEnemy == dti) return r.mRow->mShortType;
  }
  return 0;
}

}  // namespace netemkinds

// ---- The kinds' classes and hooks

#define GW_NET_EM_KIND_DEFINE(Record, Enemy)                                                              \
  ZE_DTI_DEFINE(Record, cNetEnemy, 0, 0)                                                                  \
  u32 Record::write(u8* out, u32 size) {                                                                  \
    Enemy* e = netemkinds::ownerOf<Enemy>(*this);                                                         \
    return e ? netemkinds::writeKind(netemkinds::kRow_##Record, *e, netemkinds::bindFields(*e), out, size) \
             : 0;                                                                                         \
  }                                                                                                       \
  bool Record::read(const u8* data, u32 size) {                                                           \
    Enemy* e = netemkinds::ownerOf<Enemy>(*this);                                                         \
    if (!e) return cNetRecord::report(netemkinds::kRow_##Record.mName, netemkinds::kFaultNoOwner);        \
    return netemkinds::readKind(*this, netemkinds::kRow_##Record, *e, netemkinds::bindFields(*e), data,   \
                                size);                                                                    \
  }                                                                                                       \
  bool Record::check(const u8* data, u32 size, Base* out) const {                                         \
    const Enemy* e = netemkinds::ownerOf<Enemy>(*this);                                                   \
    if (!e) return cNetRecord::report(netemkinds::kRow_##Record.mName, netemkinds::kFaultNoOwner);        \
    netemkinds::Values v;                                                                                 \
    u32 condAt = 0;                                                                                       \
    bool cond = false;                                                                                    \
    return netemkinds::checkKind(netemkinds::kRow_##Record, *e, data, size, out, &v, &condAt, &cond);     \
  }                                                                                                       \
  cNetEnemy* Enemy::makeNet() { return new Record; }                                                      \
  u32 Enemy::writeNet(u8* out, u32 size) {                                                                \
    Record* r = getNetRecord() ? getNetRecord()->castTo<Record>() : nullptr;                             \
    return r ? r->write(out, size) : 0;                                                                   \
  }                                                                                                       \
  bool Enemy::readNet(const u8* data, u32 size) {                                                         \
    Record* r = getNetRecord() ? getNetRecord()->castTo<Record>() : nullptr;                             \
    return r && r->read(data, size);                                                                      \
  }
GW_NET_EM_KIND_TABLE(GW_NET_EM_KIND_DEFINE)
#undef GW_NET_EM_KIND_DEFINE

// ---- Enemy 32

ZE_DTI_DEFINE(cNetEm32, cNetEnemy, 0, 0)

namespace netem32 {
constexpr const char* kName = "enemy-32 sync record";
// The actions (before the request) in which the pose is placed at once.
bool placesAtOnce(s32 current, s32 received) {
  return (current >= 15 && current <= 20) || (current >= 23 && current <= 26) || received >= 2;
}
}  // namespace netem32

u32 cNetEm32::write(u8* out, u32 size) {
  uEm32* e = netemkinds::ownerOf<uEm32>(*this);
  if (!e) return 0;
  if (e->mActionNo == e->mActionPrev && (e->mActionNo == 3 || e->mActionNo == 6)) {
    if (sNoxNetwork* net = sNoxNetwork::get()) net->sendEnemyMessage(e, cNetRecordEnemyWayPoint::kType, 0);
    return 0;
  }
  cNetRecord::Writer w(out, size);
  writeBase(w, makeBase(*e));
  w.writeF32(e->mQuat.x), w.writeF32(e->mQuat.y), w.writeF32(e->mQuat.z), w.writeF32(e->mQuat.w);
  w.writeU32(e->mPartLink[0]);
  for (const u32 a : e->mPartAnchor) w.writeU32(a);
  w.writeU32(e->mActRandom);
  w.writeF32(e->mDestDir);
  putVector(w, e->mDestPos);
  return w.isOverflow() ? 0 : u32(w.getSize());
}

namespace netem32 {
struct Extra {
  ZeQuaternion mQuat;
  u32 mLink = 0, mAnchor[3] = {}, mRandom = 0;
  f32 mDir = 0;
  ZeVector3 mDest{0, 0, 0};
};

bool parse(const uEm32& e, const u8* data, u32 size, cNetEnemy::Base* base, Extra* x) {
  using namespace netemkinds;
  cNetRecord::Reader r(data, size);
  if (!cNetRecord::report(kName, cNetEnemy::readBase(r, e, base))) return false;
  if (size != cNetEnemy::kBaseBytes + cNetEm32::kExtraBytes) return cNetRecord::report(kName, kFaultLength);
  ZeQuaternion& q = x->mQuat;
  r.readF32(q.x), r.readF32(q.y), r.readF32(q.z), r.readF32(q.w);
  r.readU32(x->mLink), r.readU32(x->mAnchor[0]), r.readU32(x->mAnchor[1]), r.readU32(x->mAnchor[2]);
  r.readU32(x->mRandom), r.readF32(x->mDir), cNetEnemy::getVector(r, &x->mDest);
  // A rotation that is not finite, out of range or of no length would
  // leave the lasher's frame undefined: refused; any other is normalised.
  const f32 len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  if (!within(q.x) || !within(q.y) || !within(q.z) || !within(q.w) || !std::isfinite(len2) || len2 <= 0)
    return cNetRecord::report(kName, kFaultQuat);
  const ZeVector3& dest = x->mDest;
  if (!within(x->mDir) || !within(dest.x) || !within(dest.y) || !within(dest.z))
    return cNetRecord::report(kName, kFaultDest);
  const f32 inv = 1.0f / std::sqrt(len2);
  q = {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
  return true;
}
}  // namespace netem32

bool cNetEm32::check(const u8* data, u32 size, Base* out) const {
  const uEm32* e = netemkinds::ownerOf<uEm32>(*this);
  if (!e) return cNetRecord::report(netem32::kName, netemkinds::kFaultNoOwner);
  netem32::Extra x;
  return netem32::parse(*e, data, size, out, &x);
}

bool cNetEm32::read(const u8* data, u32 size) {
  using namespace netemkinds;
  uEm32* e = ownerOf<uEm32>(*this);
  if (!e) return cNetRecord::report(netem32::kName, kFaultNoOwner);
  Base base;
  netem32::Extra x;
  if (!netem32::parse(*e, data, size, &base, &x)) return false;
  const ZeQuaternion& q = x.mQuat;
  const u32 link = x.mLink, random = x.mRandom;
  const u32* anchor = x.mAnchor;
  const f32 dir = x.mDir;
  const ZeVector3 dest = x.mDest;

  const s32 current = e->mActionNo;
  if (applyBase(*e, base)) return true;
  mRecvQuat = q;
  e->mPartLink[0] = e->mPartLink[1] = link;
  for (u32 i = 0; i < 3; ++i) e->mPartAnchor[i] = anchor[i];
  e->mActRandom = random;
  e->mDestDir = dir;
  e->mDestPos = dest;
  if (netem32::placesAtOnce(current, base.mAction)) {
    // The pose at once: position and rotation, the matrices rebuilt; the
    // tongue's own work places it from the anchor.
    e->setPosChecked(mRecvPos);
    e->setQuatChecked(mRecvQuat);
    e->updateLocalMatrix();
    e->updateWorldMatrix();
  }
  e->mNetFlags &= u8(~(uPawn::kNetPosOn | uPawn::kNetTurnOn));
  e->requestAction(base.mAction, uPawn::kNetFlagLocal, nullptr, -1, 0);
  return true;
}

u32 uEm32::writeNet(u8* out, u32 size) {
  cNetEm32* r = getNetRecord() ? getNetRecord()->castTo<cNetEm32>() : nullptr;
  return r ? r->write(out, size) : 0;
}
bool uEm32::readNet(const u8* data, u32 size) {
  cNetEm32* r = getNetRecord() ? getNetRecord()->castTo<cNetEm32>() : nullptr;
  return r && r->read(data, size);
}
cNetEnemy* uEm32::makeNet() { return new cNetEm32; }

// ---- The slot

cNetEmSlot::~cNetEmSlot() { delete mpRecord; }

void cNetEmSlot::reset(uEnemy* owner, Make make) {
  delete mpRecord;
  mpRecord = make();
  if (mpRecord) mpRecord->mpOwner = owner;
}
