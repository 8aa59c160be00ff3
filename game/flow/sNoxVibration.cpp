/*
 * Defines the type record of sNoxVibration, with sVibration as its parent.
 */
#include "game/flow/sNoxVibration.h"

ZE_DTI_DEFINE(sNoxVibration, sVibration, 0, 0)
