/*
 * Defines the class records of four player events, all deriving from cEventAct.
 */
#include "game/enemy/cBossPlayerEvents.h"

ZE_DTI_DEFINE(cEm44PlEvent_Entwine, cEventAct, 0, 0)
ZE_DTI_DEFINE(cEm44PlEvent_Rescue, cEventAct, 0, 0)
ZE_DTI_DEFINE(cEm44PlEvent_Escape, cEventAct, 0, 0)
ZE_DTI_DEFINE(cEm8ePlEvent_Tornado, cEventAct, 0, 0)
