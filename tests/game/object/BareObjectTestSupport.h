// A placed-object class without its files, for tests that set objects up by
// their own init: a model missing from the test tree would refuse the unit.
#pragma once

#include "platform/os/OsTypes.h"

template <class T>
class Bare : public T {
public:
  u32 getResourceCount() override { return 0; }
};
