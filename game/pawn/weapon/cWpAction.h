// The weapon actions: the weapon-side half of what the holder does. The
// holder's aim, fire, reload, load and throw actions request these numbers
// on the weapon; they play the weapon's motions in step with the holder's,
// eject the cartridge at its frame, copy the holder's layer weights and
// report the end of their motion through the weapon's action status word.
#pragma once

#include "game/pawn/work/cAction.h"

class uWeapon;

class cWpAction : public cAction {
  ZE_DTI_DECLARE(cWpAction)
public:
  // Step counter values: a start deferred until the running motion ends.
  static constexpr u8 kStepDeferred = 10;

  cWpAction() = default;
  // Every start binds first; without a weapon owner start, move and end do nothing.
  void start() override;
  void move() override;
  void end() override;

  // The weapon owner or null; clears the step word and the weapon's status word.
  uWeapon* bindWeapon();
  uWeapon* getWeapon() const { return mpWeapon; }

  virtual void onStart(uWeapon* weapon);
  // Reports the end of layer 0's motion in the status word.
  virtual void onMove(uWeapon* weapon);
  virtual void onEnd(uWeapon* weapon) {}

  // Layer weights of layers 0-2 before a motion starts.
  static void setEntryWeights(uWeapon* weapon);
  // The holder's weights of layers 0-2 onto the weapon's (a player or a uEm10 holder).
  static bool copyHolderWeights(uWeapon* weapon);
  static bool isLayerEnd(const uWeapon* weapon, u32 layer);
  static void reportDone(uWeapon* weapon);
  u8& step() { return mStep[0]; }

protected:
  uWeapon* mpWeapon = nullptr;  // valid between bind and the action's end
};

// One class per row of the weapon action table; a class adds its three hooks.
#define GW_WP_ACTION_CLASSES(X)                                                                                      \
  X(cWpAction_wp_act_dummy, 0, 0, 0)                                                                                 \
  X(cWpAction_wp_act_wait, 1, 1, 0)                                                                                  \
  X(cWpAction_wp_act_ready_begin, 1, 0, 0)                                                                           \
  X(cWpAction_wp_act_ready_loop, 1, 0, 0)                                                                            \
  X(cWpAction_wp_act_ready_end, 1, 0, 0)                                                                             \
  X(cWpAction_wp_act_fire, 1, 1, 0)                                                                                  \
  X(cWpAction_wp_act_reload, 1, 0, 0)                                                                                \
  X(cWpAction_wp_act_throw, 1, 0, 0)                                                                                 \
  X(cWpAction_wp_act_weapon_change_ready, 1, 0, 0)                                                                   \
  X(cWpAction_wp_act_wall_stick_t_ready, 1, 0, 0)                                                                    \
  X(cWpAction_wp_act_bomb, 1, 0, 0)                                                                                  \
  X(cWpAction_wp30_act_light_get, 2, 0, 0)                                                                           \
  X(cWpAction_wp30_act_light_put, 2, 0, 0)                                                                           \
  X(cWpAction_wp30_act_light_drop, 2, 0, 0)                                                                          \
  X(cWpAction_wp_act_gunemp_ready_loop, 1, 1, 1)                                                                     \
  X(cWpAction_wp_act_gunemp_fire, 1, 1, 1)                                                                           \
  X(cWpAction_wp0d_act_load_first, 1, 1, 0)                                                                          \
  X(cWpAction_wp0d_act_load_second, 1, 1, 0)                                                                         \
  X(cWpAction_wp0d_act_load_ground_first, 1, 1, 0)                                                                  \
  X(cWpAction_wp0d_act_load_ground_second, 1, 1, 0)                                                                 \
  X(cWpAction_wp0d_act_coop_load, 1, 0, 0)                                                                           \
  X(cWpAction_act_knife_hand_rev, 1, 0, 0)                                                                           \
  X(cWpAction_wp_act_halloran_wait, 1, 0, 0)

#define GW_WP_ACTION_HOOK_START_1 void onStart(uWeapon* weapon) override;
#define GW_WP_ACTION_HOOK_START_0
// The torch rows start nothing and bind no weapon.
#define GW_WP_ACTION_HOOK_START_2 \
  void start() override { mpWeapon = nullptr; }
#define GW_WP_ACTION_HOOK_MOVE_1 void onMove(uWeapon* weapon) override;
#define GW_WP_ACTION_HOOK_MOVE_0
#define GW_WP_ACTION_HOOK_END_1 void onEnd(uWeapon* weapon) override;
#define GW_WP_ACTION_HOOK_END_0
#define GW_WP_ACTION_DECLARE(Name, hasStart, hasMove, hasEnd) \
  class Name : public cWpAction {                             \
    ZE_DTI_DECLARE(Name)                                      \
  public:                                                     \
    Name() = default;                                         \
    GW_WP_ACTION_HOOK_START_##hasStart                        \
    GW_WP_ACTION_HOOK_MOVE_##hasMove                          \
    GW_WP_ACTION_HOOK_END_##hasEnd                            \
  };
GW_WP_ACTION_CLASSES(GW_WP_ACTION_DECLARE)
#undef GW_WP_ACTION_DECLARE

// Fire and erase: hidden at once, erased after its timer or when ended early.
class cWpAction_wp0d_act_fire_erase : public cWpAction {
  ZE_DTI_DECLARE(cWpAction_wp0d_act_fire_erase)
public:
  static constexpr f32 kEraseTime = 15.0f;
  cWpAction_wp0d_act_fire_erase() = default;
  void onStart(uWeapon* weapon) override;
  void onMove(uWeapon* weapon) override;
  void onEnd(uWeapon* weapon) override;

  f32 mEraseTimer = 0.0f;
};

// An empty class registered beside the weapon actions: a record only, with
// no operation of its own and nothing that refers to it.
class cWpActionSub : public ZeObject {
  ZE_DTI_DECLARE(cWpActionSub)
public:
  cWpActionSub() = default;
};
