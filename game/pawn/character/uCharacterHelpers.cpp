// The character's look-at and joint helper members: made at init, stepped
// with the character, fed by its resources, and the joint helper's switches.
#include "game/flow/script/resource/rJointEx.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/adjust/rNeck.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/enemy/cJointEx.h"

// Overwrites both pointers without a delete, so a second call must come after destroyHelpers.
void uCharacter::createHelpers() {
  mpNeck = new cNeck;
  mpJointEx = new cJointEx;
  if (mpJointEx) mpJointEx->setModel(this);
}

// destroy() runs from preDelete and again from the destructor; the nulled pointers make the second
// pass delete nothing.
void uCharacter::destroyHelpers() {
  delete mpNeck;
  mpNeck = nullptr;
  delete mpJointEx;
  mpJointEx = nullptr;
}

void uCharacter::updateJointEx() {
  if (mpJointEx) mpJointEx->update();
}

void uCharacter::clearJointExWork() {
  if (mpJointEx) mpJointEx->clearWork();
}

bool uCharacter::takeJointExResource(cResource* resource) {
  rJointEx* joints = resource->castTo<rJointEx>();
  if (!joints) return false;
  // Without a helper the resource still counts as taken and is dropped, so setResource stops
  // there.
  if (mpJointEx) mpJointEx->setResource(joints);
  return true;
}

// Without a look-at member the resource goes on to the pawn.
bool uCharacter::takeNeckResource(cResource* resource) {
  const rNeck* neck = resource->castTo<rNeck>();
  if (!neck || !mpNeck) return false;
  neck->applyTo(mpNeck);
  return true;
}

bool uCharacter::runNeck() {
  // Order matters: a neck with mbMove off is not stepped, and apply runs only after update answers
  // true. updateWorldMatrix keeps the result in mbNeckActive.
  if (!mpNeck || !mpNeck->mbMove || !mpNeck->update()) return false;
  mpNeck->apply();
  return true;
}

void uCharacter::setJointExResource(cResource* resource) {
  // A resource of another class casts to null and so reaches the helper as null too.
  if (mpJointEx) mpJointEx->setResource(resource ? resource->castTo<rJointEx>() : nullptr);
}

cResource* uCharacter::getJointExResource() const { return mpJointEx ? mpJointEx->getResource() : nullptr; }

bool uCharacter::getJointExSleep() const { return !mpJointEx || mpJointEx->Sleep; }
// Without a helper the value is lost: after setJointExSleep(false) the getter still answers true.
void uCharacter::setJointExSleep(bool on) {
  if (mpJointEx) mpJointEx->Sleep = on;
}
bool uCharacter::getJointExSleepTwist() const { return !mpJointEx || mpJointEx->SleepTwist; }
void uCharacter::setJointExSleepTwist(bool on) {
  if (mpJointEx) mpJointEx->SleepTwist = on;
}
bool uCharacter::getJointExSleepCombination() const { return !mpJointEx || mpJointEx->SleepCombination; }
// Changes this switch alone; Sleep and SleepTwist keep their values.
void uCharacter::setJointExSleepCombination(bool on) {
  if (mpJointEx) mpJointEx->SleepCombination = on;
}
