// The player events two bosses start on a player (enemy 44 entwines it, or
// a partner rescues it while it escapes; enemy 8e's tornado takes it). Only
// their classes so far, which the co-op player message 10 starts on the
// receiving copy; their behaviour comes with the bosses.
#pragma once

#include "game/pawn/work/cEventAct.h"

class cEm44PlEvent_Entwine : public cEventAct {
  ZE_DTI_DECLARE(cEm44PlEvent_Entwine)
public:
  cEm44PlEvent_Entwine() = default;
};

class cEm44PlEvent_Rescue : public cEventAct {
  ZE_DTI_DECLARE(cEm44PlEvent_Rescue)
public:
  cEm44PlEvent_Rescue() = default;
};

class cEm44PlEvent_Escape : public cEventAct {
  ZE_DTI_DECLARE(cEm44PlEvent_Escape)
public:
  cEm44PlEvent_Escape() = default;
};

class cEm8ePlEvent_Tornado : public cEventAct {
  ZE_DTI_DECLARE(cEm8ePlEvent_Tornado)
public:
  cEm8ePlEvent_Tornado() = default;
};
