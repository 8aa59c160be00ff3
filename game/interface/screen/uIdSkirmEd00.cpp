// The class record of the match-end screen, made through the same test
// hooks as the other screens.
#include "game/interface/screen/uIdSkirmEd00.h"

#include "game/interface/screen/uIdScreens.h"

UID_DEFINE_SCREEN(uIdSkirmEd00, uIdMenu)
