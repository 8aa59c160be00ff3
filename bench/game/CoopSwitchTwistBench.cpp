// Two players at the two-lever switch, the co-op twist, the co-op treasure
// and the grabbing object, 600 frames each: both take a lever, hold, pull
// and the switch finishes; both take opposite places on the twist bar,
// brace and turn it; both brace at the chest, the host opens it and the
// empty chest is used; the object lunges at player 0, grabs him from the
// front and he struggles free, the object resting in its second pose.
// Beside each, a hand-written switch loop over a std::vector of the same
// per-frame states (the object's and every player's action and step) doing
// the same arithmetic per frame (the walk-up's interpolation, the hold and
// motion timers) and the same step bookkeeping around every unit's action
// (the install of a changed action, the partner test, the action time, an
// idle player's wait). Both sides reach the same end states before timing (goal:
// ours at least 0.5x). A run of 600 frames after its set-up is counted for
// heap allocations per frame (goal: none).
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/game/BenchCoopPair.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/object/uOmClutch.h"
#include "game/object/uOmCoopSwitch.h"
#include "game/object/uOmCoopTreasure.h"
#include "game/object/uOmCoopTwist.h"

namespace {

using namespace coopbench;
using Switch = uOmCoopSwitch_S301;

// Both players whole, where the object's players stand.
void standPlayers(const ZeVector3& at) {
  for (uPlayer* p : gEngine->mpPlayer) {
    p->mLife = p->mLifeMax = 1000;
    p->mPos = at;
  }
}

// Zones from `count` code-built shapes, the first turned with its object.
void giveShapes(uObjModel* object, s32 count) {
  auto* shapes = new rAreaHitShape;
  for (s32 i = 0; i < count; ++i) {
    auto* box = new AHShapeBoxRotate;
    box->AngleFlag = i == 0;
    shapes->addShape(box);
  }
  object->mAreaHitShapeResource.set(shapes);
  shapes->release();
}

struct SwitchRun : ObjectRun<uOm0939> {
  void setUp() {
    fresh();
    standPlayers(ZeVector3(0, 5, 0));
    mpObject->mPos = ZeVector3(100, 0, 200);
    mpObject->setAngleY(1.5707964f);
    mpObject->mbPartnerHelp = 0;
    mpObject->createLevers();
    mpObject->placeLevers();
    built();
    mpObject->requestAction(Switch::kActWait, uPawn::kNetFlagLocal);
    mpObject->stepAction();
    mpObject->updateLocalMatrix();
    mpObject->updateWorldMatrix();
    for (s32 i = 0; i < 2; ++i)
      if (uOmCoopSwitch_S301_Lever* lever = mpObject->getLever(i)) {
        lever->updateLocalMatrix();
        lever->updateWorldMatrix();
      }
  }
  void frame(u32 i) {
    if (i == 0 || i == 30) Switch::takeLever(mpObject.get(), i == 0 ? 0 : 1, i == 0 ? 0 : 1, 0, 0.0f);
    ourFrame(*mpObject);
  }
};

struct TwistRun : ObjectRun<uOm08e4> {
  void setUp() {
    fresh();
    standPlayers(ZeVector3(0, 0, 0));
    sObjModel::get()->entryWorkId(mpObject.get(), 0, 1);
    built();
    mpObject->requestAction(uOmCoopTwist::kActWait, uPawn::kNetFlagLocal);
    mpObject->stepAction();
  }
  void frame(u32 i) {
    // Zone 1 gives the first taker position 3, the second the one across.
    if (i == 0 || i == 30)
      uOmCoopTwist::onTwistPrompt(mpObject.get(), i == 0 ? 0 : 1, 1, uOmCoopTwist::kCodeTake, 0.0f);
    ourFrame(*mpObject);
  }
};

struct TreasureRun : ObjectRun<uOm08e2> {
  void setUp() {
    fresh();
    standPlayers(ZeVector3(-350, 0, -500));
    mpObject->mPos = ZeVector3(-350, 0, -350);
    mpObject->setAngleY(1.5707964f);
    mpObject->mSetGroup = 0;
    mpObject->mSetNo = 7;
    sObjModel::get()->entryWorkId(mpObject.get(), 0, 1);
    giveShapes(mpObject.get(), 1);
    built();
    mpObject->setupObject();
    mpObject->stepAction();
  }
  void frame(u32 i) {
    if (i == 0 || i == 30) uOmCoopTreasure::onChestOpenPrompt(mpObject.get(), i == 0 ? 0 : 1, 0, 0, 0.0f);
    ourFrame(*mpObject);
  }
};

struct ClutchRun : ObjectRun<uOmdc10> {
  void setUp() {
    fresh();
    standPlayers(ZeVector3(0, 0, 80));
    gEngine->mpPlayer[0]->setAngleY(ZeVector3(0, 0, 0), 3.0f);  // facing it: a front grab
    sObjModel::get()->entryWorkId(mpObject.get(), 0, 1);
    giveShapes(mpObject.get(), 2);
    built();
    mpObject->requestAction(uOmClutch::kActWait0, uPawn::kNetFlagLocal);
    mpObject->stepAction();
  }
  void frame(u32 i) {
    if (i == 0) {
      // The lunge strikes player 0.
      mpObject->onRequest(0, uOmClutch::kTypeWake, 0);
      mpObject->mHit.mpVictim = gEngine->mpPlayer[0];
    }
    if (i == 30) {
      // Two presses send one escape.
      mpObject->mHit.mpVictim.clear();
      uOmClutch::onEscapeButton(mpObject.get(), 0, 0, 0, 0.0f);
      uOmClutch::onEscapeButton(mpObject.get(), 0, 0, 0, 0.0f);
    }
    for (uPlayer* p : gEngine->mpPlayer) p->stepAction();
    mpObject->stepAction();
    mpObject->checkStrike();
  }
};

// ---- The reference: the same per-frame states in a vector, one switch

constexpr PlainStages kPlainSwitch = {
    {Switch::kActWait, Switch::kActAnother, Switch::kActOpened, Switch::kActFinish}, {0, 10, 300, 0}, 4};
constexpr PlainStages kPlainTwist = {
    {uOmCoopTwist::kActWait, uOmCoopTwist::kActRotate, uOmCoopTwist::kActFinish, 0}, {0, 10, 0, 0}, 3};
constexpr PlainStages kPlainChest = {
    {uOmCoopTreasure::kActWait, uOmCoopTreasure::kActOpening, uOmCoopTreasure::kActOpened, 0},
    {0, 5, 0, 0},
    3};
Outcome plainSwitch(std::vector<PlainState>& units) { return plainStages(units, kPlainSwitch); }
Outcome plainTwist(std::vector<PlainState>& units) { return plainStages(units, kPlainTwist); }
Outcome plainChest(std::vector<PlainState>& units) { return plainStages(units, kPlainChest); }

// The grabbing object (entry 0) and both players: it wakes at frame 0,
// strikes player 0 and holds him; two presses at frame 30 break free, it
// falls and rests in its second pose, player 0 idle again.
Outcome plainGrab(std::vector<PlainState>& units) {
  units.assign(3, PlainState{});
  u32 presses = 0;
  PlainPawns pawns;
  const sFps& fps = *sFps::get();
  for (u32 i = 0; i < kFrames; ++i) {
    pawns.before(units);
    PlainState& o = units[0];
    PlainState& held = units[1];
    if (i == 0) o = {uOmClutch::kActWake, 0, 0.0f, 0.0f};
    if (i == 30) presses += 2;
    switch (o.mAction) {
      case uOmClutch::kActWake:  // the lunge: it grabs at its second frame
        if (++o.mStep >= 2) {
          o = {uOmClutch::kActClutchFront, 0, 0.0f, 0.0f};
          held = {kEvent, 0, 0.0f, 0.0f};
        }
        break;
      case uOmClutch::kActClutchFront:
        o.mTimer += kStep;
        held.mAlong += kStep / kWalkUp;
        if (presses >= 2) {
          presses = 0;
          o = {uOmClutch::kActDownFront, 0, 0.0f, 0.0f};
        }
        break;
      case uOmClutch::kActDownFront:
        o = {uOmClutch::kActWait1, 0, 0.0f, 0.0f};
        held = {};
        break;
      default:
        break;
    }
    pawns.after(fps);
  }
  benchmark::DoNotOptimize(pawns.mPawn);
  return {units[0].mAction, {units[1].mAction, units[2].mAction}, false};
}

SwitchRun gSwitch;
TwistRun gTwist;
TreasureRun gTreasure;
ClutchRun gClutch;
}  // namespace

int main(int argc, char** argv) {
  return runCoopBench(argc, argv,
                      {coopCase("CoopSwitchPull", "two players pulling the two-lever switch", "the switch",
                                gSwitch, plainSwitch, Switch::kActFinish),
                       coopCase("CoopTwistTurn", "two players turning the co-op twist", "the twist", gTwist,
                                plainTwist, uOmCoopTwist::kActFinish),
                       coopCase("CoopTreasureOpening", "two players opening the co-op treasure",
                                "the treasure", gTreasure, plainChest, uOmCoopTreasure::kActOpened),
                       coopCase("ClutchEscape", "a grab and an escape at the grabbing object",
                                "the grabbing object", gClutch, plainGrab, uOmClutch::kActWait1)},
                      "the switch and the twist are finished, the chest is open and used, the grabbing "
                      "object rests in its second "
                      "pose on both sides, both players idle");
}
