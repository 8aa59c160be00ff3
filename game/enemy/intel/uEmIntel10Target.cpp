// The common enemy intel's target choice, hate, noticing, line of fire and
// evasion.
#include "game/enemy/intel/uEmIntel10.h"

#include "game/pawn/enemy/uEnemy.h"

void uEmIntel10::chooseTarget() {}
bool uEmIntel10::checkNotice(bool forced) { return false; }
bool uEmIntel10::checkLineOfFire(bool low, bool filtered, bool aimPoint) { return mbLineClear != 0; }
bool uEmIntel10::isTargetBlocked() { return false; }
bool uEmIntel10::isPlayerNearAware() { return false; }
bool uEmIntel10::tryEvade() { return false; }
void uEmIntel10::onHit(uEnemy* owner, const DmgInfo* record) {}
void uEmIntel10::prepareScripted(s32 no) {}
