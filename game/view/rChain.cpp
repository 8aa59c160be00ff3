// The chain resources' class records.
#include "game/view/rChain.h"

ZE_DTI_DEFINE(rChain, cImageResource, 0, 0)
ZE_DTI_DEFINE(rChainCol, cImageResource, 0, 0)
