/*
 * Keeps the pointer to the latest system built, and drops the interpolation resource at shutdown.
 */
#include "game/view/sCubeMapInterp.h"

ZE_DTI_DEFINE(sCubeMapInterp, cSystem, 0, 0)

sCubeMapInterp* sCubeMapInterp::spInstance = nullptr;

sCubeMapInterp::sCubeMapInterp() { spInstance = this; }

sCubeMapInterp::~sCubeMapInterp() {
  if (spInstance == this) spInstance = nullptr;
}
void sCubeMapInterp::shutdown() { setResource(nullptr); }
