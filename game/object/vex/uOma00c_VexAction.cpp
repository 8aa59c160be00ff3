// The creature escape director: its step table, resources, actors, the
// players' bits, the streams and the step actions.
#include "game/object/vex/uOma00c_VexAction.h"

#include <strings.h>

#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/resource/rPathList.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/vex/uOmVex_S504.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/sound/sNoxSound.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "resource/rMotionList.h"
#include "sound/rSoundStreamRequest.h"

// Plays the creature escape as a chain of steps numbered 0 to 29, in which the players and the
// director's own creature units act together. Constant tables are folded into one row per step,
// which the step actions look up by their argument. Step 0 waits for the story progress, cActAct
// steps play motions, cActAB steps put up button prompts and branch on the answers, and step 29
// closes the sequence. Presses and network reports are gathered as player bits, and mbReady,
// cleared when a motion or prompt step starts, lets the host request the next one.
ZE_DTI_DEFINE(uOma00c_VexAction, uObjModel, 0, uOma00c_VexAction::kKindId)
ZE_DTI_DEFINE(uOma00c_VexAction::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOma00c_VexAction::cActActorBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOma00c_VexAction::cActWait, uOma00c_VexAction::cActBase, 0, 0)
ZE_DTI_DEFINE(uOma00c_VexAction::cActAct, uOma00c_VexAction::cActBase, 0, 0)
ZE_DTI_DEFINE(uOma00c_VexAction::cActActorAct, uOma00c_VexAction::cActActorBase, 0, 0)
ZE_DTI_DEFINE(uOma00c_VexAction::cActAB, uOma00c_VexAction::cActBase, 0, 0)
ZE_DTI_DEFINE(uOma00c_VexAction::cActActorAB, uOma00c_VexAction::cActActorBase, 0, 0)
ZE_DTI_DEFINE(uOma00c_VexAction::cActEnd, uOma00c_VexAction::cActBase, 0, 0)

using Vex = uOma00c_VexAction;

namespace vexaction {

// Both have to be negative, since the table build takes every value from 0 up as a motion number.
constexpr s32 K = Vex::kKeep, H = Vex::kHide;
// One bit above the 16 that hold the motion number: 2 | kLoop is 0x10002 and comes apart into
// motion 2 with the loop mark set.
constexpr s32 kLoop = 0x10000;  // a motion of the table played looped
constexpr f32 kNone = 1e9f;      // a position that places nothing

// Motions per slot (K keep, H hide, | kLoop looped), by step.
constexpr s32 kMotion[Vex::kStepNum][Vex::kSlotNum] = {
    {K, K, K, K, K, K, K, K},
    {0, 0, H, H, H, H, H, H},
    {1, 1, H, H, H, H, H, H},
    {2, 2, 2, 2 | kLoop, 2 | kLoop, 2 | kLoop, 2 | kLoop, 2 | kLoop},
    {3, 3, 3, K, K, K, K, K},
    {4, 4, 4, K, K, K, K, K},
    {5, 5, 5, K, K, K, K, K},
    {6, 6, H, 2, 6, 2, 2, 2},
    {8, 8, 8, 2, 8, 2, 2, 2},
    {9, 9, 9, 2, 9, 2, 2, 2},
    {10, 10, H, H, H, H, H, H},
    {11, 11, K, 2, 2, 11, 2, 2},
    {12, 12, K, 2, 2, 12, 2, 2},
    {14, 14, 14, 2, 14, 2, 2, 2},
    {16, 16, 16, 2, 16, 2, 2, 2},
    {17, 17, 17, 2, 17 | kLoop, 2 | kLoop, 2 | kLoop, 2 | kLoop},
    {18, 18, H, H, K, K, K, K},
    {19, 19, K, K, K, K, K, K},
    {21, 21, K, 2, 2 | kLoop, 2 | kLoop, 2 | kLoop, 2 | kLoop},
    {22, 22, 22, K, K, K, K, K},
    {225, 225, 225, 2, 2, 2, 2, 2},
    {23, 23, H, 2, 2 | kLoop, 2 | kLoop, 2 | kLoop, 2 | kLoop},
    {24, 24, 24, H, K, K, K, K},
    {25, 25, 25, K, K, K, K, K},
    {26, 26, 26, K, K, K, K, K},
    {28, 28, 28, K, K, K, K, K},
    {29, 29, 29, K, K, K, K, K},
    {30, 30, H, K, K, K, K, K},
    {32, 32, H, K, K, K, K, K},
    {33, 33, H, K, K, K, K, K},
};

// Speed, effect, stream, other outcome, posture.
constexpr struct {
  // Also handed to the step's effect as its time factor in spawnStepEffect.
  f32 mSpeed;
  // mOther pairs the two outcomes of a prompt by naming each other's stream: step 5 has 79 and 80,
  // step 6 has 80 and 79. Steps 12 and 13, the outcomes of step 11, have -1 and so play their
  // streams like ordinary steps.
  s32 mEffect, mStream, mOther, mPosture;
} kHead[Vex::kStepNum] = {
    {1.2f, 255, -1, -1, 1}, {1.2f, 255, 75, -1, 1}, {1.2f, 0, 76, -1, 3},   {1.2f, 255, 77, -1, 3},
    {1.0f, 255, 78, -1, 3}, {1.2f, 7, 79, 80, 5},   {1.2f, 1, 80, 79, 4},   {1.2f, 255, 81, -1, 3},
    {1.2f, 8, 82, 83, 5},   {1.2f, 2, 83, 82, 4},   {1.2f, 255, 84, -1, 3}, {1.2f, 255, 85, -1, 3},
    {1.2f, 9, 86, -1, 5},   {1.0f, 3, 87, -1, 3},   {1.2f, 10, 88, 89, 5},  {1.2f, 4, 89, 88, 4},
    {1.2f, 255, 90, -1, 3}, {1.2f, 255, 91, -1, 3}, {1.2f, 255, 92, -1, 3}, {1.2f, 5, 94, 93, 4},
    {1.2f, 11, 93, 94, 4},  {1.2f, 255, 95, -1, 3}, {1.2f, 255, 96, -1, 3}, {1.2f, 255, 97, -1, 4},
    {1.2f, 255, 98, -1, 4}, {1.2f, 12, 99, 100, 5}, {1.2f, 6, 100, 99, 4},  {1.2f, 255, 101, -1, 3},
    {1.2f, 255, 102, -1, 3}, {1.2f, 255, 103, -1, 3},
};

// The arena places of slots 0-2 by step (kNone where the slot places nothing).
constexpr f32 N = kNone;
// Slots 0 and 1 are the players, slot 2 is the director's first creature unit. An entry counts
// only where kMotion gives the slot a motion; for keep or hide the build stores kNone whatever
// stands here.
constexpr f32 kPlace[Vex::kStepNum][3][3] = {
    {{N, N, N}, {N, N, N}, {N, N, N}},
    {{2921.921f, 0, 20790.47f}, {2887.897f, 0, 20666.535f}, {N, N, N}},
    {{3338.423f, 83.45f, 21098.38f}, {3222.526f, 83.45f, 21227.445f}, {N, N, N}},
    {{3332.341f, 203.4f, 22009.61f}, {3220.595f, 203.4f, 21978.223f}, {3200, 203.351f, 20900}},
    {{3335.4f, 203.4f, 22299.6f}, {3220.3f, 203.4f, 22269.7f}, {3334.6f, 203.4f, 22009.5f}},
    {{3347.4f, 203.4f, 22865.4f}, {3202.7f, 203.4f, 22822.3f}, {3105, 203.4f, 22785.9f}},
    {{3347.4f, 203.4f, 22865.4f}, {3202.6f, 203.4f, 22801}, {3105, 203.4f, 22785.9f}},
    {{2916.6f, 203.4f, 23039.8f}, {2955.6f, 203.4f, 22941.6f}, {N, N, N}},
    {{1857, 203.4f, 23059.8f}, {1869.9f, 203.4f, 22961.5f}, {2577.5f, 203.4f, 22994.7f}},
    {{1857, 203.4f, 23059.8f}, {1869.9f, 203.4f, 22961.5f}, {2577.5f, 203.4f, 22994.7f}},
    {{1238.5f, 203.4f, 23097.8f}, {1318.7f, 203.4f, 22962.5f}, {N, N, N}},
    {{1235.8f, 203.4f, 23071.7f}, {1284.6f, 203.4f, 22960.1f}, {N, N, N}},
    {{1440.3f, 203.4f, 23051.9f}, {1458.2f, 203.4f, 22982}, {N, N, N}},
    {{815.8f, 203.4f, 23068.6f}, {823, 203.4f, 22960.3f}, {2312.4f, 203.4f, 23070.2f}},
    {{1309.9f, 203.4f, 23099.6f}, {1382.4f, 203.4f, 23023.9f}, {1991.65f, 203.4f, 23009.8f}},
    {{1309.9f, 203.4f, 23099.6f}, {1382.4f, 203.4f, 23023.9f}, {1991.65f, 203.4f, 23009.8f}},
    {{1273, 203.4f, 23081.6f}, {1216, 203.4f, 22983.5f}, {N, N, N}},
    {{-318, 0, 23163.3f}, {-497.3f, 0, 23100.9f}, {N, N, N}},
    {{-1060.3f, 45.6f, 23192.8f}, {-1001.1f, 45.6f, 23150.7f}, {N, N, N}},
    {{-1055.9f, 135.2f, 23168.8f}, {-1187.4f, 50, 23157.9f}, {0, 50, 23130.686f}},
    {{-1055.9f, 135.2f, 23168.8f}, {-1187.4f, 50, 23157.9f}, {0, 50, 23130.686f}},
    {{-1294.7f, 168, 23560.5f}, {-1379.7f, 50, 23530.7f}, {N, N, N}},
    {{-1311.1f, 0, 23914.5f}, {-1420.7f, 0, 23849.9f}, {-1182.4f, 0, 23130.7f}},
    {{-1283, 0, 23873.1f}, {-1381.3f, 0, 23855.1f}, {-1300, 0, 23271.7f}},
    {{-1319.4f, 119.6f, 24604.6f}, {-1414.6f, 119.6f, 24658.2f}, {-1404.9f, 119.6f, 24586.9f}},
    {{-1317.2f, 514.1f, 25314.9f}, {-1373.8f, 514.1f, 25396.5f}, {-1364, 514.1f, 25830.6f}},
    {{-1316.9f, 514.1f, 25309.5f}, {-1423.8f, 514.1f, 25396.5f}, {-1364, 514.1f, 25830.6f}},
    {{-1311.5f, 557.2f, 25916.7f}, {-1392.6f, 557.2f, 25936.8f}, {N, N, N}},
    {{-1319.5f, 937, 26584.6f}, {-1411.8f, 937, 26499.2f}, {N, N, N}},
    {{-1215.2f, 1049.5f, 26997.1f}, {-1249.6f, 1049.5f, 26912.4f}, {N, N, N}},
};
// Where every tentacle record that plays a motion stands.
constexpr f32 kTentaclePlace[3] = {1300, 0, 21660};

struct Table {
  Vex::StepRow mRow[Vex::kStepNum];
  // Joins the tables by row index, so kMotion, kHead, kPlace and kActions must keep the same step
  // order. A row added to one alone would shift every later step.
  Table() {
    for (s32 s = 0; s < Vex::kStepNum; ++s) {
      Vex::StepRow& row = mRow[s];
      row.mSpeed = kHead[s].mSpeed;
      row.mEffect = kHead[s].mEffect;
      row.mStream = kHead[s].mStream;
      row.mOther = kHead[s].mOther;
      row.mPosture = kHead[s].mPosture;
      for (s32 slot = 0; slot < Vex::kSlotNum; ++slot) {
        Vex::ActorRecord& a = row.mActor[slot];
        const s32 m = kMotion[s][slot];
        a.mMotion = m < 0 ? m : m & 0xFFFF;
        a.mbLoop = m >= 0 && (m & kLoop) ? 1 : 0;
        // kPlace has only three columns, so slots 3 to 7 must not index it and share one fixed
        // place instead.
        const f32* at = slot < 3 ? kPlace[s][slot] : kTentaclePlace;
        a.mPos = m >= 0 ? ZeVector3(at[0], at[1], at[2]) : ZeVector3(kNone, kNone, kNone);
        a.mAngle = s <= 2 ? ZeVector3(0, 0, 0) : ZeVector3(1, 0, 0);
      }
    }
  }
};
// A function-local static is built on the first call, once, even if several threads ask together,
// and it is ready for any other static that needs it during start-up.
const Table& table() {
  static const Table t;
  return t;
}

// The row index is the step number and the second value repeats it; the step actions use it as
// mArg to find their table row. The cActAB rows have to agree with isPromptStep: 4, 7, 11, 13, 18,
// 22, 23 and 24.
const uPawn::ActionRow kActions[Vex::kStepNum] = {
    {&Vex::cActWait::DTI, 0}, {&Vex::cActAct::DTI, 1},  {&Vex::cActAct::DTI, 2},  {&Vex::cActAct::DTI, 3},
    {&Vex::cActAB::DTI, 4},   {&Vex::cActAct::DTI, 5},  {&Vex::cActAct::DTI, 6},  {&Vex::cActAB::DTI, 7},
    {&Vex::cActAct::DTI, 8},  {&Vex::cActAct::DTI, 9},  {&Vex::cActAct::DTI, 10}, {&Vex::cActAB::DTI, 11},
    {&Vex::cActAct::DTI, 12}, {&Vex::cActAB::DTI, 13},  {&Vex::cActAct::DTI, 14}, {&Vex::cActAct::DTI, 15},
    {&Vex::cActAct::DTI, 16}, {&Vex::cActAct::DTI, 17}, {&Vex::cActAB::DTI, 18},  {&Vex::cActAct::DTI, 19},
    {&Vex::cActAct::DTI, 20}, {&Vex::cActAct::DTI, 21}, {&Vex::cActAB::DTI, 22},  {&Vex::cActAB::DTI, 23},
    {&Vex::cActAB::DTI, 24},  {&Vex::cActAct::DTI, 25}, {&Vex::cActAct::DTI, 26}, {&Vex::cActAct::DTI, 27},
    {&Vex::cActAct::DTI, 28}, {&Vex::cActEnd::DTI, 29},
};

const uWork::ResourceRow kResources[15] = {
    {"pawn\\em\\em47\\model\\em4700", &rModel::DTI},
    {"pawn\\em\\em47\\model\\em4701", &rModel::DTI},
    {"pawn\\em\\em47\\model\\em4703", &rModel::DTI},
    {"pawn\\em\\em47\\model\\em4700", &rModelMontage::DTI},
    {"pawn\\em\\em47\\model\\em4701", &rModelMontage::DTI},
    {"pawn\\om\\oma00c\\motion\\oma00c_pm", &rMotionList::DTI},
    {"pawn\\om\\oma00c\\motion\\oma00c_pf", &rMotionList::DTI},
    {"pawn\\om\\oma00c\\motion\\oma00c_arm", &rMotionList::DTI},
    {"pawn\\om\\oma00c\\motion\\oma00c_vex", &rMotionList::DTI},
    {"pawn\\om\\oma00c\\motion\\oma00c_ttca", &rMotionList::DTI},
    {"pawn\\om\\oma00c\\motion\\oma00c_ttcb", &rMotionList::DTI},
    {"pawn\\om\\oma00c\\motion\\oma00c_ttcc", &rMotionList::DTI},
    {"pawn\\om\\oma00c\\motion\\oma00c_ttcd", &rMotionList::DTI},
    {"sound\\bgm\\st_camera", &rSoundStreamRequest::DTI},
    {"", &ZeObject::DTI},
};

// The actors' flesh: (unit, material, speed).
constexpr struct {
  // An inclusive range of actor numbers that share one set of speeds.
  s32 mFirst, mLast;
  // For materials 2 to 5, in this order.
  f32 mSpeed[4];
} kActorUV[3] = {{0, 0, {0.01f, 0.01f, 0.01f, 0.01f}},
                 {1, 1, {0.006f, -0.008f, -0.006f, 0.008f}},
                 {2, 5, {0.015f, -0.015f, -0.02f, 0.01f}}};
// The effects of group 503 each actor carries.
constexpr u32 kActorEffect[Vex::kActorNum] = {14, 13, 15, 15, 15, 15};

// Only the tail is compared, without regard to case, so the leading folders do not matter. The
// length test comes first because a shorter path would make the offset a - b wrap around.
bool endsWith(const char* path, const char* tail) {
  if (!path) return false;
  const size_t a = strlen(path), b = strlen(tail);
  return a >= b && strcasecmp(path + a - b, tail) == 0;
}

// With no network or no session up the local machine counts as the host, so the steps also advance
// offline.
bool isHost() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return !network || !network->isSessionUp() || network->isHost();
}

void startSequence() {
  if (cNoxMainState* main = cNoxMainState::get()) main->setStatusFlag(Vex::kStatusSequence);
  if (const sPlayer* players = sPlayer::get()) players->raiseLifeOneToTwo();
  if (aGame* game = aGame::get()) game->suppressNextStageStatus();
}

bool isSequenceOn() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->mStatusFlag & Vex::kStatusSequence);
}

}  // namespace vexaction

// ---- The table

const Vex::StepRow* Vex::getStepRow(s32 step) {
  // Null outside the table. The getters below then fall back to effect -1, speed 1.0 and posture
  // 3, so an odd step number does no harm there.
  return step >= 0 && step < kStepNum ? &vexaction::table().mRow[step] : nullptr;
}
const Vex::ActorRecord* Vex::getStepActor(s32 step, s32 slot) {
  const StepRow* row = getStepRow(step);
  return row && slot >= 0 && slot < kSlotNum ? &row->mActor[slot] : nullptr;
}
s32 Vex::getStepEffect(s32 step) {
  const StepRow* row = getStepRow(step);
  return row ? row->mEffect : -1;
}
f32 Vex::getStepSpeed(s32 step) {
  const StepRow* row = getStepRow(step);
  return row ? row->mSpeed : 1.0f;
}
s32 Vex::getStepPosture(s32 step) {
  const StepRow* row = getStepRow(step);
  return row ? row->mPosture : 3;
}
bool Vex::isPromptStep(s32 step) {
  switch (step) {
    case 4: case 7: case 11: case 13: case 18: case 22: case 23: case 24: return true;
    default: return false;
  }
}
bool Vex::isFailureStep(s32 step) {
  switch (step) {
    case 5: case 8: case 12: case 14: case 20: case 25: return true;
    default: return false;
  }
}
// Steps without an automatic successor give -1: the wait, the prompts, the failures and the end.
// Step 19 is a success outcome and jumps over step 20, the failure of the same prompt, to 21.
s32 Vex::nextMotionStep(s32 step) {
  switch (step) {
    case 1: case 2: case 3: case 6: case 9: case 10: case 15: case 16: case 17: case 21: case 26: case 27:
    case 28: return step + 1;
    case 19: return 21;
    default: return -1;
  }
}
// The failure usually has the lower number and the success the next one; after step 18 it is the
// other way round, 19 for success and 20 for failure.
s32 Vex::nextPromptStep(s32 step, bool success) {
  switch (step) {
    case 4: return success ? 6 : 5;
    case 7: return success ? 9 : 8;
    case 11: return success ? 13 : 12;
    case 13: return success ? 15 : 14;
    case 18: return success ? 19 : 20;
    // A miss at 22 or 23 does not branch; of these three linked prompts only 24 chooses between 25
    // and 26.
    case 22: return 23;
    case 23: return 24;
    case 24: return success ? 26 : 25;
    default: return -1;
  }
}

// ---- The director

Vex::uOma00c_VexAction() = default;
Vex::~uOma00c_VexAction() { preDelete(); }

const uWork::ResourceRow* Vex::getResourceTable() { return vexaction::kResources; }
const uPawn::ActionRow* Vex::getActionTable() { return vexaction::kActions; }

uOmVex_S504* Vex::getActor(s32 k) const { return k >= 0 && k < kActorNum ? mActor[k].get() : nullptr; }

// The creature units follow the two players, so slot 2 is actor 0 and slot 7 is actor 5. A
// negative slot ends as null through the range check in getActor.
uPawn* Vex::getSlotActor(s32 slot) const {
  if (slot == 0 || slot == 1) return coopobject::playerOf(slot);
  return getActor(slot - 2);
}

void Vex::init() {
  uObjModel::init();
  sUnit* units = sUnit::get();
  for (s32 k = 0; k < kActorNum; ++k) {
    // Makes a repeated init harmless: a slot that still has a living actor keeps it.
    if (mActor[k].get() || !units) continue;
    auto* actor = new uOmVex_S504;
    if (!units->addUnit(kActorLine, actor)) {
      delete actor;
      continue;
    }
    actor->init();
    actor->mSetGroup = mSetGroup;
    actor->setDraw(false);
    mActor[k] = actor;
  }
  for (const auto& uv : vexaction::kActorUV)
    for (s32 k = uv.mFirst; k <= uv.mLast; ++k)
      if (uOmVex_S504* actor = getActor(k))
        for (u32 m = 0; m < 4; ++m) actor->setUVSpeed(2 + m, uv.mSpeed[m]);
  // Has to follow the creation of the actors, because setResource gives bodies and montages
  // straight to them and keeps nothing back for an actor made later.
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  // The first request comes after the action table is built, since the table is what turns step 0
  // into cActWait.
  requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  if (sNoxEffect* effects = sNoxEffect::get())
    for (s32 k = 0; k < kActorNum; ++k)
      if (uOmVex_S504* actor = getActor(k))
        effects->spawnOnUnit(uOmVex_S504::stageEffectKey(kEffectGroup, vexaction::kActorEffect[k]), actor, -1);
}

void Vex::preDelete() {
  clearActions();
  for (auto& actor : mActor) {
    if (uOmVex_S504* unit = actor.get()) unit->kill();
    actor = nullptr;
  }
  mStreamRes.release();
}

bool Vex::setResource(cResource* resource, s32 index) {
  if (!resource) return false;
  const char* path = resource->getPath();
  using vexaction::endsWith;
  if (resource->isKindOf(&rSoundStreamRequest::DTI)) {
    mStreamRes.set(resource);
    return true;
  }
  // Which actors a body, montage or path goes to, by its name.
  s32 first = -1, last = -1;
  const bool isPathList = resource->isKindOf(&rPathList::DTI);
  // Path lists are recognised by folder and name, such as em4701_path\em4701, models and montages
  // by the name alone. The range from first to last is inclusive, and -1 means the resource is not
  // meant for an actor.
  if (endsWith(path, isPathList ? "em4700_path\\em4700" : "em4700")) first = last = 1;
  else if (endsWith(path, isPathList ? "em4703_path\\em4703" : "em4703")) first = last = 0;
  else if (endsWith(path, isPathList ? "em4701_path\\em4701" : "em4701")) first = 2, last = 5;
  if (resource->isKindOf(&rModel::DTI)) {
    if (first < 0) return uObjModel::setResource(resource, index);
    for (s32 k = first; k <= last; ++k)
      if (uOmVex_S504* actor = getActor(k)) actor->setModelResource(static_cast<rModel*>(resource));
    return true;
  }
  if (resource->isKindOf(&rModelMontage::DTI)) {
    // Below 1 covers both no match and actor 0, which gets a model but no montage. Returning true
    // keeps the resource from going on to the object base.
    if (first < 1) return true;  // the other montages are not used
    for (s32 k = first; k <= last; ++k)
      if (uOmVex_S504* actor = getActor(k)) {
        actor->setResource(resource, index);
        // Applied right after the montage is handed over, because setMontageNo has no effect on
        // the model until one is held.
        actor->setMontageNo(0);
      }
    return true;
  }
  if (isPathList && first >= 0) {
    for (s32 k = first; k <= last; ++k)
      if (uOmVex_S504* actor = getActor(k)) actor->setResource(resource, index);
    return true;
  }
  return uObjModel::setResource(resource, index);
}

void Vex::moveObject() {
  uObjModel::moveObject();
  // During step 0 the escape has not begun and nothing is locked. From step 1 on the lock time is
  // written afresh on every move, so it need not be long enough for the whole escape.
  if (mActionNo == 0) return;
  if (uPlayer* p = coopobject::playerOf(0); p && p->mpOpeWepSlot) p->mpOpeWepSlot->mLockTime = kWeaponLockSeconds;
}

// ---- The players' bits

void Vex::setMaskBits(u8 bits, bool on) {
  // The setters below and the button callback all change the bits through here. The object manager
  // makes the change when there is one; only without it is the mask edited in place.
  if (sObjModel* objects = sObjModel::get()) {
    if (on) objects->setUnitFlag(this, bits);
    else objects->clearUnitFlag(this, bits);
  } else {
    mPlayerMask = on ? u8(mPlayerMask | bits) : u8(mPlayerMask & ~bits);
  }
}

// During demo play, and for a computer player, the answer is always yes, so neither can fail a
// prompt. Otherwise a missing player counts as not having pressed.
bool Vex::isPlayerHit(s32 n) const {
  if (sPlayer::isDemoPlayRunning()) return true;
  const uPlayer* p = coopobject::playerOf(n);
  if (!p) return false;
  return p->isComputerControlled() || (mPlayerMask & hitBit(n));
}
// Closed means that the player's answer is in, whether it was a hit or a miss; the hit bit alone
// tells which.
bool Vex::isPlayerClosed(s32 n) const {
  if (sPlayer::isDemoPlayRunning()) return true;
  const uPlayer* p = coopobject::playerOf(n);
  if (!p) return false;
  return p->isComputerControlled() || (mPlayerMask & closedBit(n));
}
void Vex::setPlayerHit(s32 n, bool on) {
  if (n >= 0 && n < kPlayerNum) setMaskBits(hitBit(n), on);
}
void Vex::setPlayerClosed(s32 n, bool on) {
  if (n >= 0 && n < kPlayerNum) setMaskBits(closedBit(n), on);
}
void Vex::setAllPlayerBits(bool on) { setMaskBits(0xFF, on); }

// Only players 0 and 1 decide a prompt, although each player slot gets one. Player 0 is tested
// first, so he is the one reported when both have missed.
s32 Vex::findMissingPlayer() const {
  for (s32 n = 0; n < 2; ++n)
    if (!isPlayerHit(n)) return n;
  return -1;
}

void Vex::takePlayerState(s32 player, bool hit, u16) {
  if (!coopobject::playerOf(player)) {
    ++mRefusedMessages;
    return;
  }
  // The upper four bits note whose answer came in over the network: player 1 sets 0x20.
  mNetPlayerBits = u8(mNetPlayerBits | 1u << (player + 4));
  setPlayerClosed(player, true);
  setPlayerHit(player, hit);
}

// Prompt callback, registered in cActAB::onStart with the director as owner. A press counts as a
// hit and closes the player's answer in one go, then is sent on; another kind of owner or a player
// number out of range is ignored.
void Vex::onButtonPress(cUnit* owner, s32 n, s32, s32, f32) {
  Vex* d = owner ? owner->castTo<Vex>() : nullptr;
  if (!d || n < 0 || n >= kPlayerNum) return;
  d->setMaskBits(u8(hitBit(n) | closedBit(n)), true);
  d->sendObjType4(n, true);
}

// ---- Streams

void Vex::playStepStream(s32 step) {
  const StepRow* row = getStepRow(step);
  cResource* streams = mStreamRes.get();
  sNoxSound* sound = sNoxSound::get();
  if (!row) return;
  if (streams && sound) {
    // A prompt step readies both of its outcomes' streams.
    s32 outcome = -1;
    // Picks the lower of the two outcome steps; the other is the next number. Step 4 thus starts
    // streams 79 and 80 for steps 5 and 6 before the result is known. Step 11 is not listed
    // because its outcomes start their own, and 22 and 23 have a single successor.
    switch (step) {
      case 4: outcome = 5; break;
      case 7: outcome = 8; break;
      case 13: outcome = 14; break;
      case 18: outcome = 19; break;
      case 24: outcome = 25; break;
      default: break;
    }
    if (outcome >= 0) {
      sound->playStream(streams, getStepRow(outcome)->mStream, this);
      sound->playStream(streams, getStepRow(outcome + 1)->mStream, this);
    }
    // The outcome steps (each names the other outcome) release the stream readied.
    const bool isOutcome = row->mOther >= 0;
    if (step == 1) {
      if (sScenario* scenario = sScenario::get()) scenario->addDelayedStream(streams, row->mStream, 15.0f);
    } else if (isOutcome) {
      // The stream was already started by the prompt step, so it is not played again. Step 6 calls
      // fadeStream on 80 and stops 79, the one readied for the failure.
      sound->fadeStream(streams, row->mStream, this);
      if (row->mOther >= 0) sound->stopStream(streams, row->mOther, this, 1);
    } else if (row->mStream >= 0) {
      sound->playStream(streams, row->mStream, this);
    }
  }
  // Noted even when there is no sound system or stream file, so that the next step's stop and
  // state query refer to this step.
  mStreamNo = row->mStream;
}

void Vex::stopStepStream() {
  cResource* streams = mStreamRes.get();
  sNoxSound* sound = sNoxSound::get();
  if (streams && sound && mStreamNo > 0) sound->stopStream(streams, mStreamNo, this, 1);
}

s32 Vex::getStepStreamState() const {
  const sNoxSound* sound = sNoxSound::get();
  const cResource* streams = mStreamRes.get();
  // 0 also stands for no sound system, no stream file or no stream number, so stepStream does not
  // wait for something that will never play.
  return sound && streams && mStreamNo > 0 ? sound->getRequestState(streams, mStreamNo) : 0;
}

// ---- What the steps share

void Vex::pushActorActs(s32 step) {
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    uPawn* actor = getSlotActor(slot);
    if (!actor) continue;
    auto* act = new cActActorAct;
    act->init(this, step);
    // Tells the act which column of the step row is its own; all the acts pushed here share the
    // same step number.
    act->mSlot = u8(slot);
    actor->setEventAction(act, this);
  }
}

void Vex::spawnStepEffect(s32 step) {
  const s32 effect = getStepEffect(step);
  sNoxEffect* effects = sNoxEffect::get();
  // Both a negative number, which an unknown step gives, and kNoEffect mean that there is nothing
  // to spawn.
  if (effect < 0 || effect == kNoEffect || !effects) return;
  sNoxEffect::SpawnParam param;
  param.mDeltaTimeCoef = getStepSpeed(step);
  const ZeMatrix origin = ZeMatrix::identity();
  // Placed at the identity matrix and not on an actor, so it does not follow any of them. Its time
  // factor is the step's speed, which differs from 1.2 only in steps 4 and 13.
  effects->spawnByIdAtMatrix(uOmVex_S504::stageEffectKey(kEffectGroup, u32(effect)), origin, param);
}

void Vex::hidePlayersHud() {
  for (s32 n = 0; n < kPlayerNum; ++n)
    if (uPlayer* p = coopobject::playerOf(n))
      if (uIdCockpit00* hud = p->mpIdCockpit.get()) hud->setDraw(false);
}

// ---- The steps

Vex* Vex::cActBase::getDirector() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<Vex>() : nullptr;
}

void Vex::cActBase::start() {
  // Cleared before the hook runs, so each step begins with its latches open even if the same
  // action object is started again.
  mStep[0] = mStep[1] = mStep[2] = mStep[3] = 0;
  mStreamState = 0;
  if (Vex* d = getDirector()) onStart(*d);
}
void Vex::cActBase::move() {
  if (Vex* d = getDirector()) onMove(*d);
}
void Vex::cActBase::end() {
  if (Vex* d = getDirector()) onEnd(*d);
}

// Runs through the states 0, 1 and 2 once per step. In 0 it waits for the former step's stream,
// still noted in mStreamNo, to report 0; then the step's own stream starts in the same move, and 2
// keeps it from starting twice.
void Vex::cActBase::stepStream(Vex& d) {
  if (mStreamState == 0 && d.getStepStreamState() == 0) mStreamState = 1;
  if (mStreamState == 1) {
    d.playStepStream(mArg);
    mStreamState = 2;
  }
}

void Vex::cActWait::onMove(Vex& d) {
  const sInfoMan* info = sInfoMan::get();
  const s32 progress = info ? const_cast<sInfoMan*>(info)->getLiveGameInfo().mProgress.mProgress : 0;
  // The latch is needed because the progress can stay at or above the start value: without it step
  // 1 would be requested again on each move until the action changes.
  if (progress < kProgressStart || mStep[0]) return;
  mStep[0] = 1;
  d.requestAction(1, kNetFlagLocal, nullptr, -1, 0);
  vexaction::startSequence();
}

void Vex::cActWait::onEnd(Vex&) {
  // Covers a step 0 that is left without its own move having seen the progress. The flag test
  // keeps the start work from being done twice when the move has already done it.
  if (!vexaction::isSequenceOn()) vexaction::startSequence();
}

void Vex::cActAct::onStart(Vex& d) {
  d.pushActorActs(mArg);
  d.spawnStepEffect(mArg);
  // Still acts on the former step's stream, because mStreamNo changes only when stepStream starts
  // the new one during a later move.
  d.stopStepStream();
  // The escape opens on player 0's stage camera in every view, out of black.
  uPlayer* lead = coopobject::playerOf(0);
  uCameraCtrl* camera = lead ? lead->mpCameraCtrl.get() : nullptr;
  if (mArg == 1 && camera)
    if (sNoxCamera* cameras = sNoxCamera::get()) {
      // The view state is pushed before the scene state, layout and camera change, so what is
      // saved is the view from before the escape.
      cameras->pushViewState();
      if (cGameSys* sys = sInfoMan::env().mpGameSys) sys->setSceneState(kSceneState, true);
      cameras->updateViewLayout();
      cameras->updateViewLayout();
      cameras->setCameraForAllViews(camera);
      if (sTransition* transition = sTransition::get()) transition->startFadeSeconds(kFadeSeconds, kFadeLayer);
    }
  // A ready mark left from the former step would otherwise make the host leave this step on its
  // first move.
  d.mbReady = 0;
  d.hidePlayersHud();
}

void Vex::cActAct::onMove(Vex& d) {
  // Only the host picks the next step, and the latch makes it a single request. For a failure step
  // nextMotionStep gives -1, so nothing is requested and the step runs on until something else
  // ends it.
  if (vexaction::isHost() && d.mbReady && !mStep[0]) {
    const s32 next = nextMotionStep(mArg);
    if (next >= 0) {
      d.requestAction(next, 0, nullptr, -1, 0);
      mStep[0] = 1;
    }
  }
  stepStream(d);
}

namespace vexaction {

struct PromptPick {
  // These three are passed on to the action button as they are; nothing here interprets them.
  s32 mWord, mKind, mValue;
  f32 mWindow;
};

PromptPick pickPrompt(s32 step, s32 level, s32 style) {
  // Level 7 and up is band 0, 4 to 6 is band 1, lower is band 2. The caller averages in whole
  // numbers, so levels 8 and 5 give 6 and fall into band 1.
  const s32 band = level >= 7 ? 0 : level >= 4 ? 1 : 2;
  switch (step) {
    case 4: case 11: {
      constexpr PromptPick rows[3] = {{1302, 24, 3, 1.0f}, {1302, 24, 2, 1.0f}, {265, 24, 0, 1.0f}};
      return rows[band];
    }
    case 7: case 13: {
      // style is 0 or 1 and picks between two neighbouring words, 1304 or 1305 in the top band and
      // 267 or 268 in the lowest. The middle band has only one, so style is not used there.
      if (band == 0) return {1304 + style, 24, 3, 1.0f};
      if (band == 1) return {1304, 24, 3, 1.0f};
      return {267 + style, 24, 0, 1.0f};
    }
    case 18: return {785, 146, 0, 1.0f};
    // Steps 22 to 24: the value falls with the band, from 4 to 2, and step 24 has twice the window
    // of the other prompts.
    default: {
      constexpr s32 values[3] = {4, 3, 2};
      return {1304, 66, values[band], step == 24 ? 2.0f : 1.0f};
    }
  }
}

}  // namespace vexaction

void Vex::cActAB::onStart(Vex& d) {
  aGame* game = aGame::get();
  const s32 level = game ? (game->getPlayerLevel(1) + game->getPlayerLevel(0)) / 2 : 0;
  const uPlayer* lead = coopobject::playerOf(0);
  // One random bit of player 0 decides for everybody, so all the prompts of a step show the same
  // word.
  const s32 style = lead ? s32(lead->mRandomU32 & 1u) : 0;
  const vexaction::PromptPick pick = vexaction::pickPrompt(mArg, level, style);
  sActionButton* buttons = sActionButton::get();
  // The prompt is entered for each player slot, even an empty one, but an act needs a player to
  // run on.
  for (s32 n = 0; n < kPlayerNum; ++n) {
    if (buttons)
      mPrompt[n].set(buttons->entry(&d, 1, n, 6, 0, pick.mWord, pick.mKind, f32(pick.mValue), nullptr, nullptr, 0,
                                    nullptr, -1, &onButtonPress, 0, 0, 0.0f, nullptr, 0));
    if (uPlayer* p = coopobject::playerOf(n)) {
      auto* act = new cActActorAB;
      act->init(&d, mArg);
      act->mSlot = u8(n);
      act->mWindow = pick.mWindow;
      p->setEventAction(act, &d);
    }
  }
  for (s32 k = 0; k < kActorNum; ++k)
    if (uOmVex_S504* actor = d.getActor(k)) {
      auto* act = new cActActorAct;
      act->init(&d, mArg);
      // Actor k has column k + 2 in the step row, the same mapping as getSlotActor in reverse.
      act->mSlot = u8(k + 2);
      actor->setEventAction(act, &d);
    }
  d.spawnStepEffect(mArg);
  d.stopStepStream();
  d.mbReady = 0;
  // Answers given to an earlier prompt would otherwise still stand and count for this one; steps
  // 22, 23 and 24 follow one another directly.
  d.setAllPlayerBits(false);
  mTimer = pick.mWindow + kDecideGrace;
  mbDecided = 0;
}

void Vex::cActAB::onMove(Vex& d) {
  // A player who has answered gets his prompt switched off while the step goes on; in steps 22 and
  // 23 it stays. The mask is read directly, so a computer player is not taken as closed here
  // merely for being one.
  if (mArg != 22 && mArg != 23)
    for (s32 n = 0; n < kPlayerNum; ++n)
      if (d.mPlayerMask & closedBit(n))
        if (cActionButton* prompt = mPrompt[n].get()) prompt->mEnable = prompt->mActive = 0;
  if (vexaction::isHost() && !mbDecided && d.mbReady) {
    const sFps* fps = sFps::get();
    mTimer -= d.mTimeScale * (fps ? fps->mDeltaSec : 0.0f);
    if (mTimer > 0.0f || (d.isPlayerClosed(0) && d.isPlayerClosed(1))) {
      // -1 means that both deciding players pressed, which is the success case. Otherwise the
      // player who failed is recorded before the request: at step 13 a miss by player 1 alone
      // records 1 and leads to step 14.
      const s32 missing = d.findMissingPlayer();
      if (missing >= 0) d.setFailPlayer(missing);
      d.requestAction(nextPromptStep(mArg, missing < 0), 0, nullptr, -1, 0);
      mbDecided = 1;
    }
  }
  stepStream(d);
}

void Vex::cActAB::onEnd(Vex&) {
  // The prompts belong to this step alone, so they are taken away however it ends.
  for (cOmPromptRef& prompt : mPrompt) prompt.remove();
}

void Vex::cActEnd::onStart(Vex& d) {
  d.pushActorActs(mArg);
  d.stopStepStream();
  mElapsed = 0.0f;
}

void Vex::cActEnd::onMove(Vex& d) {
  if (uPlayer* lead = coopobject::playerOf(0)) {
    // Looked up anew on each move from the motion player 0 is playing at that moment, so the
    // length follows a change of motion.
    const auto* motion = static_cast<const rMotionList::Motion*>(lead->findMotion(lead->mMotion[0].mMotionNo));
    const f32 length = motion ? f32(motion->mFrameNum) : 0.0f;
    // The message goes out from half the motion less 30 frames: for 300 frames, once more than 120
    // have passed. If no motion is found the limit is -30 and it goes out at once. Without player
    // 0 no time is counted and nothing is sent.
    if (mElapsed > length * 0.5f - 30.0f)
      if (aGame* game = aGame::get()) game->onStageMessage(kStageMessage, 0, 1);
    mElapsed += lead->getDeltaTime();
  }
  stepStream(d);
}

void Vex::cActEnd::onEnd(Vex&) {
  // Takes back the flag that startSequence set when step 0 was left, then puts each player present
  // back on action 0.
  if (cNoxMainState* main = cNoxMainState::get()) main->clearStatusFlag(kStatusSequence);
  for (s32 n = 0; n < kPlayerNum; ++n)
    if (uPlayer* p = coopobject::playerOf(n)) p->requestAction(0, 0, nullptr, -1, 0);
}
