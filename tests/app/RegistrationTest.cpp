// Every library's class records are registered before main, even though
// nothing in this program references them directly.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "core/object/ZeDTI.h"

// Class records of each engine library. The build's list of libraries (the
// one the program links) must match this table: a new library adds a record
// here, so that its records are known to register.
struct LibraryRecords {
  const char* mpLibrary;
  const char* mpRecords[2];  // none for the platform layers, which lie below the records
};
constexpr LibraryRecords kLibraryRecords[] = {
    {"platform", {}},
    {"core", {"ZeObject"}},
    {"resource", {"rArchive", "sResource"}},
    {"geometry", {"ZeGeomSphere", "sCollision"}},
    {"render", {"sRender", "uRefWater"}},
    {"effect", {"sEffect"}},
    {"input", {"sPad"}},
    {"sound", {"sSoundN"}},
    {"media", {"uMovie"}},
    {"network", {}},  // none yet: the privilege query is a plain class
    {"game", {"sNoxMain", "rAreaHitShape"}},
};

TEST(Registration, RecordOfEveryLinkedLibraryFoundByName) {
  std::set<std::string> linked;
  std::stringstream list(GW_ENGINE_LIBRARIES);
  for (std::string name; std::getline(list, name, ',');) linked.insert(name);
  std::set<std::string> listed;
  for (const LibraryRecords& entry : kLibraryRecords) {
    listed.insert(entry.mpLibrary);
    EXPECT_TRUE(linked.count(entry.mpLibrary)) << entry.mpLibrary << " is not linked into the program";
    for (const char* record : entry.mpRecords) {
      if (record) {
        EXPECT_NE(ZeDTI::findByName(record, &ZeDTI::root()), nullptr) << entry.mpLibrary << ": " << record;
      }
    }
  }
  for (const std::string& name : linked)
    EXPECT_TRUE(listed.count(name)) << name << " has no records in this table";
}

// These base classes are only ever created through a class of their own; their
// records keep the base new-instance operation. Classes of libraries not built
// yet are simply absent.
TEST(Registration, BaseClassesCreateNothing) {
  const char* bases[] = {"cArea",  "cUnit",   "cSystem",      "cResource",          "uFilter",       "uCoord",
                         "uCamera", "uLight",  "uModel::Constraint", "uWater", "uShadowLight", "sEffectBase",
                         "uJointAnimator", "ZeAllocator", "ZeObjectGroup", "ZeCollada::Element"};
  int present = 0;
  for (const char* name : bases) {
    ZeDTI* dti = ZeDTI::findByName(name, &ZeDTI::root());
    if (!dti) continue;
    ++present;
    EXPECT_EQ(dti->newInstance(), nullptr) << name;
  }
  EXPECT_GE(present, 7);  // the engine core's and the resource manager's bases exist already
}
