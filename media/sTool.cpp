/*
 * Defines the class records that place sTool under sToolBase and cSystem.
 */
#include "media/sTool.h"

ZE_DTI_DEFINE(sToolBase, cSystem, 0, 0)
ZE_DTI_DEFINE(sTool, sToolBase, 0, 0)
