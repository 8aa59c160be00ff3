// Colour-correction filter unit: its class record.
#include "render/filter/uColorCorrectFilter.h"

ZE_DTI_DEFINE(uColorCorrectFilter, uFilter, 0, 0)
