// Loop pieces, the sign played by a blow and the lamp: their rows, the loop
// start from the placement name, the blow check.
#include "game/object/uOmMotion.h"

#include <iterator>

#include "core/math/ZeRandom.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/object/OmRowPatterns.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/sub/cSub.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Starts motion 0 on three sorts of placed decor, each in its own way. Loop pieces take their
// start frame and speed from the placement name or a random draw, the sign waits in moveObject for
// a matching blow, and the lamp starts at once at a random speed. Classes and rows of the loop
// pieces are generated from one table file, included again under different macros.
ZE_DTI_DEFINE_NOINSTANCE(uOmMotion, uObjModel, 1, 0)
ZE_DTI_DEFINE_NOINSTANCE(uOmMotionDmg, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOm1315_Break, uOmMotionDmg, 0, 0x06f00700u)
ZE_DTI_DEFINE(uOm0938_Light, uObjModel, 0, 0x06093800u)

namespace {
// First pass over the table: it keeps each entry's rows and ignores the variant. The second pass
// refers to these arrays by name, so it has to come later.
#define GW_OM_MOTION_ROWS(Name, variant, ...) const uWork::ResourceRow kMotionRows_##Name[] = {__VA_ARGS__};
#define GW_OM_MOTION GW_OM_MOTION_ROWS
#include "game/object/uOmMotionTable.inc"
#undef GW_OM_MOTION
#undef GW_OM_MOTION_ROWS

const uWork::ResourceRow kBreakSignRows[] = {
    GW_OM_ROW_MODEL("1315", rModel), GW_OM_ROW_MOTION("1315"), GW_OM_ROW_SOFT("1315", rHit),
    GW_OM_ROW_SE("1315", rSoundRequest), GW_OM_ROW_SE("1315", rSoundMotionSe),
};
const uWork::ResourceRow kLampRows[] = {
    GW_OM_ROW_MODEL("0938", rModel), GW_OM_ROW_MOTION("0938"), GW_OM_ROW_CEF("0938", rCommonEffect), GW_OM_ROW_END,
};
}  // namespace

// The variant is merged into the low bits of the class id: 0x1b gives 0x06f0041b.
#define GW_OM_MOTION_DEFINE(Name, variant, ...)                                             \
  ZE_DTI_DEFINE(Name, uOmMotion, 0, 0x06f00400u | (variant))                                \
  const uWork::ResourceRow* Name::getResourceTable() { return kMotionRows_##Name; }         \
  u32 Name::getResourceCount() { return u32(std::size(kMotionRows_##Name)); }
#define GW_OM_MOTION GW_OM_MOTION_DEFINE
#include "game/object/uOmMotionTable.inc"
#undef GW_OM_MOTION
#undef GW_OM_MOTION_DEFINE

// ---- The loop pieces

f32 uOmMotion::randomSpeed() { return f32(ZeRandom::next()) * 0x1p-32f * 0.2f + 0.9f; }

// A negative result from the name lookups leaves the default, frame 0 or speed 1. A percentage of
// 150 gives speed 1.5, and 0 is accepted and gives speed 0. Random-speed variants ignore the
// percentage but still take the frame.
uOmMotion::Loop uOmMotion::loopOf(const char* name, u32 variant) {
  Loop loop;
  if (const s32 frame = cSub::getNameMS(name); frame >= 0) loop.mFrame = f32(frame);
  if (isRandomSpeedVariant(variant))
    loop.mSpeed = randomSpeed();
  else if (const s32 percent = cSub::getNameSP(name); percent >= 0)
    loop.mSpeed = f32(percent) * 0.01f;
  return loop;
}

void uOmMotion::registerProperties(ZePropertyList* list) { uNoxModel::registerProperties(list); }

void uOmMotion::init() {
  resetFadeDist();
  loadResources(getResourceTable(), getResourceCount());
  const Loop loop = loopOf(mModelName.getText(), getVariant());
  setMotion(0, 0, 0.0f, loop.mFrame, loop.mSpeed, 0);
  mbSimpleCulling = true;
}

void uOmMotion::moveLast() {
  updateLocalMatrix();
  updateWorldMatrix();
}

// ---- The sign played by a blow

void uOmMotionDmg::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  mHit.setDamageNodeFlags(kDamageNodeFlag);
}

void uOmMotionDmg::moveObject() {
  // Tested first so that later blows cannot start the motion again.
  if (isPlayed()) return;
  const DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag || !(record->Attribute1 & kBlowBit)) return;
  setMotion(0, 0, 0.0f, 0.0f, 1.0f, kPlayAttr);
  // Sets just the low byte, the played flag, and keeps the other bits: 0x1200 becomes 0x1201.
  mRno = (mRno & ~0xffu) | 1u;
}

const uWork::ResourceRow* uOm1315_Break::getResourceTable() { return kBreakSignRows; }
u32 uOm1315_Break::getResourceCount() { return u32(std::size(kBreakSignRows)); }

// ---- The lamp

void uOm0938_Light::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  // Lamps all start at frame 0, so the drawn speed is what sets them apart. A draw of 0x80000000
  // gives 0.5 * 0.2 + 0.9, which is speed 1.0.
  setMotion(0, 0, 0.0f, 0.0f, uOmMotion::randomSpeed(), 0);
}

const uWork::ResourceRow* uOm0938_Light::getResourceTable() { return kLampRows; }
u32 uOm0938_Light::getResourceCount() { return u32(std::size(kLampRows)); }
