// The class records of the laser world's pieces without files.
#include "tests/game/object/laser/LaserTestSupport.h"

ZE_DTI_DEFINE(tLaserTarget, uOmLaserSub, 0, 0x7F094500u)
ZE_DTI_DEFINE(tLaserMirror, uOmLaserMirror, 0, 0x7F092D00u)
ZE_DTI_DEFINE(tLaserWall, uObjModel, 0, 0x7F094700u)
