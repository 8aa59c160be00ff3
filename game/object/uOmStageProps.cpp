// The stage-driven objects' class records and properties.
#include "game/object/uOmStageProps.h"

ZE_DTI_DEFINE(uOmJoke, uObjModel, 0, 0)
