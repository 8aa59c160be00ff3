// Stage 100's blast corner in the east yard, placed in object list 1 from
// set kBlastPropsSetNo on (the sets between it and the list's last stay
// empty): the red explosive barrel and, within its blast, a rolling drum
// that its blast pushes away and a bottle crate that it breaks. Their
// models are tools/model's, the barrel's shape trees and blast effects
// tools/model's and StageWeaponEffects', the drum's and the crate's bodies
// tools/physics'.
#pragma once

#include <string>

#include "core/ZeTypes.h"
#include "tools/stage/StageObjects.h"

class rLayout;

namespace stagetool {

constexpr s16 kBlastPropsSetNo = 80;
constexpr s16 kBarrelSetNo = 80, kBlastDrumSetNo = 81, kBlastCrateSetNo = 82;
constexpr StageSetRow kBlastPropsRows[] = {
    {kBarrelSetNo, {"uOm0886", {1500.0f, 0.0f, 600.0f}, 0.0f}},     // the red barrel
    {kBlastDrumSetNo, {"uOm0841", {1300.0f, 0.0f, 500.0f}, 0.0f}},   // a drum 224 off, within its blast
    {kBlastCrateSetNo, {"uOm084b", {1400.0f, 0.0f, 420.0f}, 0.0f}},  // a bottle crate 206 off
};

// The rows at their set numbers, after the list's own.
void addBlastProps(rLayout* list);
// The class archives, the barrel's loose files (its model, hit and push-out
// trees and sound set come from their writers) and its effects, and the
// drum's and the crate's models, bodies and effect files.
bool writeBlastPropsFiles(const std::string& root);

}  // namespace stagetool
