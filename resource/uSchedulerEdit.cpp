// The editing tools' scheduler unit: hidden from the class lists of the game.
#include "resource/uSchedulerEdit.h"

ZE_DTI_DEFINE(uSchedulerEdit, uScheduler, ZeDTI::kHidden, 0)
