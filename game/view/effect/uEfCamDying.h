// The "dying" screen effect on one player's view while that player is down
// at life 1: shown once, finished when the life changes, hidden (and back
// in its former state later) while no game scene is shown.
#pragma once

#include "game/view/effect/uEfCam.h"

class uEfCamDying : public uEfCam {
  ZE_DTI_DECLARE(uEfCamDying)
public:
  static constexpr u32 kMoveLine = 18;
  static constexpr const char* kEffectPath = "effect\\efl\\core\\cr002e";
  static constexpr u32 kStatusHidden = 0x200 | 0x400;
  static constexpr s32 kTreatAction = 112;

  uEfCamDying() = default;
  // On move line 18, not drawn yet, with the dying effect list; null when
  // the unit heap is full or there is no unit manager.
  static uEfCamDying* create();
  // Stores the number and shows the unit in that player's views.
  void setPlayerNo(u32 n);
  void setPlayer(cUnit* player) { mpPlayer = player; }
  // The live dying effect made for that player on its line; null for none.
  static uEfCamDying* findOfPlayer(const cUnit* player);
  void move() override;
  // Whether a game scene is what the views show, or the partner treats the player.
  static bool isContextVisible(cUnit* partner);

  cUnitHandle mpPlayer;
  u8 mDyingPlayerNo = 0;
  u8 mbShown = 0;
  u8 mbHiddenByContext = 0;
};
