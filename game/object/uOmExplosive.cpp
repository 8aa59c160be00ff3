// The explosive objects' class record.
#include "game/object/uOmExplosive.h"

ZE_DTI_DEFINE(uOmExplosive, uOmHavok, 0, uOmExplosive::kKindId)
