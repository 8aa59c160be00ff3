// The wall tissue: the random start of its pulse and the flowing texture.
#include "game/object/uOmS304_Organism.h"

#include "core/math/ZeRandom.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"

// Plays a pulse motion and scrolls the texture of a wall piece. init draws a random start frame
// into mFlow, and moveObject then uses the same field as the texture offset, stepping it by the
// variant's rate and wrapping it into -1 to 1. When the motion reaches its end, moveObject starts
// it again from the value mFlow holds.
ZE_DTI_DEFINE_NOINSTANCE(uOmS304_Organism, uObjModel, 0, 0)
ZE_DTI_DEFINE(uOm0949, uOmS304_Organism, 0, uOm0949::kKindId)
ZE_DTI_DEFINE(uOm094c, uOmS304_Organism, 0, uOm094c::kKindId)

namespace {

constexpr uWork::ResourceRow kOm0949Resources[3] = {
    {"pawn\\om\\om0949\\model\\om0949", &rModel::DTI},
    {"pawn\\om\\om0949\\motion\\om0949", &rMotionList::DTI},
    {"", &cResource::DTI},
};
constexpr uWork::ResourceRow kOm094cResources[3] = {
    {"pawn\\om\\om094c\\model\\om094C", &rModel::DTI},
    {"pawn\\om\\om094c\\motion\\om094c", &rMotionList::DTI},
    {"", &cResource::DTI},
};

constexpr u32 kPulseMotion = 0;

}  // namespace

const uWork::ResourceRow* uOm0949::getResourceTable() { return kOm0949Resources; }
const uWork::ResourceRow* uOm094c::getResourceTable() { return kOm094cResources; }

void uOmS304_Organism::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  const rMotionList* list = mpMotionList[0];
  const rMotionList::Motion* pulse = list ? list->getMotion(kPulseMotion) : nullptr;
  // Drawn even without the motion: the random sequence stays the same.
  const f32 draw = ZeRandom::nextFloat();
  // A motion of 60 frames and a draw of 0.25 start the pulse at frame 15. The first moveObject
  // also hands 15 to the texture, before its loops bring the value into range.
  mFlow = pulse ? f32(pulse->mFrameNum) * draw : 0.0f;
  setMotionLayer0(kPulseMotion, 0.0f, mFlow, 1.0f, 4);
}

f32 uOmS304_Organism::getFlowRate() const {
  switch (getVariant()) {
    case 0: return 1.0f;
    case 1: return kBackRate;
    // Any other variant pulses without flowing.
    default: return 0.0f;
  }
}

void uOmS304_Organism::moveObject() {
  uObjModel::moveObject();
  // For variant 1 a step of 0.1 gives -0.05, so the offset runs backwards.
  const f32 rate = getFlowRate() * getObjectStep();
  setStandardUVOffsets(ZeVector2{mFlow, 0.0f});
  mFlow += rate;
  while (mFlow > 1.0f) mFlow -= 1.0f;
  while (mFlow < -1.0f) mFlow += 1.0f;
  if (mMotion[0].mState & uModel::Motion::kStateReachedEnd) setMotionLayer0(kPulseMotion, 0.0f, mFlow, 1.0f, 4);
}
