// The character's look-at and joint helper members.
#include "game/pawn/character/uCharacter.h"

void uCharacter::createHelpers() {}
void uCharacter::destroyHelpers() {}
void uCharacter::updateJointEx() {}
void uCharacter::clearJointExWork() {}
bool uCharacter::takeJointExResource(cResource*) { return false; }
bool uCharacter::takeNeckResource(cResource*) { return false; }
bool uCharacter::runNeck() { return false; }
void uCharacter::setJointExResource(cResource*) {}
cResource* uCharacter::getJointExResource() const { return nullptr; }
bool uCharacter::getJointExSleep() const { return true; }
void uCharacter::setJointExSleep(bool) {}
bool uCharacter::getJointExSleepTwist() const { return true; }
void uCharacter::setJointExSleepTwist(bool) {}
bool uCharacter::getJointExSleepCombination() const { return true; }
void uCharacter::setJointExSleepCombination(bool) {}
