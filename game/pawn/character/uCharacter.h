// The character unit: the base of the player characters and of every enemy.
// On top of the pawn it plays layered motions, owns its helper members (the
// shape blend, the look-at, the joint helper, a chain unit, a path control),
// routes the character resources to them, turns a twist joint, tilts the
// body toward the ground slope, marks the navigation mesh under it, applies a
// montage, turns motion events into ground effects and keeps the request
// records other units fill.
// Sources: uCharacter.cpp (record, life cycle, resources, members),
// uCharacterMotion.cpp (layers, twist, tilt, world matrix, navigation mark),
// uCharacterDraw.cpp, uCharacterEffect.cpp (motion events),
// uCharacterRequest.cpp (request records).
#pragma once

#include "geometry/ZeGeomRecords.h"
#include "game/pawn/work/uPawn.h"

class cJointEx;
class cNeck;
class cPathControl;
class cShapeEx;
class rPathList;
class uChainEx;

class uCharacter : public uPawn {
  ZE_DTI_DECLARE(uCharacter)
public:
  static constexpr s32 kNoMontage = -1;
  static constexpr u32 kLayerNum = 8;
  // A failed motion start leaves both frame counters here, so the layer reads as finished.
  static constexpr f32 kFailedFrame = 10000.0f;
  // A character that moves further than this (squared) in one frame skips the velocity pass.
  static constexpr f32 kWarpDistSq = 2500.0f;
  // Attach points: world positions the layout gives a character (an area's
  // centre, a seat). A point that is not set has no joint (-1).
  static constexpr s32 kAttachNum = 8;
  s32 getAttachJoint(s32 n) const { return n >= 0 && n < kAttachNum && mbAttachOn[n] ? n : -1; }
  bool getAttachPos(s32 n, ZeVector3* out) const {
    if (getAttachJoint(n) < 0) return false;
    *out = mAttachPos[n];
    return true;
  }
  void setAttachPos(s32 n, const ZeVector3& pos) {
    if (n < 0 || n >= kAttachNum) return;
    mbAttachOn[n] = true;
    mAttachPos[n] = pos;
  }
  bool mbAttachOn[kAttachNum] = {};
  ZeVector3 mAttachPos[kAttachNum] = {};
  // The two stages that keep the warp test off.
  static constexpr s32 kNoWarpStage[2] = {109, 200};
  // The chain unit's move line, and the unit flag that keeps others from killing it.
  static constexpr u32 kChainLine = 17;
  static constexpr f32 kTiltTime = 0.5f;
  // Navigation mark: the attribute set on the faces under the character, the
  // capsule's half height and the radius of the move step's mark.
  static constexpr u32 kNavMarkAttr = 0x200000;
  static constexpr f32 kNavMarkHalfHeight = 100.0f;
  static constexpr f32 kNavMarkRadius = 50.0f;
  static constexpr f32 kStepTimerReset = 10.0f;
  static constexpr u32 kRecordNum = 4;
  // The index that names the newest record in use.
  static constexpr u32 kNewestRecord = 5;

  uCharacter();
  ~uCharacter() override;

  // Attach words: what attach point n is bound to (5 is the last one used),
  // -1 while unset.
  static constexpr s32 kAttachWordNum = 6;
  s32 getAttachWord(s32 n) const { return n >= 0 && n < kAttachWordNum ? mAttachWord[n] : -1; }
  void setAttachWord(s32 n, s32 word) {
    if (n >= 0 && n < kAttachWordNum) mAttachWord[n] = word;
  }
  s32 mAttachWord[kAttachWordNum] = {-1, -1, -1, -1, -1, -1};

  // ---- Life cycle, resources and members (uCharacter.cpp).
  void init() override;
  void update() override;
  void frameBegin() override;
  void preDelete() override { destroy(); }
  // Before deletion: the members go, the chain unit is killed.
  virtual void destroy();
  bool setResource(cResource* resource, s32 index) override;
  void setViewportMask(u8 mask) override;
  void onEventActionState(cEventAct* action) override;
  cFSMOrder* createFsmOrder() override;
  void cancelAction() override { requestAction(0, 0, nullptr, -1, 0); }

  virtual void setPathList(rPathList* list);
  cPathControl* getPathControl();
  void releasePathControl();
  // The chain unit's move bit; answers the chain unit (null: nothing changed).
  uChainEx* setChainMove(bool on);
  void resetChain();
  bool isChainActive() const;
  uChainEx* getChain() const;
  // Applies montage entry `no` (its hundreds kept, the rest clamped to the entries).
  void setMontage(u32 no);
  s32 getMontageNo() const { return mMontageNo; }
  cResource* getMontageResource() const { return mMontage.get(); }

  // Joint helper pass-throughs (nothing, or true for the getters, without one).
  void setJointExResource(cResource* resource);
  cResource* getJointExResource() const;
  bool getJointExSleep() const;
  void setJointExSleep(bool on);
  bool getJointExSleepTwist() const;
  void setJointExSleepTwist(bool on);
  bool getJointExSleepCombination() const;
  void setJointExSleepCombination(bool on);

  // ---- Motion layers, twist, tilt and the navigation mark (uCharacterMotion.cpp).
  // A motion number is (list << 8) | index; kNoMotion stops the layer.
  virtual bool playMotion(u32 no, f32 interFrame, f32 frame, f32 speed, u32 attr);
  virtual bool playLayerMotion(s32 layer, u32 no, f32 interFrame, f32 frame, f32 speed, u32 attr);
  virtual void stopLayerMotion(s32 layer);
  void resetLayerWeights();
  void stopUpperLayers();
  // Sets the byte the movement step reads after a hold (a grab, a rise, a
  // frozen pose): the character lets go of what kept it in place.
  virtual void setReleaseFlag() { mbReleaseFlag = 1; }
  u8 mbReleaseFlag = 0;
  void updateLocalMatrix() override;
  void updateWorldMatrix() override;
  // Body tilt toward the ground: callers ask for it in every frame it should hold.
  virtual void requestTilt() { mbKeepTilt = true; }
  void updateTilt();
  virtual ZeQuaternion* getQuatPtr() { return &mQuat; }
  // The matrix of the joint the character rides (the parent's own world
  // matrix for a joint below 0); identity without a parent.
  ZeMatrix getParentJointMatrix() const;
  // The character's rotation carried into the world by that matrix.
  ZeQuaternion getQuatInParent(const ZeMatrix& parent) const;
  // The matrix with its translation and its fourth column cleared.
  static ZeMatrix rotationPart(const ZeMatrix& m);
  // Marks (on) or only clears the navigation faces under `pos`; false without
  // a path-finding module with a mesh.
  bool markNavMesh(bool on, const ZeVector3& pos, f32 radius);
  void updateNavMark();

  // ---- Drawing (uCharacterDraw.cpp).
  bool cullForDraw(cTrans* context, s32& planeMask) override;
  bool applyStoredPos(cTrans* context, s32& planeMask) override;
  void setPrimShapeMaps(cTrans* context, const void* primitive) override;
  // The shape-blend maps of one part into the draw context.
  void bindShapeMaps(cTrans* context, u32 part);

  // ---- Motion-event effects (uCharacterEffect.cpp).
  // What an event number does for a class: its foot (1 or 2), whether the
  // surface effect turns half round, and the effect's mode flag.
  struct MotionEvent {
    s32 mFoot;
    bool mbTurned;
    bool mbMode;
  };
  // The event's row for the unit's class; null for a number outside the
  // class's range or one it skips.
  static const MotionEvent* findMotionEvent(const uNoxModel* unit, u32 e);
  // Of a layer's two event sequences: the event number of bit b of the first,
  // and the vibration list the second names.
  static u32 getMotionEventNumber(const Motion& layer, u32 bit);
  static s32 getMotionVibrationList(const Motion& layer);
  virtual void emitMotionEffects();
  // The ice look of a freeze: the ice textures on every part material and
  // the pawn's eight common effects hidden; clearing it puts back each part's
  // own maps from the model data and shows the effects again.
  void setIceLook();
  void clearIceLook();

  // ---- Request records (uCharacterRequest.cpp). Indices 0-3; kNewestRecord
  // is the newest record in use (record 1 when none is).
  // What both kinds of record keep: in use, the state and the state at the last latch.
  struct RequestState {
    u8 mbUse = 0;
    u8 mState = 0;
    u8 mStatePrev = 0;
  };
  struct PosRequest : RequestState {
    s32 mWord = 0;
    ZeVector3 mPos{0, 0, 0};
    ZeVector3 mDir{0, 0, 0};
    f32 mLifetime = 0.0f;  // 0: no expiry
  };
  struct RefRequest : RequestState {
    s32 mWord = -1;
  };
  virtual void resetRequest(u32 n);
  virtual void setRequest(const ZeVector3& pos, const ZeVector3& dir, s32 word, u32 n, f32 lifetime);
  virtual void stepRequests();
  virtual void releaseRequest(u32 n);
  virtual bool isRequestRaised(u32 n) const;
  virtual u8 getRequestState(u32 n) const;
  void setRequestState(u8 value, u32 n);
  void latchRequestStates();
  s32 findLastRequest(s32 low) const;
  const ZeVector3& getRequestPos(u32 n) const;
  const ZeVector3& getRequestDir(u32 n) const;
  s32 getRequestWord(u32 n) const;
  bool isRequestUsed(u32 n) const;
  // The scripted goto and keep-area requests on those records: a goto is a
  // position record (the angles as its direction, the kind as its word, the
  // value as its lifetime), a keep area a reference record of the area's
  // number. Arrival is the record's state; only the highest level in use
  // answers it.
  virtual void setGotoRequest(const ZeVector3& pos, const ZeVector3& angle, s32 kind, s32 level, f32 value) {
    if (level >= 0) setRequest(pos, angle, kind, u32(level), value);
  }
  void clearGotoRequest(s32 level) { releaseRequest(u32(level)); }
  bool isGotoArrived(s32 level) const { return getRequestState(u32(level)) != 0; }
  void setKeepArea(s32 area, s32 level) { setRef(area, u32(level)); }
  void clearKeepArea(s32 level) { releaseRef(u32(level)); }
  bool isKeepAreaArrived(s32 level) const { return getRefState(u32(level)) != 0; }

  virtual void resetRef(u32 n);
  virtual void afterUpdate() {}
  virtual void setRef(s32 word, u32 n);
  virtual void releaseRef(u32 n);
  virtual void releaseAllRefs();
  virtual bool isRefRaised(u32 n) const;
  virtual u8 getRefState(u32 n) const;
  void setRefState(u8 value, u32 n);
  void latchRefStates();
  s32 findLastRef(s32 low) const;
  s32 getRefWord(u32 n) const;
  bool isRefUsed(u32 n) const;

  // ---- Fields.
  s32 mMontageNo = kNoMontage;
  cResourceRef mMontage;
  cShapeEx* mpShapeEx = nullptr;          // owned
  cPathControl* mpPathControl = nullptr;  // owned, made on first use
  cUnitRef<uChainEx> mpChain;             // killed with the character
  s32 mLayer0List = 0;
  s32 mLayer0Index = 0;
  u32 mTwistJoint = 0;  // low byte: the twist joint's number; 0 for none
  f32 mTwistAngle = 0.0f;  // degrees
  ZeQuaternion mTwistBaseQuat{0, 0, 0, 1};
  cNeck* mpNeck = nullptr;        // owned
  cJointEx* mpJointEx = nullptr;  // owned
  bool mbNeckActive = false;
  f32 mStepTimer = kStepTimerReset;
  u8 mbActionSync = 1;  // an enemy's accepted requests go to the co-op peer
  PosRequest mRequest[kRecordNum];
  RefRequest mRef[kRecordNum];
  bool mbNoNavMark = false;
  bool mbNavMarked = false;
  ZeCapsule mNavCapsule;
  bool mbKeepTilt = false;
  f32 mTiltTimer = 0.0f;
  // Reserved for the player and enemy classes: two 16-bit values, two bytes,
  // and the riding flag that reparenting sets while the character hangs on
  // a joint of another unit.
  u16 mReservedValue[2] = {};
  u8 mReservedByte[2] = {};
  u8 mbRiding = 0;
  // From the player parameter record: 0 male, 1 female; 0 right-handed, 1 left-handed.
  u8 mSex = 0;
  u8 mHandType = 0;

  // ---- Motion-state flag: raised by a scripted finish (the hang's last
  // blow) for the motion step to read; it stays up until the character's
  // own code takes it down.
  void raiseStateFlag() { mbStateFlagRaised = 1; }
  u8 mbStateFlagRaised = 0;

protected:
  // The unit and joint that carry the ground under the character (the
  // running stage area's table, by the attribute of the polygon hit);
  // false, with null and -1, when none does.
  virtual bool findFloorCarrier(const sNoxCollision::HitPolygon& ground, cUnit** unit, s32* joint);

private:
  bool takeChainResource(cResource* resource);
  bool takeChainCollision(cResource* resource);
  bool takeMontage(cResource* resource);
  void clearNavMark();
  void applyTwist();
  void spawnGroundEffect(u32 e, s32 foot);
  // The look-at and joint helper members (uCharacterHelpers.cpp).
  void createHelpers();
  void destroyHelpers();
  void updateJointEx();
  void clearJointExWork();
  bool takeJointExResource(cResource* resource);
  bool takeNeckResource(cResource* resource);
  // The look-at's step after the world matrices; true when it applied itself.
  bool runNeck();
};
