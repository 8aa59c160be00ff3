// The scheduler unit under a second class record, for the editing tools.
#pragma once

#include "resource/uScheduler.h"

class uSchedulerEdit : public uScheduler {
  ZE_DTI_DECLARE(uSchedulerEdit)
};
