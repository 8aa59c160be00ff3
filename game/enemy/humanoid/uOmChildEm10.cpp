// The humanoid enemy's carried objects: the family base with its wait row
// and view fade, the neck stump, the head piece and the torch-like object.
#include "game/enemy/humanoid/uOmChildEm10.h"

#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/item/cItAction.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"

// Gives the carried objects a shared base that loads each class's own rows, switches off stage and
// object push-out, and copies the view fade of a live character parent. Its move runs frameBegin
// and then update, and derived classes hook into those steps. The head piece reads its motion
// events and motion end in frameBegin, and may ask the wearer to remove it. The torch-like object
// holds one effect handle from init to its destructor.
ZE_DTI_DEFINE_NOINSTANCE(uOmChildEm10, uObjModel, ZeDTI::kAbstract, 0)
ZE_DTI_DEFINE(uOm1202, uOmChildEm10, 0, uOm1202::kKindId)
ZE_DTI_DEFINE(uOm1203, uOmChildEm10, 0, uOm1203::kKindId)
ZE_DTI_DEFINE(uOm1206, uOmChildEm10, 0, uOm1206::kKindId)

namespace om_child {
// Motions of the head piece and the modes they play in.
constexpr u32 kMotionFirst = 0, kMotionAfterFirst = 1, kMotionBreak = 20, kMotionAfterBreak = 21;
constexpr u16 kModeHold = 4, kModePlain = 0;
// The motions whose end asks the wearer to remove the head piece. Motion 21 is not among them, so
// a piece that reaches it through 20 stays.
bool asksForKill(u32 motion) { return motion == 1 || motion == 2 || motion == 10 || motion == 11; }
bool isLive(const uPawn* pawn) { return pawn && pawn->mLife > 0 && !pawn->isDead(); }
sNoxEffect::EffectKey keyOf(u32 a, u32 b, u32 c, u32 d) {
  sNoxEffect::EffectKey key;
  key.mWord[0] = a, key.mWord[1] = b, key.mWord[2] = c, key.mWord[3] = d;
  return key;
}
}  // namespace om_child

// ---- The family base

const uPawn::ActionRow* uOmChildEm10::getActionTable() {
  static const ActionRow kRows[] = {{&cOmAction_om_act_wait::DTI, 0}};
  return kRows;
}

// castTo gives null for a parent of another kind, so callers have one null test for both cases.
uCharacter* uOmChildEm10::getParentCharacter() const {
  uCoord* parent = getParent();
  return parent ? parent->castTo<uCharacter>() : nullptr;
}

bool uOmChildEm10::getLightGroupAt(s32 view, u32& group) {
  // The fade is copied only for a view index inside the fade array and a live parent. After the
  // parent's death the last copied fade stays, and the object base answers the light group either
  // way.
  if (uCharacter* parent = getParentCharacter();
      om_child::isLive(parent) && view >= 0 && view < s32(kFadeViewNum)) {
    setViewFade(view, parent->getViewFade(view));
    applyViewFadeToMaterials(view);
  }
  return uObjModel::getLightGroupAt(view, group);
}

void uOmChildEm10::init() {
  uObjModel::init();
  // Both calls are virtual, so the rows are those of the derived class; a derived init must call
  // this one before it relies on its resources.
  loadResources(getResourceTable(), getResourceCount());
  // A carried object never moves by itself: its place is in its holder's
  // joint space, where the stage's push-out would lift it as if it stood in
  // the stage.
  mScrAdj.mbSleep = true;
  mObjAdj.setAllSkip(true);
}

void uOmChildEm10::move() {
  frameBegin();
  update();
}

// ---- uOm1202, the neck stump

const uWork::ResourceRow* uOm1202::getResourceTable() {
  static const ResourceRow kRows[] = {{"pawn\\om\\om1202\\model\\om1202", &rModel::DTI}};
  return kRows;
}
// Has to agree with the number of rows in the table, since the loader receives the two separately.
u32 uOm1202::getResourceCount() { return 1; }

void uOm1202::move() {
  uOmChildEm10::move();
  // Comes after the base move, so the fade is updated once the frame's begin and update are done.
  updateViewFade();
}

// ---- uOm1203, the head piece

const uWork::ResourceRow* uOm1203::getResourceTable() {
  static const ResourceRow kRows[] = {
      {"pawn\\om\\om1203\\model\\om1203", &rModel::DTI},
      {"pawn\\om\\om1203\\motion\\om1203", &rMotionList::DTI},
      {"sound\\se\\om\\se_om1203", &rSoundMotionSe::DTI},
  };
  return kRows;
}
u32 uOm1203::getResourceCount() { return 3; }

void uOm1203::init() {
  uOmChildEm10::init();
  mbEffectKey = 0;
}

// Event 25 arms mbEffectKey and event 24 then fires the spark once. The arm test stands first, so
// both events rising in the same frame still spark.
void uOm1203::frameBegin() {
  uOmChildEm10::frameBegin();
  const Motion& layer = mMotion[0];
  // Keeps only the event bits that were clear last frame. With 0x03000000 now and 0x01000000
  // before, 0x02000000 is left, which is bit 25 alone; an event held over several frames counts
  // once.
  const u32 raised = layer.mSequence[0] & ~layer.mPrevSequence[0];
  if (raised & (1u << kEventArm)) mbEffectKey = 1;
  if (mbEffectKey && (raised & (1u << kEventSpark))) {
    uCharacter* parent = getParentCharacter();
    sNoxEffect* effects = sNoxEffect::get();
    if (om_child::isLive(parent) && effects)
      effects->spawnOnUnit(om_child::keyOf(3, 0, 16, 1), parent, kSparkJoint);
    // Cleared even when no effect could be spawned, so a later event 24 needs a new event 25
    // first.
    mbEffectKey = 0;
  }
  if (isMotionStop()) onMotionEnd();
}

void uOm1203::onMotionEnd() {
  // Only the low byte is compared, so a number of 0x114 is treated as 0x14, motion 20.
  const u32 motion = mMotion[0].mMotionNo & 0xFFu;
  if (motion == om_child::kMotionFirst) {
    setMotion(0, om_child::kMotionAfterFirst, 0.0f, 0.0f, 1.0f, om_child::kModeHold);
  } else if (motion == om_child::kMotionBreak) {
    setMotion(0, om_child::kMotionAfterBreak, 0.0f, 0.0f, 1.0f, om_child::kModePlain);
  } else if (om_child::asksForKill(motion)) {
    uCoord* parent = getParent();
    uEm10* wearer = parent ? parent->castTo<uEm10>() : nullptr;
    // The piece never kills itself here: the wearer does it, and without a live uEm10 as parent
    // the request is simply not made.
    if (om_child::isLive(wearer)) wearer->killChildModel();
  }
}

// ---- uOm1206, the torch-like object

const uWork::ResourceRow* uOm1206::getResourceTable() {
  static const ResourceRow kRows[] = {{"pawn\\om\\om1206\\model\\om1206", &rModel::DTI}};
  return kRows;
}
u32 uOm1206::getResourceCount() { return 1; }

void uOm1206::init() {
  uOmChildEm10::init();
  // Without the effect manager mEffect stays 0, the value the destructor reads as nothing to end.
  if (sNoxEffect* effects = sNoxEffect::get())
    mEffect = effects->spawnOnUnit(om_child::keyOf(5, 0, 84, 2), this);
}

// Ends the effect started in init, so it does not outlive the object; the manager is looked up
// again because it may be absent by now.
uOm1206::~uOm1206() {
  if (sNoxEffect* effects = sNoxEffect::get(); effects && mEffect) effects->endOwnerEffect(mEffect);
}
