// The common enemy intel's attack choice and attack gate.
#include "game/enemy/intel/uEmIntel10.h"

bool uEmIntel10::chooseAttack() { return false; }
bool uEmIntel10::tryAttack() { return chooseAttack(); }
bool uEmIntel10::chooseVehicleAttack() { return false; }
f32 uEmIntel10::getAttackRange(bool far) { return 0.0f; }
