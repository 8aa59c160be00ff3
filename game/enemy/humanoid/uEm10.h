// The common humanoid enemy. Beside what the enemy manager and the unit
// search read of it (grab state, target, the tokens that humanoids exchange so
// that only one of them plays a given group action at a time, the body and
// special form of the kill record), it holds its weapon from a compiled-in
// table of weapon records, keeps a damage stock inside a 180-frame window,
// plays idle voices, and gives its resource rows and its 157 action rows.
// Sources: uEm10.cpp (record, construction, tables, frame, voices, latch),
// uEm10Weapon.cpp (weapon records and the weapon life cycle), uEm10Damage.cpp
// (damage intake, damage points, head break, parasite emergence, hit
// reaction), uEm10Body.cpp (carried units, kill operations, move steps, the
// hooks of the scripts, actions and held weapons).
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include <memory>
#include <utility>

#include "game/net/cNetEnemy.h"
#include "game/pawn/enemy/uEnemy.h"

class uLaserSight;
class uObjModel;
struct cCoverSpot;

class uEm10 : public uEnemy {
  ZE_DTI_DECLARE(uEm10)
public:
  // The kind id word of the class: enemy kind, id 0x10, variant 0.
  static constexpr u32 kKindId = 0x03001000;
  static constexpr u32 kResourceNum = 27;
  static constexpr f32 kStockWindow = 180.0f;  // frame steps a damage stock is kept
  static constexpr f32 kFireClearDist = 3000.0f;
  // Kind words of the variants that the unit's rules test by exact kind.
  static constexpr u32 kKindEm11 = 0x03001100, kKindEm12 = 0x03001200, kKindEm13 = 0x03001300,
                       kKindEm14 = 0x03001400, kKindEm21 = 0x03002100, kKindEm23 = 0x03002300,
                       kKindEm24 = 0x03002400, kKindEm92 = 0x03009200, kKindEm1d = 0x03001d00,
                       kKindEm1e = 0x03001e00;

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
  // The fixed number of the enemy of placement record `no` of list `list`.
  static u32 placementSeed(s32 list, s32 no);
  static const WeaponRecord* findWeaponRecord(u32 key);
  // The extra-item hooks of the records that carry one, run after the held
  // item is made: 340 the torch's flame object, the others a second item of
  // their own record.
  static void extraItemHook340(uEm10* enemy, uPawn* weapon, const WeaponRecord* record);
  static void extraItemHook350(uEm10* enemy, uPawn* weapon, const WeaponRecord* record);
  static void extraItemHook352(uEm10* enemy, uPawn* weapon, const WeaponRecord* record);
  static void extraItemHook353(uEm10* enemy, uPawn* weapon, const WeaponRecord* record);
  static void extraItemHook355(uEm10* enemy, uPawn* weapon, const WeaponRecord* record);
  static void extraItemHook364(uEm10* enemy, uPawn* weapon, const WeaponRecord* record);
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

  ~uEm10() override;
  void registerProperties(ZePropertyList* list) override;
  // The co-op sync record carries the unit's state to the peer.
  u32 writeNet(u8* out, u32 size) override { return mpNetSync ? mpNetSync->write(out, size) : 0; }
  bool readNet(const u8* data, u32 size) override { return mpNetSync && mpNetSync->read(data, size); }
  // Resources, montage, the placed weapon, the action table, the voice set,
  // the push-out nodes, action 0, and the saved placement state.
  void init() override;
  // The saved state of a re-created enemy (placement-state bits): a dropped
  // weapon stays dropped, a reset weapon reset, a parasite out keeps none.
  void applySavedState();
  // A plain uEm10, a uEm12 or a uEm14 (exact kinds) locks its view: view 1
  // with more than one view shown, the effect system's view option 1, on
  // stage 100 or with the "Joint" display setting low.
  static bool locksView(u32 kindWord);
  void lockView();
  void setUpPushOutNodes();
  // The neck chain is bound for a uEm14 and for montages 0-24 and 29-48.
  static bool bindsNeck(u32 kindWord, s32 montage);
  void setUpNeck(s32 montage);
  // The motion-event voices raised this frame (event numbers of 300 and
  // up), none while the head stump is carried or the motion stands still.
  u32 collectMotionVoices(s32* out, u32 max) const;
  void playMotionVoices();
  // While firing with a weapon held: the laser's colour, and on one frame in
  // ten the clear distance along the muzzle.
  void updateLaserSight();
  bool isLaserFrame() const;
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
  // Model flags: 1 for an inert enemy, 0x40 while the head stump is carried.
  static constexpr u32 kModelFlagInert = 0x1, kModelFlagHeadless = 0x40;
  // The enemy's after-action step, then the idle voice while the enemy
  // idles (see isIdleForVoice).
  void afterAction() override;
  // Alive, in one of the actions 0-6, and none of the action flag bits 0,
  // 2, 3, 4 and 10 raised.
  bool isIdleForVoice() const;
  // Once: dropping below the stage's fall plane splashes ahead of the unit
  // (not on stage 407); true when it splashed.
  bool checkFallPlane();

  // ---- Damage rules (uEm10Damage.cpp).
  // Damage bits (mDmgReq) with a fixed meaning.
  enum DmgBit : u32 {
    kDmgHeadBroken = 0x10,
    kDmgSkarnHead1 = 0x80,
    kDmgSkarnHead2 = 0x100,
    kDmgSkarnForm8 = 0x200,
    kDmgSkarnForm4 = 0x400,
    kDmgStagger = 0x1000,
    kDmgGuarded = 0x80000,
    kDmgPlayer0 = 0x100000,  // << player slot
  };
  // Marking a hit raises its kill-at-once extra bit.
  static constexpr u32 kExtraMarked = 0x10000000;
  // Parts 60 and up are the parasite head's.
  static constexpr u8 kHeadPartFirst = 60;
  bool onHit(DmgInfo* record) override;
  s32 calcDamage(DmgInfo* record) override;
  void playHitSe(const DmgInfo* record, uPawn* hitUnit) override { playHitReaction(record, hitUnit); }
  // What a hit plays: up to two sounds and two effects, planned apart from
  // playing so that the rules can be read back.
  struct HitReaction {
    enum Kind : u8 { kSeAt, kSystemSeAt, kEffectOnUnit, kEffectAt };
    struct Entry {
      Kind mKind;
      s32 mNumber;       // sound number, or the effect key's last word
      u32 mKey[4];       // effect key
      uPawn* mpUnit;     // the unit that plays or carries it
      ZeVector3 mPos;
    };
    Entry mEntry[4];
    u32 mNum = 0;
    void add(const Entry& e) {
      if (mNum < 4) mEntry[mNum++] = e;
    }
  };
  HitReaction planHitReaction(const DmgInfo* record, uPawn* hitUnit);
  void playHitReaction(const DmgInfo* record, uPawn* hitUnit);
  // Variant queries (the variants answer by their armour and head gear).
  virtual bool isGuarded(s32 partKind, const ZeVector3& pos) { return false; }
  virtual bool queryHeadState() { return false; }
  virtual bool hasHeadGear() const { return false; }
  virtual s32 getBaseType() const { return 0x10; }
  // 1 while the enemy must not be targeted by a partner (no variant hides
  // yet).
  virtual bool isHiddenFromPartner() const { return false; }
  // The variants' multipliers: step 2 (and the armour-piece rule) and the
  // armour multipliers after the guard rule.
  virtual s32 scaleVariantDamage(const DmgInfo* record, s32 d) { return d; }
  virtual s32 scaleArmourDamage(const DmgInfo* record, s32 d) { return d; }
  // The kind of a part number: the enemy's part map below 60, the parasite
  // head's from 60 on; 0 for a part no map names.
  s32 getPartKind(u32 part) const;
  // The hit's head-break value: the record's ratio truncated; NaN and values
  // outside the 32-bit range count as 0.
  static s32 headBreakValue(f32 ratio);
  // The stock adds with saturation, so a flood of hits never wraps it.
  static s32 addStock(s32 stock, s32 d);
  uEnemy* getSkarnHead() const;
  bool isEm13Family() const;  // uEm13, uEm24 or uEm23: no head break by damage

  // ---- Carried units, kills and the frame steps (uEm10Body.cpp).
  void move() override;
  void moveAfter() override;
  void destroy() override;
  // The carried units follow the unit: move and draw switches, the hit
  // flags' clearing, and the frame's movement.
  void setMoveEnable(bool on) override;
  void setDrawEnable(bool on) override;
  void clearHitFlag() override;
  void applyMove() override;
  // The head stump (uOm1202) at joint 3, drawing on, adhesion on.
  virtual void attachHeadStump();
  // The head-break effect (3, 0, base type, 15) on the unit, its handle kept.
  void startHeadBreakEffect();
  // The head piece (uOm1203) at joint 4, drawing on, when missing.
  uPawn* createChildModel();
  // Kills the head piece alone (it asks for this at the end of its motions).
  void killChildModel();
  // The parasite head out of the neck: a uEm0e at joint 2 (kind 1) or a
  // uEm0d at joint 15 (kind 2); true unless its creation failed.
  bool emergeSkarnHead();
  // The head break of the request path: effect, life 0, region bit, sound,
  // stump and head piece.
  void explodeHead();
  void killWithVoice();
  void eraseNow();
  void dropWeapons();
  // Whether a player may follow this enemy up with a prompt: a clear line
  // between them (stage and objects), life left, and the player able to.
  static bool canPrompt(cUnit* asking, uEnemy* enemy);
  // The common effect of a four-word key at the ground under the unit;
  // false when no ground lies there.
  bool spawnGroundEffect(const u32 (&key)[4]);
  // The neck attack's drop: (3, 0, 16, 31) on the unit, (3, 0, 16, 35) on the ground.
  void spawnBodyDropEffects();
  // The segment from the previous position raised by 10 to the position
  // lowered by 10 meets stage ground whose attribute has none of the bits.
  bool meetsGroundWithout(u32 attrBits) const;
  // The ledge test of a landing: four level segments 70 long from 12 above
  // `pos`, forward, back, left and right of the yaw, each with the ground
  // probe below its end when it meets nothing. The first that finds neither
  // ground nor wall answers true, with its end point at the height of `pos`
  // (over the drop) in `out` as the corrected position: a body coming down
  // on a ledge's lip goes over it. False (nothing to correct) when all four
  // find something.
  static bool fixLandingPos(f32 yaw, const ZeVector3& pos, ZeVector3* out, u32 mask);
  // The scripted-order event action is cancelled into action 0.
  void cancelAction() override;
  // Voices are numbers 300 and up, offset by the voice set; none while the
  // head stump is carried.
  virtual void playVoice(s32 n);
  static constexpr s32 kVoiceKill = 329;
  static constexpr s32 kVoiceSetStep = 50;

private:
  void noteAttacker(const DmgInfo* record, uPlayer* player, s32 partKind, s32 headKind);
  void stockDamage(const DmgInfo* record, s32 headKind);
  void forceStagger(const DmgInfo* record);
  void raiseHitBits(const DmgInfo* record, bool hasHead);
  s32 motionEventValue(u32 event) const;
  bool guardsByMotion(const DmgInfo* record) const;
  static void mark(DmgInfo* record);
  void markReaction(DmgInfo* record, s32 d, bool hasHead);
  bool mayBreakHead(const DmgInfo* record, s32 partKind, s32 d, s32 remaining) const;
  s32 breakHead(DmgInfo* record, s32 partKind, s32 d, bool hasHead);
  // Effect, region bit, sound and stump: what both head-break paths do.
  void startHeadBreak();
  s32 emergeByDamage(DmgInfo* record, s32 d);
  // The segment from the previous position raised by 10 to the position
  // lowered by 10 meets stage ground without attribute bit 0x200000.
  bool landsOnPlainGround() const;

public:
  // The head piece (made when missing) re-attached at joint 2 playing its
  // break motion; also the head burst of the intel's obstacle step.
  void showHeadPiece();
  // States 11, 12, 15 and 17 hold a grabbed player.
  bool isGrabState() const {
    return mStateWord == 11 || mStateWord == 12 || mStateWord == 15 || mStateWord == 17;
  }

  // ---- Weapons (uEm10Weapon.cpp).
  s32 takeOutWeapon(u32 key, s32 subCount, bool makeMain, s32 gripType, u8 mirror);
  uPawn* createWeaponItem(const WeaponRecord* record, const ZeVector3& pos, const ZeVector3& angle, s32 gripType,
                          u8 mirror);
  u32 releaseWeapon();
  // The class-specific release of a weapon the item system still manages:
  // the charge lets its child go, the shotgun arm its joint constraints, the
  // mounted gun its enemy user.
  static void releaseHeldWeaponClass(uPawn* weapon);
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
  // Asks the after-action step to switch the hit set.
  void requestHitSetChange() { mbHitSetChangeReq = 1; }

  // ---- What the actions call (uEm10.cpp).
  // Motion type n of the motion set of (weapon type, "mMotVarNo"), played
  // with argument b.
  virtual void playBaseMotion(s32 n, s32 b);
  // Entry `entry` of the motion-variation table for the weapon type, with
  // variation `variation` instead of "mMotVarNo", played with argument b.
  virtual void playMotEntry(s32 entry, s32 variation, s32 b);
  // Stores variation n in the motion variation manager and points it at the
  // humanoid's tables, the record table chosen by the alternate-grip byte.
  virtual void setMotionVariation(s32 n);
  // Voice entry n of the voice set (played as playVoice plays it); a voice
  // request is the same entry.
  void playVoiceEntry(s32 n) { playVoice(n); }
  void playVoiceRequest(s32 n) { playVoiceEntry(n); }
  // Sound entry n at the world position of the joint of joint-map slot
  // `slot`; in stage 307, while the unit rides a parent, at the unit itself
  // with the slot as the sound's joint option.
  void playSeAtJointSlot(s32 n, s32 slot);
  static constexpr s32 kStageSeOnUnit = 307;
  // Three layers at once with the motion attribute 6 (the layered form).
  void playMotions3Mode6(const s32 (&pairs)[6], f32 blend, f32 frame, f32 speed) {
    changeMotions3(pairs, blend, frame, speed, kMotAttrLayer);
  }
  // The look rotation: mLookQuat, the unit's heading kept upright (its
  // forward axis with the world's up), built anew at every call.
  ZeQuaternion* getQuatPtr() override;
  ZeQuaternion mLookQuat{0, 0, 0, 1};
  // The scripted-order object of the unit, a cFSMOrderEm10.
  cFSMOrder* createFsmOrder() override;
  // Every frame: the held weapon may start (the intel's weapon-ready byte)
  // while it is held and the running action is none of the damage, death
  // or grab actions.
  void updateWeaponReady();
  static bool isWeaponHoldingAction(s32 action);
  // The body has settled: the motion variation refreshed (not while inert).
  virtual void settle();
  // An inert enemy (think bit 24) keeps what holds it.
  void setReleaseFlag() override {
    if (!(mThinkAttr & kThinkInert)) uCharacter::setReleaseFlag();
  }
  void setBreakRegionBit(u8 bits) { mBreakRegionBit |= bits; }
  // The availability test of every follow-up prompt, in the button system's
  // callback form: `canPrompt` for the enemy whose spawn serial the prompt
  // carries (a serial naming no enemy-10 unit: 0).
  static s32 canPromptBySerial(cUnit* player, s32 slot, s32 enemySerial);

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
  u8 mbFallPlaneSplash = 0;  // the one-shot fall byte
  s32 mLatchValue = 0;
  s32 mLatchCount = 0;
  ZeVector3 mSavedScale{1, 1, 1};
  s32 mManagerSlot = 0;
  // Properties of the placement and the intel.
  u32 mSubBomb = 0;
  bool mbGotoAng = false;
  // The held weapon's mode word: 1 runs kind 14 in its own motion.
  s32 mWepMode = 0;
  // Work flag byte: bit 1 a weapon to take up, bit 3 rolled down.
  u8 mWorkFlag = 0;
  bool mbLefty = false;
  u32 mMotVarNo = 0;
  // Parasite kind: 0 none, 1 and 2 a parasite head, 4 and 8 a form that
  // leaves the dead body.
  u32 mSkarnType = 0;
  u32 mThinkAttr = 0;  // bits 8 and 9 exclusive; bit 24: inert
  u8 mbInSetUp = 0;  // a set-up operation is making its item
  u8 mbDieAtOnce = 0;
  cUnitRef<uPawn> mpKiller;  // the player whose hit kills at once
  s32 mHeadBreakEffect = 0;  // handle of the head-break effect (0: none)
  cUnitRef<uEnemy> mpSkarnUnit;
  cUnitRef<uPawn> mpHeadStump;
  cUnitRef<uPawn> mpChildModel;
  std::unique_ptr<cNetEm10> mpNetSync;
  cUnitRef<uLaserSight> mpLaserSight;
  u32 mFrameCounter = 0;  // after-action steps run; spreads the laser rays
  // The unit's fixed number (modulo and bit tests of the actions): drawn
  // from the seeded generator when the unit is made, and for a placed enemy
  // then taken from its placement (placementSeed), so that every co-op
  // machine's copy of it has the same number.
  u32 mUnitSeed = 0;
  s32 mStance = 0;  // 1: the seated waits take their longer form
  // The item the enemy threw last.
  cUnitRef<uPawn> mpLastThrown;
  // What the intel reads and writes of the unit (the alert byte is the
  // enemy's): the target lock (4 fixes player 0, 5 player 1), the sight
  // distances the stage scripts set, the noticed byte, the event word of a
  // running event action, and the creation counter that spreads the intels'
  // periodic tests over the frames.
  s32 mTargetLock = 0;
  f32 mSightDist = 0.0f;
  f32 mSightDistNear = 0.0f;
  // The placement's search values are the intel's sight distances: the
  // all-round radius, and the reach ahead of the unit. The placement
  // position is the centre of the area the unit keeps to.
  void setSearchCircle(f32 radius) override {
    uEnemy::setSearchCircle(radius);
    mSightDist = radius;
  }
  void setSearchForward(f32 dist) override {
    uEnemy::setSearchForward(dist);
    mSightDistNear = dist;
  }
  void setSetPos(const ZeVector3& pos) override {
    uEnemy::setSetPos(pos);
    mAreaKeepPos = pos;
  }
  void setGotoAngFlag(u8 on) { mbGotoAng = on != 0; }
  u8 mbNoticed = 0;
  u32 mEventWord = 0;
  u32 mCreateCounter = 0;
  // Bit of mEmStatus that the constructor raises with probability one half.
  static constexpr u32 kStatusCoin = 0x40;

  // The light-link entries: lights that follow the unit, by link kind. An
  // entry in state kLinkFollow takes its region's two settings each frame
  // while the light linker links (uEm10Body.cpp).
  struct LightLink {
    u8 mState = 0;
    u8 mFlag = 0;
    ZeVector4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
    ZeVector4 mRegionA{}, mRegionB{};
  };
  static constexpr u32 kLightLinkNum = 16;
  static constexpr u8 kLinkFollow = 1;
  static constexpr f32 kLinkLift = 120.0f;  // the region is asked at this height above the unit
  LightLink mLightLink[kLightLinkNum];
  void updateLightLinks();

  // ---- What the player's melee attacks read and call.
  // Melee hits taken in a row: the attacker's partner cheers from the second
  // and the finishing blows give an award from the third. Nothing counts
  // them yet (the enemy's own reactions will).
  u32 mHitCounter = 0;
  // The paired neck attack's moments: the head breaks (effect, region bit,
  // sound, stump and head piece); the neck hit (life 0 and its sound); the
  // blood of the body on the ground; the finish (life 0 and the death
  // action that erases the body).
  static constexpr s32 kSeNeckHit = 24;
  static constexpr s32 kActFinishedOff = 150;
  void breakHead() {
    startHeadBreak();
    showHeadPiece();
  }
  void onNeckHit() {
    setLife(0);
    playSe(kSeNeckHit);
  }
  void spawnDownBlood() { spawnBodyDropEffects(); }
  void finishOff() {
    setLife(0);
    requestAction(kActFinishedOff, 0, nullptr, -1, 0);
  }

  // ---- What the damage reactions read and leave of the unit.
  // The ladder query: 2 while the unit is on a ladder (the ladder actions
  // keep it); the guard word a guarding reaction resets.
  static constexpr s32 kLadderOn = 2;
  s32 mLadderState = 0;
  s32 getLadderState() const { return mLadderState; }
  s32 mGuardWord = 0;
  // ---- Cover spots and object grants (the combat decider).
  // The object the enemy asks the enemy manager for and the one it was
  // granted; the crouch and wall spots in use; the keep area's centre.
  cUnitRef<uObjModel> mpObjRequest;
  cUnitRef<uObjModel> mpObjGranted;
  cUnitRef<uObjModel> mpCrouchSpot;
  cUnitRef<uObjModel> mpWallSpot;
  ZeVector3 mAreaKeepPos{0, 0, 0};
  // The cover record of a crouch or wall spot (null for any other unit); a
  // spot given up has its in-use byte cleared and is forgotten.
  static cCoverSpot* getCoverOf(cUnit* unit);
  // The spot's release through its holding row (the spot forgotten here).
  static void releaseSpot(cUnitRef<uObjModel>& spot);
  // The spot's enemy use (crouch or wall spot); false when it refuses.
  static bool requestSpotUse(uObjModel* spot, uEm10* em);
  // ---- What the action preparation reads of the unit.
  // The last hit's direction, the player behind a blow (the hit handling
  // sets it; null otherwise) and the last cover spot the unit reached.
  ZeVector3 mDmgVec{0, 0, 0};
  cUnitRef<uPawn> mpBlowPlayer;
  ZeVector3 mLastCoverPos{0, 0, 0};
  // ---- Object grants: the enemy manager reads mpObjRequest once a frame
  // (and clears it) and keeps a grant this many more frames unless the unit
  // asks for the object again.
  s32 mObjGrantCountdown = 0;
};
