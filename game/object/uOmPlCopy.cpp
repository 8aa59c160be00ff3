// The player-copy object's class record and motion start.
#include "game/object/uOmPlCopy.h"

ZE_DTI_DEFINE(uOmPlCopy, uObjModel, 0, 0)

bool uOmPlCopy::startCopyMotion(u32 layer, u32 motionNo, f32 interFrame, f32 frame, f32 speed, u16 attr) {
  return setMotion(layer, motionNo, interFrame, frame, speed, attr);
}
