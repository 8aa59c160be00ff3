// The 0b parasite's brain: it walks toward a player along traced paths,
// steering by three feeler rays, grabs and holds the player, dodges aimed
// guns, and answers hits and deaths with the rows of the 0b's action table.
// How eagerly it grabs and dodges follows the target player's level.
#pragma once

#include "core/math/ZeVector.h"
#include "game/enemy/intel/uEmIntel.h"

class cUnit;
class uEm0b;
class uPawn;
class uEnemy;
class uPlayer;
struct ZePlane;

// What the parasites' intels share: the enemy's local points in the world
// (position and yaw, unscaled), the stage and object line tests, the
// player test and the rank events.
namespace emparasite {
constexpr f32 kPi = 3.14159265f;
constexpr u32 kAllKinds = ~0u;
constexpr f32 kNoTarget = 100000.0f;  // the search's distance without a target
constexpr f32 kLineRaise = 30.0f;     // line tests between two units, both raised
constexpr f32 kTerritoryInside = 0.9f;
constexpr f32 kGotoGiveUp = 30.0f;    // seconds toward a goto point
constexpr u32 kMainEventBits = 0x60000000;
// The player status bits that exclude a player, and the character state bit
// that lets a hidden player be seen.
constexpr u32 kStatusExcluded = 0x1, kStatusDown = 0x2, kStatusHidden = 0x80000000u;
constexpr u32 kPawnStateSeen = 0x4;
// Hit attribute bits of the hit mark and the mark itself.
constexpr u32 kA1Burst = 0x200, kA2Shock = 0x2000000, kA1Marked = 0x10000000;
constexpr s32 kRankCaught = 0, kRankAvoided = 6;
// The timers of an enemy the peer drives.
constexpr f32 kHeldAction = 8.0f, kHeldThink = 15.0f, kHeldOther = 5.0f;
ZeVector3 localToWorld(const uEnemy* e, const ZeVector3& local);
// The stage line query over the attribute mask; the hit point, plane and
// the surface's attribute word written on a hit when asked for.
u32 stageLine(const ZeVector3& a, const ZeVector3& b, u32 kinds, u32 mask, ZeVector3* at = nullptr,
              ZePlane* plane = nullptr, u32* attr = nullptr);
bool objectLine(const ZeVector3& a, const ZeVector3& b, cUnit* skip);
bool isActivePlayer(const cUnit* unit);
void addRank(const uPlayer* p, s32 event);
// The player the search prefers over the target (forced targets, the pad
// player first at difficulty 3 offline, x 1.5 outside the facing range of
// the player), or null when none does at least as well as the target.
uPlayer* searchPlayer(uEnemy* e, uPawn* target, f32 facingRange, bool (*excluded)(const uPlayer*));
// The highest band whose limit exceeds the distance, 0 for none.
s32 bandOf(const f32* limits, s32 num, f32 dist);
f32 frameStepOf(const uEnemy* e);
// A goal outside a circle territory moves to 0.9 x its radius from the centre.
ZeVector3 clampToTerritory(const uEnemy* e, ZeVector3 goal);
}  // namespace emparasite

class uEmIntel0b : public uEmIntel {
  ZE_DTI_DECLARE(uEmIntel0b)
public:
  static constexpr s32 kLevelNum = 11;
  static constexpr s32 kBandNum = 6;
  static constexpr f32 kBandLimit[kBandNum] = {0.0f, 2100.0f, 1500.0f, 900.0f, 500.0f, 300.0f};
  static constexpr f32 kGrabChance[kLevelNum] = {0.05f, 0.05f, 0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.4f, 0.5f, 0.6f};
  static constexpr f32 kGrabInterval[kLevelNum] = {2.0f, 2.0f, 2.0f, 1.0f, 1.0f, 0.5f, 0.4f, 0.3f, 0.3f, 0.3f, 0.3f};
  static constexpr f32 kDodgeChance[kLevelNum] = {0, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr f32 kDodgeInterval[kLevelNum] = {2.5f, 2.2f, 1.8f, 1.5f, 1.2f, 1.0f, 0.8f, 0.6f, 0.4f, 0.4f, 0.4f};
  // Think requests.
  enum Request : s32 { kReqFace, kReqWalk, kReqGrab, kReqHeadForGoal, kReqDodge, kReqJumpDown, kReqJumpOver, kReqChoose };
  static constexpr u32 kFeelerNum = 3;
  // The collision attribute bits the feelers and the kill volume read.
  static constexpr u32 kAttrLedge = 0x80400, kAttrClimb = 0x800, kAttrKill = 0x2000000;
  static constexpr u32 kHitWall = 0x4;
  static constexpr u32 kAttrNotPassable = 0x20000;

  struct Feeler {
    s32 mHitFlags = 0;
    s32 mHitAttr = 0;
    f32 mHitTime = 0.0f;
    ZeVector3 mHitPos{0, 0, 0};
    f32 mHitNormal[4] = {0, 1, 0, 0};
  };

  uEmIntel0b();
  ~uEmIntel0b() override;

  // Owned by the enemy, in move line 5: timers 8.0 (appearing) or 1.0 and
  // 15.0; null for a null enemy.
  static uEmIntel0b* create(uEm0b* enemy);

  void init() override;
  bool requestOwnerAction(s32 action) override;
  bool isDamageAction(s32 action) override { return false; }
  bool isPathPassable(const Node& from, const Node& to) override;
  void thinkStart() override;
  void thinkMain() override;
  void thinkStep() override;
  s32 getDamageActionNo() override;
  s32 getDeathActionNo() override;
  void thinkLocal() override;
  void onHit(uEnemy* owner, const DmgInfo* record) override;

  // The distance band of a distance: the highest band whose limit exceeds it.
  static s32 bandOf(f32 dist);
  // The player's level, 0-10 (0 for no player).
  static s32 levelOf(uPawn* unit);
  // The player the target search prefers over the current target, or null.
  uPlayer* searchPlayer();
  bool chooseTarget();
  void updateGoal(bool reset);
  s32 decide();
  void execute();
  bool checkGrab();
  bool checkDodge();
  s32 getTurnAction() const;

  cUnitRef<uEm0b> mpEmOwner;
  s32 mLastActionNo = -1;
  f32 mThinkTimer = 0.0f;
  ZeVector3 mGoalPos{0, 0, 0};
  f32 mGoalTimer = 0.0f;
  bool mbGoalUpdate = true;
  bool mbUsePath = true;
  s32 mFeelerNo = 0;
  Feeler mFeeler[kFeelerNum];
  s32 mTargetBand = 0;
  f32 mRetargetTimer = 0.0f;
  f32 mGrabTimer = 1.0f;
  f32 mDodgeTimer = 1.0f;
  s32 mPendingActionNo = -1;
  s32 mbPendingFaceTarget = 0;
  ZeVector3 mPendingDestPos{0, 0, 0};
  f32 mPendingDestDir = 0.0f;
  f32 mPointWalkTime = 0.0f;
  bool mbGrabDone = false;

private:
  uEm0b* owner0b() const { return mpEmOwner.get(); }
  f32 frameStep() const;
  void castFeeler();
  void stepTimers();
  void startUp();
  void planWalk();
  ZeVector3 walkGoal() const;
  bool testGoal(f32 ahead, f32 radius, f32 height);
  bool checkKillVolume();
  s32 decideWalk();
  s32 decideGrab();
  s32 decideRecovery();
  s32 decideDefault();
  void holdTimers();
  void pend(s32 action, bool faceTarget);
  void resume();
  void dropPending() { mPendingActionNo = -1; }
  s32 faceAction();
  void destToward(const ZeVector3& point);
  bool isFacingWithin(f32 range) const;
  s32 blownReaction();
  void markFreezeOption();
  bool isHoldAction(s32 action) const { return action >= 12 && action <= 15; }
  s32 holdReaction(s32 action) const;
  bool isAttributed(u32 n) const { return (u32(mFeeler[n].mHitFlags) & kHitWall) != 0; }
  uPlayer* targetPlayer() const;
};
