// The light linker's area effects (the stage's area-hit effect entries whose
// effect units show only in the viewports whose camera stands in the entry's
// shape, the lowest priority winning) and its effect scene (the schedule of
// the first link whose scene boundaries hold player 0).
#include <algorithm>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAHEffect.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/effect/uNoxEffect.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "resource/rScheduler.h"

ZE_DTI_DEFINE(sLightLinker::AHEffUnit, ZeObject, 0, 0)

namespace {

// The effect-data slot of an entry's effect lists.
constexpr u32 kEffectListKind = 3;
// The property attributes the shape copy skips.
constexpr u16 kShapeCopySkip = 3;
constexpr s32 kNoPriority = 10000000;
constexpr f32 kSceneOn = 0.001f;
constexpr u32 kSceneLine = 4;
constexpr u32 kViewBit0 = 1, kViewBit1 = 2;

ZeVector3 cameraPosition(uCamera* camera) {
  ZeVector3 at(0, 0, 0);
  camera->getEyePos(&at);
  return at;
}

}  // namespace

// ---- Area effects

// The effect units go at once rather than by a kill: the stage's end comes
// while the game holds the effect lines, so a killed unit there would wait
// for the next stage's play to be reaped. Nothing runs the lines while an
// area effect is deleted (the stage's resource steps and the system's own).
sLightLinker::AHEffUnit::~AHEffUnit() {
  delete mpShape;
  mpShape = nullptr;
  sUnit* units = sUnit::get();
  for (cUnitRef<uNoxEffect>& ref : mpuEff) {
    if (uNoxEffect* effect = ref.get()) {
      effect->setFix(false);
      if (units && units->removeUnit(effect))
        delete effect;
      else
        effect->kill();
    }
    ref = nullptr;
  }
}

void sLightLinker::AHEffUnit::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mPriority", ZeProperty::kS32, &mPriority);
  list->addArrayAccessor<&AHEffUnit::getEffectObject, nullptr, &AHEffUnit::getEffectCount>(
      this, "mpuEff", ZeProperty::kClassRef, 32);
}

uNoxEffect* sLightLinker::AHEffUnit::getEffect(u32 n) const { return n < kEffMax ? mpuEff[n].get() : nullptr; }
ZeObject* sLightLinker::AHEffUnit::getEffectObject(u32 n) { return getEffect(n); }

void sLightLinker::setAHEffResource(cResource* resource) {
  mprAHEff.set(nullptr);
  for (u32 n = 0; n < mAHEffNum; ++n) {
    delete mpAHEff[n];
    mpAHEff[n] = nullptr;
  }
  mAHEffNum = 0;
  const rAHEffect* list = resource ? resource->castTo<rAHEffect>() : nullptr;
  if (!list) return;
  mprAHEff.set(resource);
  sUnit* units = sUnit::get();
  for (u32 n = 0; n < list->getEffectNum() && mAHEffNum < kAHEffMax; ++n) {
    EffectArrayElement* entry = list->getEffect(n);
    if (!entry) continue;
    auto* area = new AHEffUnit;
    mpAHEff[mAHEffNum++] = area;
    if (AreaHitShape* shape = entry->getShape()) {
      area->mpShape = AreaHitShape::createByType(shape->getType());
      if (area->mpShape) cSub::copyProperties(area->mpShape, shape, kShapeCopySkip);
    }
    area->mPriority = s32(entry->Priority);
    AHEffectData* data = entry->getEffectData(kEffectListKind);
    const AHEffectEfl* lists = data ? data->castTo<AHEffectEfl>() : nullptr;
    area->mbActive = lists != nullptr;
    if (!lists) continue;
    for (u32 slot = 0; slot < AHEffectEfl::kEflNum; ++slot) {
      cResource* efl = lists->getEfl(slot);
      if (!efl) continue;
      auto* effect = new uNoxEffect;
      effect->setEffectList(efl);
      effect->setTransView(0);  // shown nowhere until a camera stands inside
      effect->setFix(true);
      if (!units || !units->addUnit(kAHEffLine, effect)) {
        delete effect;
        continue;
      }
      area->mprEfl[area->mEffNum].set(efl);
      area->mpuEff[area->mEffNum++] = effect;
    }
  }
}

void sLightLinker::updateAreaEffects() {
  if (!mEnableAHEff) return;
  sCamera* cameras = sCamera::get();
  uCamera* camera0 = cameras ? cameras->getViewportCamera(0) : nullptr;
  if (!camera0) return;
  uCamera* camera1 = cameras->getViewportCamera(1);
  const ZeVector3 p0 = cameraPosition(camera0);
  const ZeVector3 p1 = camera1 ? cameraPosition(camera1) : p0;
  s32 min0 = kNoPriority, min1 = kNoPriority;
  for (u32 n = 0; n < mAHEffNum; ++n) {
    AHEffUnit* area = mpAHEff[n];
    if (!area->mpShape) continue;
    u32 bits = 0;
    if (area->mbActive && area->mpShape->isInside(p0)) {
      bits |= kViewBit0;
      min0 = std::min(min0, area->mPriority);
    }
    if (area->mbActive && area->mpShape->isInside(p1)) {
      bits |= kViewBit1;
      min1 = std::min(min1, area->mPriority);
    }
    area->mViewBits = bits;
  }
  // Every area effect tying at a view's lowest priority shows there.
  for (u32 n = 0; n < mAHEffNum; ++n) {
    AHEffUnit* area = mpAHEff[n];
    u32 show = 0;
    if ((area->mViewBits & kViewBit0) && area->mPriority == min0) show |= kViewBit0;
    if ((area->mViewBits & kViewBit1) && area->mPriority == min1) show |= kViewBit1;
    for (u32 e = 0; e < area->mEffNum; ++e)
      if (uNoxEffect* effect = area->mpuEff[e].get()) {
        effect->setTransView(show);
        effect->setMove(show != 0);
      }
  }
}

// ---- Effect scene

void sLightLinker::updateEffectScene() {
  if (!mEnableEffectScene) return;
  if (mEffectSceneState == 0) {
    auto* player = new uScheduler;
    if (sUnit* units = sUnit::get()) units->addUnit(kSceneLine, player);
    player->setFix(true);
    mpEffectScenePlayer = player;
    mEffectSceneState = 1;
  }
  if (mEffectSceneState != 1) return;
  sPlayer* players = sPlayer::get();
  uPlayer* first = players ? players->getPlayer(0) : nullptr;
  if (!first) return;
  const ZeVector3 at = positionOf(first);
  for (u32 n = 0; n < getLinkNum(); ++n) {
    const LightLink* link = getLink(n);
    f32 m = 0.0f;
    for (u32 b = 0; b < link->mVfxBoundaryNum; ++b) m = std::max(m, link->mpVfxBoundary[b]->getWeight(at));
    if (!(m > kSceneOn)) continue;
    // Given again every frame the schedule would restart every frame and
    // never play: only a change of schedule restarts it.
    uScheduler* player = mpEffectScenePlayer.get();
    auto* schedule = link->mpVfxLinker ? static_cast<rScheduler*>(link->mpVfxLinker->getSdl()) : nullptr;
    if (link->mpVfxLinker && player && player->getScheduler() != schedule) player->setScheduler(schedule);
    return;
  }
}
