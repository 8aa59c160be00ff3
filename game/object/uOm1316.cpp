// The backup helicopters' base record and the current helicopter.
#include "game/object/uOm1316.h"

#include "core/unit/cUnitHandle.h"

ZE_DTI_DEFINE_NOINSTANCE(uOm1316, uObjModel, 1, 0)

namespace {
cUnitRef<uOm1316>& current() {
  static cUnitRef<uOm1316> helicopter;
  return helicopter;
}
}  // namespace

uOm1316* uOm1316::getCurrent() { return current().get(); }
void uOm1316::setCurrent(uOm1316* helicopter) { current() = helicopter; }
