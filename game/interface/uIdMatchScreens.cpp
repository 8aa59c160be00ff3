// The class records of the match screens, made through the same test hooks
// as the other screens (a refused class gives no instance; each made screen
// is logged).
#include "game/interface/uIdMatchScreens.h"

#include "game/interface/screen/uIdScreens.h"

UID_DEFINE_SCREEN(uIdSkirm00, uIdBase)
UID_DEFINE_SCREEN(uIdSkirmEd00, uIdMenu)
