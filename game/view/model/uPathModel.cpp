// Path units: the launches and the values the path control hands over.
#include "game/view/model/uPathModel.h"

#include <cmath>

ZE_DTI_DEFINE(uPathModel, uNoxModel, 0, 0)

void uPathModel::setScatter(const ZeVector3& vector, u8 mode) {
  mVelocity = vector * kLaunchScale;
  if (mVelocity.y < 0.0f) mVelocity.y = 0.0f;
  mRno0 = 1;
  mRno1 = mode;
}

void uPathModel::setFall(const ZeVector3& position, f32 yaw, f32 speed, f32 launchValue) {
  mLaunchValue = launchValue;
  if (std::fabs(position.x) < kPositionLimit && std::fabs(position.y) < kPositionLimit &&
      std::fabs(position.z) < kPositionLimit)
    mPos = position;
  setAngle({0, yaw, 0});
  mVelocity = {0, speed, 0};
  mRno0 = 1;
  mRno1 = kRnoFall;
}

void uPathModel::startGather(const ZeVector3& goal, f32 speed, f32 yaw, f32 launchValue) {
  mGoal = goal;
  mGatherSpeed = speed;
  mLaunchValue = launchValue;
  setAngle({0, yaw, 0});
  mRno0 = 1;
  mRno1 = kRnoFall;
}

void uPathModel::startOnPath(cResource* model, f32 start) {
  mModelRes.set(model);
  mStart = start;
}

void uPathModel::setPath(cResource* path, u32 index) {
  mPath.set(path);
  mPathIndex = index;
}
