// Every library's class records are registered before main, even though
// nothing in this program references them directly.
#include <gtest/gtest.h>

#include "core/ZeDTI.h"

TEST(Registration, RecordOfEveryLibraryFoundByName) {
  const char* perLibrary[] = {"ZeObject", "ZeAllocator", "rArchive", "ZeGeomSphere"};
  for (const char* name : perLibrary) EXPECT_NE(ZeDTI::findByName(name, &ZeDTI::root()), nullptr) << name;
}
