// The pawn base: a work unit with life, the hit masks of its hit set, its
// action table with the request and step of its actions, and the per-player
// marks the unit search reads; and, for physics, the kind id word of the
// class record and the push that shots and blasts hand to a pawn's body.
// Sources: uPawn.cpp (record, life), uPawnAction.cpp (actions).
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeArray.h"
#include "game/pawn/adjust/cObjAdj.h"
#include "game/pawn/work/cActionRef.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/work/uWork.h"
#include "platform/physics/Physics.h"

class cAction;
class cEventAct;
class uCameraCtrl;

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
  // instead of wrapping into the other sign.
  virtual void setLife(s32 n);
  virtual void addLife(s32 n) { setLife(s32(mLife) + n); }
  bool isDead() const { return mLife <= 0; }
  // The per-player acceptance query of the unit search; true unless a class overrides it.
  virtual bool acceptsPlayer(s32 slot) { return true; }
  // Alive, active, drawn and visible, and excluded by neither exclusion word.
  bool isTargetable() const {
    return mLife > 0 && isDraw() && !(mExcludeFlag[0] & kExcludeTarget0) && !(mExcludeFlag[1] & kExcludeTarget1);
  }

  // The hit set's masks: every attack node takes `target` as its target mask
  // and every damage node takes `group` as its group.
  virtual void setHitMasks(u32 target, u32 group) {
    mHitTargetMask = target;
    mHitGroup = group;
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

  // The stage push-out helper (cScrAdj) holds the pawn on the ground while it
  // is off and holds a ground polygon; such a pawn does not splash through a
  // water plane.
  bool isHeldByScrAdj() const { return !mbScrAdjOn && mGroundRef != 0; }

  s16 mLife = 0;
  s16 mLifeMax = 0;
  u8 mbScrAdjOn = 1;   // the stage push-out helper runs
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
  u32 mHitTargetMask = 0;
  u32 mHitGroup = 0;
  cObjAdj mObjAdj;  // push-out shapes (none until the pawn's family gives it some)
  // The last hit, copied for the co-op peer (send), and the peer's last hit
  // on this pawn (receive).
  struct HitNetRecord {
    ZeVector3 mDmgVec{0, 0, 0};
    s32 mDmgPoint = 0;
    u8 mNodeNo = 0;
    u8 mHitIdHigh = 0;   // the hit parameter id's high byte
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
  ZeVector3 mPosBeforeMotion;  // where the pawn stood before this frame's motion
  u32 mPlayerMark[kPlayerNum] = {};
  // Exclusion words: bit 1 of the first and bit 2 of the second keep the pawn
  // from being targeted; bit 1 of the first also marks it as taken (not free).
  static constexpr u32 kExcludeTarget0 = 0x2, kExcludeTarget1 = 0x4;
  u32 mExcludeFlag[2] = {};
  f32 mPlayerTimer[kPlayerNum] = {};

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
  // The fade of the draw context's view onto the model and its materials.
  void applyViewFadeToMaterials(s32 view);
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
  cUnitRef<uCameraCtrl> mpCameraCtrl;
  void setCameraCtrl(uCameraCtrl* ctrl);
  uCameraCtrl* getCameraCtrl() const;

private:
  void updateViewFadeOf(s32 view);
  // A pawn below a character takes that character's fade; false when it has none.
  bool copyParentFade(s32 view);
  void stepTimedFade(s32 view, f32 dist, f32 farDist);
  void applyDistanceFade(s32 view, f32 dist, f32 nearDist, f32 farDist);
  // Step 2 of stepAction: false when the change names nothing to install.
  bool installPendingAction();
};
