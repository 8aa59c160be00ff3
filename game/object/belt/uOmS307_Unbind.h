// The belt line's pieces that free bound units: a zone in which players held
// in the bound state (status bit 0x100) and common humanoid enemies in their
// bound actions are sent back to their idle action. The shutter and the
// steel box build on it; both keep their facing against a script's turn.
#pragma once

#include "game/object/uObjModel.h"

class cAreaHit;

class uOmS307_Unbind : public uObjModel {
  ZE_DTI_DECLARE(uOmS307_Unbind)
public:
  static constexpr u32 kPlayerBound = 0x100;
  // The enemies' bound actions.
  static constexpr s32 kEnemyBoundFirst = 153, kEnemyBoundLast = 156;

  ~uOmS307_Unbind() override;
  void update() override;
  void moveObject() override;
  // The zone's players and enemies sent to action 0.
  void unbindInZone();

  cAreaHit* mpUnbindZone = nullptr;
  f32 mYaw = 0.0f;

protected:
  void removeUnbindZone();
};
