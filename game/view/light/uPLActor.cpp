// The actor point lights' moves.
#include "game/view/light/uPLActor.h"

#include <cstring>

#include "core/unit/sUnit.h"
#include "render/model/uModel.h"

ZE_DTI_DEFINE(uPLActor, uPointLight, 0, 0)
ZE_DTI_DEFINE(uPLActorEm84, uPLActor, 0, 0)

namespace {

// The first unit of the line named exactly `name` that has joint `joint`:
// a model with that many joints (any other unit has none).
uModel* plActorHost(u32 line, const char* name, s32 joint) {
  sUnit* units = sUnit::get();
  const sUnit::MoveLine* l = units ? units->getLine(line) : nullptr;
  for (cUnit* unit = l ? l->getTop() : nullptr; unit; unit = unit->mpNext) {
    if (std::strcmp(unit->getName(), name) != 0) continue;
    uModel* model = unit->castTo<uModel>();
    return model && u32(joint) < model->mJointNum ? model : nullptr;
  }
  return nullptr;
}

}  // namespace

void uPLActor::move() { uPointLight::move(); }

ZeVector3 uPLActor::placedBy(const ZeMatrix& m) const {
  const ZeVector3 q = m.transformPoint(mPos);
  const f32 w = mPos.x * m[0].w + mPos.y * m[1].w + mPos.z * m[2].w + m[3].w;
  return w != 0.0f && w != 1.0f ? q * (1.0f / w) : q;
}

void uPLActorEm84::move() {
  const ZeVector3 previous = mWorldPos;
  uPLActor::move();
  uModel* host = plActorHost(kEnemyLine, kHostName, kHostJoint);
  if (!host) return;
  const ZeMatrix& m = host->getJointMatrix(kHostJoint);
  const f32 w = mPos.x * m.m[0].w + mPos.y * m.m[1].w + mPos.z * m.m[2].w + m.m[3].w;
  // A point sent to infinity keeps the light where it was.
  if (w == 0.0f) {
    mWorldPos = previous;
    return;
  }
  mWorldPos = m.transformPoint(mPos) * (1.0f / w);
}
