// The partner's stage object, one per player control unit beside its think:
// once per frame of a computer-driven player it first answers the leader's
// call requests (a co-op box, a joke prop) and, when no request owns the
// frame, runs the routine of the current stage number (one sorted table,
// cPlIntelNpcStageRoutines.cpp). A routine picks at most one goal a frame
// and hands it to the partner as a move target, a target area of scenario
// area-hit list 2, or a point and situation bits written into the think.
//
// The routine bytes "mRno0".."mRno3" persist; goals are built anew every
// frame. "mRno0" names the candidate that owns the hand-over; when its goal
// stops holding, its keep check undoes the hand-over and clears the bytes.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"

class cPlIntelNpcThink;
class uObjModel;
class uOmSwitch;
class uPawn;
class uPlayer;
class uPlIntel;

class cPlIntelNpcStage : public ZeObject {
  ZE_DTI_DECLARE(cPlIntelNpcStage)
public:
  // The character slot every stage goal uses, and the arrival cylinder's height.
  static constexpr s32 kStageSlot = 2;
  static constexpr f32 kArriveHeight = 100000.0f;
  // The request kinds the frame answers itself.
  static constexpr s32 kRequestCoopBox = 4, kRequestCrank = 5, kRequestJoke = 6;
  // "mRno0" of the two request candidates.
  static constexpr u8 kRnoRequestBox = 100, kRnoRequestJoke = 101;

  // One candidate's goal, built anew each frame.
  struct Goal {
    u8 mbActive = 0;
    ZeVector3 mPos{0, 0, 0};
    ZeVector3 mAngle{0, 0, 0};  // Euler angles; only the yaw is read
    s32 mArea = 0;              // entry of area-hit list 2 for area goals
    s32 mMoveTargetSlot = kStageSlot;
    s32 mAreaSlot = kStageSlot;
    void init() { *this = Goal{}; }
    // Each setter claims the owner's frame first; an owner without control
    // unit or stage object sets nothing.
    void set(uPlayer* owner, const ZeVector3& pos, const ZeVector3& angle);
    void setFacing(uPlayer* owner, const ZeVector3& pos);
    void setPos(uPlayer* owner, const ZeVector3& pos);
    void setTargetArea(uPlayer* owner, s32 n);
    void setToAreaGround(uPlayer* owner, s32 n);
  };

  // Stage-local state: latches and timers the routines
  // keep between frames; init zeroes it.
  struct Local {
    u8 mbStarted = 0;    // a first per-stage latch (a wait done, a first frame seen)
    u8 mbLatch2 = 0;     // a second per-stage latch (a message said once)
    f32 mTimer = 0.0f;   // a per-stage timer (seconds)
    u8 mbLatch3 = 0;     // a third latch
    f32 mTimer2 = 0.0f;  // a second timer
    // The boss fights keep more: two more latches, three more timers and
    // the route area a stage walks the partner along.
    u8 mbLatch4 = 0, mbLatch5 = 0;
    f32 mTimer3 = 0.0f, mTimer4 = 0.0f, mTimer5 = 0.0f;
    s32 mRouteArea = 0;
  };

  cPlIntelNpcStage();
  void registerProperties(ZePropertyList* list) override;

  // Binds the owner and its control unit and forgets every stage decision.
  void init(uPlayer* owner, uPlIntel* intel);
  // One frame, at the start of the owner's frame.
  void move();
  // The leader's call requests; true when they own the frame.
  bool checkRequest();
  // The current stage's routine; a stage without a row does nothing.
  void runStageRoutine(s32 stage);
  // Whether a stage number has a routine.
  static bool hasStageRoutine(s32 stage);

  // ---- Goal setters at objects.
  void setGoalAtObject(Goal& goal, uObjModel* object);
  // For objects that seat one player: its seat byte (0 or 1 in use) and the
  // player number it recorded.
  void setGoalAtObject2(Goal& goal, uObjModel* object, s32 seat, s32 playerNo);
  void setGoalAtObject2(Goal& goal, uOmSwitch* sw);
  // The seat (0 or 1) is in use by that player, still engaged with the
  // object, and the player is not the owner. A stale seat byte takes nothing.
  bool isSeatTakenByOther(const uObjModel* object, s32 seat, s32 playerNo) const;
  bool isSwitchTakenByOther(const uOmSwitch* sw) const;

  // With the object and a pending request 5: the goal at the object, and
  // the owner answers.
  void answerAtObject(Goal& goal, uObjModel* object);
  void answerAtObject2(Goal& goal, uOmSwitch* sw);
  // The object's engaged players are there and the lowest is not the owner.
  bool isEngagedByOther(const uObjModel* object) const;
  // The first of two one-seat switches free of the other player: A when B
  // is taken, B when A is; it gets setGoalAtObject2 and the owner answers.
  // Nothing when neither is taken.
  void takeFreeOfPair(Goal& goal, uOmSwitch* a, uOmSwitch* b);

  // ---- Keep checks (run while "mRno0" names the candidate).
  void keepMove(const Goal& goal);
  void keepArea(const Goal& goal);
  void keep(const Goal& goal);
  bool start(const Goal& goal, u8 n);
  // ---- Steps (need the owner's think).
  bool stepMove(const Goal& goal, u32 bitsC, u32 bitsS);
  bool stepArea(const Goal& goal, u32 bitsC, u32 bitsS);
  bool stepMoveOnce(const Goal& goal);
  bool stepToThink(const Goal& goal, u32 bitsC, u32 bitsS);
  bool isArrived(const Goal& goal) const;
  bool handOverMove(const Goal& goal);

  // ---- Queries.
  bool isFreeToAct() const;
  static bool isEnemyUsable(uPawn* unit);
  static s32 nearestArea(s32 current, const ZeVector3& pos, s32 first, s32 last);
  static s32 ringStep(s32 target, s32 current, s32 first, s32 last, s32 step);
  void claim() { mbClaimed = 1; }
  bool countIfFree();
  // The arena ring around the rival over entries first..last: a goal to the
  // ground of the ring target while the partner is free and the target is
  // not the one reached last (any target when `onlyNew` is false).
  void arenaRing(Goal& goal, uPawn* rival, s32 first, s32 last, s32 step, bool onlyNew = true);

  // ---- The routine pattern as a table: per candidate its number, goal,
  // keep and step kinds and bits. runCandidates runs the keep of the
  // candidate "mRno0" names, starts the first active one of `order` when
  // "mRno0" is 0, then runs the named candidate's step; it answers the step.
  enum class Keep : u8 { kMove, kArea, kPlain };
  enum class Step : u8 { kMove, kArea, kMoveOnce, kToThink };
  struct Candidate {
    u8 mNo;
    const Goal* mpGoal;
    Keep mKeep;
    Step mStep;
    u32 mBitsC, mBitsS;
  };
  bool runCandidates(const Candidate* cands, s32 candNum, const u8* order, s32 orderNum);
  // The candidate step's result of the last runCandidates (0: none ran).
  u8 mLastStep = 0;

  // ---- Owner and world queries the routines share.
  uPlayer* getOwner() const { return mpOwner; }
  cPlIntelNpcThink* getThink() const;
  void clearRno();

  // ---- Fields.
  u8 mbClaimed = 0;
  s32 mCheckCount = 0;
  s32 mCheckCountPrev = 0;
  f32 mCooldown = 0.0f;
  s32 mOwnerArea = 0, mRivalArea = 0;
  s32 mRingTarget = 0, mRingReached = 0;
  u8 mbLatch = 0;
  Local mLocal;
  uPlayer* mpOwner = nullptr;
  uPlIntel* mpPlIntel = nullptr;
  uPlayer* mpLeader = nullptr;
  u8 mRno[4] = {};
  f32 mCooldownTime = 3.0f;
  u32 mInitCount = 0;
};
