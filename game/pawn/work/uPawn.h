// The pawn base: a work unit with life, the hit masks of its hit set, its
// action table with the request and step of its actions, and the per-player
// marks the unit search reads; and, for physics, the kind id word of the
// class record and the push that shots and blasts hand to a pawn's body.
// Sources: uPawn.cpp (record), uPawnLife.cpp, uPawnAction.cpp (actions),
// uPawnFrame.cpp, uPawnState.cpp (resources, sounds, hit sync),
// uPawnEffect.cpp (common effects, decal draw), uPawnPlace.cpp (bounds,
// ground, joints), uPawnFade.cpp, uPawnMotionCamera.cpp.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeArray.h"
#include "game/pawn/adjust/cObjAdj.h"
#include "game/pawn/adjust/cScrAdj.h"
#include "resource/cResourceRef.h"
#include "game/pawn/work/cActionRef.h"
#include "game/pawn/work/cAdhesion.h"
#include "game/pawn/hit/cHit.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/pawn/work/uWork.h"
#include "platform/physics/Physics.h"

class cAction;
class cEventAct;
class cFSMOrder;
class cMaterial;
class uFSMTask;
class cResource;
class cTrans;
class uCameraCtrl;
class uSoundMotionSe;
struct DmgInfo;
struct ZeCapsule;

class uPawn : public uWork {
  ZE_DTI_DECLARE(uPawn)
public:
  static constexpr s32 kEventAction = s32(0x80000000u);  // action number while an event action runs

  uPawn();
  ~uPawn() override;

  // One constant row of a class's action table: the action's class (null for
  // a row without action) and the argument its init gets.
  struct ActionRow {
    ZeDTI* mpClass;
    s32 mArg;
  };

  // The class record's kind id word (kind byte, 16-bit id, variant); 0 for a
  // class that registers none.
  u32 getKindId() const { return getDTI()->getId(); }
  // Bits 8-23 of the kind id word: the object or weapon group.
  u32 getKindGroup() const { return (getKindId() >> 8) & 0xFFFFu; }

  // A push from the physics passes: impulse and point in metres. Pawns that
  // own no bodies of their own ignore it.
  virtual void onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,
                              bool atPoint) {}

  // Life. The stored value is s16: a set or an add past its range saturates
  // instead of wrapping into the other sign; then it is clamped to 0 ... max.
  virtual void setLife(s32 n);
  virtual void addLife(s32 n);
  // The dead mark (the flag byte), not the life: enemies set it at their
  // death and clear it in their init; the player answers by its life.
  virtual bool isDead() const { return mbDeadFlag != 0; }
  // The per-player acceptance query of the unit search; true unless a class overrides it.
  virtual bool acceptsPlayer(s32 slot) { return true; }
  // Alive, active, drawn and visible, and excluded by neither exclusion word.
  bool isTargetable() const {
    return mLife > 0 && isDraw() && !(mExcludeFlag[0] & kExcludeTarget0) && !(mExcludeFlag[1] & kExcludeTarget1);
  }

  // The two hit words: every attack node takes `target` as its target mask
  // and every damage node takes `group` as its group, now and when a hit
  // file sets the hit set up later.
  void setHitMasks(u32 target, u32 group) {
    mHitSetGroup[0] = target;
    mHitSetGroup[1] = group;
    mHit.setNodeValues(target, group);
  }

  // ---- Actions (uPawnAction.cpp). Numbers 0 to count-1 index the table,
  // -1 is no action, kEventAction the event action.
  static constexpr s32 kNoAction = -1;
  // Bit 0 of the network flags keeps a request local (no copy to the peer).
  static constexpr u32 kNetFlagLocal = 0x1;
  // Asks for an action; the last accepted request of a frame is installed at
  // the next step. Refused: -1, kEventAction, a number outside the table, a
  // priority below the request priority.
  virtual bool requestAction(s32 no, u32 netFlags = 0, cUnit* partner = nullptr, s32 priority = -1, s32 spare = 0);
  // Creates an event action of the class and sets it.
  virtual bool startEventAction(ZeDTI* record, cUnit* partner, s32 arg, s32 spare = 0);
  virtual bool setEventAction(cEventAct* action, cUnit* partner);
  virtual const ActionRow* getActionTable() { return nullptr; }
  virtual u32 getActionCount() { return 0; }
  virtual void preAction() {}
  virtual void afterAction() {}
  // A running event action reported a state 0-3 after its move.
  virtual void onEventActionState(cEventAct* action) {}
  // Back to action 0, sent to the peer.
  virtual void cancelAction() { requestAction(0, 0, nullptr, -1, 0); }
  // The partner AI's queries of a stage object while its human partner waits
  // at it: whether a second player is wanted, and where that player should
  // go. Objects that take two players answer them.
  virtual bool isPartnerNeeded() { return false; }
  virtual ZeVector3 getPartnerTarget() { return ZeVector3(0, 0, 0); }

  // Builds the table from the rows (a null array builds nothing); answers the entry count.
  u32 buildActionTable(const ActionRow* rows, u32 count);
  // Installs the pending change and moves the running action; once a frame.
  void stepAction();
  // The table entry (kEventAction: the pending event action only); null when none.
  cAction* getAction(s32 no) const;
  cAction* getRunningAction() const { return mRunAction.get(); }
  bool isEventActionOf(const ZeDTI* record) const;
  // False, with the running action's partner cleared, once that partner is gone.
  bool checkActionPartner();
  // Ends the running action and deletes the table.
  void clearActions();
  u32 getActionTableNum() const { return mActionTable.mLength; }
  // The time scale x the frame step: what action times and the per-player
  // timers count by (the line's delta-time factor does not enter).
  f32 getActionStep() const;

  // The stage push-out helper (cScrAdj) holds the pawn on the ground while it
  // is off and holds a ground polygon; such a pawn does not splash through a
  // water plane.
  bool isHeldByScrAdj() const { return !mbScrAdjOn && mGroundRef != 0; }
  // The stage-collision adjuster on or asleep, with the byte that tells it:
  // asleep, the pawn's place is what its event puts it at (a climb, a ride).
  void setStageAdjust(bool on) {
    mbScrAdjOn = on ? 1 : 0;
    mScrAdj.mbSleep = !on;
  }

  s16 mLife = 0;
  s16 mLifeMax = 0;
  u32 mPatternNo = 0;      // the placement's pattern number
  u8 mbScrAdjOn = 1;   // the stage push-out helper runs
  u8 mbGroundContact = 0;  // the pawn counts as standing on the ground without a probe
  u32 mGroundRef = 0;  // non-zero while the push-out helper holds a ground polygon
  // Action fields: the table, the current number (most recently accepted),
  // the number current before the first change since the last step, the
  // request priority (-1 after every step), a change waiting, the time since
  // the current action was requested, the running action and the event action
  // set since the last step.
  ZeArray mActionTable;
  s32 mActionNo = 0;
  s32 mActionPrev = 0;
  s32 mRequestPriority = -1;
  bool mbActionChanged = false;
  f32 mActionTime = 0.0f;
  cActionRef mRunAction;
  cActionRef mEventAction;
  s32 mLastAttacker = -1;  // slot 0-3 of the player who last hit the pawn
  cObjAdj mObjAdj;  // push-out shapes (none until the pawn's family gives it some)
  // The last hit, copied for the co-op peer (send), and the peer's last hit
  // on this pawn (receive).
  struct HitNetRecord {
    ZeVector3 mDmgVec{0, 0, 0};
    s32 mDmgPoint = 0;
    u8 mNodeNo = 0;
    u8 mHitIdHigh = 0;   // the hit parameter id: its table byte (bits 16-23)
    u16 mHitIdLow = 0;   // and its low word
    u32 mUnique = 0;
    f32 mCriticalRatio = 1.0f;
    cUnitRef<uPawn> mpAttacker;  // the attacker's owning pawn
    u8 mbSent = 0;
  };
  HitNetRecord mHitSend;
  HitNetRecord mHitRecv;

  // The hit set: attack and damage nodes with the latest damage record. The
  // hit pass asks the hurt pawn first (true: the pawn takes the hit itself),
  // then hands it the points, which it may change.
  virtual bool onHitCheck(cHitTree::Node* attackNode, cHitTree::Node* damageNode, cAtkParam* block,
                          const ZeVector3& position) {
    return false;
  }
  virtual void onDamage(s32& points, cHitTree::Node* damageNode, cUnit* attackingUnit) {}
  cHit mHit;
  f32 mMutekiTimer = 0;  // invincibility left; hit effects wait for it to run out
  // Hit effects of the pawn's own attacks: the time left before the next may
  // show, and the time it is reloaded with after one showed (seconds).
  f32 mHitEffectTimer = 0.0f;
  f32 mHitEffectInterval = 0.0f;
  // The two group words the pawn's hit set writes into its nodes (the
  // attack side's and the damage side's).
  u32 mHitSetGroup[2] = {};
  u32 mPlayerMark[kPlayerNum] = {};
  // Exclusion words: bit 1 of the first and bit 2 of the second keep the pawn
  // from being targeted; bit 1 of the first also marks it as taken (not free).
  static constexpr u32 kExcludeTarget0 = 0x2, kExcludeTarget1 = 0x4;
  u32 mExcludeFlag[2] = {};
  f32 mPlayerTimer[kPlayerNum] = {};

  // ---- Life and damage (uPawnLife.cpp). Life keeps the 16-bit saturation,
  // then is clamped to 0 ... max life, the upper clamp last.
  virtual void subLife(s32 n);
  // Stores the invincibility timer and takes the points; true once life is 0.
  virtual bool damage(s32 points, f32 timer);
  // Inline: every pawn counts it down every frame. The same as
  // std::max(mMutekiTimer - x, 0.0f), NaN and -0 included.
  void countDownMuteki(f32 x) {
    const f32 left = mMutekiTimer - x;
    mMutekiTimer = left < 0.0f ? 0.0f : left;
  }
  // The player slot behind the record's attacker into mLastAttacker; -1 (and
  // the field kept) for no record and for attackers no player stands behind.
  s32 recordAttacker(const DmgInfo* record);

  // ---- Frame and movement (uPawnFrame.cpp). The family's move runs
  // frameBegin, stepAction and its own work, then update; the unit manager's
  // third pass runs moveLast.
  void frameBegin() override;
  void update() override;
  void moveLast() override;
  virtual void applyMove();
  // Moves the drawn model by `delta` without rebuilding the matrices; the
  // position is not touched (the push-out moved it already).
  void shiftModel(const ZeVector3& delta);
  virtual void resetPosition();
  virtual void afterMatrices() {}
  virtual void afterMotion() {}
  virtual void afterStep();
  // Network smoothing toward the target position and yaw.
  void startNetPosLerp(f32 frames);
  virtual void startNetTurn(f32 frames);
  virtual void netTurnStep();
  virtual void snapToNetPose();
  // The snap without the yaw: the position (when within range), the
  // matrices, the stage adjuster and the history.
  void snapNetPosition();
  void selectModel(s32 n);

  // ---- Resources, render flags, sounds and the hit sync (uPawnState.cpp).
  bool setResource(cResource* resource, s32 index) override;
  // Draw-pass mask 0x2F while the camera system shows exactly one view, else 0x0F.
  void initRenderFlags() override;
  void setMoveEnable(bool on) override { setMove(on); }
  void setDrawEnable(bool on) override { setDraw(on); }
  virtual void setViewportMask(u8 mask);
  // The view the pawn is drawn for, set once at init by the kinds that lock
  // it (view-lock byte set); what draws by it comes with the view work.
  void setViewNoOnce(s32 view) { mViewNo = view; }
  u8 mbViewLock = 0;
  s32 mViewNo = 0;
  virtual void clearHitFlag();
  virtual const ZeVector3& getTargetPos() const { return mTargetPos; }
  // Without a sound resource nothing plays.
  void playSe(s32 n);
  void playSeAt(s32 n, const ZeVector3& position);
  s32 playSeEx(s32 n, cUnit* unit, s32 joint);
  // Copies the hit set's damage record for the peer and sends it (co-op only).
  void sendHitNet();
  // A damage record from the peer's hit record.
  void buildReceivedDmgInfo(DmgInfo* out);
  void resolveLastHit();
  // A new scripted-order object for this pawn; families give their own class.
  virtual cFSMOrder* createFsmOrder();
  // Makes the order object once; the stage's task list takes it over, so it
  // runs every frame and is deleted once the pawn is gone.
  void attachFsmOrder();
  // The task holding the order let it go (deleted it).
  void clearFsmOrderLink(const cFSMOrder* order);
  // On (1) restarts the adhesion entry from the resource's group 4, bit 1 at
  // the default placement; any other value stops it.
  void setAdhesionEnable(u8 on);
  // With the pending hit word set, binds the node (null: hit node 0) to the
  // hit set with the default damage callback.
  void bindHitNode(cHitTree::Node* node = nullptr);
  // Tells the game area of the set's hit and its victim (while alive), then
  // clears the pending word; nothing without the word or a hit.
  void reportPendingHit();

  // ---- Common effects and the adhesion draw (uPawnEffect.cpp). Without a
  // common-effect resource or an effect system nothing is made.
  void createCommonEffects();
  void killEffects();
  virtual void setEffectsHold(bool on);
  virtual void setEffectsActive(bool on, bool restart);
  // A floor stain for the floor 10 above the pawn's position.
  void addFootAdhesion();
  // In the scene pass the adhesion decals draw.
  bool afterDraw(cTrans* context, s32& planeMask) override;

  // ---- Bounds, ground and joints (uPawnPlace.cpp).
  void updateBounds() override;
  // Rebuilds the transform from the world matrix, turns to the coordinate
  // parent's yaw when asked and drops onto the stage below; true on a hit.
  bool snapToGround(bool keepParentYaw);
  // Position, scale 1 and rotation from the world matrix.
  void resetWorldTransform();
  // Joint helpers: a negative joint is the unit itself; a joint missing from
  // the joint number map gives the point, the position or the unit's matrix.
  void jointToWorld(ZeVector3* out, s32 joint, const ZeVector3& point) const;
  void getJointPos(ZeVector3* out, s32 joint, f32 height) const;
  void getJointWorldMat(ZeMatrix* out, s32 joint) const;
  // The joint's inverse base pose from the model resource (the matrix the
  // skinning multiplies with its world matrix); identity for a joint number
  // (low 8 bits) the map does not hold, or without a model.
  void getJointMatOrIdentity(ZeMatrix* out, s32 joint) const;
  // The position plus the stage push-out's offset, and the same 50 higher.
  void getOffsetPos(ZeVector3* out) const;
  void getOffsetPosRaised(ZeVector3* out) const;
  void setBoundsJoint(s32 joint) {
    mBoundsJoint = joint;
    mbBoundsJointChanged = 1;
  }

  // One frame's position, world position and angles.
  struct History {
    ZeVector3 mPos{0, 0, 0};
    ZeVector3 mWorldPos{0, 0, 0};
    ZeVector3 mAngle{0, 0, 0};
  };
  static constexpr f32 kNetPosRange = 100000000.0f;  // net positions outside are never applied
  static constexpr f32 kNetLerpMaxDist = 800.0f;
  static constexpr f32 kPlayerTimerTimeout = 60.0f;
  u8 mbHiddenByStop = 0;
  u8 mbHold = 0;  // 1 skips the whole third pass
  ZeVector3 mPosBeforeMotion{0, 0, 0};  // where the pawn stood before this frame's motion
  ZeVector3 mPosAfterMotion{0, 0, 0};
  u8 mbFreezeMotion = 0;
  u8 mbChainFreeze = 0;  // set: the pawn's chain neither resets nor simulates
  u8 mbSkipMatrices = 0;
  u8 mbSkipLocal = 0;
  u8 mbSkipWorld = 0;
  f32 mMotionFrame = 0.0f;
  cScrAdj mScrAdj;
  u8 mbKeepHeight = 0;
  s32 mFrameCountA = 0;
  s32 mFrameCountAPrev = 0;
  // A running count of the pawn's own; a computer partner's reload voice is
  // chosen by it. Nothing advances it yet.
  u32 mPawnCounter = 0;
  u32 mFrameBlockA[4] = {};
  u32 mFrameBlockAPrev[4] = {};
  u32 mFrameBlockB[4] = {};
  u32 mFrameBlockBPrev[4] = {};
  History mHistory[2];
  // The quaternion and rotation order whose angle update() last worked out:
  // while both stay the same bit for bit the angle is the same, so it is kept.
  ZeQuaternion mHistoryQuat{0, 0, 0, 1};
  ZeVector3 mHistoryAngle{0, 0, 0};
  u16 mHistoryOrder = 0;
  u8 mbHistoryAngleKept = 0;
  ZeVector3 mStartPos{0, 0, 0};
  ZeVector3 mStartAngle{0, 0, 0};
  u8 mbStarted = 0;
  ZeVector3 mMoveDelta{0, 0, 0};
  cResourceRef mSoundResource;
  uSoundMotionSe* mpSoundMotion = nullptr;  // owned
  cResourceRef mAdhesionResource;
  cResourceRef mCommonEffectResource;
  cAdhesion mAdhesion;
  // Where a switched-on adhesion starts: position and direction.
  ZeVector3 mAdhesionPos{0, 100.0f, 5.0f};
  ZeVector3 mAdhesionDir{0, -1.0f, 0};
  u8 mbAdhesionOn = 0;
  // The surface test of the common effects: through the stored foot point
  // along the stored surface normal, or, with the byte set, straight up
  // through the position. Nothing stores a foot point yet: the byte starts set.
  ZeVector3 mGroundFootPos{0, 0, 0};
  ZeVector3 mGroundNormal{0, 1, 0};
  u8 mbGroundVertical = 1;
  s32 mEffectHandle[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  ZeVector3 mBoundsOffset{0, 0, 0};
  s32 mBoundsJoint = -1;
  u8 mbBoundsJointChanged = 0;
  cResourceRef mAltModelLatest;
  cResourceRef mAltModelFirst;
  u8 mbSwapAllowed = 0;
  s32 mSelectedModel = 0;
  u8 mbSwapPending = 0;
  u8 mbRestorePending = 0;
  u32 mSavedDrawPass = 0;
  u32 mSavedLightGroup = 0;
  cResourceRef mAreaHitShapeResource;
  cResourceRef mPosResource;
  // Owned by the task in mFsmTask while that task lives, else by the pawn.
  cFSMOrder* mpFsmOrder = nullptr;
  cUnitRef<uFSMTask> mFsmTask;
  ZeVector3 mTargetPos{0, 0, 0};
  // Where an object's partner query last sent the computer partner.
  ZeVector3 mPartnerTarget{0, 0, 0};
  // Set while a unit other than a player may have the computer partner
  // called to it (its owner writes it); a partner call needs it on its target.
  u8 mbPartnerUse = 0;
  s32 mPlayerTimerState[kPlayerNum] = {};
  u8 mFlag3 = 0;  // families' flag bits; 0x80: the enemy damage intake refuses every hit
  // Network smoothing: target position and yaw, per-frame velocity, time left.
  enum NetFlag : u8 { kNetPosOn = 0x1, kNetTurnOn = 0x2 };
  ZeVector3 mNetTargetPos{0, 0, 0};
  ZeVector3 mNetVelocity{0, 0, 0};
  f32 mNetPosRemain = 0.0f;
  f32 mNetTargetYaw = 0.0f;
  f32 mNetTurnSpeed = 0.0f;
  f32 mNetTurnRemain = 0.0f;
  u8 mNetFlags = 0;
  u32 mPendingHit = 0;
  // The network wait flag, by the kind of unit. An object or item: an
  // ownership claim sent to the host is pending until its answer (0
  // granted, 1 refused) comes back, or the answer's time-out runs out
  // (seconds). A player (which never claims): held by an event action, so
  // its partner AI waits.
  u8 mbWait = 0;
  s32 mNetResult = 0;
  f32 mNetTimer = 0.0f;
  // State the co-op members share: four words (word 0 doubles as the
  // two-bit player states, player n in bits 2n and 2n+1), the engaged
  // players (bits 0-3; bits 4-7 are the families' own, bit 7 often
  // "opened" or "out of use"), the time since the last full state message,
  // and a hit from the peer waiting to be applied.
  static constexpr u32 kSharedNum = cNetRecordObjModel::kSharedNum;  // the state record carries them all
  u32 mShared[kSharedNum] = {};
  u8 mPlayerMask = 0;
  // The players whose per-player state came from the network, bit n+4 for
  // player n. A byte of its own: in mPlayerMask player 3's bit would read
  // as the family's bit 7.
  u8 mNetPlayerBits = 0;
  f32 mStateSendTimer = 0.0f;
  u8 mbNetHitPending = 0;
  // The global stop rules a unit is exempt from: bit 0 the suspend bit,
  // bit 1 the hide bit.
  static constexpr u8 kExemptSuspend = 0x1, kExemptHide = 0x2;
  u8 mExemptFlags = 0;
  // A non-zero second byte of the hold word keeps the unit stopped.
  u32 mHoldWord = 0;
  // Set: the unit's move, hit pass and third pass do nothing.
  u8 mbSuspend = 0;
  u8 mbDeadFlag = 0;  // what isDead answers; enemies: bit 0x80 the dead mark
  // The action random word: actions pick their variants from it; the peer
  // gets it with a shared unit's action requests.
  u32 mActRandom = 0;
  // The four sync words the enemy kinds' sync records copy (values their
  // intel or owner writes before it requests an action).
  u32 mSyncWords[4] = {};
  u8 mNetShared = 0;  // the unit is shared with the co-op peer
  // A request word a family posts for its own next step, and whether it waits.
  void setPendingRequest(u32 word) {
    mPendingRequestWord = word;
    mbPendingRequest = 1;
  }
  u32 mPendingRequestWord = 0;
  u8 mbPendingRequest = 0;

  // ---- What the scripted orders use of a pawn (begin)
  // The order set stopped; nothing in the pawn.
  virtual void onScriptStop() {}
  // Back to action 0 (players send it to the peer).
  virtual void requestNormal() { requestAction(0, 0, nullptr, -1, 0); }
  // Permission to run the pawn's scripts; kinds that hold them override it.
  virtual bool isScriptAllowed() { return true; }
  // The matrices rebuilt and the stage push-out helper restarted where the
  // pawn stands now (after a scripted placement).
  virtual void syncScrAdj() { resetPosition(); }
  // The pawn's body shape for overlap tests; false while it has none.
  virtual bool getBodyShape(ZeCapsule* out) const { return false; }
  // The small state number stored before the action table.
  void setStateByte(u8 n) { mStateByte = n; }
  // Motion flag word: bit 1 while a scripted motion owns layer 0.
  static constexpr u32 kMotionFlagScripted = 0x2;
  u32 mMotionFlag = 0;
  // The push-out set's switch byte (the set takes part while it is clear).
  u8 mbObjAdjSwitch = 0;
  // The units that hit the pawn in its latest hits, newest last (at most 4).
  static constexpr u32 kHitterNum = 4;
  u32 mHitterNum = 0;
  cUnitHandle mHitter[kHitterNum];
  // ---- What the scripted orders use of a pawn (end)
  // Two-player actions: this half's paired motion is started and held (the
  // player system counts the set bytes every frame).
  u8 mbPairReady = 0;
  // Set: the next layer-0 motion change skips the motion-start adjustment once.
  u8 mbSkipMotionAdjust = 0;

  // ---- Motion camera (uPawnMotionCamera.cpp): a motion carries camera
  // tracks on reserved joints; while it plays, the pawn's camera controller
  // asks the pawn for its camera every frame.
  // Layer-0 attribute bit of a motion played with its camera.
  static constexpr u16 kMotionAttrCamera = 0x2000;
  static constexpr u32 kCameraJointBase = 23;     // track set 0: joints 23-27
  static constexpr u32 kCameraTrackSetStep = 5;   // track set 1 or more: 28-32
  static constexpr s32 kCameraPriority = 4;
  void updateMotionCamera();
  void captureCameraBase();
  void removeCameraCallback();
  // The camera of this frame from the tracks (the controller's callback).
  void fillMotionCamera(void* record);
  // Rotation and scale of reserved joint 33 (index 0) or 34; false without them.
  bool getReservedTracks(s32 index, ZeQuaternion* rotation, ZeVector3* scale);
  f32 getReservedTrack35Z();

  u8 mbMotionCameraActive = 0;
  u8 mbNewBase = 0;
  u8 mbNewBaseReported = 0;
  u32 mCameraHandle = 0;
  ZeMatrix mCameraBase;
  u8 mbCameraOff = 1;
  u8 mbCameraDrop = 0;
  s32 mCameraTrackSet = 0;
  u8 mCameraTiming[2] = {};
  u8 mStateByte = 0;
  u8 mStateByteCopy = 0;

  // ---- Camera-distance fade (uPawnFade.cpp). Views 0-3 are the player
  // views; views 0 and 1 are computed. The six view values a factor gives:
  enum ViewValue : u32 { kValueTR, kValueLM, kValueLO, kValueSH, kValueSSH, kValueAR, kViewValueNum };
  static constexpr u32 kFadeViewNum = 4;
  static constexpr u32 kFadeComputedViews = 2;
  static constexpr u32 kFadeModeStackMax = 3;
  // The shared distances ("TransDist"), one set for every pawn.
  struct TransDist {
    f32 mOff = 60.0f;        // hidden at or below (normal camera)
    f32 mOn = 100.0f;        // fully shown at or above
    f32 mOffScope = 30.0f;
    f32 mOnScope = 50.0f;
    f32 mOffCut = 100.0f;
    f32 mOnCut = 140.0f;
    f32 mAsobi = 5.0f;       // beyond the shown distance before a faded pawn comes back
  };
  static TransDist sTransDist;
  static void setGlobalParams(const TransDist& params) { sTransDist = params; }
  void registerProperties(ZePropertyList* list) override;

  virtual void updateViewFade();
  f32 getViewFade(s32 view) const;
  void setViewFade(s32 view, f32 factor);
  void setViewFadeModeAll(u8 mode);
  void pushViewFadeMode(u8 mode);
  void popViewFadeMode();
  // The fade of the draw context's view onto the model and its materials:
  // the view's values onto the model, then the special materials' draw
  // state and every blended (type 8) material's alpha.
  void applyViewFadeToMaterials(s32 view);
  // The special materials of a pawn's model: those drawn blended even
  // unfaded (hair, lashes), which switch between the opaque and the blended
  // draw state with the fade; up to four material numbers. A pawn without a
  // list answers false (its blended materials still take the fade's alpha).
  struct FadeMaterials {
    u8 mNum = 0;
    u8 mIndex[4] = {};
  };
  virtual bool getFadeMaterialList(FadeMaterials* out) const { return false; }
  static constexpr u32 kFadeMaterialRun = 64;
  // Round-down of a x base + (1 - a) x 255, capped at 255.
  static u32 fadedAlpha(f32 alphaFactor, u32 baseAlpha);
  // The material step over n materials with their base alpha bytes: the
  // special ones (none without a list) by the pawn's fade f, then every
  // blended one's alpha (the faded alpha while fading, else the base).
  // (firstIndex: the material number of the first of the n).
  static void fadeMaterials(cMaterial* const* materials, const u8* baseAlpha, u32 n, u32 firstIndex,
                            const FadeMaterials* special, f32 f, bool fading, f32 alphaFactor);
  // The material step of a view onto this pawn's model (views 0 and 1).
  void applyFadeToMaterialList(s32 view);
  void applyViewValues(s32 view, f32 factor);
  virtual ZeVector3 getCenterPos() const;

  u8 mFadeMode[kFadeViewNum] = {};  // 1: the view's fade is left as it is
  u8 mFadeModeStack[kFadeViewNum][kFadeViewNum] = {};
  u8 mFadeModeDepth = 0;
  u8 mbFadeKeepOwn[kFadeViewNum] = {};  // 1: no copy of the parent's fade
  s32 mFadeState[kFadeViewNum] = {};   // timed fade state 0-3
  f32 mViewFade[kFadeViewNum] = {1.0f, 1.0f, 1.0f, 1.0f};
  f32 mViewValue[kFadeViewNum][kViewValueNum] = {};
  u8 mbViewHidden[kFadeViewNum] = {};
  u8 mFadeDrawByte = 0;
  u32 mFadeDrawWord = 0;  // the model's further draw word: the fade draw byte while TR is below 1
  // ---- The view-fade bytes the play cameras read and write (begin)
  // Per view: a fade-hold byte (the camera leaves this view's fade alone), a
  // weapon-hold byte and a further byte the pawn fade code keeps; one
  // camera-fade byte. Readers answer 0 and the writer does nothing past view 3.
  u8 mFadeHoldByte[kFadeViewNum] = {};
  u8 mWeaponHoldByte[kFadeViewNum] = {};
  u8 mViewFadeByte[kFadeViewNum] = {};
  u8 mCameraFadeByte = 0;
  u8 getFadeHoldByte(s32 view) const { return view >= 0 && view < s32(kFadeViewNum) ? mFadeHoldByte[view] : 0; }
  u8 getViewFadeByte(s32 view) const { return view >= 0 && view < s32(kFadeViewNum) ? mViewFadeByte[view] : 0; }
  void setViewFadeByte(s32 view, u8 value) {
    if (view >= 0 && view < s32(kFadeViewNum)) mViewFadeByte[view] = value;
  }
  // ---- The view-fade bytes the play cameras read and write (end)
  cUnitRef<uCameraCtrl> mpCameraCtrl;
  // The players aiming at this pawn: up to four with the hit node each aims
  // at (its index in the pawn's hit set), and how many aim (it may pass 4).
  static constexpr s32 kAimerNum = 4;
  cUnitHandle mpAimer[kAimerNum];
  s32 mAimerNode[kAimerNum] = {-1, -1, -1, -1};
  s32 mAimerCount = 0;
  // A player's laser that ends on this pawn shows its hit marker (the pawn's
  // family sets it).
  u8 mbLaserMarker = 0;
  // The partner-ignore word: with bit 0 set the partner leaves this pawn alone.
  static constexpr u32 kNpcIgnore = 0x1;
  u32 mNpcIgnore = 0;
  void setCameraCtrl(uCameraCtrl* ctrl);
  uCameraCtrl* getCameraCtrl() const;
  // The centre of hit node n's shape; the pawn's position without one.
  ZeVector3 hitNodeCentre(u32 n) const;

private:
  // The joint of a joint number (0-255 in the joint number map); null when none.
  const uModel::Joint* findJoint(s32 joint) const;
  // The current motion's track of a joint and component (0 rotation, 1
  // translation, 2 scale), evaluated at the motion frame copy; false without it.
  bool evalMotionVector(u32 joint, u8 kind, ZeVector3* out);
  bool evalMotionQuat(u32 joint, u8 kind, ZeQuaternion* out);
  bool hasMotionTrack(u32 joint, u8 kind);
  // Steps of update: the motion (with a pending model swap), the matrices,
  // the per-player timers; both history entries set to now.
  void updateMotionStep();
  void updateMatrices();
  void stepPlayerTimers();
  void resetHistory();
  void updateViewFadeOf(s32 view);
  // A pawn below a character takes that character's fade; false when it has none.
  bool copyParentFade(s32 view);
  void stepTimedFade(s32 view, f32 dist, f32 farDist);
  void applyDistanceFade(s32 view, f32 dist, f32 nearDist, f32 farDist);
  // Step 2 of stepAction: false when the change names nothing to install.
  bool installPendingAction();
};
