// Link-unit lists.
#include "game/flow/script/cLinkUnit.h"

ZE_DTI_DEFINE(cLinkUnit, ZeObject, 0, 0)
