// Damage reactions of the common humanoid enemy: the staggers that offer a
// follow-up prompt, and the small reaction moves of the family. Moves and ends
// in cEm10ActDmg.cpp.
#pragma once

#include "game/enemy/em10/cEm10ActPrompt.h"

// A class whose move only finishes at motion end (or at once).
#define GW_EM10_FINISH_CLASS(No, Class, Base)                 \
  class Class : public Base {                                 \
    GW_EM10_ACTION_BODY(No, Class)                            \
    void move() override { hasEnemy() ? finishAtMotionEnd() : void(); } \
  };
#define GW_EM10_FINISH_AT_ONCE_CLASS(No, Class)               \
  class Class : public cEm10Action {                          \
    GW_EM10_ACTION_BODY(No, Class)                            \
    void move() override { finish(); }                        \
  };

// The body and head staggers: a prompt when the start's prompt flag is set;
// the strong body stagger offers the straight strike.
class cEm10ActDmgBody : public cEm10ActPrompt {
  GW_EM10_ACTION_BODY(108, cEm10ActDmgBody)
  s32 getPromptCase() override { return mbPrompt != 1 ? -1 : mbStrong ? 1 : 0; }
  void start() override;
  void move() override;
  u8 mbGround[2] = {};
  u8 mbPrompt = 0;
  u8 mbStrong = 0;
};
class cEm10ActDmgHead : public cEm10ActPrompt {
  GW_EM10_ACTION_BODY(109, cEm10ActDmgHead)
  s32 getPromptCase() override { return mbPrompt == 1 ? 0 : -1; }
  void start() override;
  void move() override { moveHeadSteps(this, mbGround); }
  // The head and arm move: settle at motion end, the 5:67 ground effects,
  // the window, then steps 0 and 1 with the keep-alive.
  static void moveHeadSteps(cEm10Action* action, u8 (&ground)[2]);
  u8 mbGround[2] = {};
  u8 mbPrompt = 0;
};
// Reaction kinds 1-4 offer a front and a back prompt (and raise action flag
// 0x2000).
class cEm10ActDmgArm : public cEm10ActPrompt {
  GW_EM10_ACTION_BODY(110, cEm10ActDmgArm)
  s32 getPromptCase() override;
  void openPrompt() override;
  void start() override;
  void move() override { cEm10ActDmgHead::moveHeadSteps(this, mbGround); }
  u8 mbGround[2] = {};
  s32 mReactKind = 0;
};
class cEm10ActDmgArmWeapon : public cEm10Action {
  GW_EM10_ACTION_BODY(111, cEm10ActDmgArmWeapon)
  void start() override;
  void move() override;
  // A held weapon that is active and may move is thrown away and released.
  virtual void dropWeapon();
};
// Reaction kinds 4, 5 and 7 offer nothing, 6 the upper strike, 9 and 1-3, 8
// front and back prompts.
class cEm10ActDmgLeg : public cEm10ActPrompt {
  GW_EM10_ACTION_BODY(112, cEm10ActDmgLeg)
  s32 getPromptCase() override;
  void start() override;
  void move() override;
  u8 mbGround = 0;
  s32 mReactKind = 0;
};
// A stagger that only keeps its follow-up window and finishes at motion end.
class cEm10ActDmgStagger : public cEm10ActPrompt {
public:
  void move() override;
};
// The fat, the heavy-gun and the guard staggers.
class cEm10ActDmgFat : public cEm10ActDmgStagger {
  GW_EM10_ACTION_BODY(119, cEm10ActDmgFat)
  void start() override;
};
class cEm10ActDmgGG : public cEm10ActDmgStagger {
  GW_EM10_ACTION_BODY(120, cEm10ActDmgGG)
  void start() override;
};
class cEm10ActDmgGG2 : public cEm10Action {
  GW_EM10_ACTION_BODY(121, cEm10ActDmgGG2)
  void start() override;
  void move() override { hasEnemy() ? finishAtMotionEnd() : void(); }
};
// Three motions in a row on list 2 (86 / 91 then 87 / 92).
class cEm10ActDmgGGHead : public cEm10ActPrompt {
  GW_EM10_ACTION_BODY(122, cEm10ActDmgGGHead)
  void start() override;
  void move() override;
  static void moveChain(cEm10ActPrompt* action, s32 first);
};
class cEm10ActDmgGGLeg : public cEm10ActPrompt {
  GW_EM10_ACTION_BODY(123, cEm10ActDmgGGLeg)
  void start() override;
  void move() override;
};
class cEm10ActDmgYoroke : public cEm10Action {
  GW_EM10_ACTION_BODY(124, cEm10ActDmgYoroke)
  void start() override;
  void move() override;
  // Steps 0 and 1 of the staggers: done at motion end, with the keep-alive.
  static void moveSteps(cEm10Action* action);
  // On a guest machine, a stagger that followed a grab or the grab-like
  // actions keeps playing the wait motion.
  static void keepAliveOnGuest(cEm10Action* action);
};
// The front and back reels: two prompts; variant 1 raises action flag
// 0x100000 and offers its own pair.
class cEm10ActDmgYoro : public cEm10ActPrompt {
public:
  void move() override;
  s32 getPromptCase() override { return mVariant == 1 ? 1 : 0; }
  void openPrompt() override;
  u8 mVariant = 0;
};
class cEm10ActDmgYoro_F : public cEm10ActDmgYoro {
  GW_EM10_ACTION_BODY(125, cEm10ActDmgYoro_F)
  void start() override;
};
class cEm10ActDmgYoro_B : public cEm10ActDmgYoro {
  GW_EM10_ACTION_BODY(126, cEm10ActDmgYoro_B)
  void start() override;
};
class cEm10ActDmgGuard : public cEm10ActPrompt {
  GW_EM10_ACTION_BODY(127, cEm10ActDmgGuard)
  void start() override;
  void move() override;
  u8 mbGround = 0;
};
class cEm10ActDmgShieldBack : public cEm10Action {
  GW_EM10_ACTION_BODY(129, cEm10ActDmgShieldBack)
  void start() override;
  void move() override { hasEnemy() ? finishAtMotionEnd() : void(); }
};
class cEm10ActDmgAtFaceUp : public cEm10Action {
  GW_EM10_ACTION_BODY(130, cEm10ActDmgAtFaceUp)
  void start() override;
  void move() override;
};
class cEm10ActDmgAtFaceDown : public cEm10Action {
  GW_EM10_ACTION_BODY(131, cEm10ActDmgAtFaceDown)
  void start() override;
  void move() override { moveAtFace(this); }
  static void moveAtFace(cEm10Action* action);
};
class cEm10ActDmgAppearSkarn : public cEm10Action {
  GW_EM10_ACTION_BODY(132, cEm10ActDmgAppearSkarn)
  void start() override;
  void move() override { finish(); }
};
// The parasite head breaks out at frame 162.
class cEm10ActDmgAppearSkarnB : public cEm10Action {
  GW_EM10_ACTION_BODY(133, cEm10ActDmgAppearSkarnB)
  void start() override;
  void end() override;
  void move() override;
  static constexpr f32 kBreakFrame = 162.0f;
};
class cEm10ActDmgIce : public cEm10ActPrompt {
  GW_EM10_ACTION_BODY(135, cEm10ActDmgIce)
  s32 getPromptCase() override;
  void start() override;
  void move() override;
  void end() override;
  f32 mFreezeTime = 0;   // thaw timer (seconds)
  f32 mFreezeFrame = 0;  // the frame where the motion stops
  u8 mbIceLook = 0;
  s32 mIceEffect = -1;
};
// The flash blind: a loop motion counted to the start's loop count.
class cEm10ActDmgFlash : public cEm10ActPrompt {
  GW_EM10_ACTION_BODY(137, cEm10ActDmgFlash)
  void start() override;
  void move() override;
  s32 mLoop = 0;
  s32 mLoopNum = 1;
};
class cEm10ActDmgCounterSkarnB : public cEm10Action {
  GW_EM10_ACTION_BODY(138, cEm10ActDmgCounterSkarnB)
  void start() override;
  void move() override;
};

// The knee drop and the one-metre flinch: settled every frame, the body's
// ground effect once the frame passes 20.
class cEm10ActDmgKnee : public cEm10Action {
  GW_EM10_ACTION_BODY(113, cEm10ActDmgKnee)
  void start() override;
  void move() override;
};
class cEm10ActDmg1m : public cEm10Action {
  GW_EM10_ACTION_BODY(114, cEm10ActDmg1m)
  void start() override;
  void move() override;
};
// The knock-downs and falls: their starts here, their flights come with the
// knock-down moves.
class cEm10ActDmgFlyoff : public cEm10Action {
  GW_EM10_ACTION_BODY(115, cEm10ActDmgFlyoff)
  void start() override;
  void move() override;
  // The landing motion of each landing kind 0-7 (list 5).
  static s32 getLandingMotion(s32 kind);
  void stopAtWall();
  u8 mbWallStop = 0;
  u8 mbGroundFx[2] = {};
  f32 mDirX = 0;  // flight direction on the ground plane
  f32 mDirZ = 0;
  f32 mTimer = 0;
  s32 mMotionKind = 0;
  u8 mbSpare = 0;
  f32 mFlyStartY = 0;
  s32 mSideNo = 0;
  s32 mStepWord[2] = {};
  ZeVector3 mHitPos{0, 0, 0};
};
class cEm10ActDmgLadder : public cEm10Action {
  GW_EM10_ACTION_BODY(116, cEm10ActDmgLadder)
  void start() override;
  void move() override;
  f32 mTimer = 0;
  s32 mWord = 0;
  f32 mFlyStartY = 0;
};
class cEm10ActDmgFall : public cEm10Action {
public:
  void start() override;
  void move() override;
  // The topple motion (list 5) and the frame where the body goes down.
  virtual s32 getToppleMotion() const = 0;
  virtual f32 getDownFrame() const = 0;
};
class cEm10ActDmgFall_F : public cEm10ActDmgFall {
  GW_EM10_ACTION_BODY(117, cEm10ActDmgFall_F)
  s32 getToppleMotion() const override { return 71; }
  f32 getDownFrame() const override { return 50.0f; }
};
class cEm10ActDmgFall_B : public cEm10ActDmgFall {
  GW_EM10_ACTION_BODY(118, cEm10ActDmgFall_B)
  s32 getToppleMotion() const override { return 70; }
  f32 getDownFrame() const override { return 40.0f; }
};
class cEm10ActDmgUpper : public cEm10Action {
  GW_EM10_ACTION_BODY(128, cEm10ActDmgUpper)
  void start() override;
  void move() override;
  f32 mHeight = 0;  // the height at the hit, for the fall test
  f32 mDirX = 0;
  f32 mDirZ = 0;
  s32 mStepWord[2] = {};
  ZeVector3 mHitPos{0, 0, 0};
  u8 mbNoParent = 0;
};
// Burning and acid: settled past frame 190 (burning also lies down), a dead
// body chars while the motion plays.
class cEm10ActDmgFire : public cEm10Action {
  GW_EM10_ACTION_BODY(134, cEm10ActDmgFire)
  void start() override;
  void move() override { moveBurn(this, true); }
  static void moveBurn(cEm10Action* action, bool lieDown);
};
class cEm10ActDmgSulfate : public cEm10Action {
  GW_EM10_ACTION_BODY(136, cEm10ActDmgSulfate)
  void start() override;
  void move() override { cEm10ActDmgFire::moveBurn(this, false); }
};

namespace em10 {
// What a reaction start reads of the hit and the enemy.
struct DmgInput {
  u32 mKind = 0;      // exact kind word
  s32 mSector = 0;    // hit direction sector, 1 the front
  s32 mPart = 0;      // struck body part (4-6 arms, 7-10 legs)
  u32 mSeed = 0;      // the enemy's fixed per-unit number
  s32 mWepKind = 0;   // weapon kind 0-17
  u32 mReq = 0;       // request bits the intel left (0x100, 0x200, 0x400)
  u32 mPrev = 0;      // action flags of the interrupted action
  bool mbSkarn2 = false;  // a type-2 parasite is out
};
// What it picks: the motion (list -1: none), the action flag bits raised,
// the phase (reaction kind), the follow-up flag, the request bits it used,
// whether the motion is mirrored and whether it is the parasite pair.
struct DmgChoice {
  s32 mList = -1;
  s32 mIndex = -1;
  u32 mBits = 0;
  s32 mPhase = 0;
  u8 mFollow = 0;
  u32 mReqUsed = 0;
  u8 mbMirror = 0;
  u8 mbSkarnPair = 0;
  bool operator==(const DmgChoice&) const = default;
};
DmgChoice chooseBodyReaction(const DmgInput& in);
DmgChoice chooseHeadReaction(const DmgInput& in);
DmgChoice chooseArmReaction(const DmgInput& in);
DmgChoice chooseLegReaction(const DmgInput& in);
// The sound entry of a voice cue 0-20 (before the voice-set offset); -1
// outside the table.
s32 getVoiceCueEntry(s32 cue);
// Loops of the flash blind by the target player's level 0-10 (clamped).
s32 getFlashStunCount(s32 level);
// The start's input read off the enemy.
DmgInput readDmgInput(const cEm10Action* action);
// Settling: uEm10::settle and foot adjustment off.
void settleBody(cEm10Action* action);
// The knock-downs: a drop of 250 or more from `startY` costs 350 life, on
// the host only; the travel along (x, z) at `speed` a second, taken into the
// parent's space (none when its matrix cannot be inverted or the position
// leaves +-1e8); true when the body moved.
constexpr f32 kFallDamageDrop = 250.0f;
constexpr s32 kFallDamage = 350;
bool isHostMachine();
void applyFallDamage(uEnemy* enemy, f32 startY);
bool travelFlat(uEnemy* enemy, f32 dirX, f32 dirZ, f32 distance);
// A world point taken into the parent's space and set, refused like the
// travel's; true when the body moved.
bool placeAtWorld(uEnemy* enemy, ZeVector3 p);
// A contact without a firm floor at a ledge edge: the landing's ledge test
// from where the body is (uEm10::fixLandingPos at its yaw, the stage mask)
// and, when it corrects, the body moved there. True when it was moved.
bool correctLanding(uEnemy* enemy);
// A body's darkening step: 1% of the way to black.
inline ZeVector3 charStep(const ZeVector3& f) { return f * 0.99f; }
void charBody(uEnemy* enemy);
// The held sub item of weapon kinds 8 and 13 thrown down and forgotten
// (kind 13's plays its layer-0 motion 1).
void dropSubItem(uEm10* enemy, s32 wepKind);
// A helmeted enemy (uEm12 and its kinds) lets go of its extra unit, its
// first head gear, through that unit's release flag; head gear that is no
// character has none, and nothing happens. False when nothing was told.
bool releaseHeadGear(uEnemy* enemy);
// The four-word effect key on the enemy (joint -1); its handle.
s32 spawnEffectOnEnemy(uEnemy* enemy, u32 group, u32 entry);
}  // namespace em10
