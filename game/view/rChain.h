// Chain resources of a model: the joint chains ("rChain") and the collision
// shapes the chains keep out of ("rChainCol"). Kept as the file's bytes
// until the chains and cloth read them; the character and weapon units only
// route them by class.
#pragma once

#include "resource/cImageResource.h"

class rChain : public cImageResource {
  ZE_DTI_DECLARE(rChain)
public:
  rChain() = default;
};

class rChainCol : public cImageResource {
  ZE_DTI_DECLARE(rChainCol)
public:
  rChainCol() = default;
};
