// The record fuzz targets' own unit classes, defined once for every program
// that holds those targets.
#include "fuzz/FuzzCoop.h"

ZE_DTI_DEFINE(fzNetPlayer, uPlayer, 0, 0)
ZE_DTI_DEFINE(fzNetItem, uItem, 0, 0x0702fd80)
ZE_DTI_DEFINE(fzNetAction, cAction, 0, 0)
ZE_DTI_DEFINE(fzNetObject, uOmHavok, 0, 0x06123700)
