// The common humanoid enemy. Beside what the enemy manager and the unit
// search read of it (grab state, target, the tokens that humanoids exchange so
// that only one of them plays a given group action at a time, the body and
// special form of the kill record), it holds its weapon from a compiled-in
// table of weapon records, keeps a damage stock inside a 180-frame window,
// plays idle voices, and gives its resource rows and its 157 action rows.
// Sources: uEm10.cpp (record, construction, tables, frame, voices, latch),
// uEm10Weapon.cpp (weapon records and the weapon life cycle).
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/pawn/enemy/uEnemy.h"

class uEm10 : public uEnemy {
  ZE_DTI_DECLARE(uEm10)
public:
  // The kind id word of the class: enemy kind, id 0x10, variant 0.
  static constexpr u32 kKindId = 0x03001000;
  static constexpr u32 kResourceNum = 27;
  static constexpr f32 kStockWindow = 180.0f;  // frame steps a damage stock is kept
  static constexpr f32 kFireClearDist = 3000.0f;

  // One weapon record: 56 words. Words 4-35 are grips 0-3 and 36-43 grip 4
  // (position x, y, z, spare, Euler angles x, y, z, spare); word 44 the
  // weapon state, 45 the flags, 47 the set-up operation.
  struct WeaponRecord;
  using SetUpFn = void (*)(uEm10* enemy, uPawn* weapon, const WeaponRecord* record);
  struct Grip {
    f32 mPos[4];
    f32 mAngle[4];
    ZeVector3 pos() const { return {mPos[0], mPos[1], mPos[2]}; }
    ZeVector3 angle() const { return {mAngle[0], mAngle[1], mAngle[2]}; }
  };
  struct WeaponRecord {
    s32 mKind;  // 7 item or weapon, 6 object; -1 ends the table
    s32 mId;
    s32 mZero[2];
    Grip mGrip[5];
    s32 mState;
    u32 mFlags;
    s32 mZero2;
    SetUpFn mpSetUp;
    s32 mValue[8];  // further per-weapon values; not read by the unit
    u32 getKey() const { return (u32(mKind) << 16) | u32(mId); }
  };
  enum WeaponFlag : u32 { kScaleGrip = 0x1, kNoSecondObject = 0x2 };
  static constexpr u32 kEmptyWeaponKey = 0x70000;
  static constexpr u32 kWeaponRecordNum = 32;
  // The table, ended by a record of kind -1.
  static const WeaponRecord* getWeaponRecords();
  static const WeaponRecord* findWeaponRecord(u32 key);
  // The grip a grip type takes: 0 normally, 2 with the alternate grip; type
  // 1 adds 1, type 4 takes grip 4.
  static s32 selectGrip(u8 alternateGrip, s32 gripType);
  // Where and how a record's weapon is attached: the joint, the id made and
  // whether the grip is mirrored, for the grip type and the left hand.
  struct Attach {
    s32 mJoint;
    s32 mId;
    ZeVector3 mPos;
    ZeVector3 mAngle;
  };
  static Attach placeWeapon(const WeaponRecord& record, const ZeVector3& pos, const ZeVector3& angle, s32 gripType,
                            u8 mirror);

  uEm10();

  void registerProperties(ZePropertyList* list) override;
  // Resources, montage, the placed weapon, the action table, the voice set,
  // the push-out nodes, action 0, and the saved placement state.
  void init() override;
  // The saved state of a re-created enemy (placement-state bits): a dropped
  // weapon stays dropped, a reset weapon reset, a parasite out keeps none.
  void applySavedState();
  // The placement set-up: the montage picked before init when the
  // placement gives none.
  void pickMontage();
  // Draw r (mod 56) of the enemy-14 montage pick, folded onto its montages.
  static s32 foldEm14Montage(u32 r);
  // The default montage table's pick.
  static s32 pickDefaultMontage();
  // The voice set of a class by its exact kind word and the manager slot.
  static s32 voiceSetOf(u32 kindWord, s32 slot);
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return kResourceNum; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override;
  void frameBegin() override;
  // An inert enemy (think attribute bit 24) flies and pushes no one.
  void update() override;
  static constexpr u32 kThinkInert = 0x1000000;
  // The enemy's after-action step, then the idle voice while the enemy
  // idles (see isIdleForVoice).
  void afterAction() override;
  // Alive, in one of the actions 0-6, and none of the action flag bits 0,
  // 2, 3, 4 and 10 raised.
  bool isIdleForVoice() const;

  // States 11, 12, 15 and 17 hold a grabbed player.
  bool isGrabState() const {
    return mStateWord == 11 || mStateWord == 12 || mStateWord == 15 || mStateWord == 17;
  }

  // ---- Weapons (uEm10Weapon.cpp).
  s32 takeOutWeapon(u32 key, s32 subCount, bool makeMain, s32 gripType, u8 mirror);
  uPawn* createWeaponItem(const WeaponRecord* record, const ZeVector3& pos, const ZeVector3& angle, s32 gripType,
                          u8 mirror);
  u32 releaseWeapon();
  void resetWeaponState();
  // A carried unit is going: the held weapon is released, the second object
  // or the extra item forgotten.
  s32 forgetUnit(cUnit* unit);
  // Think attributes: A sets bit 9 and clears bit 8, B the other way round.
  void setThinkAttrA() { mThinkAttr = (mThinkAttr | 0x200u) & ~0x100u; }
  void setThinkAttrB() { mThinkAttr = (mThinkAttr | 0x100u) & ~0x200u; }

  // ---- Damage stock, voices and the latch (uEm10.cpp).
  // The manager slot the unit's idle-voice start and voice choices read.
  void setManagerSlot(s32 slot);
  // The idle voice (before the voice-set offset) for the action and random
  // word: 300 while searching (actions 1 and 3), else one of seven.
  s32 pickIdleVoice(u32 random) const;
  // Counts the idle voice down by `step`; true with `voice` set when one plays.
  bool updateIdleVoice(f32 step, s32* voice);
  void setLatch(s32 value) {
    mLatchValue = value;
    mLatchCount = 3;
  }
  bool stepLatch();
  // The stage push-out object's collision mask.
  void setPushOutMask(u32 mask) { mScrAdj.mFilter = mask; }

  // ---- What the actions call (uEm10.cpp).
  // Motion type n of the motion set of (weapon type, "mMotVarNo"), played
  // with argument b.
  virtual void playBaseMotion(s32 n, s32 b);
  // Entry `entry` of the motion-variation table for the weapon type, with
  // variation `variation` instead of "mMotVarNo", played with argument b.
  virtual void playMotEntry(s32 entry, s32 variation, s32 b) {
    playMotionVariationKey(mWepType, entry, variation, b);
  }
  // Voice line n of the enemy's voice set.
  virtual void playVoice(s32 n);
  // Voice request n (a sound entry of the voice set).
  virtual void playVoiceRequest(s32 n);
  // The body has settled: the motion variation refreshed (not while inert).
  virtual void settle();
  void setBreakRegionBit(u8 bits) { mBreakRegionBit |= bits; }
  // The availability test of every follow-up prompt: the asking unit is a
  // player and the enemy (the argument: its spawn serial) is alive.
  static s32 canPrompt(cUnit* player, s32 slot, s32 enemySerial);

  s32 mStateWord = 0;
  u32 mLinkWord2 = 0;        // second link word: 0 while no second grabber joins
  u8 mbLink = 0;
  s32 mTokenRequest = 0;    // token asked for this frame (0: none)
  s32 mToken = 0;           // token held (0: none)
  s32 mTokenCountdown = 0;  // frames the held token is kept
  // The body it wears (a weapon-like number that the statistics rows key
  // on) and its special form: 1 or 2 for the family's two special members,
  // which count as enemies 13 and 14; 0 otherwise.
  u16 mBodyNo = 0;
  s32 mSpecialForm = 0;

  // Placement-state bits (of the pawn's flag byte beside the no-damage bit).
  static constexpr u8 kPlaceSkarnOut = 0x1, kPlaceWeaponDropped = 0x2, kPlaceWeaponReset = 0x4;
  const WeaponRecord* mpWeaponRecord = nullptr;
  s32 mWepType = 0;
  s32 mWepTypeOrg = 0;
  u8 mAltGrip = 0;  // the alternate-grip byte
  cUnitRef<uPawn> mpOffhandItem;
  cUnitRef<uPawn> mpSubWeapon;
  u8 mbWeaponMade = 0;
  u8 mbReloadPending = 0;
  s32 mDamageStock = 0;
  f32 mDamageStockTimer = 0;
  s32 mVoiceSet = 0;
  f32 mIdleVoiceTimer = 15.0f;
  f32 mFireClearDist = kFireClearDist;
  u8 mbFiring = 0;
  u8 mbPromptOn = 0;
  u8 mbHitSetChangeReq = 0;
  s32 mLatchValue = 0;
  s32 mLatchCount = 0;
  ZeVector3 mSavedScale{1, 1, 1};
  s32 mManagerSlot = 0;
  // Properties of the placement and the intel.
  u32 mSubBomb = 0;
  bool mbGotoDefault = false;  // "mGoto[GOTO_PRI_DEFAULT].mbGoto"
  bool mbGotoAng = false;
  bool mbLefty = false;
  u32 mMotVarNo = 0;
  u32 mAreaKeepType = 0;
  f32 mAreaKeepDist = 0;
  // Parasite kind: 0 none, 1 and 2 a parasite head, 4 and 8 a form that
  // leaves the dead body.
  u32 mSkarnType = 0;
  u32 mThinkAttr = 0;  // bits 8 and 9 exclusive; bit 24: inert
  u8 mbInSetUp = 0;  // a set-up operation is making its item
  // The placement's fixed per-unit number (modulo and bit tests).
  u32 mUnitSeed = 0;
  // The item the enemy threw last.
  cUnitRef<uPawn> mpLastThrown;
  // Bit of mEmStatus that the constructor raises with probability one half.
  static constexpr u32 kStatusCoin = 0x40;
};
