// Class records by id: every record registered in the game and its tests has
// an id of its own, so that a lookup by a kind id word finds the one class
// meant (test classes take variant bytes from 0x80 on instead of the game's).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/object/ZeDTI.h"

namespace {

void collectClassIds(const ZeDTI* record, std::map<u32, std::vector<std::string>>* out) {
  for (const ZeDTI* child = record->getChild(); child; child = child->getNext()) {
    if (child->getId() != 0) (*out)[child->getId()].push_back(child->getName() ? child->getName() : "");
    collectClassIds(child, out);
  }
}

}  // namespace

TEST(ClassIds, EveryRegisteredClassHasItsOwnId) {
  std::map<u32, std::vector<std::string>> byId;
  collectClassIds(&ZeDTI::root(), &byId);
  u32 records = 0;
  for (const auto& [id, names] : byId) {
    records += u32(names.size());
    if (names.size() < 2) continue;
    std::string list;
    for (const std::string& name : names) list += " " + name;
    ADD_FAILURE() << std::hex << "id 0x" << id << " is shared by" << list;
  }
  EXPECT_GT(records, 100u);  // the walk reached the records
}
