// The now-loading screen unit.
#include "game/interface/uIdNowLoading00.h"

ZE_DTI_DEFINE(uIdNowLoading00, cUnit, 0, 0)
