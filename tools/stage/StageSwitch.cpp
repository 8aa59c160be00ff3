// Stage 100's two-lever switch: its lever zones; the co-op chest's zone.
#include "tools/stage/StageSwitch.h"

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "tools/model/HeldModels.h"

namespace stagetool {

// Each box is centred on its lever's mount and its corners run round the footprint from the far
// left to the near left, so at x = -80 it spans x -130 to -30 and z 30 to 150.
std::vector<u8> switchZoneFile() {
  rAreaHitShape set;
  const f32 w = kSwitchZoneHalfWidth, n = kSwitchZoneNear, f = kSwitchZoneFar;
  // The negative side goes first, which makes the left lever's box the first shape in the set.
  for (f32 x : {-heldModels::kSwitchMountX, heldModels::kSwitchMountX}) {
    auto* zone = static_cast<AHShapeBoxRotate*>(AreaHitShape::createByType(AreaHitShape::kBoxRotate));
    zone->Name = x < 0 ? "leverL" : "leverR";
    zone->setCorner(ZeVector3(x - w, 0, f), 0);
    zone->setCorner(ZeVector3(x + w, 0, f), 1);
    zone->setCorner(ZeVector3(x + w, 0, n), 2);
    zone->setCorner(ZeVector3(x - w, 0, n), 3);
    zone->mHeight = kSwitchZoneHeight;
    set.addShape(zone);
  }
  ZeMemoryStream stream;
  if (!set.save(&stream)) return {};
  return writtenBytes(stream);
}

std::vector<u8> chestZoneFile() {
  rAreaHitShape set;
  const f32 w = kChestZoneHalfWidth, n = kChestZoneNear, f = kChestZoneFar;
  auto* zone = static_cast<AHShapeBoxRotate*>(AreaHitShape::createByType(AreaHitShape::kBoxRotate));
  zone->Name = "open";
  // The chest faces -z, so the distances are negated: the near edge lies at z = -40 and the far
  // one at -220.
  zone->setCorner(ZeVector3(-w, 0, -n), 0);
  zone->setCorner(ZeVector3(w, 0, -n), 1);
  zone->setCorner(ZeVector3(w, 0, -f), 2);
  zone->setCorner(ZeVector3(-w, 0, -f), 3);
  zone->mHeight = kChestZoneHeight;
  set.addShape(zone);
  ZeMemoryStream stream;
  // A failed save gives an empty vector, not a part-written file.
  if (!set.save(&stream)) return {};
  return writtenBytes(stream);
}

}  // namespace stagetool
