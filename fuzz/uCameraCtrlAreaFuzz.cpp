// Fuzz target: a stage camera list ("ahc") as the play camera controller
// uses it. An accepted list is made the stage list; for 60 frames a player
// walks into each entry's area (its first shape's place) while the list
// cameras are started and stopped, every entry applied and the controller
// updated: nothing may crash or read past an entry.
#include <memory>

#include "fuzz/FuzzAreaHit.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/uCameraCtrl.h"
#include "tools/stage/StageAreaCameras.h"

namespace {
class tFuzzPlayer : public uPlayer {
  ZE_DTI_DECLARE(tFuzzPlayer)
};
ZE_DTI_DEFINE(tFuzzPlayer, uPlayer, 0, 0)

constexpr u32 kFrames = 60;
constexpr f32 kFrame = 1.0f / 30.0f;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeSeedsOnce([] {
    return fuzz::Seeds{{"stage_areas.ahc", stagetool::areaCameraList()},
                       {"one_entry.ahc", fuzz::sampleCameras<rAHCamera>()}};
  });
  if (size > fuzz::kMaxInput) return 0;
  auto* list = new rAHCamera;
  if (!fuzz::loadInput(*list, data, size)) {
    list->release();
    return 0;
  }
  uCameraCtrl::setStageCameraList(list);
  list->release();
  {
    auto owned = std::make_unique<tFuzzPlayer>();
    tFuzzPlayer& player = *owned;
    uCameraCtrl camera;
    camera.mpParent = &player;
    player.mPlayerNo = u8(size & 3u);
    player.mSideFlag = u8(size >> 2 & 1u);
    const s32 num = s32(list->getCameraNum());
    for (u32 f = 0; f < kFrames; ++f) {
      const s32 n = num ? s32(f % u32(num + 1)) - 1 : -1;  // -1 and one past the end too
      const AHCameraArea* area = n >= 0 ? list->getArea(u32(n)) : nullptr;
      const AreaHitShape* shape = area ? area->getShape(0) : nullptr;
      const ZeVector3 at = shape ? shape->getPos() : ZeVector3(f32(f) * 37.0f, 0, 0);
      player.mPos = at;
      player.mWorldMat.m[3] = ZeVector4(at.x, at.y, at.z, 1);
      player.setAngleY(ZeVector3(0, 0, 0), f32(f) * 0.7f);
      if (f % 10 == 3) camera.startListCamera(n);
      if (f % 10 == 8) camera.stopListCamera();
      if (f % 7 == 0) camera.applyAreaCamera(n, f & 1u);
      if (f % 13 == 0) uCameraCtrl::setListCameraOff(n, true);
      camera.update(kFrame);
      (void)camera.testListCameraAttr(~0u);
    }
  }
  uCameraCtrl::releaseStageCameraList();
  return 0;
}
