// Stage 100's glass, placed in object list 1 at sets kGlassPaneSetNo and
// kDisplayCaseSetNo: a pane in the back building's upper window and, by the
// building's west end, a display case holding a first-aid spray (the item
// lot's "casespray", held with the case's numbers) that falls out when the
// case breaks. Their models and shape trees are tools/model's; here are
// their rows, the pane's fixed body and the shards both throw.
#pragma once

#include <string>

#include "core/ZeTypes.h"
#include "tools/stage/StageObjects.h"

class rLayout;

namespace stagetool {

constexpr s16 kGlassPaneSetNo = 84, kDisplayCaseSetNo = 85;
constexpr StageSetRow kGlassPropsRows[] = {
    // The pane's foot on the window's sill, in the wall's middle.
    {kGlassPaneSetNo, {"uOm0701", {-860.0f, 380.0f, 715.0f}, 0.0f}},
    {kDisplayCaseSetNo, {"uOm08da", {-1700.0f, 0.0f, 250.0f}, 0.0f}},
};

// The rows at their set numbers, after the list's own.
void addGlassProps(rLayout* list);
// The class archives, their loose files (models, shape trees and sound sets
// come from their writers) and the shards lists.
bool writeGlassPropsFiles(const std::string& root);

}  // namespace stagetool
