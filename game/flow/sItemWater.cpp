// The item manager's water check: items of the splashing ids that sink
// through the stage's water plane make a splash and its sound.
#include <algorithm>

#include "game/flow/sEnemy.h"
#include "game/flow/sItem.h"
#include "game/flow/sNoxSound.h"
#include "game/object/uItem.h"
#include "game/view/sNoxEffect.h"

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
    const f32 y = item->mPos.y;
    const f32 prev = item->mPrevPos.y;
    if (!(y <= plane && plane < prev && y != prev)) continue;
    // The splash sits on the plane; the item keeps sinking where it is.
    const ZeVector3 point(item->mPos.x, plane, item->mPos.z);
    sNoxEffect::EffectKey key;
    key.mWord[3] = sitemwater::kSplashEffect;
    if (sNoxEffect* effect = sNoxEffect::get())
      effect->spawnById(key, point, ZeVector3(0, 0, 0), 0, sNoxEffect::SpawnBlock{});
    if (sNoxSound* sound = sNoxSound::get()) {
      const f32 p[3] = {point.x, point.y, point.z};
      sound->playSeForOwners(sitemwater::kSplashOwners, sitemwater::kSplashSound, p);
    }
  }
}
