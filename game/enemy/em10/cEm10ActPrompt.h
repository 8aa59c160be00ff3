// The follow-up prompts of the common humanoid enemy's staggers and grabs: an
// area hit around the enemy and one button per present player, through which
// a player strikes the staggered enemy (or helps a grabbed partner). The
// areas, arts and player actions of every class are one table.
#pragma once

#include "core/math/ZeVector.h"
#include "game/enemy/em10/cEm10Action.h"

class cActionButton;
class cAreaHit;

namespace em10 {
enum PromptFlag : u32 {
  kPromptSkip = 0x1,   // a player who has just followed up gets none (bit 2 << slot, cleared)
  kPromptCount = 0x2,  // the prompt-on byte counts openings instead of being set
  kPromptLying = 0x4,  // button kind 27, the area's option word 4
  kPromptHelp = 0x8,   // the grab help: every player but the grabbed one, button (17, 3, 268)
  kPromptCatch = 0x10, // the spear jump: the button kind the player's pad gives
};
// One prompt of a class: which class and which of its cases, the area (kind
// 3: a cylinder at the offset with radius size.x and height size.y; kind 5: a
// box at the offset with the three sizes), the button art and the player
// action a press requests.
struct PromptRow {
  s32 mAction;
  s32 mCase;
  s32 mAreaKind;
  u32 mAttr;
  ZeVector3 mOffset;
  ZeVector3 mSize;
  s32 mArt;
  s32 mPlayerAction;
  u32 mFlags;
};
// The rows of one class and case (at most two prompts), in table order.
u32 findPromptRows(s32 action, s32 caseNo, const PromptRow* out[2]);
// The art of a grab's help prompt: 185 in versus between two teams, else 43.
s32 getHelpArt(s32 helperSlot, s32 grabbedSlot);
// The press of a follow-up button: the slot's player takes the enemy (by its
// spawn serial) as its target and requests the player action.
void pressFollowUp(cUnit* owner, s32 slot, s32 enemySerial, s32 playerAction, f32);
// The press of the spear jump's catch button: the slot's player is caught by
// the enemy (by its spawn serial) at the enemy's position.
void pressCatch(cUnit* owner, s32 slot, s32 enemySerial, s32, f32);
}  // namespace em10

// A class with a follow-up prompt: two sets of four buttons, an area hit per
// prompt and the grabbed player's own button. The class names its case
// (getPromptCase); -1 offers nothing.
class cEm10ActPrompt : public cEm10Action {
public:
  static constexpr s32 kPromptMax = 2, kSlotNum = 4;
  void openPrompt() override;
  void closePrompt() override;
  virtual s32 getPromptCase() { return 0; }

  cActionButton* mpButton[kPromptMax][kSlotNum] = {};
  cAreaHit* mpAreaHit[kPromptMax] = {};
  cActionButton* mpOwnButton = nullptr;  // the grabbed player's own button

protected:
  void openRow(u32 n, const em10::PromptRow& row);
};
