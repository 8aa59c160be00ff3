// The lift container's class record.
#include "game/object/uOm0924_Container.h"

ZE_DTI_DEFINE(uOm0924_Container, uObjModel, 0, 0)
