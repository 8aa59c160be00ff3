// The collapsing poles: the steps' motion tables, the fallen lists and the
// states' handlers.
#include "game/object/collapse/uOmCollapsePole.h"

#include "core/math/ZeRandom.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/stage/aStageScript.h"
#include "game/object/collapse/uOma004_Collapse.h"
#include "game/object/uOmCoopSwitch.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "sound/rSoundRequest.h"

// Looks up a pole's placement number in constant tables to turn the director's current action into
// a state and a motion. Each frame move first runs the handler of the state the pole already has,
// then stores the state for the next frame, so a change takes effect one frame later. A change
// also zeroes mStep, and the handlers do their one-time work at step 0. mbDown outlives these
// changes: a pole that fell in one leg lies there when a later leg starts.
ZE_DTI_DEFINE_NOINSTANCE(uOmCollapsePole, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOm08e6, uOmCollapsePole, 0, uOm08e6::kKindId)
ZE_DTI_DEFINE(uOm08e7, uOmCollapsePole, 0, uOm08e7::kKindId)

using Pole = uOmCollapsePole;

namespace {

constexpr uWork::ResourceRow kPole6Resources[5] = {
    {"pawn\\om\\om08e6\\model\\om08E6", &rModel::DTI},
    {"pawn\\om\\om08e6\\motion\\om08e6", &rMotionList::DTI},
    {"sound\\se\\om\\se_om08e6", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om08e6", &rSoundMotionSe::DTI},
    {"", &ZeObject::DTI},
};
// Same motion list and sounds as the other kind, so a motion number in the step tables means the
// same for both.
constexpr uWork::ResourceRow kPole7Resources[5] = {
    {"pawn\\om\\om08e7\\model\\om08E7", &rModel::DTI},
    {"pawn\\om\\om08e6\\motion\\om08e6", &rMotionList::DTI},
    {"sound\\se\\om\\se_om08e6", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om08e6", &rSoundMotionSe::DTI},
    {"", &ZeObject::DTI},
};

// Placement number 0 is a real entry, which is why the end mark has to be negative.
struct Entry {
  s32 mNo, mRowMotion;
};
// Each list ends at a negative placement number.
constexpr Entry kStep1[] = {{0, 5},  {46, 5}, {1, 5},  {2, 5},  {3, 5},  {4, 5},  {5, 5},  {6, 5},  {47, 5}, {48, 5},
                            {7, 5},  {8, 5},  {9, 5},  {10, 5}, {45, 5}, {64, 5}, {44, 5}, {43, 5}, {42, 5}, {41, 5},
                            {63, 5}, {62, 5}, {61, 5}, {60, 5}, {40, 5}, {39, 5}, {38, 5}, {37, 5}, {36, 5}, {35, 5},
                            {-1, 0}};
constexpr Entry kStep2[] = {{0, 6}, {46, 7}, {1, 8}, {45, 11}, {64, 12}, {44, 13}, {-1, 0}};
constexpr Entry kStep4[] = {{6, 1}, {63, 3}, {-1, 0}};
constexpr Entry kStep7[] = {{35, 3}, {11, 1}, {-1, 0}};
constexpr Entry kStep10[] = {{15, 16}, {16, 17}, {17, 18}, {51, 19}, {52, 20}, {53, 20}, {31, 22}, {30, 23},
                             {29, 24}, {28, 25}, {27, 26}, {56, 27}, {55, 28}, {54, 28}, {-1, 0}};
constexpr Entry kStep11[] = {{15, 30}, {16, 31}, {17, 32}, {51, 33}, {52, 20}, {53, 20}, {31, 36}, {30, 37},
                             {29, 38}, {28, 39}, {27, 40}, {56, 41}, {55, 28}, {54, 28}, {-1, 0}};
constexpr Entry kStepFail[] = {{3, 44},  {4, 45},  {5, 46},  {6, 47},  {47, 48}, {43, 49},
                               {42, 50}, {41, 51}, {63, 52}, {62, 53}, {-1, 0}};
constexpr Entry kStep14[] = {{18, 55}, {19, 56}, {20, 57}, {21, 58}, {26, 60},
                             {25, 61}, {24, 62}, {23, 63}, {22, 64}, {-1, 0}};

constexpr s32 kFallen3[] = {0, 45, 46, -1};
constexpr s32 kFallen6[] = {60, 61, 62, 6, 47, 48, -1};
constexpr s32 kFallen9[] = {57, 58, 59, 34, 12, 49, 50, -1};

// A table's row: its list, and the state when the pole is in it / is not.
struct Step {
  const Entry* mpList;
  u8 mFound, mMissing;
};

// Actions not named here, the legs 3, 6 and 9 among them, leave the poles in kStateFree. A null
// list treats all poles alike.
Step stepOf(s32 action) {
  switch (action) {
    case 1: return {kStep1, 1, Pole::kStateHidden};
    case 2: return {kStep2, 2, Pole::kStateHidden};
    case 4: return {kStep4, 3, Pole::kStateStanding};
    case 7: return {kStep7, 4, Pole::kStateStanding};
    case 10: return {kStep10, 5, Pole::kStateHidden};
    case 11: return {kStep11, 6, Pole::kStateHidden};
    case 16: case 17: return {kStepFail, 8, Pole::kStateHidden};
    case 14: return {kStep14, 8, Pole::kStateHidden};
    case 8: case 12: case 13: case 20: case 21: return {nullptr, Pole::kStateStanding, Pole::kStateStanding};
    case 18: case 19: return {nullptr, Pole::kStateHidden, Pole::kStateHidden};
    default: return {nullptr, Pole::kStateFree, Pole::kStateFree};
  }
}

// Indexed by mSetNo & 1: an even pole falls with 3 and lies with 4, an odd one uses 1 and 2.
constexpr u32 kMotionFall[2] = {3, 1}, kMotionLying[2] = {4, 2};  // by odd number
constexpr u32 kFallFrames = 30;
constexpr s32 kPlaceGroup = uOma004_Collapse::kPlaceStage * 20 + uOma004_Collapse::kPlaceRoom;

}  // namespace

const uWork::ResourceRow* uOm08e6::getResourceTable() { return kPole6Resources; }
const uWork::ResourceRow* uOm08e7::getResourceTable() { return kPole7Resources; }

// Action 2 with number 45 gives state 2 and motion 11; number 7 is not in that list and gives
// kStateHidden with motion -1.
u8 Pole::stateFor(s32 action, s32 no, s32* motion) {
  const Step step = stepOf(action);
  *motion = -1;
  if (!step.mpList) return step.mFound;
  for (const Entry* e = step.mpList; e->mNo >= 0; ++e)
    if (e->mNo == no) {
      *motion = e->mRowMotion;
      return step.mFound;
    }
  return step.mMissing;
}

bool Pole::isFallenAt(s32 action, s32 no) {
  const s32* list = action == 3 ? kFallen3 : action == 6 ? kFallen6 : action == 9 ? kFallen9 : nullptr;
  for (; list && *list >= 0; ++list)
    if (*list == no) return true;
  return false;
}

s32 Pole::fallEffect(bool odd) const {
  // The two pole kinds fall with entries 2 and 3; a pole of no kind with 0 and 1.
  return getKindId() != 0 ? (odd ? 2 : 3) : (odd ? 0 : 1);
}

Pole::uOmCollapsePole() = default;

void Pole::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  mState = mStep = mDelay = mSpare = 0;
  mbDown = 0;
}

void Pole::move() {
  uOma004_Collapse* d = mDirector.get();
  if (!d) {
    uNoxModel* unit = aStageScript::findObject(kPlaceGroup / 20, kPlaceGroup % 20, uOma004_Collapse::kPlaceNo);
    mDirector = unit ? unit->castTo<uOma004_Collapse>() : nullptr;
    return;
  }
  // In any other director state the reference is dropped, and the next frame searches again.
  if (d->getState() != kStateInit && d->getState() != kStateActive) {
    mDirector = nullptr;
    return;
  }
  runState(*d);
  const s32 action = d->mActionNo;
  s32 motion = -1;
  const u8 state = stateFor(action, mSetNo, &motion);
  // A miss keeps the last row's motion. States 1 to 8 come with a row, so their handler finds the
  // right number here on the next frame.
  if (motion >= 0) mRowMotion = motion;
  // The action is compared too: 16 and 17 give the same states, yet going from one to the other
  // still restarts the handler at step 0.
  if (state != mState || u8(action) != mLastAction) {
    mState = state;
    mLastAction = u8(action);
    mStep = mDelay = mSpare = 0;
  }
}

void Pole::runState(uOma004_Collapse& d) {
  const bool odd = (mSetNo & 1) != 0;
  switch (mState) {
    case kStateFree:
      if (mStep == 0) {
        setDrawEnable(true);
        if (isFallenAt(d.mActionNo, mSetNo)) mbDown = 1;
        if (mbDown) {
          startMotion(kMotionLying[odd]);
          // Step 10 matches no branch below, so the pole stays lying until the state or the action
          // changes.
          mStep = 10;
        } else {
          startMotion(kMotionStand);
          mStep = 1;
        }
      } else if (mStep == 1) {
        cAreaHit* zone = d.getZone(uOma004_Collapse::kZonePoles);
        if (d.isRunAction() && zone && zone->isUnitInside(this)) {
          mStep = 2;
          // Marked down before the fall starts: if the action changes during the delay, the next
          // kStateFree begins with the pole lying instead of standing.
          mbDown = 1;
          // 1 to 30 frames: a draw of 59 gives 59 % 30 + 1 = 30. Step 2 counts it down from the
          // next frame on.
          mDelay = u8(ZeRandom::next() % kFallFrames + 1);
        }
      } else if (mStep == 2) {
        // Frames, not time: a slowed game shows the same delay.
        if (mDelay > 0) --mDelay;
        if (mDelay == 0) {
          startMotion(kMotionFall[odd]);
          uOmCoopSwitch_S301::spawnStageEffect(u32(fallEffect(odd)), this);
          mStep = 3;
        }
      }
      break;
    case kStateHidden:
      if (mStep == 0) {
        setDrawEnable(false);
        mStep = 1;
      }
      return;  // a hidden pole skips the base move
    case kStateStanding:
      if (mStep == 0) {
        setDrawEnable(true);
        startMotion(kMotionStand);
        mStep = 1;
      }
      break;
    default:
      // States 1 to 8 share this handler: the row's motion is started once and then left to the
      // base move.
      if (mStep == 0) {
        setDrawEnable(true);
        if (mRowMotion >= 0) startMotion(u32(mRowMotion));
        mStep = 1;
      }
      break;
  }
  uObjModel::move();
}
