// Effect list resources: the class record.
#include "effect/rEffectList.h"

ZE_DTI_DEFINE(rEffectList, cImageResource, 0, 0)
