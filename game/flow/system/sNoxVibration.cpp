/*
 * Defines the type record of sNoxVibration, with sVibration as its base.
 */
#include "game/flow/system/sNoxVibration.h"

ZE_DTI_DEFINE(sNoxVibration, sVibration, 0, 0)
