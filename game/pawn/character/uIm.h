// A plain placed model: what the placement files put into a stage by the
// class name "uIm", with no behaviour of its own.
#pragma once

#include "game/pawn/character/uNoxModel.h"

class uIm : public uNoxModel {
  ZE_DTI_DECLARE(uIm)
public:
  // Render attribute bits of the flag word that the model drawing reads.
  static constexpr u32 kRenderAttrOn = (1u << 18) | (1u << 19);
  static constexpr u32 kRenderAttrOff = 1u << 21;

  void init() override;
};
