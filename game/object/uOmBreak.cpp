// Class records of the breakable and building families.
#include "game/object/uOmBreak.h"

ZE_DTI_DEFINE(uOmBreak, uOmHavok, 0, 0)
ZE_DTI_DEFINE(uOmBldg, uOmBreak, 0, 0)
