/*
 * Defines the runtime type record of the start-position table class.
 */
#include "game/flow/cStartPosTable.h"

ZE_DTI_DEFINE(cStartPosTable, ZeObject, 0, 0)
