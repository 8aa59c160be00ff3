#include "tools/stage/StageAreaCameras.h"

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAHCamera.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

CameraSequenceInfo* point(const ZeVector3& eye, const ZeVector3& target, f32 fov, f32 time = 0.0f) {
  auto* p = new CameraSequenceInfo;
  p->mValues.mCamera = eye;
  p->mValues.mTarget = target;
  p->mValues.mFov = fov;
  p->mValues.mTime = time;
  return p;
}

// A box over the outline x0..x1 by z0..z1, from a little below the floor
// (a player standing on it may read a hair below 0) up to the walls' top.
constexpr f32 kBelowFloor = 50.0f;
AHShapeBox* areaBox(f32 x0, f32 x1, f32 z0, f32 z1) {
  auto* box = static_cast<AHShapeBox*>(AreaHitShape::createByType(AreaHitShape::kBox));
  box->mPos[0] = ZeVector3(x0, 0, z1);
  box->mPos[1] = ZeVector3(x1, 0, z1);
  box->mPos[2] = ZeVector3(x1, 0, z0);
  box->mPos[3] = ZeVector3(x0, 0, z0);
  box->mPosY = -kBelowFloor;
  box->mHeight = courtyard::kWallHeight + kBelowFloor;
  return box;
}

AHCameraElement* entry(u32 type, f32 inter, u32 attr, AreaHitShape* shape, std::vector<CameraSequenceInfo*> points,
                       s32 no) {
  auto* info = new AHCameraInfo;
  info->Id = type;
  info->Inter = inter;
  for (CameraSequenceInfo* p : points) info->Array.push(p);
  auto* area = new AHCameraArea;
  area->No = no;
  area->Attr = attr;
  area->Array.push(shape);
  auto* element = new AHCameraElement;
  element->setInfo(info);
  element->setArea(area);
  return element;
}

}  // namespace

std::vector<u8> areaCameraList() {
  rAHCamera list;
  // By the wall: the shoulder camera's normal set (up, level, down) pulled
  // in closer, offsets in the player's frame.
  list.addElement(entry(1, kWallAreaInter, 0, areaBox(kWallAreaX0, courtyard::kHalfX, -kWallAreaHalfZ, kWallAreaHalfZ),
                        {point({-30, 175, -60}, {0, 150, 120}, 45.0f), point({-30, 150, -70}, {0, 140, 130}, 45.0f),
                         point({-30, 120, -60}, {0, 130, 120}, 45.0f)},
                        kAreaCameraWall));
  // The far corner: a sweep round it, looking at the corner, cut in and out.
  const f32 cx = -courtyard::kHalfX, cz = -courtyard::kHalfZ;
  const ZeVector3 corner(cx, 100, cz);
  std::vector<CameraSequenceInfo*> sweep;
  for (u32 k = 0; k < kCornerKeyNum; ++k) {
    const f32 a = f32(k) / f32(kCornerKeyNum - 1);  // 0 along the -z wall to 1 along the -x wall
    const ZeVector3 eye(cx + 150 + 450 * (1.0f - a), 260, cz + 150 + 450 * a);
    sweep.push_back(point(eye, corner, 50.0f, 1.5f * f32(k)));
  }
  list.addElement(entry(4, 0.0f, 0, areaBox(cx, cx + kCornerAreaSize, cz, cz + kCornerAreaSize), sweep,
                        kAreaCameraCorner));
  // The script's list camera: never found by the search (0x01), a slow look
  // down the courtyard from above the +z wall.
  list.addElement(entry(4, 1.0f, 0x01, areaBox(-100, 100, -100, 100),
                        {point({0, 600, courtyard::kHalfZ}, {0, 0, 0}, 50.0f, 0.0f),
                         point({400, 500, courtyard::kHalfZ}, {0, 0, 0}, 50.0f, 4.0f)},
                        kAreaCameraScript));
  // The shaft's ride: never found by the search, a slow pan along the upper
  // floor's east side, looking down into the shaft as the platform rises.
  const ZeVector3 shaft(-4265.0f, -850.0f, 2969.0f);
  list.addElement(entry(4, 0.0f, 0x01, areaBox(-4315, -4215, 2919, 3019),
                        {point({-3550, -380, 2450}, shaft, 50.0f, 0.0f),
                         point({-3650, -420, 3400}, shaft, 50.0f, 6.0f)},
                        kAreaCameraShaft));
  ZeMemoryStream stream;
  if (!list.save(&stream)) return {};
  return writtenBytes(stream);
}

}  // namespace stagetool
