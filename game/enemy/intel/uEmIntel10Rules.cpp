#include "game/enemy/intel/uEmIntel10.h"

bool uEmIntel10::runRuleOf(s32 action) { return false; }
