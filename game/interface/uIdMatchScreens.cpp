// The class records of the match screens, made through the same test hooks
// as the other screens (a refused class gives no instance; each made screen
// is logged).
#include "game/interface/uIdMatchScreens.h"

#include "game/interface/uIdScreens.h"

#define UID_DEFINE_MATCH_SCREEN(Class)                                                              \
  ZE_DTI_DEFINE_WITH(Class, &uIdBase::DTI, 0, 0, if (uIdScreens::isRefused(#Class)) return nullptr; \
                     return uIdScreens::noteMade(#Class, new Class);)

UID_DEFINE_MATCH_SCREEN(uIdSkirm00)
UID_DEFINE_MATCH_SCREEN(uIdSkirmEd00)

#undef UID_DEFINE_MATCH_SCREEN
