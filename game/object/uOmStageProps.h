// Placed objects that the stage scripts drive, with only what the scripts
// read and write of them: the joke prop. Its own behaviour comes with the
// object kinds.
#pragma once

#include "game/object/uObjModel.h"

class uOmJoke : public uObjModel {
  ZE_DTI_DECLARE(uOmJoke)
public:
  void reset() { ++mResetCount; }
  u32 mResetCount = 0;
};
