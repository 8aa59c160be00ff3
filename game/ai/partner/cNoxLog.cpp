/*
 * Defines the log class's record, with ZeObject as its parent.
 */
#include "game/ai/partner/cNoxLog.h"

ZE_DTI_DEFINE(cNoxLog, ZeObject, 0, 0)
