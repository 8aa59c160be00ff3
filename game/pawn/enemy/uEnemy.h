// The enemy base: every enemy kind derives from it. It runs the enemy's frame
// by its mode byte, links the intelligence unit, the held weapon and the
// target, switches attack sets, keeps the co-op ownership rules, and holds
// what the enemy manager reads and writes of every enemy (spawn serial, death
// report, level-of-detail state, splash state, grab link) and what the kill
// record reads. Sources: uEnemy.cpp (record, frame, attack sets, co-op),
// uEnemyDamage.cpp (damage intake), uEnemyMove.cpp (push-out, riding, turns),
// uEnemyMotion.cpp (motion helpers and layer blending).
#pragma once

#include <utility>

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/flow/physics/cHavok.h"
#include "game/pawn/adjust/cMotVarManager.h"
#include "game/pawn/character/uCharacter.h"

class cMaterial;
class cNetEnemy;
class rTexture;
class uEmIntel;
class uPawn;
class uPlayer;
struct DmgInfo;

class uEnemy : public uCharacter {
  ZE_DTI_DECLARE(uEnemy)
public:
  static constexpr u32 kViewNum = 4;
  // Per-view level bytes: near, middle, far, and not evaluated (-1 as a
  // signed byte: no forced level).
  enum LodLevel : u8 { kLodNear = 1, kLodMiddle = 2, kLodFar = 4, kLodNone = 0xff };
  static constexpr u32 kPartNum = 32;
  static constexpr u32 kSubPartNum = 4;
  static constexpr u32 kAttackerSlotNum = 5;  // players 0-3, 4 = any other attacker
  static constexpr s32 kOtherAttacker = 4;
  static constexpr u16 kNoWeaponKind = 111;
  static constexpr u32 kDefaultWepId = 0x70100;
  static constexpr u32 kDmgRateRows = 15;
  // Status bit of mEmStatus: the targeted player's view keeps the enemy fully visible.
  static constexpr u32 kStatusKeepVisible = 0x400;
  // Bit of the first exclusion word: the enemy reports itself to the flock manager.
  static constexpr u32 kExcludeFlockReport = 0x8;
  // Stop flags of the main system: hide every enemy, hold every enemy.
  static constexpr u32 kStopHide = 0x80000;
  static constexpr u32 kStopHold = 0x40000000;
  // Status flag of the main system that keeps a stopped enemy's damage.
  static constexpr u32 kStatusKeepDamage = 0x800;

  // One entry of an attack list; a negative node ends the list.
  struct AttackEntry {
    s32 mNode;
    s32 mParamNo;
    s32 mValue;
  };
  // A kind's attack sets: each a list of entries, with the count of lists.
  struct AttackSetTable {
    u32 mNum;
    const AttackEntry* const* mppList;
  };
  struct PartLife {
    u8 isBreak = 0;
    s32 Life = 0;
    s32 LifeMax = 0;
  };
  // A motion request record, as the motion variation manager hands it out.
  using MotionRequest = cMotVarManager::Item;
  enum MotionRequestFlag : u32 {
    kMotReqFamilyMask = 0xf,
    kMotReqFromCurrent = 0x10,
    kMotReqJointExToggle = 0x20,
  };
  // Motion attributes of the play families.
  static constexpr u32 kMotAttrPlay = 2;
  static constexpr u32 kMotAttrLayer = 6;

  uEnemy();
  ~uEnemy() override;

  void registerProperties(ZePropertyList* list) override;
  void init() override;
  // The enemy's scripted-order object, a `cFSMOrderEnemy` bound to it.
  cFSMOrder* createFsmOrder() override;
  void move() override;
  void moveAfter() override;
  void moveLast() override;
  void update() override;
  void initRenderFlags() override;
  void afterMotion() override { slideAlongGround(); }
  bool requestAction(s32 no, u32 netFlags = 0, cUnit* partner = nullptr, s32 priority = -1,
                     s32 spare = 0) override;
  void preAction() override;
  void afterAction() override;
  void applyMove() override;
  bool damage(s32 points, f32 timer) override;
  void updateViewFade() override;
  bool cullForDraw(cTrans* context, s32& planeMask) override;
  void setDrawEnable(bool on) override;

  // The stop query asked at the start of move: the global hide and hold rules.
  virtual bool isStopped();
  // Pre-deletion: the character's, then releases the intelligence and the
  // weapon and leaves the trackers.
  void destroy() override;
  virtual bool isActing();
  // The draw step's per-view rule: a forced level of the view (not -1) goes
  // to the model.
  void applyForcedLod(s32 view);

  // Hooks of the kinds.
  virtual void onNothing() {}
  virtual void onModeInit() {}
  virtual void onMainStep() {}
  virtual void playMotionVariation(s32 group, s32 entry, s32 onlyIfNew);
  virtual void playHitSounds();
  virtual void setExInt0(s32 v) { mExInt0 = v; }
  virtual void setExFloat0(f32 v) { mExFloat0 = v; }
  virtual s32 getExInt0() { return mExInt0; }
  virtual f32 getExFloat0() { return mExFloat0; }
  virtual void setExVec(const ZeVector3& v) { mExVec = v; }
  virtual void setExInt1(s32 v) { mExInt1 = v; }
  virtual void setExFloat1(f32 v) { mExFloat1 = v; }
  virtual void setExFloat2(f32 v) { mExFloat2 = v; }
  virtual s32 getExInt1() { return mExInt1; }
  virtual f32 getExFloat1() { return mExFloat1; }
  virtual f32 getExFloat2() { return mExFloat2; }
  virtual void onRemoteHit(const DmgInfo* record, uPawn* part) { onHitApplied(record); }
  virtual s32 onHitApplied(const DmgInfo* record) { return 0; }
  virtual bool acceptDamage(s32 node, s32 points) { return true; }
  // The hit hooks, in the order applyHit calls them: the intake (records the
  // hit part, sector and attacker; false refuses the hit, which then takes
  // no life and no flinch), the points to take, and the hit sound of the
  // unit hit (the enemy or one of its sub-parts). A kind's intake may mark
  // the record (its kill-at-once bit), so the record is theirs to change.
  virtual bool onHit(DmgInfo* record);
  virtual s32 calcDamage(DmgInfo* record);
  virtual void playHitSe(const DmgInfo* record, uPawn* hitUnit) {}
  virtual bool countHit(const DmgInfo* record) { return true; }
  virtual void setExInt2(s32 v) { mExInt2 = v; }
  virtual s32 getExInt2() { return mExInt2; }
  virtual void setFrozenLook();
  virtual void clearFrozenLook();
  // The co-op sync record: nothing in the base. The read answers whether
  // the record was taken (false: refused, the enemy unchanged).
  virtual u32 writeNet(u8* out, u32 size) { return 0; }
  virtual bool readNet(const u8* data, u32 size) { return false; }
  // The receivers of the unit-id event (4) and the kind request (8).
  virtual void onNetEvent(u8 a, u8 b, u8 c) {}
  virtual void onNetRequest(u8 a, u8 b, u8 c) {}
  // A kind's timer n set from outside (the owner's timer record); a kind
  // without timers ignores it.
  virtual void setTimer(s32 n, s32 value) {}
  virtual void onSpare0() {}
  virtual void onSpare1() {}

  // Called on an enemy that the co-op host has just spawned for both machines.
  virtual void onHostSpawn() { ++mHostSpawnCalls; }
  // Called once, the first frame the manager finds the enemy dead.
  virtual void onFoundDead() { ++mFoundDeadCalls; }

  // ---- Links.
  uEmIntel* getIntel() const;
  void setIntel(uEmIntel* intel);
  // What the scripted orders and stage scripts ask of the intel: a value it
  // is told (the action a script is about to request), and whether an active
  // player it should be aware of is near. Without an intel nothing happens
  // and the answer is false.
  void notifyIntel(s32 type);
  bool askIntel() const;
  uPawn* getWeapon() const;
  uPawn* getTarget() const { return mpTarget.get(); }
  // The host's re-parent on another machine: the enemy rides that joint of
  // the unit (-1: its own matrix; no unit: none) from where it stands now.
  void applyJointAim(uPawn* target, s32 joint) { attachKeepWorld(target, joint); }
  static uPlayer* asPlayerIfAlive(cUnit* unit);
  bool requestWeaponAction(s32 no, cUnit* partner);

  // ---- Attack sets.
  void setAttackSet(s32 n, s32 which, s32 value);
  void applyAttackList(const AttackEntry* list, s32 which, s32 value);
  void setAttackNode(s32 node, s32 number, s32 entryValue, s32 which, s32 value);
  void disableAttackNodes(s32 which);
  // The body's set (0) or the held weapon's (1), or null.
  cHit* attackSetOf(s32 which);
  void setAttackNodeOf(cHit* set, s32 node, s32 number, s32 entryValue, s32 value);
  static s32 makeAttackId(s32 group, s32 number) { return s32(u32(group) * 65536u + (u32(number) & 0xffffu)); }

  // ---- Co-op.
  // A kind's sync record is its own: the record names the enemy, and the
  // enemy's accepted action requests go to the peer with it (the action-sync
  // switch the base clears). Without one (the heap full) they stay local.
  void attachNetRecord(cNetEnemy* record);
  bool tryReserveForPlayer(s32 n);
  void handOverToMember(s32 action, s32 player);
  void sendOwnerChange();
  void sendNetEvent(u8 a, u8 b, u8 c);
  void sendNetRequest(u8 a, u8 b, u8 c);
  static s32 packNetArgument(u8 a, u8 b, u8 c) { return s32(a) + s32(b) * 256 + s32(c) * 65536; }

  // ---- Damage intake (uEnemyDamage.cpp).
  bool checkHit(uPawn* part);
  s32 applyHit(DmgInfo* record);
  void takeDamage(const DmgInfo* record, s32 points);
  s32 setDamageDirection(const DmgInfo* record, s32 type);
  static s32 getHitDirectionSector(const ZeVector3& vector, const ZeMatrix& world, s32 type);
  static s32 sectorOfAngle(s32 angle, s32 type);
  s32 getAttackerPlayerNo(const DmgInfo* record) const;
  static u16 getAttackerWeaponKind(const DmgInfo* record);
  static u16 weaponKindOf(u32 kindId, s32 hitParamId);
  static u16 getWeaponMap(u32 weaponNo);
  static s32 getFlinchWeight(u16 weaponKind);
  static s32 getFlinchDistanceWeight(f32 distSq);
  f32 getDamageRateByAttribute(const cHitTree::Node* node) const;
  void setPartLife(u32 n, s32 life);
  void revivePart(u32 n, s32 life);
  void addPartLifeMax(u32 n, s32 delta);
  bool addPartLife(u32 n, s32 delta);
  void clearPartLives();
  void addShrinkDamage(const DmgInfo* record);
  void decayShrinkDamage();
  void commitMutekiTimers();
  void tickMutekiTimers(f32 step);
  void raisePendingMuteki(s32 slot, f32 time);
  void setMutekiTimer(s32 slot, f32 time);
  void clearMutekiTimers();
  void clearPendingMuteki();
  void spawnHitEffects(const DmgInfo* record);
  static u32 hitEffectOption(u32 attribute2);

  // ---- Movement and riding (uEnemyMove.cpp).
  void attachToParent(const ZeVector3& worldPos, uCoord* parent, s32 joint);
  void attachKeepWorld(uCoord* parent, s32 joint);
  virtual void slideAlongGround();
  void turnToward(f32 rate);
  void turnToTarget(f32 rate);
  void setScrAdjParam(u32 index, f32 a, f32 b, f32 c);
  const f32* getScrAdjParam(u32 index) const { return mScrAdjParam[index < 2 ? index : 0]; }
  bool isRiding() const { return mbRiding != 0; }

  // ---- Motion layers (uEnemyMotion.cpp).
  bool changeMotion(s32 list, s32 index, f32 inter, f32 start, f32 speed, s32 onlyIfNew);
  bool changeLayerMotion(s32 list, s32 index, f32 inter, f32 start, f32 speed, s32 onlyIfNew);
  bool playMotionBlend4(s32 list, s32 index);
  bool playMotionEx(s32 list, s32 index, f32 inter, f32 start, f32 speed, u32 attr, s32 onlyIfNew);
  void playMotions2(const s32 (&pairs)[4], f32 inter, f32 start, f32 speed, u32 attr);
  void playMotions2Attr(const s32 (&pairs)[4], f32 inter, f32 start, f32 speed, u32 attr0, u32 attr1);
  void playMotions2Ex(const s32 (&pairs)[4], f32 inter0, f32 inter1, f32 start0, f32 start1, f32 speed0,
                      f32 speed1, u32 attr0, u32 attr1);
  void changeMotions3(const s32 (&pairs)[6], f32 inter, f32 start, f32 speed, u32 attr);
  void playMotions6(const s32 (&pairs)[12], f32 inter, f32 start, u32 ignored, u32 speed);
  s32 playMotionRequest(const MotionRequest* record, s32 onlyIfNew);
  void playMotionVariationKey(s32 a, s32 b, s32 c, s32 onlyIfNew);
  // The layer blend step of afterAction.
  void stepLayerBlend();
  static u32 packMotion(s32 list, s32 index) { return (u32(list & 15) << 8) | u32(index & 255); }
  f32 getLayerFrame(u32 layer) const { return layer < kLayerMax ? mMotion[layer].mFrame : 0.0f; }

  // ---- Fields in declaration order.
  s32 mLayerMode = 0;
  f32 mBlendDirTarget = 0;
  f32 mBlendRow = 0;
  f32 mBlendDir = 0;
  f32 mBlendMixTarget = 0;
  f32 mBlendMix = 0;
  f32 mBlendMixRate = 0.9f;
  f32 mBlendDirRate = 0.9f;
  const u32* mpHitSeTable = nullptr;
  u32 mHitSeNum = 0;
  u32 mEmStatus = 0;
  s32 mIsTracked = 0;
  cUnitHandle mpIntel;   // owned: killed with the enemy
  cUnitRef<uPawn> mpWeapon;  // owned: killed with the enemy
  u8 mJointExOn = 0;
  // The co-op sync byte (kept sign-extended) and second sync word, beside
  // the destination and the target, which the sync record also carries: a
  // record written or read touches few of the enemy's cache lines.
  s32 mSyncByte = 0;
  u32 mSyncWord2 = 0;
  f32 mDestDir = 0;
  ZeVector3 mDestPos{0, 0, 0};
  // Where the enemy is headed; the vehicle enemies that players ride give
  // their own, the others their destination.
  virtual ZeVector3 getGoalPos() const { return mDestPos; }
  // The intel's target position (where a throw lands, the top of a climb,
  // the far side of a jump) is "mDestPos" itself: one field, which the
  // intel writes and the actions read.
  ZeVector3 getIntelTargetPos() const { return mDestPos; }
  void setIntelTargetPos(const ZeVector3& point) { mDestPos = point; }
  // Lying after a knock-down, until the rise stands the enemy up.
  u8 mbLying = 0;
  // Follow-ups a player may still make on this enemy (the rise offers one).
  u8 mFollowUpCount = 0;
  // Its held weapons play their alternate motion (a thrown loop plays motion 10).
  u8 mbAltMotion = 0;
  ZeVector4 mDestPlane{0, 0, 0, 0};
  u8 mbActEnd = 0;  // the running action is done: the intel requests the next one
  // The play cameras keep out of this enemy's push-out shapes while the
  // byte is set (enemy actions switch it) and the shared switch is on (stage
  // code sets it; the stage's load step clears it).
  u8 mCameraPush = 0;
  static u8 sCameraPushSwitch;
  u8 mbDeathEnd = 0;     // set by the death actions when they end
  u8 mIsCtrlHere = 1;
  cUnitRef<uPawn> mpTarget;
  u32 mEmStatus2 = 0;
  cMotVarManager mMotVar;
  u32 mWepId = kDefaultWepId;
  s32 mWepNum = 0;
  s32 mWepUse = 0;  // how the enemy uses its weapon (12: a mounted gun it mans)
  s32 mHate[4] = {};
  cUnitRef<uPawn> mpSubPart[kSubPartNum];
  PartLife mPart[kPartNum];
  u8 mSearchMark[4] = {};
  s32 mSearchValue[4] = {256, 256, 256, 256};
  u8 mDmgScaleFirst = 1;
  s32 mHitSector = 0;
  s32 mHitRegion = 0;
  ZeVector3 mHitVec{0, 0, 1};
  u16 mAtkWeaponKind = 0;
  s32 mExInt2 = 0;
  const f32* mpShrinkTable = nullptr;
  s16 mShrinkRegionNum = 0;
  f32 mShrinkDmg = 0;
  f32 mShrinkDecTimer = 0;
  f32 mShrinkDecRate = 0;
  f32 mEmMutekiTimer[kAttackerSlotNum] = {};
  f32 mMutekiPending[kAttackerSlotNum] = {};
  u8 mIsHitMuteki = 0;
  u8 mIsHit = 0;
  u8 mIsSetDie = 0;
  u8 mKindFlag[6] = {};
  s32 mKindValue = 0;
  u8 mIsShrink = 0;
  u8 mHitReactOk = 0;
  f32 mHitReactTimer = 0;
  u8 mNoDeath = 0;
  u8 mKindByte[4] = {};  // the third is mNoGroundAdjust
  u8& noGroundAdjust() { return mKindByte[2]; }
  u8 mPartnerMayKill = 1;
  const f32* mpDmgRateTable = nullptr;
  s32 mExInt0 = 0;
  f32 mExFloat0 = 0;
  s32 mExInt1 = 0;
  f32 mExFloat1 = 0;
  f32 mExFloat2 = 0;
  ZeVector3 mExVec{0, 0, 0};
  cHavok mHavok;
  f32 mScrAdjParam[2][3] = {{30.0f, -15.0f, -15.0f}, {30.0f, -15.0f, 0.0f}};
  const AttackSetTable* mpAttackSetTable = nullptr;
  bool mIsFly = false;
  f32 mMotFrameOld = 0;
  s32 mAtkGroup = 1;
  u8 mBreakRegionBit = 0;
  u8 mBreakRegionReq = 0;
  // Level-of-detail block of the enemy manager: enable byte, state byte, view
  // mask, forced level per view, one more state byte.
  u8 mbLodEnable = 1;
  u8 mbInView = 0;
  u32 mViewMask = 0;
  u8 mViewLod[kViewNum] = {kLodNone, kLodNone, kLodNone, kLodNone};
  u8 mLodState = 0;
  u8 mKeepActive = 0;
  u8 mHitEffectOn = 1;
  u8 mObjAdjOption = 1;
  u8 mKillCount = 1;

  // What the running action sets and what every action start resets: the
  // action's flag word and the previous action's, the keep-stage-push-out-off
  // byte, and the follow-up prompt offered per player (art 256: none).
  static constexpr s32 kNoButtonArt = 256;
  u32 mActFlag = 0;
  u32 mActFlagOld = 0;
  u8 mbKeepScrAdjOff = 0;
  u8 mActButtonOn[4] = {};
  s32 mActButtonArt[4] = {kNoButtonArt, kNoButtonArt, kNoButtonArt, kNoButtonArt};
  // The vertical aim the after-action step eases toward (radians) and its
  // rate; the aiming byte the enemy search of the work manager reads; the
  // enemy flag word (bits 1-4, 2 << slot: that player has just used a
  // follow-up on this enemy); the parasite form has left the body; the
  // aim-hold and sit bytes the gun and cover actions keep.
  f32 mAimPitch = 0;
  f32 mAimRate = 0;
  u8 mbAiming = 0;
  u32 mEnemyFlags = 0;
  u8 mbSkarnFormOut = 0;
  u8 mbAimHold = 0;
  u8 mbSit = 0;
  // The model flag word the deaths and the head stump set (16 and 4 by the
  // parasite-form deaths, 1 while an inert enemy lies still).
  u32 mModelFlag = 0;

  u32 mSpawnSerial = 0;   // 1-255, handed out by the enemy manager at creation
  u8 mbDeadReported = 0;  // the manager has called onFoundDead
  // The damage bits of this frame's hit, raised by the kinds' hit hooks and
  // read by their intel and reactions; cleared by every move step.
  u32 mDmgReq = 0;
  // The two words an intel or owner writes before it requests an action
  // (a spawn direction and distance, a leap's parameters); the kinds' sync
  // records carry them.
  s32 mSyncWord = 0;
  s32 mSyncValue = 0;
  // The kind's calcDamage already scales its points by the attacker.
  u8 mbCalcScalesDamage = 0;
  u8 mbFallEffect = 0;          // a falling enemy: its water splash is the heavy one
  ZeVector3 mPrevPos{0, 0, 0};  // position at the end of the last move
  u32 mGrabLink = 0;            // non-zero while linked to a grab
  // What the kill record reads: the special-kill mark (a kill that raises the
  // killer's special-kill count), the enemy's state flags (bit 0: a weak spot
  // is open, which makes a critical kill) and its part flags (bit 0: the weak
  // spot's part is broken).
  u8 mbSpecialKill = 0;
  u32 mStateFlag = 0;
  u32 mPartFlag = 0;

  u32 mHostSpawnCalls = 0;
  u32 mFoundDeadCalls = 0;

  // What the reactions and deaths read and leave: the request bits the intel
  // leaves for the next reaction (0x100, 0x200, 0x400, each used once), the
  // body flags (0x10 burnt: the corpse chars; 0x20 at rest), the grab-ready
  // byte of a parasite form and the pawn's state bits (0x2: the form has
  // taken the body over).
  u32 mActReqFlags = 0;
  u32 mBodyFlags = 0;
  u32 mDownFlags = 0;  // bit 0x1: down on the ground (the rising clears it)
  u8 mbGrabReady = 0;
  // The enemy's sound n for what a peer's message tells (unless muted).
  void playNetSe(s32 n) {
    mLastNetSe = n;
    if (!mbNetSeMute) playSe(n);
  }
  u8 mbNetSeMute = 0;
  s32 mLastNetSe = -1;
  // A parasite head's release byte: set once its chain let go of the host's
  // neck (the head's update then resets its joint helper once).
  u8 mbSkarnReleased = 0;
  u32 mPawnState = 0;

  // The damage kind of the latest hit as the kinds' hit hooks record it for
  // their intel: a blow, a freeze, a burst and the kind bits.
  u8 mbDmgBlow = 0;
  u8 mbDmgFreeze = 0;
  u8 mbDmgBurst = 0;
  u32 mDmgKind = 0;
  // Bits of the damage-option byte (uPawn::mFlag3) that the intel leaves
  // for the next damage action: freeze it; no damage.
  static constexpr u8 kDmgOptionFreeze = 0x01, kDmgOptionNoDamage = 0x80;
  // The two joints that others aim at. (The character type byte, which the
  // flying kinds set to 1, is the character's mSex.)
  s32 mTargetJointNo[2] = {-1, -1};
  // Set by the partner of a two-unit exchange once its half has begun (a
  // grabbed or seized player's event, a host whose parasite emerges).
  u8 mbPartnerLinked = 0;
  // Stand-in until the enemy kinds name them: what the host's spawn record
  // carries beyond life and place.
  struct NetSpawnState {
    u8 mByte[2] = {};       // two state bytes
    u16 mWord[2] = {};      // two state words
    u8 mbFlag = 0;          // a boolean
    u8 mClassByte[2] = {};  // the uEm10 byte, the uEm12 byte
  };
  NetSpawnState mNetSpawn;
  // The state of each sub-part record (a leap's key frame sets sub-part 0 to
  // state 0); the third value is kept for the records' own use.
  s32 mSubPartState[kSubPartNum] = {};
  void setSubPartState(s32 n, s32 state, s32 spare) {
    if (n >= 0 && n < s32(kSubPartNum)) mSubPartState[n] = state;
  }
  // The point the enemy keeps to when it has nothing else to do.
  void setBasePos(const ZeVector3& pos) { mBasePos = pos; }
  ZeVector3 mBasePos{0, 0, 0};
  // The attack that reached the enemy last frame, which its intel may dodge:
  // the attack's kind number and the unit that made it (null when the attack
  // names none). The attackers' own steps fill it; until they do, nothing
  // reaches the enemy.
  struct IncomingAttack {
    u8 mbValid = 0;
    s16 mKind = 0;
    cUnitRef<uPawn> mpAttacker;
  };
  IncomingAttack mIncomingAttack;

  // ---- Enemy 22 (begin): what the heavy humanoids' hooks and actions share.
  // The hit bits and the shrink request of the latest hit (read by the
  // intel), the two single-hit bytes (the skipped button offers are
  // mButtonSkip, below), the grab handshake byte the seized
  // player's event sets, and the keep-alive byte: while it is set the
  // enemy's life does not fall below 1.
  u32 mHitBits = 0;
  u8 mbShrinkReq = 0;
  u8 mbHitByte1 = 0;
  u8 mbHitByte2 = 0;
  u8 mbGrabSync = 0;
  u8 mbKeepAlive = 0;
  // The hit-suppression byte: while set the enemy takes no hits.
  u8 mbHitSuppress = 0;
  // ---- Enemy 22 (end)

  // ---- Enemy 20 family (begin)
  // The skip word the intel leaves for the next damage reaction: bit 0 is
  // the heavy enemies' stuck-weapon bit, bit slot + 1 keeps that player from
  // the reaction's follow-up button once (the reaction clears it).
  u32 mButtonSkip = 0;
  // The point the enemy watches; enemies and the player set it.
  void setWatchPos(const ZeVector3& pos);
  ZeVector3 mWatchPos{0, 0, 0};
  // ---- Enemy 20 family (end)

  // ---- What the parasites' intels read of the enemy's orders and settings.
  // The goto records, by priority (1 the default, filled by the placement;
  // property "mGoto[GOTO_PRI_DEFAULT].mbGoto"), set by scripted goto orders.
  // Index 5 of the accessors is the current record: the highest-numbered
  // record whose order is set, record 1 when none is. Other indices outside
  // 0-3 read an empty record and change nothing.
  struct GotoRecord {
    bool mbGoto = false;
    u8 mState = 0;
    u8 mByte2 = 0;
    s32 mValue = 0;
    ZeVector3 mPos{0, 0, 0};
    ZeVector3 mAngle{0, 0, 0};
  };
  static constexpr s32 kGotoPriNum = 4;
  static constexpr s32 kGotoPriDefault = 1;
  static constexpr s32 kGotoCurrent = 5;
  GotoRecord mGoto[kGotoPriNum];
  s32 getCurrentGotoIndex() const {
    for (s32 i = kGotoPriNum - 1; i >= 0; --i)
      if (mGoto[i].mbGoto) return i;
    return kGotoPriDefault;
  }
  const GotoRecord* findGoto(s32 n) const {
    if (n == kGotoCurrent) n = getCurrentGotoIndex();
    return n >= 0 && n < kGotoPriNum ? &mGoto[n] : nullptr;
  }
  GotoRecord* findGoto(s32 n) { return const_cast<GotoRecord*>(std::as_const(*this).findGoto(n)); }
  // The record's order byte, plus 0x100 for an index of 4 or more.
  u32 getGotoFlag(s32 n) const {
    const GotoRecord* r = findGoto(n);
    return (r && r->mbGoto ? 1u : 0u) | (n >= 4 ? 0x100u : 0u);
  }
  ZeVector3 getGotoPos(s32 n) const {
    const GotoRecord* r = findGoto(n);
    return r ? r->mPos : ZeVector3(0, 0, 0);
  }
  ZeVector3 getGotoAngle(s32 n) const {
    const GotoRecord* r = findGoto(n);
    return r ? r->mAngle : ZeVector3(0, 0, 0);
  }
  void setGotoState(u8 value, s32 n) {
    if (GotoRecord* r = findGoto(n)) r->mState = value;
  }
  virtual void clearGoto(s32 n) {
    if (GotoRecord* r = findGoto(n)) *r = GotoRecord{};
  }
  // The unit has a goto order: the current record's order byte (its 0x100
  // index mark left out).
  bool hasGotoOrder() const { return (getGotoFlag(kGotoCurrent) & 0xffu) != 0; }
  // The enemy starts alerted (it looks for a target at once).
  u8 mbAlert = 0;
  // The enemy's territory: mode 1 a circle of the radius around the centre.
  u8 mTerritoryMode = 0;
  f32 mTerritoryRadius = 0.0f;
  ZeVector3 mTerritoryCenter{0, 0, 0};
  // The forced-target setting: 4 player slot 0, 5 player slot 1, else none.
  s32 mForceTarget = 0;
  // The players (bit per slot) whose aim rested on the enemy during the
  // previous frame.
  u32 mAimedByMask = 0;

  // ---- Draw settings of the kinds: the enemy pass's draw word that some
  // kinds take after the enemy's render set-up, and the draw pass and mode
  // of the kinds drawn in the heavy pass.
  static constexpr u32 kDrawWordEnemyPass = 0x8018;
  static constexpr u32 kHeavyDrawPass = 15, kHeavyRenderMode = 16;
  u32 mDrawWord = 0;

  // ---- Keep position (begin): the point the enemy was told to hold, as
  // the set-keep-position operation stores it (for example when the enemy
  // comes on stage); the position queries around the kept point read it.
  void setKeepPos(const ZeVector3& pos) { mKeepPos = pos; }
  const ZeVector3& getKeepPos() const { return mKeepPos; }
  ZeVector3 mKeepPos{0, 0, 0};
  // ---- Keep position (end)

  // ---- Placement (begin): what the placement records write and the
  // intelligences read back. The search values (type, forward reach and
  // all-round radius), the area the enemy keeps to (type and distance) and
  // the position it was placed at are plain stores; kinds that keep their
  // own copies override the setters.
  virtual void setAreaKeepType(u32 type) { mAreaKeepType = type; }
  virtual void setAreaKeepDist(f32 dist) { mAreaKeepDist = dist; }
  virtual void setSetPos(const ZeVector3& pos) { mSetPos = pos; }
  virtual void setSearchType(u32 type) { mSearchType = type; }
  virtual void setSearchForward(f32 dist) { mSearchForward = dist; }
  virtual void setSearchCircle(f32 radius) { mSearchCircle = radius; }
  virtual u32 getSearchType() const { return mSearchType; }
  f32 getSearchForward() const { return mSearchForward; }
  f32 getSearchCircle() const { return mSearchCircle; }
  u32 getAreaKeepType() const { return mAreaKeepType; }
  f32 getAreaKeepDist() const { return mAreaKeepDist; }
  const ZeVector3& getSetPos() const { return mSetPos; }
  // A goto request of `level` (0-3; others change nothing): the character's
  // request record, and the enemy's own goto record that its intel reads
  // (in use, its kind in the state byte, the value word).
  void setGotoRequest(const ZeVector3& pos, const ZeVector3& angle, s32 kind, s32 level, f32 value) override {
    if (level < 0 || level >= kGotoPriNum) return;
    uCharacter::setGotoRequest(pos, angle, kind, level, value);
    GotoRecord& r = mGoto[level];
    r = GotoRecord{};
    r.mbGoto = true;
    r.mState = u8(kind);
    r.mValue = s32(value);
    r.mPos = pos;
    r.mAngle = angle;
  }
  u32 mAreaKeepType = 0;
  f32 mAreaKeepDist = 0;
  ZeVector3 mSetPos{0, 0, 0};
  u32 mSearchType = 1;
  f32 mSearchForward = 2000.0f;
  f32 mSearchCircle = 1000.0f;
  // The find-player byte (the enemy looks for players from the start), the
  // network byte (the enemy is shared with the co-op peer), the two script
  // argument words (values handed to the next action; the sync records of
  // the giant's family carry them), the scr-hit-off and force-move-state-machine bytes.
  u8 mbFindPL = 0;
  u8 mbForNet = 1;
  s32 SArg0 = 0;
  s32 SArg1 = 0;
  u8 mbScrHitOff = 0;
  u8 mbForceMoveFSM = 0;
  // The behaviour flag word the kinds' own code reads (placement sets bits
  // 0x1, 0x8, 0x20, 0x100000, 0x200000 and 0x400000).
  u32 mBehaviorFlag = 0;
  // ---- Placement (end)

  // ---- What the scripted orders write of an enemy (begin)
  // The two script attribute bytes ("EmAttr"; bit 0x80 of the second), and
  // the attack-watch byte a scripted motion sets while it waits for a
  // player's hit. The enemy logic that reads them comes with the kinds.
  u8 mScriptAttr[2] = {};
  u8 mbAttackWatch = 0;
  void setAttackWatch(u8 on) { mbAttackWatch = on; }
  // ---- What the scripted orders write of an enemy (end)

  // ---- The player's paired melee attack (begin): a model flag byte of the
  // enemy, cleared while the pair plays the enemy's half and set back to 1
  // at its end (nothing here reads it yet).
  u8 mPairModelFlag = 1;
  // ---- The player's paired melee attack (end)

private:
  // Steps of move.
  void dropDeadTarget();
  void renewNavMarkIfPathCut();
  void dispatchMode();
  void resetFrameState();
  void reportToFlock();
  void releaseIntel();
  void leaveTrackers();
  bool hasWorkId() const { return mWorkId != 0; }
  // Damage steps.
  bool isSelfHit(const DmgInfo* record) const;
  bool decideCoopHit(const DmgInfo* record, uPawn* part);
  void applyDeathRule(const DmgInfo* record);
  void recordKillOrHit(const DmgInfo* record);
  void updateHitReaction(const DmgInfo* record);
  // Movement steps.
  void rideMovingFloor(const ZeVector3& worldPos);
  void sendParentChange(uCoord* parent, s32 joint);
  // Motion steps.
  // The character's joint helper takes mJointExOn and re-applies its layer
  // flag after a motion change; a request's flag 0x20 toggles the helper's
  // own byte first.
  void handJointExOn();
  void toggleJointEx();
  void endMotionChange(bool jointHelper);
  bool isCurrentMotion(u32 motionNo) const { return mMotion[0].mMotionNo == motionNo; }
};
