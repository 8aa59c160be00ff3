// The item manager's water check: items of the splashing ids that sink
// through the stage's water plane make a splash and its sound.
#include <algorithm>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/pawn/item/uItem.h"

namespace sitemwater {

// The items that splash.
constexpr u16 kSplashIds[] = {0x150, 0x151, 0x153, 0x155, 0x159, 0x15a, 0x15e, 0x15f,
                              0x160, 0x161, 0x16f, 0x171, 0x172, 0x173, 0x175};
constexpr u32 kSplashEffect = 77;
constexpr s32 kSplashSound = 10;
constexpr u32 kSplashOwners = 0x80000;

bool splashes(u32 id) {
  return std::find(std::begin(kSplashIds), std::end(kSplashIds), id) != std::end(kSplashIds);
}

}  // namespace sitemwater

void sItem::checkWaterPlane() {
  sEnemy::StagePort& stage = sEnemy::stagePort();
  f32 plane = 0.0f;
  if (!stage.getWaterPlane(&plane)) return;
  const bool zoned = stage.hasWaterArea();
  for (const cUnitRef<uNoxModel>& ref : getWorkList()) {
    uItem* item = ref.get() ? ref.get()->castTo<uItem>() : nullptr;
    if (!item || !item->isAlive() || item->getParent()) continue;
    if (!sitemwater::splashes(uItem::getItemId(item))) continue;
    if (zoned && !stage.isInWaterArea(item->mPos)) continue;
    if (!sinksThroughPlane(item->mPos.y, item->mPrevPos.y, plane)) continue;
    playSplash(item->mPos, plane, {0, 0, 0, sitemwater::kSplashEffect}, sitemwater::kSplashOwners,
               sitemwater::kSplashSound);
  }
}
