// The player's dodges (78-86): crouching under an attack, whole or split
// into going down, staying down and coming up, and the steps and rolls to
// the front, back, left, right and side. An enemy's prompt stores the point
// to dodge from as the action target position; most dodges first turn
// toward it. Damage reception is off from the start until the next action's
// reset; every dodge but the going-down crouch sets the done bit at the end
// of its last motion.
#pragma once

#include "game/pawn/player/action/cPlAction.h"

namespace plavoid {
// Motions (list 1, indexes 31-37): down, staying down, up, and the dodges.
constexpr u32 kCrouchDown = 287, kCrouchHold = 288, kCrouchUp = 289;
constexpr u32 kFront = 290, kLeft = 291, kRight = 292, kBack = 293;
// The perception bit of a dodging player.
constexpr u32 kActivityAvoid = 0x80;
// What a start does, as columns of its row: the stop for an event, damage
// reception off, push-out shapes skipped, the weapon reset and the turn
// toward the target, the activity bit.
enum StartStep : u32 { kStop = 0x1, kDamageOff = 0x2, kSkipPushOut = 0x4, kTurn = 0x8, kActivity = 0x10 };
}  // namespace plavoid

#define GW_PL_AVOID_CLASS(Name)                 \
  class Name : public cPlAction {               \
    ZE_DTI_DECLARE(Name)                        \
  public:                                       \
    Name() = default;                           \
    void start() override;                      \
    void move() override;                       \
  };
GW_PL_AVOID_CLASS(cPlAction_pl_act_avoid_crouch)
GW_PL_AVOID_CLASS(cPlAction_pl_act_avoid_crouch_in)
GW_PL_AVOID_CLASS(cPlAction_pl_act_avoid_crouch_out)
GW_PL_AVOID_CLASS(cPlAction_pl_act_avoid_front)
GW_PL_AVOID_CLASS(cPlAction_pl_act_avoid_back)
GW_PL_AVOID_CLASS(cPlAction_pl_act_avoid_left)
GW_PL_AVOID_CLASS(cPlAction_pl_act_avoid_right)
GW_PL_AVOID_CLASS(cPlAction_pl_act_avoid_side)
#undef GW_PL_AVOID_CLASS

// Neither start nor move of its own: the player stays unknown, so its end
// does nothing and no done bit ever follows; the player stays in it until
// another action is requested.
class cPlAction_pl_act_avoid_high : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_avoid_high)
public:
  cPlAction_pl_act_avoid_high() = default;
  void start() override {}
  void move() override {}
};
