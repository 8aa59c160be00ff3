// Effect set data list resources.
#include "effect/rEffectSetDataList.h"

ZE_DTI_DEFINE(rEffectSetDataList, cImageResource, 0, 0)
