// The tram of stage 119 (a moving object players ride): its class record.
#include "game/object/uOm0912_s119Tram.h"

ZE_DTI_DEFINE(uOm0912_s119Tram, uObjModel, 0, uOm0912_s119Tram::kKindId)
