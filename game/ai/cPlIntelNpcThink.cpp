// The partner think object's class record.
#include "game/ai/cPlIntelNpcThink.h"

ZE_DTI_DEFINE(cPlIntelNpcThink, ZeObject, 0, 0)
