// The creature, boss and gimmick enemy kinds that other units name by class:
// their class records with their parents and kind id words, declared from one
// table, and the values their placement records write into them. Their own
// work comes with their families. The lasher and the gimmick enemy, which
// the players' and the co-op code name, have light headers of their own.
#pragma once

#include "game/enemy/uEm32.h"
#include "game/enemy/uEm46.h"
#include "game/enemy/uEmKindBase.h"
#include "game/flow/script/scenario/cLinkUnit.h"

// The kinds that are, so far, their class records, kind id words and sync
// records alone: X(class, kind id word). The giant's arm and cores carry
// the enemy's two script arguments in their records.
#define GW_ENEMY_KIND_TABLE(X) \
  X(uEm41Arm, 0x03004101)      \
  X(uEm45, 0x03004500)         \
  X(uEm4502, 0x03004502)       \
  X(uEm50, 0x03005000)         \
  X(uEm60, 0x03006000)         \
  X(uEm66, 0x03006600)         \
  X(uEm87, 0x03008700)         \
  X(uEm8e, 0x03008e00)         \
  X(uEmc0, 0x0300c000)         \
  X(uEmc2, 0x0300c200)         \
  X(uEmc3, 0x0300c300)         \
  X(uEmc5, 0x0300c500)

#define GW_ENEMY_KIND_DECLARE(Class, Kind) \
  class Class : public uEnemy {            \
    ZE_DTI_DECLARE(Class)                  \
  public:                                  \
    static constexpr u32 kKindId = Kind;   \
    Class() = default;                     \
    GW_ENEMY_NET_SYNC()                    \
  };
GW_ENEMY_KIND_TABLE(GW_ENEMY_KIND_DECLARE)

// The parasite-bearing creature and its larger form: whether it may carry a
// parasite, whether it carries one from the start, and its size variation.
class uEm30 : public uEnemy {
  ZE_DTI_DECLARE(uEm30)
public:
  static constexpr u32 kKindId = 0x03003000;
  uEm30() = default;
  cFSMOrder* createFsmOrder() override;  // a cFSMOrderEm30 bound to it
  u8 mbSkarnEnable = 1;
  u8 mbDefaultSkarn = 0;
  u32 mSizeVariation = 0;
  // Set once it has come out (partners target it only then); its appear
  // action comes with its behaviour, so until then it counts as out.
  u8 mbAppeared = 1;
  GW_ENEMY_NET_SYNC()
};
class uEm31 : public uEm30 {
  ZE_DTI_DECLARE(uEm31)
public:
  static constexpr u32 kKindId = 0x03003100;
  uEm31() = default;
};

// The burrowing creature and its sleeping variant (start-up bits of the
// behaviour flag word).
class uEm34 : public uEnemy {
  ZE_DTI_DECLARE(uEm34)
public:
  static constexpr u32 kKindId = 0x03003400;
  // State word bits of the scripted start: the start mark, and the linked
  // part's started bit.
  static constexpr u32 kStateStartMark = 0x100000, kStatePartStarted = 0x4;
  uEm34() = default;
  cFSMOrder* createFsmOrder() override;  // a cFSMOrderEm34 bound to it
  void setStartMark() { mEm34State |= kStateStartMark; }
  // The linked part starts (its action 2, sent to the peer) with its started
  // bit set (on) or cleared.
  void startLinkedPart(s32 on) {
    uEm34* part = mpLinkedPart.get();
    if (!part) return;
    part->requestAction(2, 1, nullptr, -1, 0);
    part->mEm34State = on ? part->mEm34State | kStatePartStarted : part->mEm34State & ~kStatePartStarted;
  }
  u32 mEm34State = 0;
  cUnitRef<uEm34> mpLinkedPart;
  // Its weak points open to a shot, by side (front 0x1, 0x8, 0x40; right
  // 0x2, 0x80, 0x10; left 0x2, 0x10, 0x80; behind 0x4, 0x20, 0x100). Its
  // own actions keep them; none is open until they come.
  u32 mOpenPoints = 0;
  GW_ENEMY_NET_SYNC()
};
class uEm3401 : public uEm34 {
  ZE_DTI_DECLARE(uEm3401)
public:
  static constexpr u32 kKindId = 0x03003401;
  uEm3401() = default;
};

// The giant: three breakable parts with lives of their own. Which parts are
// broken is the enemy's region-break bits (bit n: part n); its sync record
// carries them with the two script arguments.
class uEm40 : public uEnemy {
  ZE_DTI_DECLARE(uEm40)
public:
  static constexpr u32 kKindId = 0x03004000;
  enum PartNo : u32 { kArmL, kArmR, kHead, kPartNum };
  static constexpr u8 kStatePlaced = 11;
  struct Part {
    s16 mLife = 0;
    s16 mLifeMax = 0;
  };
  uEm40() = default;
  // Each part's maximum and life take its value + 200 (16 bits), the life
  // then kept within 0 ... maximum; the unit enters its placed state.
  void setPartLives(s16 armL, s16 armR, s16 head);
  Part mPartLife[kPartNum];
  u8 mState = 0;
  // Whether the giant holds a unit in its hand (its grab actions keep it).
  bool hasHeldUnit() const { return mbHolding != 0; }
  u8 mbHolding = 0;
  // Part flag n (0 and 1 its two aimable points shown); its actions keep them.
  bool isPartFlagSet(s32 n) const { return n >= 0 && n < 32 && ((mPartFlags >> u32(n)) & 1u) != 0; }
  u32 mPartFlags = 0;
  GW_ENEMY_NET_SYNC()
};

// The giant's breakable cores: a core counts while its part health is
// above 0 (its own damage keeps it).
class uEm41Core : public uEnemy {
  ZE_DTI_DECLARE(uEm41Core)
public:
  static constexpr u32 kKindId = 0x03004102;
  uEm41Core() = default;
  s32 mPartHealth = 0;
  GW_ENEMY_NET_SYNC()
};

// The giant's larger form: its three cores and its arm are units of their
// own; while its core is exposed the cores are what a shot must hit. Its
// actions keep the exposed byte and the links.
class uEm41 : public uEm40 {
  ZE_DTI_DECLARE(uEm41)
public:
  static constexpr u32 kKindId = 0x03004100;
  static constexpr u32 kCoreNum = 3;
  uEm41() = default;
  u8 mbCoreExposed = 0;
  cUnitRef<uEm41Core> mpCore[kCoreNum];
  cUnitRef<uEm41Arm> mpArm;
};

// The armoured boss: which of its plates are off (0x2 the lower, 0x4 the
// right, 0x8 the left); its actions keep them.
class uEm43 : public uEnemy {
  ZE_DTI_DECLARE(uEm43)
public:
  static constexpr u32 kKindId = 0x03004300;
  uEm43() = default;
  u32 mExposure = 0;
  GW_ENEMY_NET_SYNC()
};

class uEmIntel44_S301;

class uEm44 : public uEnemy {
  ZE_DTI_DECLARE(uEm44)
public:
  static constexpr u32 kKindId = 0x03004400;
  uEm44() = default;
  s32 mAppearAction = 0;
  GW_ENEMY_NET_SYNC()
  // What a scripted cut holds of the boss until its own behaviour lands:
  // the ready byte its cut events raise at a motion's end, the event flag,
  // the cut-entered byte and a second event byte that stop its own
  // behaviour, its think unit, and the pose resets of a cut (counted: the
  // boss has no neck or target work of its own yet).
  u8 mbReady = 0;
  u8 mbEventFlag = 0;
  u8 mbCutEntered = 0;
  u8 mbEventByte2 = 0;
  uEmIntel44_S301* mpThink = nullptr;
  void resetEventPose() { ++mPoseResets; }
  void resetTargets() { ++mTargetResets; }
  void setNeckEvent() { ++mNeckEvents; }
  u32 mPoseResets = 0, mTargetResets = 0, mNeckEvents = 0;
};

// The boss's think unit on stage 301, as far as a scripted cut resets it:
// the owner's action 0 requested, the think request cleared, its two timers
// at 0 and 0.6 s and its two zones removed. A stand-in for the boss's
// intelligence.
class uEmIntel44_S301 {
public:
  explicit uEmIntel44_S301(uEm44* owner) : mpOwner(owner) {}
  void resetThink();
  uEm44* mpOwner = nullptr;
  u8 mbThinkRequest = 0;
  f32 mTimer[2] = {};
  class cAreaHit* mpZone[2] = {};
};

// The mounted enemy: its rider's life and kind.
class uEm52 : public uEnemy {
  ZE_DTI_DECLARE(uEm52)
public:
  static constexpr u32 kKindId = 0x03005200;
  uEm52() = default;
  u32 mRiderLife = 0;
  u8 mRiderType = 0;
  GW_ENEMY_NET_SYNC()
};

// What the flying creatures fly by.
struct EmFlierValues {
  ZeVector3 mDefSpeed{0, 0, 0};
  ZeVector3 mAddSpeed{0, 0, 0};
  ZeVector3 mMaxSpeed{0, 0, 0};
  ZeVector3 mMinSpeed{0, 0, 0};
  f32 mMovaLength = 0;
  f32 mMovaHeight = 0;
  f32 mSearchShotCircle = 0;
  f32 mHomingAccuracy = 0;
  f32 mHomingMax = 0;
  f32 mHomingAccel = 0;
  f32 mAddGoUp = 0;
  u8 mbNotAdj = 0;
  u8 mItemSwitch = 0;
  u8 mTakeOffMot = 0;
};

// The creatures that drop an item: the item-switch byte (and, for some,
// its size or how they start).
#define GW_ENEMY_ITEM_KIND(Class, Kind, Members)  \
  class Class : public uEnemy {                   \
    ZE_DTI_DECLARE(Class)                         \
  public:                                         \
    static constexpr u32 kKindId = Kind;          \
    Class() = default;                            \
    u8 mItemSwitch = 0;                           \
    Members                                       \
    GW_ENEMY_NET_SYNC()                           \
  };
GW_ENEMY_ITEM_KIND(uEm61, 0x03006100, EmFlierValues mFly;)
GW_ENEMY_ITEM_KIND(uEm62, 0x03006200, )
GW_ENEMY_ITEM_KIND(uEm63, 0x03006300, u8 mItemSize = 1;)
GW_ENEMY_ITEM_KIND(uEm65, 0x03006500, f32 mChargeTimer = 1.0f; u8 mStartActType = 0; cLinkUnitOne mLinkUnit;)
GW_ENEMY_ITEM_KIND(uEm6c, 0x03006c00, )
GW_ENEMY_ITEM_KIND(uEm6d, 0x03006d00, EmFlierValues mFly;)
GW_ENEMY_ITEM_KIND(uEm6f, 0x03006f00, EmFlierValues mFly;)
GW_ENEMY_ITEM_KIND(uEm70, 0x03007000, f32 mChargeTimer = 1.0f; u8 mStartActType = 0; cLinkUnitOne mLinkUnit;)
GW_ENEMY_ITEM_KIND(uEm71, 0x03007100, )
#undef GW_ENEMY_ITEM_KIND
