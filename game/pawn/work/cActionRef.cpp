// The action holder: references are counted in the action, and given back
// through the action's own release, which decides whether it is deleted.
#include "game/pawn/work/cActionRef.h"

#include "game/pawn/work/cAction.h"

cActionRef& cActionRef::set(cAction* action) {
  if (action) action->addRef();
  cAction* old = mpAction;
  mpAction = action;
  if (old) old->release();
  return *this;
}

void cActionRef::release() { set(nullptr); }
