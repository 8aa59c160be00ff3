// The rolling boulder a stage script releases from its two chutes. Only what
// the co-op layer needs of it so far: its class, and the side word (which
// chute it leaves by) the host's game-flow 32 carries to the others.
#pragma once

#include "game/object/uObjModel.h"

class uOm0026 : public uObjModel {
  ZE_DTI_DECLARE(uOm0026)
public:
  static constexpr u32 kKindId = 0x06002600;
  uOm0026() = default;
  u32 mSideWord = 0;
};
