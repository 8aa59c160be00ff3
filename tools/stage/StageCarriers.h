// Stage 100's carried crates and their carriers (StageCarriers.cpp): object
// list 79 (room (3, 19)) holds six crates that the stage script hangs on the
// hands of six humanoids of enemy lists 2, 3, 4 and 7, which wait side by
// side on the yard's east paving facing the walkway. An entry a carrier
// pair does not name is there only to give the carriers their numbers: it
// never comes in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/StageWriter.h"

class rLayout;

namespace stagetool {

// The object manager reads the room from the name: "_id", then one digit of
// the room's first part and two of its second.
constexpr const char* kLayoutCarriedCrates = "stage\\s100\\scr\\s100_id319";
constexpr s32 kCarriedCrateList = 79;
// The crates' kind: the yard's breakable wooden crate.
constexpr const char* kCarriedCrateClass = "uOm0823";
constexpr u32 kCarriedCrateNum = 6;

// One carrier: its list, its number in that list, its class and where it
// stands. The list paths are "stage\\s100\\scr\\s100_emNN".
struct CarrierRow {
  s32 mList;
  s32 mNo;
  const char* mClass;
  f32 mPos[2];  // x, z on the paving
};
constexpr CarrierRow kCarrierRows[kCarriedCrateNum] = {
    {3, 1, "uEm10", {1150.0f, 800.0f}}, {3, 2, "uEm10", {1300.0f, 800.0f}}, {4, 1, "uEm10", {1450.0f, 800.0f}},
    {2, 2, "uEm10", {1150.0f, 950.0f}}, {4, 2, "uEm10", {1300.0f, 950.0f}}, {7, 1, "uEm1d", {1450.0f, 950.0f}},
};
constexpr s32 kCarrierLists[] = {2, 3, 4, 7};

// The crate list and the four carrier lists, with their resource paths.
std::unique_ptr<rLayout> carriedCrateList();
std::vector<std::unique_ptr<rLayout>> carrierLists();
void addCarrierEntries(std::vector<Entry>* out);
// The archives the stage's load asks for these classes, each empty.
bool writeCarrierArchives(const std::string& root);

}  // namespace stagetool
