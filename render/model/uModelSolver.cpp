// The helper-joint solvers of the joint pass: two-bone leg and limb solvers
// that pose a short chain of joints toward a goal. The joint pass reaches
// them through uModel::getSolverCall; their bodies come with the stage
// collision queries of the foot adjustment.
#include "render/model/uModel.h"

void uModel::solveLegIk(const ZeMatrix&, u8, f32) {}
void uModel::solveLimbIkAxisX(const ZeMatrix&, u8, f32) {}
void uModel::solveTwoBoneLimb(u8, const ZeMatrix&, f32) {}
void uModel::solveTargetLimb(u8, const ZeMatrix&, f32, bool) {}
void uModel::solveTargetLimbFixedReach(u8, const ZeMatrix&, f32, bool) {}
void uModel::solveLegIkHinge(u8, const ZeMatrix&, f32, f32, bool) {}
void uModel::solveLegIkUpperHelper(u8, f32, const ZeMatrix&) {}
void uModel::solveLegIkLowerHelper(u8, f32, const ZeMatrix&) {}
void uModel::solveLegIkAxis(u8, const ZeMatrix&, u8) {}
void uModel::solveLegIkAxisAnkle(u8, const ZeMatrix&, u8) {}
