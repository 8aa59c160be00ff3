// The steel box that rides the belts: it frees bound units in its zone and
// keeps the navigation mesh under it closed as it moves, so that the AI does
// not plan through it.
#pragma once

#include "geometry/ZeGeomRecords.h"
#include "game/object/belt/uOmS307_Unbind.h"

class uOm090b_SteelBox : public uOmS307_Unbind {
  ZE_DTI_DECLARE(uOm090b_SteelBox)
public:
  static constexpr u32 kKindId = 0x06090b00u;
  static constexpr u32 kUnbindZoneFlags = 0x0B000030u;
  static constexpr f32 kBoxRaise = 20.0f;
  static constexpr f32 kBoxHalf = 40.0f;
  // The navigation box sits this much lower than the box itself.
  static constexpr f32 kNavLower = 20.0f;
  static constexpr u8 kCostOpen = 1, kCostBlocked = 0;

  ~uOm090b_SteelBox() override;
  void init() override;
  void preDelete() override;
  void moveObject() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 7; }

  // The unbind zone from shape 0 of the area-hit shape file.
  void createZones();
  // The box's oriented box from its world matrix.
  void updateBox();
  // Gives the last written box back to the mesh and, when `on`, writes the
  // current one as blocked. False when there is no active path finder.
  bool blockNavigation(bool on);

  ZeOBB mBox;
  ZeOBB mNavBox;
  u8 mbNavWritten = 0;
};
