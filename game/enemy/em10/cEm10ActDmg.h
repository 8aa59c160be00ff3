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
  u8 mbPrompt = 0;
  u8 mbStrong = 0;
};
class cEm10ActDmgHead : public cEm10ActPrompt {
  GW_EM10_ACTION_BODY(109, cEm10ActDmgHead)
  s32 getPromptCase() override { return mbPrompt == 1 ? 0 : -1; }
  u8 mbPrompt = 0;
};
// Reaction kinds 1-4 offer a front and a back prompt (and raise action flag
// 0x2000).
class cEm10ActDmgArm : public cEm10ActPrompt {
  GW_EM10_ACTION_BODY(110, cEm10ActDmgArm)
  s32 getPromptCase() override;
  void openPrompt() override;
  s32 mReactKind = 0;
};
class cEm10ActDmgArmWeapon : public cEm10Action {
  GW_EM10_ACTION_BODY(111, cEm10ActDmgArmWeapon)
  void move() override;
  // A held weapon that is active and may move is thrown away and released.
  virtual void dropWeapon();
};
// Reaction kinds 4, 5 and 7 offer nothing, 6 the upper strike, 9 and 1-3, 8
// front and back prompts.
class cEm10ActDmgLeg : public cEm10ActPrompt {
  GW_EM10_ACTION_BODY(112, cEm10ActDmgLeg)
  s32 getPromptCase() override;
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
};
class cEm10ActDmgGG : public cEm10ActDmgStagger {
  GW_EM10_ACTION_BODY(120, cEm10ActDmgGG)
};
GW_EM10_FINISH_CLASS(121, cEm10ActDmgGG2, cEm10Action)
// Three motions in a row on list 2 (86 / 91 then 87 / 92).
class cEm10ActDmgGGHead : public cEm10ActPrompt {
  GW_EM10_ACTION_BODY(122, cEm10ActDmgGGHead)
  void move() override;
  static void moveChain(cEm10ActPrompt* action, s32 first);
};
class cEm10ActDmgGGLeg : public cEm10ActPrompt {
  GW_EM10_ACTION_BODY(123, cEm10ActDmgGGLeg)
  void move() override;
};
class cEm10ActDmgYoroke : public cEm10Action {
  GW_EM10_ACTION_BODY(124, cEm10ActDmgYoroke)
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
};
class cEm10ActDmgYoro_B : public cEm10ActDmgYoro {
  GW_EM10_ACTION_BODY(126, cEm10ActDmgYoro_B)
};
class cEm10ActDmgGuard : public cEm10ActPrompt {
  GW_EM10_ACTION_BODY(127, cEm10ActDmgGuard)
};
GW_EM10_FINISH_CLASS(129, cEm10ActDmgShieldBack, cEm10Action)
class cEm10ActDmgAtFaceUp : public cEm10Action {
  GW_EM10_ACTION_BODY(130, cEm10ActDmgAtFaceUp)
  void move() override;
};
class cEm10ActDmgAtFaceDown : public cEm10Action {
  GW_EM10_ACTION_BODY(131, cEm10ActDmgAtFaceDown)
  void move() override { moveAtFace(this); }
  static void moveAtFace(cEm10Action* action);
};
GW_EM10_FINISH_AT_ONCE_CLASS(132, cEm10ActDmgAppearSkarn)
// The parasite head breaks out at frame 162.
class cEm10ActDmgAppearSkarnB : public cEm10Action {
  GW_EM10_ACTION_BODY(133, cEm10ActDmgAppearSkarnB)
  void move() override;
  static constexpr f32 kBreakFrame = 162.0f;
};
class cEm10ActDmgIce : public cEm10ActPrompt {
  GW_EM10_ACTION_BODY(135, cEm10ActDmgIce)
  s32 getPromptCase() override;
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
  void move() override;
};
