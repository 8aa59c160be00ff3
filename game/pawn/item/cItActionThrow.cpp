// The item's throw: the flight with its bounces and bounce sounds, the rest
// (sinking into soft or deep surfaces) and the settling on the ground.
#include <cmath>

#include "game/flow/manager/sItem.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/item/cItAction.h"
#include "game/pawn/item/uItem.h"
#include "game/view/effect/sNoxEffect.h"

namespace item_throw {

constexpr s32 kFlightStepStage = 109;  // the first flight frame moves on this stage
// Each of these is a single bit of the material word. The code compares them with ==, so a word
// with a second bit set matches none of them.
constexpr u32 kDeepMaterial = 0x80000, kSoftMaterial = 0x40000, kMudMaterial = 0x20000;
constexpr s32 kBounceSe = 4, kBounceSeOwners = 9;
constexpr u32 kSparkEffect = 52;
constexpr u32 kEraseSettleItem = 0x161;

// An empty list gives false.
bool isIn(u32 id, std::initializer_list<u32> ids) {
  for (u32 v : ids)
    if (v == id) return true;
  return false;
}

// Items with a bounce sound of their own (the rest play material sounds).
bool hasBounceSound(u32 id) {
  return isIn(id, {0x150, 0x151, 0x153, 0x154, 0x155, 0x159, 0x15A, 0x15F, 0x16C, 0x16F, 0x171, 0x172, 0x173,
                   0x174, 0x175, 0x180, 0x181});
}

// Items that sink into mud and soft ground as well as into deep surfaces.
bool sinksInSoftGround(u32 id) {
  return isIn(id, {0x150, 0x151, 0x153, 0x155, 0x159, 0x15F, 0x16F, 0x171, 0x172, 0x173, 0x175});
}

// Unit-kind sounds: an object kind (bits 8-23) with the variants that sound
// otherwise than the object default.
struct ObjectSound {
  // Compared with bits 8-23 of the kind word; mVariants is compared with its low byte. A kind may
  // have several rows as long as their variants differ.
  u32 mKind;
  s32 mSound;
  std::initializer_list<u32> mVariants;
};
const ObjectSound kObjectSounds[] = {
    {0x3, 36, {8}},        {0x18, 36, {7}},         {0x2A, 36, {0, 1, 2}},          {0x875, 36, {1, 4}},
    {0x89F, 36, {1}},      {0x8C6, 36, {0}},        {0xF005, 36, {0}},              {0x1000, 36, {11, 12, 27, 46}},
    {0xDC00, 38, {240}},   {0xF002, 36, {20}},      {0xF004, 36, {22, 23}},         {0xF006, 36, {1, 2, 3, 5}},
    {0xF801, 37, {0, 1, 10, 11}}, {0xF802, 36, {5, 6, 9}}, {0xF803, 38, {2}},       {0xF803, 35, {3}},
    {0xF805, 36, {0, 2, 3, 4, 5, 7, 8, 11}},
};
constexpr s32 kPlayerSound = 32, kEnemySound = 33, kObjectSound = 34;

}  // namespace item_throw

// Picks how stepSettle lays the item down: 0 levels it and moves its height, 1 tips it onto a side
// and moves its height, 2 moves the height alone, 3 levels it alone.
s32 cItAction_it_act_throw::getSettleKind(u32 id) {
  if (id >= 0x106 && id <= 0x108) return 1;
  if (id == 0x161) return 2;
  if (id == 0x174) return 3;
  return 0;
}

// The top byte selects player (1), enemy (3) or object (6); other values give 0. 0x06F80303 is
// kind 0xF803, variant 3: the first 0xF803 row lists only variant 2, so the search goes on to the
// next row and returns 35.
s32 cItAction_it_act_throw::getUnitSoundNo(u32 kindWord) {
  using namespace item_throw;
  switch (kindWord >> 24) {
    case 1: return kPlayerSound;
    case 3: return kEnemySound;
    case 6: break;
    default: return 0;
  }
  const u32 kind = (kindWord >> 8) & 0xFFFF, variant = kindWord & 0xFF;
  for (const ObjectSound& row : kObjectSounds)
    if (row.mKind == kind && isIn(variant, row.mVariants)) return row.mSound;
  return kObjectSound;
}

s32 cItAction_it_act_throw::getSoundVariant(u32 reflectPower) {
  switch (reflectPower) {
    case 0: return -1;
    case 1: return 2;
    case 2: return 1;
    default: return 0;
  }
}

// Number of the lowest set bit, so 0x40000 gives 18; an empty word gives -1.
s32 cItAction_it_act_throw::getMaterialNo(u32 material) {
  for (s32 bit = 0; bit < 32; ++bit)
    if (material & (1u << bit)) return bit;
  return -1;
}

void cItAction_it_act_throw::onStart(uItem* item) {
  if (!item) return;
  startFlight(item, false);
  item->mObjAdj.mbSleep = !item->mThrow.mbPushOutInFlight;
  mSettleLeft = 0.0f;
}

// Once mStep[0] is kDone neither branch matches, so a settled item is left alone.
void cItAction_it_act_throw::onMove(uItem* item) {
  if (!item) return;
  if (mStep[0] == kFirstFrame || mStep[0] == kFlight) {
    stepFlight(item);
  } else if (mStep[0] == kSettle) {
    if (stepSettle(item)) finishSettle(item);
  }
}

void cItAction_it_act_throw::stepFlight(uItem* item) {
  cParabola& flight = item->mParabola;
  f32 step = item->getItemStep();
  if (mStep[0] == kFirstFrame) {
    const ZeVector3& add = flight.mAddSpd;
    const bool added = add.x != 0.0f || add.y != 0.0f || add.z != 0.0f;
    // A zero step still runs the update, so the item takes its pose on the first frame without
    // advancing along the path. Added speed, or the one stage, lets it move at once.
    if (sItem::getStageNo() != item_throw::kFlightStepStage && !added) step = 0.0f;
    mStep[0] = kFlight;
  }
  const u32 result = flight.update(step, 2, &item->mObjAdj);
  takeFlightPose(item);
  // A stop also counts as a contact, so the last hit gets its sound and effect before onRest
  // starts the settling.
  if (result == cParabola::kResultBounce || result == cParabola::kResultStop) onContact(item, result);
  if (result == cParabola::kResultStop) onRest(item);
}

void cItAction_it_act_throw::onContact(uItem* item, u32 result) {
  using namespace item_throw;
  cParabola& flight = item->mParabola;
  const u32 id = item->getItemId();
  if (flight.mHitFlag & 0x3) item->mContactWord |= 0x4;
  if (isIn(id, {0x106, 0x154, 0x16C}))
    if (sNoxEffect* effects = sNoxEffect::get()) {
      sNoxEffect::EffectKey key;
      key.mWord[3] = kSparkEffect;
      sNoxEffect::SpawnParam param;
      param.mGeneratorMaskA = 4;
      param.mGeneratorMaskB = flight.mScrMaterial;
      effects->spawnById(key, flight.mHitPos, ZeVector3{0, 0, 0}, 4, param);
    }
  // Played ahead of the early return below, so items that stay on the ground sound as well.
  playBounceSound(item);
  if (!item->mbEraseOnLanding) return;
  if (id == kEraseSettleItem) {
    mSettleTime = 0.0f;
  } else {
    // An item that is erased on landing has its x and z tilt halved at each contact: 40 degrees
    // becomes 20, then 10. The quaternion is copied back so that the flight and the item hold the
    // same rotation.
    ZeVector3 angles = item->getAngle();
    angles.x *= 0.5f;
    angles.z *= 0.5f;
    item->setAngle(angles);
    flight.mQuat = item->mQuat;
  }
  flight.mDecay = 1.0f;
}

void cItAction_it_act_throw::playBounceSound(uItem* item) {
  using namespace item_throw;
  const cParabola& flight = item->mParabola;
  sNoxSound* sound = sNoxSound::get();
  const f32 pos[3] = {item->mPos.x, item->mPos.y, item->mPos.z};
  // Items with their own sound play it at their position, except on purely deep or soft material,
  // where the material word itself is handed on as the sound.
  if (hasBounceSound(item->getItemId())) {
    const u32 material = flight.mScrMaterial;
    if (material == kDeepMaterial || material == kSoftMaterial) {
      if (sound) sound->playSeForOwners(material, kBounceSeOwners, pos);
    } else {
      item->playSeAt(kBounceSe, item->mPos);
    }
    return;
  }
  // Stays 0 when neither the stage nor a unit was hit. A stage hit takes precedence over a unit
  // hit.
  s32 number = 0;
  if (flight.mbHitScr)
    number = getMaterialNo(flight.mScrMaterial);
  else if (const cUnit* unit = flight.getHitUnit(); flight.mbHitUnit && unit)
    number = getUnitSoundNo(unit->getDTI()->getId());
  if (sound) sound->playSeFromTable(item->mSoundResource.get(), number, getSoundVariant(flight.RefrectPower), pos);
}

void cItAction_it_act_throw::onRest(uItem* item) {
  using namespace item_throw;
  const u32 id = item->getItemId();
  const u32 material = item->mParabola.mScrMaterial;
  // Deep material swallows any item, mud and soft ground only the listed ones. A sunk item is
  // hidden but still goes through the settling below.
  const bool sinks = material == kDeepMaterial ||
                     ((material == kMudMaterial || material == kSoftMaterial) && sinksInSoftGround(id));
  if (sinks) {
    item->setDrawEnable(false);
    item->mbSink[0] = true;
  }
  const bool instant = id == kEraseSettleItem && item->mbEraseOnLanding;
  // With a zero time the stepSettle call below reports done straight away, so the item is finished
  // and killed in the frame it lands.
  mSettleTime = mSettleLeft = instant ? 0.0f : kSettleTime;
  mSettleHeight = item->mPos.y + kSettleRise;
  item->setAngle(item->getAngle());
  // Must precede the call below, because finishSettle overwrites it with kDone.
  mStep[0] = kSettle;
  if (stepSettle(item)) finishSettle(item);
}

bool cItAction_it_act_throw::stepSettle(uItem* item) {
  mSettleLeft -= item->getItemStep();
  bool done = false;
  // The test on mSettleTime also keeps the division below away from zero.
  if (mSettleLeft < 0.0f || mSettleTime <= 0.0f) {
    mSettleLeft = 0.0f;
    done = true;
  }
  // Fraction of the settle time still left, from near 1 down to 0. It is applied to the current
  // angle and not to the starting one, so the motion speeds up: with time 10 and step 1, a tilt of
  // 10 goes to 9, 7.2, 5.04. At 0 the targets are reached exactly.
  const f32 f = done ? 0.0f : mSettleLeft / mSettleTime;
  const s32 kind = getSettleKind(item->getItemId());
  ZeVector3 angles = item->getAngle();
  if (kind == 0 || kind == 3) {
    angles.x *= f;
    angles.z *= f;
  } else if (kind == 1) {
    // The sign of the current tilt chooses the side, so the item falls the way it already leans; a
    // tilt of 0 takes the positive side.
    const f32 side = angles.x < 0.0f ? -kSideAngle : kSideAngle;
    angles.x += (side - angles.x) * (1.0f - f);
  }
  item->setAngle(angles);
  if (kind == 3) return done;
  ZeVector3 position = item->mPos;
  position.y += (mSettleHeight - position.y) * (1.0f - f);
  item->setPosLimited(position);
  return done;
}

void cItAction_it_act_throw::finishSettle(uItem* item) {
  item->mObjAdj.mbSleep = false;
  enablePickUpOnLanding(item);
  mStep[0] = kDone;
  // Comes last, after the item's other state has been written.
  if (item->mbEraseOnLanding) item->kill();
}
