// The root step of the motion evaluation on its own: each live layer's root
// change since the layer was last evaluated, blended as the evaluation blends
// it and applied to the unit's position and rotation. uModel::evaluateMotion
// runs it before posing the joints; a unit that runs it again right after its
// motion update moves by that update's advance in the same frame, and the
// next evaluation then finds no change left to apply.
#pragma once

class uModel;

namespace modelMotion {
void applyRootMotion(uModel& model);
}  // namespace modelMotion
