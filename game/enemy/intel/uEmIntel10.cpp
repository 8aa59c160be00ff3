#include "game/enemy/intel/uEmIntel10.h"

#include "game/pawn/enemy/uEnemy.h"

ZE_DTI_DEFINE(uEmIntel10, uEmIntel, 0, 0)

uEmIntel10* uEmIntel10::create(uEnemy* enemy) { return uIntel::create<uEmIntel10>(enemy); }
