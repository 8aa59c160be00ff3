// The creature, boss and gimmick kinds' sync records: one table row per kind
// tells its extra part, the actions that add a part, the repeated actions
// that send a short message instead, and the outcome of each received
// action. The row's parts become code per kind at compile time: each kind
// writes and reads its own fixed layout, with no table walked per record.
#include "game/net/cNetEmKinds.h"

#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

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

// Where a kind keeps the fields its ops copy, told by its class at compile
// time: each kind's record code is made for its own layout, so no field
// table is walked and no missing field is tested per record. A field its
// kind has not is written 0 and read into nothing.
template <class Em, class... Kinds>
constexpr bool kIsOneOf = (std::is_same_v<Em, Kinds> || ...);
// The kind's two words: the giant family's script arguments, enemy 42's
// sync word and value; 84's core counter is its first alone.
template <u32 I, class Em>
constexpr bool kHasArg =
    kIsOneOf<Em, uEm40, uEm41Arm, uEm41Core, uEm42, uEm42Core, uEm42Slime, uEm42Tentacle> ||
    (I == 0 && std::is_same_v<Em, uEm84>);
template <u32 I, class Em>
[[gnu::always_inline]] inline s32& argOf(Em& e) {
  if constexpr (kIsOneOf<Em, uEm40, uEm41Arm, uEm41Core>)
    return I == 0 ? e.SArg0 : e.SArg1;
  else if constexpr (std::is_same_v<Em, uEm84>)
    return e.mCoreLife;
  else
    return I == 0 ? e.mSyncWord : e.mSyncValue;
}
// 40's region-break bits.
template <class Em>
constexpr bool kHasBreakBits = std::is_same_v<Em, uEm40>;
// Enemy 80's damage reaction: the sector, the part, the last hitting player
// and the stagger count (each sent as its low byte), the vector.
template <class Em>
constexpr bool kHasHitReaction = std::is_same_v<Em, uEm80>;
// Enemy 82: the arm variant and the phase, its guard, the damage budget and
// the hit sector its damage reactions carry.
template <class Em>
constexpr bool kHasArmGuard = std::is_same_v<Em, uEm82>;
// Enemies 83 and 84: the aim.
template <class Em>
constexpr bool kHasAim = kIsOneOf<Em, uEm83, uEm84>;

namespace {

constexpr const char* kFaultNoOwner = "owner (none)";
constexpr const char* kFaultLength = "length (not the received action's)";
constexpr const char* kFaultDest = "destination (not finite or out of range)";
constexpr const char* kFaultFloat = "float (not finite or out of range)";
constexpr const char* kFaultQuat = "rotation (not finite, out of range or zero)";
constexpr f32 kLimit = 1e8f;

// Strictly inside +-1e8; NaN never is.
[[gnu::always_inline]] inline bool within(f32 x) { return std::fabs(x) < kLimit; }
[[gnu::always_inline]] inline bool inSpans(List<Span> spans, s32 action) {
  for (const Span& s : spans)
    if (action >= s.mFirst && action <= s.mLast) return true;
  return false;
}
// The record's length with or without the conditional part.
constexpr u32 recordBytesWith(const Kind& k, bool cond) {
  return cNetEnemy::kBaseBytes + k.mExtra.mBytes + (cond ? k.mCond.mBytes : 0);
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

// ---- A kind's layout

// A row's list of ops as a type, so that its fields are copied by code
// made for that list alone: each op below is chosen at compile time.
template <Op... Ops>
struct OpList {};
template <const Kind& K, bool kCond, size_t... I>
OpList<(kCond ? K.mCond : K.mExtra).mp[I]...> opsOf(std::index_sequence<I...>);
// The extra part of a kind's row, or its conditional part.
template <const Kind& K, bool kCond>
using OpsOf = decltype(opsOf<K, kCond>(std::make_index_sequence<(kCond ? K.mCond : K.mExtra).mNum>{}));

// The float words at the front of an op's bytes, which must be in range;
// those of "mDestDir" and "mDestPos" have a fault of their own.
constexpr u32 floatWordsOf(Op op) {
  switch (op) {
    case kDestDir:
    case kSync4F:
    case kArg2F:
      return 1;
    case kDestPos:
    case kHitVector:
    case kAim:
      return 3;
    default:
      return 0;
  }
}
constexpr bool isDestOp(Op op) { return op == kDestDir || op == kDestPos; }

f32 floatAt(const u8* at) {
  cNetRecord::SpanReader r(at);
  f32 v = 0;
  r.readF32(v);
  return v;
}

// ---- Writing

template <Op op, class Em, class W>
[[gnu::always_inline]] inline void putOp(W& w, Em& e) {
  if constexpr (op == kRandom) {
    w.writeU32(e.mActRandom);
  } else if constexpr (op == kDestDir) {
    w.writeF32(e.mDestDir);
  } else if constexpr (op == kDestPos) {
    cNetEnemy::putVector(w, e.mDestPos);
  } else if constexpr (op == kSync1 || op == kSync2 || op == kSync3 || op == kSync4) {
    w.writeU32(e.mSyncWords[op - kSync1]);
  } else if constexpr (op == kSync4F) {
    w.writeU32(e.mSyncWords[3]);
  } else if constexpr (op == kArg1 || op == kArg2 || op == kArg2F) {
    constexpr u32 i = op == kArg1 ? 0 : 1;
    if constexpr (kHasArg<i, Em>)
      w.writeU32(u32(argOf<i>(e)));
    else
      w.writeU32(0);
  } else if constexpr (op == kBreakBits) {
    w.writeU8(kHasBreakBits<Em> ? e.mBreakRegionBit : u8(0));
  } else if constexpr (op == kPad) {
    w.writeU8(0);
  } else if constexpr (op == kHitBytes) {
    if constexpr (kHasHitReaction<Em>) {
      w.writeU8(u8(e.mHitSector)), w.writeU8(u8(e.mHitRegion));
      w.writeU8(u8(e.mLastHitPlayer)), w.writeU8(u8(e.mStaggerCount));
    } else {
      w.writeU32(0);
    }
  } else if constexpr (op == kHitVector) {
    if constexpr (kHasHitReaction<Em>)
      cNetEnemy::putVector(w, e.mHitVec);
    else
      cNetEnemy::putVector(w, ZeVector3(0, 0, 0));
  } else if constexpr (op == kArmPhase) {
    if constexpr (kHasArmGuard<Em>)
      w.writeU8(u8(e.mArmKind)), w.writeU8(u8(e.mPhase));
    else
      w.writeU16(0);
  } else if constexpr (op == kGuardFlag) {
    if constexpr (kHasArmGuard<Em>)
      w.writeU8(e.mGuardMode == 1 ? 1 : 0);
    else
      w.writeU8(0);
  } else if constexpr (op == kBudget) {
    if constexpr (kHasArmGuard<Em>)
      w.writeS16(s16(e.mDamageBudget));
    else
      w.writeS16(0);
  } else if constexpr (op == kHitSector8) {
    if constexpr (kHasArmGuard<Em>)
      w.writeU8(u8(e.mHitSector));
    else
      w.writeU8(0);
  } else if constexpr (op == kAim) {
    if constexpr (kHasAim<Em>)
      w.writeF32(e.mAimPitchTarget), w.writeF32(e.mAimPitch.x), w.writeF32(e.mTwistAngle);
    else
      w.writeF32(0), w.writeF32(0), w.writeF32(0);
  } else {
    static_assert(op == kRandom, "an op without its writer");
  }
}
template <class W, class Em, Op... Ops>
[[gnu::always_inline]] inline void putOps(W& w, Em& e, OpList<Ops...>) {
  (putOp<Ops>(w, e), ...);
}

bool isRepeat(const Kind& k, const uEnemy& e) {
  if (!k.mShortType || e.mActionNo != e.mActionPrev) return false;
  for (const s16 a : k.mRepeats)
    if (e.mActionNo == a) return true;
  return false;
}

template <const Kind& K, class Em>
[[gnu::always_inline]] inline u32 writeKind(Em& e, u8* out, u32 size) {
  if (isRepeat(K, e)) {
    if (sNoxNetwork* net = sNoxNetwork::get()) net->sendEnemyMessage(&e, K.mShortType, 0);
    return 0;
  }
  const bool cond = inSpans(K.mCondActions, e.mActionNo);
  const u32 bytes = recordBytesWith(K, cond);
  // A buffer too short for the whole record takes none of it.
  if (!out || size < bytes) return 0;
  cNetEnemy::putBaseOf(out, e);
  cNetRecord::SpanWriter w(out + cNetEnemy::kBaseBytes);
  putOps(w, e, OpsOf<K, false>{});
  if (cond) putOps(w, e, OpsOf<K, true>{});
  return bytes;
}

// ---- Reading

// Whether any float of a part is out of range or not finite: every float
// tested, with no branch per field (a refused record is rare; its fault is
// looked up afterwards).
template <Op op>
[[gnu::always_inline]] inline bool hasBadFloat(const u8* at) {
  bool bad = false;
  for (u32 i = 0; i < floatWordsOf(op); ++i) bad |= !within(floatAt(at + 4 * i));
  return bad;
}
template <Op... Ops>
[[gnu::always_inline]] inline bool hasBadFloat(const u8* at, OpList<Ops...>) {
  bool bad = false;
  u32 offset = 0;
  ((bad |= hasBadFloat<Ops>(at + offset), offset += kOpBytes[Ops]), ...);
  return bad;
}
// The fault of a part's first bad float, in the order of its fields; null
// when there is none.
[[gnu::cold]] const char* firstBadFloat(List<Op> ops, const u8* at) {
  for (const Op op : ops) {
    for (u32 i = 0; i < floatWordsOf(op); ++i)
      if (!within(floatAt(at + 4 * i))) return isDestOp(op) ? kFaultDest : kFaultFloat;
    at += kOpBytes[op];
  }
  return nullptr;
}

// Stores a checked part's fields into the enemy.
template <Op op, class Em>
[[gnu::always_inline]] inline void applyOp(cNetRecord::SpanReader& r, Em& e) {
  u32 x = 0;
  u16 h = 0;
  u8 b[4] = {};
  f32 v[3] = {};
  if constexpr (op == kRandom) {
    r.readU32(e.mActRandom);
  } else if constexpr (op == kDestDir) {
    r.readF32(e.mDestDir);
  } else if constexpr (op == kDestPos) {
    cNetEnemy::getVector(r, &e.mDestPos);
  } else if constexpr (op == kSync1 || op == kSync2 || op == kSync3 || op == kSync4) {
    r.readU32(e.mSyncWords[op - kSync1]);
  } else if constexpr (op == kSync4F) {
    r.readU32(e.mSyncWords[3]);
  } else if constexpr (op == kArg1 || op == kArg2 || op == kArg2F) {
    constexpr u32 i = op == kArg1 ? 0 : 1;
    r.readU32(x);
    if constexpr (kHasArg<i, Em>) argOf<i>(e) = s32(x);
  } else if constexpr (op == kBreakBits) {
    r.readU8(b[0]);
    if constexpr (kHasBreakBits<Em>) e.mBreakRegionBit = b[0];
  } else if constexpr (op == kPad) {
    r.readU8(b[0]);
  } else if constexpr (op == kHitBytes) {
    for (u8& y : b) r.readU8(y);
    // The sector and the part are signed, as 82's sector is; the hitting
    // player's number and the stagger count are not.
    if constexpr (kHasHitReaction<Em>)
      e.mHitSector = s8(b[0]), e.mHitRegion = s8(b[1]), e.mLastHitPlayer = b[2], e.mStaggerCount = b[3];
  } else if constexpr (op == kHitVector) {
    for (f32& y : v) r.readF32(y);
    if constexpr (kHasHitReaction<Em>) e.mHitVec = ZeVector3(v[0], v[1], v[2]);
  } else if constexpr (op == kArmPhase) {
    r.readU8(b[0]), r.readU8(b[1]);
    if constexpr (kHasArmGuard<Em>) e.mArmKind = s8(b[0]), e.mPhase = s8(b[1]);
  } else if constexpr (op == kGuardFlag) {
    r.readU8(b[0]);
    if constexpr (kHasArmGuard<Em>) e.setGuardMode(b[0] == 1 ? 1 : 0, true);
  } else if constexpr (op == kBudget) {
    r.readU16(h);
    if constexpr (kHasArmGuard<Em>) e.mDamageBudget = s16(h);
  } else if constexpr (op == kHitSector8) {
    r.readU8(b[0]);
    if constexpr (kHasArmGuard<Em>) e.mHitSector = s8(b[0]);
  } else if constexpr (op == kAim) {
    for (f32& y : v) r.readF32(y);
    // Only the pitch's first component travels; the other two are 0.
    if constexpr (kHasAim<Em>)
      e.mAimPitchTarget = v[0], e.mAimPitch = ZeVector3(v[1], 0, 0), e.mTwistAngle = v[2];
  } else {
    static_assert(op == kRandom, "an op without its reader");
  }
}
template <class Em, Op... Ops>
[[gnu::always_inline]] inline void applyOps(const u8* at, Em& e, OpList<Ops...>) {
  cNetRecord::SpanReader r(at);
  (applyOp<Ops>(r, e), ...);
}

const Rule* findRule(const Kind& k, s32 action) {
  for (const Rule& r : k.mRules)
    if (action >= r.mFirst && action <= r.mLast) return &r;
  return nullptr;
}

// Parses and checks a kind's whole record: the base, the length for its
// action, the floats of the extra part and of the part the action adds
// (`*cond`).
template <const Kind& K, class Em>
[[gnu::always_inline]] inline bool checkKind(const Em& e, const u8* data, u32 size, cNetEnemy::Base* base,
                                             bool* cond) {
  if (const char* fault = cNetEnemy::readBase(data, size, e, base)) return cNetRecord::report(K.mName, fault);
  *cond = inSpans(K.mCondActions, base->mAction);
  if (size != recordBytesWith(K, *cond)) return cNetRecord::report(K.mName, kFaultLength);
  // The length matched: the parts are read from the bytes unchecked.
  const u8* extra = data + cNetEnemy::kBaseBytes;
  const u8* condPart = extra + K.mExtra.mBytes;
  if (!hasBadFloat(extra, OpsOf<K, false>{}) && !(*cond && hasBadFloat(condPart, OpsOf<K, true>{})))
    return true;
  const char* fault = firstBadFloat(K.mExtra, extra);
  return cNetRecord::report(K.mName, fault ? fault : firstBadFloat(K.mCond, condPart));
}

template <const Kind& K, class Em>
bool readKind(cNetEnemy& rec, Em& e, const u8* data, u32 size) {
  cNetEnemy::Base base;
  bool cond = false;
  if (!checkKind<K>(e, data, size, &base, &cond)) return false;
  const s32 action = base.mAction;

  if (rec.applyBase(e, base)) return true;
  const u8* extra = data + cNetEnemy::kBaseBytes;
  applyOps(extra, e, OpsOf<K, false>{});
  if (cond) applyOps(extra + K.mExtra.mBytes, e, OpsOf<K, true>{});
  const Rule* rule = findRule(K, action);
  switch (rule ? rule->mHook : kNoHook) {
    case kNearEscape: startEscape(e, &cEm40ActNearCatchEscape_PL::DTI); break;
    case kFarEscape: startEscape(e, &cEm40ActFarCatchEscape_PL::DTI); break;
    case kNoHook: break;
  }
  switch (rule ? rule->mOutcome : K.mOther) {
    case kSnap: e.snapToNetPose(); break;
    case kStop: e.mNetFlags &= u8(~(uPawn::kNetPosOn | uPawn::kNetTurnOn)); break;
    case kMoveOn: e.setMoveEnable(true); break;
    case kHold: break;
  }
  e.requestAction(action, uPawn::kNetFlagLocal, nullptr, -1, 0);
  return true;
}

// A kind's record is made only by its kind's makeNet, for the enemy being
// made (cNetEmSlot): its owner is of that kind, or gone (null).
template <class Em>
Em* ownerOf(const cNetEnemy& rec) {
  return static_cast<Em*>(rec.mpOwner.get());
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

// An enemy's own hooks work on the enemy itself: its record's owner is the
// enemy, and the record, made by the kind's makeNet, is of the kind's class
// (a kind with a record of its own has hooks of its own); null when the
// object heap was full.
#define GW_NET_EM_KIND_DEFINE(Record, Enemy)                                                        \
  ZE_DTI_DEFINE(Record, cNetEnemy, 0, 0)                                                            \
  u32 Record::write(u8* out, u32 size) {                                                            \
    Enemy* e = netemkinds::ownerOf<Enemy>(*this);                                                   \
    return e ? netemkinds::writeKind<netemkinds::kRow_##Record>(*e, out, size) : 0;                 \
  }                                                                                                 \
  bool Record::read(const u8* data, u32 size) {                                                     \
    Enemy* e = netemkinds::ownerOf<Enemy>(*this);                                                   \
    if (!e) return cNetRecord::report(netemkinds::kRow_##Record.mName, netemkinds::kFaultNoOwner);  \
    return netemkinds::readKind<netemkinds::kRow_##Record>(*this, *e, data, size);                  \
  }                                                                                                 \
  bool Record::check(const u8* data, u32 size, Base* out) const {                                   \
    const Enemy* e = netemkinds::ownerOf<Enemy>(*this);                                             \
    if (!e) return cNetRecord::report(netemkinds::kRow_##Record.mName, netemkinds::kFaultNoOwner);  \
    bool cond = false;                                                                              \
    return netemkinds::checkKind<netemkinds::kRow_##Record>(*e, data, size, out, &cond);            \
  }                                                                                                 \
  cNetEnemy* Enemy::makeNet() { return new Record; }                                                \
  u32 Enemy::writeNet(u8* out, u32 size) {                                                          \
    return getNetRecord() ? netemkinds::writeKind<netemkinds::kRow_##Record>(*this, out, size) : 0; \
  }                                                                                                 \
  bool Enemy::readNet(const u8* data, u32 size) {                                                   \
    cNetEnemy* r = getNetRecord();                                                                  \
    return r && netemkinds::readKind<netemkinds::kRow_##Record>(*r, *this, data, size);             \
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
  constexpr u32 kBytes = kBaseBytes + kExtraBytes;
  if (!out || size < kBytes) return 0;
  putBaseOf(out, *e);
  cNetRecord::SpanWriter w(out + kBaseBytes);
  w.writeF32(e->mQuat.x), w.writeF32(e->mQuat.y), w.writeF32(e->mQuat.z), w.writeF32(e->mQuat.w);
  w.writeU32(e->mPartLink[0]);
  for (const u32 a : e->mPartAnchor) w.writeU32(a);
  w.writeU32(e->mActRandom);
  w.writeF32(e->mDestDir);
  putVector(w, e->mDestPos);
  return kBytes;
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
  if (const char* fault = cNetEnemy::readBase(data, size, e, base)) return cNetRecord::report(kName, fault);
  if (size != cNetEnemy::kBaseBytes + cNetEm32::kExtraBytes) return cNetRecord::report(kName, kFaultLength);
  // The length matched: the extra part is read from the bytes unchecked.
  cNetRecord::SpanReader r(data + cNetEnemy::kBaseBytes);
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

// The record, made by makeNet below, is a lasher's record or null.
u32 uEm32::writeNet(u8* out, u32 size) {
  cNetEnemy* r = getNetRecord();
  return r ? static_cast<cNetEm32*>(r)->write(out, size) : 0;
}
bool uEm32::readNet(const u8* data, u32 size) {
  cNetEnemy* r = getNetRecord();
  return r && static_cast<cNetEm32*>(r)->read(data, size);
}
cNetEnemy* uEm32::makeNet() { return new cNetEm32; }

// ---- The slot

cNetEmSlot::~cNetEmSlot() { delete mpRecord; }

void cNetEmSlot::reset(uEnemy* owner, Make make) {
  delete mpRecord;
  mpRecord = make();
  if (owner) owner->attachNetRecord(mpRecord);
}
