// The now-loading screen unit.
#include "game/interface/screen/uIdNowLoading00.h"

ZE_DTI_DEFINE(uIdNowLoading00, uIdBase, 0, 0)
