// Stage 106's set-up end.
#include "game/flow/stage/aS106.h"

#include "core/unit/sUnit.h"
#include "render/camera/uFreeCamera.h"

// Places the free camera by setting its position and target together; if the line's top unit is
// missing or of another type, nothing changes.
ZE_DTI_DEFINE(aS106, aStageBase, 0, 0)

void aS106::setupEnd() {
  sUnit* units = sUnit::get();
  sUnit::MoveLine* line = units ? units->getLine(kCameraLine) : nullptr;
  cUnit* top = line ? line->getTop() : nullptr;
  uFreeCamera* camera = top ? top->castTo<uFreeCamera>() : nullptr;
  if (!camera) return;
  camera->mCameraPos = kCameraPos;
  camera->mTargetPos = kCameraTarget;
}
