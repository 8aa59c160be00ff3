// Base of every interface screen.
#include "game/interface/base/uIdBase.h"

#include "game/interface/uIdScreens.h"

ZE_DTI_DEFINE_NOINSTANCE(uIdBase, cUnit, ZeDTI::kAbstract, 0)

void uIdBase::move() { uIdScreens::runScript(*this); }
