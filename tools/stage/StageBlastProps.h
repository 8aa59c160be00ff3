// Stage 100's blast corner in the east yard, placed in object list 1 from
// set kBlastPropsSetNo on (the sets between it and the list's last stay
// empty): the red explosive barrel and, within its blast, a breakable crate
// that its blast breaks. Their models and shape trees are tools/model's,
// the barrel's blast effects StageWeaponEffects'.
#pragma once

#include <string>

#include "core/ZeTypes.h"
#include "tools/stage/StageObjects.h"

class rLayout;

namespace stagetool {

constexpr s16 kBlastPropsSetNo = 80;
constexpr s16 kBarrelSetNo = 80, kBlastCrateSetNo = 82;
constexpr StageSetRow kBlastPropsRows[] = {
    {kBarrelSetNo, {"uOm0886", {1500.0f, 0.0f, 600.0f}, 0.0f}},    // the red barrel
    {kBlastCrateSetNo, {"uOm0823", {1400.0f, 0.0f, 420.0f}, 0.0f}},  // a crate 206 off, within its blast
};

// The rows at their set numbers, after the list's own.
void addBlastProps(rLayout* list);
// The class archives, the barrel's loose files (its model, hit and push-out
// trees and sound set come from their writers) and its effects.
bool writeBlastPropsFiles(const std::string& root);

}  // namespace stagetool
