// Two players at the co-op door, at the co-op gate and at the two-player
// jump point, 600 frames each: the door kicked open by both (each takes its
// kick prompt on side 0, both stand ready, kick, the door lies open), the
// card door passed (each swipes its reader, both pass, it ends shut), the
// gate opened from side 0 by both (both take its prompt, brace,
// the host opens it, it rests open) and the jump point taken by player 1
// with player 0 jumping off him (take, brace, jump, both back). Beside each,
// a hand-written switch loop over a std::vector of the same per-frame
// states (the gate's and every player's action and step) doing the same
// arithmetic per frame (the walk-up's interpolation, the release timer) and
// the same step bookkeeping around every unit's action (the install of a
// changed action, the partner test, the action time, an idle player's wait).
// Both sides reach the same end states before timing (goal: ours at least
// 0.5x). A run of 600 frames after its set-up is counted for heap
// allocations per frame (goal: none).
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/game/BenchCoopPair.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/object/uOmCoopCardDoor.h"
#include "game/object/uOmCoopDoor.h"
#include "game/object/uOmCoopGate.h"
#include "game/object/uOmCoopJumpBroad.h"
#include "tests/game/object/CardDoorTestSupport.h"

namespace {

using namespace coopbench;

struct GateRun : ObjectRun<uOm0893> {
  void setUp() {
    fresh();
    built();
    mpObject->setupObject();
    mpObject->stepAction();
  }
  void frame(u32 i) {
    if (i < 2) uOmCoopGate::onOpenPrompt(mpObject.get(), s32(i), 0, 0, 0.0f);
    ourFrame(*mpObject);
  }
};

struct DoorRun : ObjectRun<uOm1010> {
  void setUp() {
    fresh();
    built();
    mpObject->mHalfSize =
        ZeVector3(uOmCoopDoor::kSetupHalfX, uOmCoopDoor::kSetupHeight, uOmCoopDoor::kSetupHalfZ);
    mpObject->requestAction(uOmCoopDoor::kActWait, uPawn::kNetFlagLocal);
    mpObject->stepAction();
  }
  void frame(u32 i) {
    if (i == 0 || i == 30) uOmCoopDoor::onPushPrompt(mpObject.get(), i == 0 ? 0 : 1, 0, 0, 0.0f);
    ourFrame(*mpObject);
  }
};

struct CardRun : ObjectRun<uOm0919> {
  void setUp() {
    fresh();
    coopfixture::giveCardReaders(*mpObject);
    built();
    mpObject->requestAction(uOmCoopCardDoor::kActWait, uPawn::kNetFlagLocal);
    mpObject->buildReaders();
    mpObject->stepAction();
  }
  void frame(u32 i) {
    if (i == 0 || i == 30)
      uOmCoopCardDoor::onCardPrompt(mpObject.get(), i == 0 ? 0 : 1, i == 0 ? 0 : 1,
                                    uOmCoopCardDoor::kCodeTake, 0.0f);
    ourFrame(*mpObject);
  }
};

struct JumpRun : ObjectRun<uOmf111> {
  void setUp() {
    fresh();
    built();
    sObjModel::get()->entryWorkId(mpObject.get(), 0, 1);
    AHShapeBoxRotate box;
    box.setPos(ZeVector3(0, 0, 50));
    mpObject->setJumpShape(&box);
    mpObject->requestAction(uOmCoopJumpBroad::kActWait, uPawn::kNetFlagLocal);
    mpObject->stepAction();
  }
  void frame(u32 i) {
    if (i == 0) uOmCoopJumpBroad::onTakePrompt(mpObject.get(), 1, 0, 0, 0.0f);
    if (i == 30) uOmCoopJumpBroad::onJumpPrompt(mpObject.get(), 0, 0, 0, 0.0f);
    ourFrame(*mpObject);
    // The player system's frame: it counts the held halves of the jump.
    sPlayer::get()->updateCoopReady(2);
  }
};

// The gate (entry 0) and both players (1, 2).
Outcome plainGate(std::vector<PlainState>& units) {
  units.assign(3, PlainState{});
  u32 engaged = 0;
  PlainPawns pawns;
  const sFps& fps = *sFps::get();
  for (u32 i = 0; i < kFrames; ++i) {
    pawns.before(units);
    if (i < 2) {
      engaged |= 1u << i;
      units[1 + i] = {kEvent, 0, 0.0f, 0.0f};
    }
    for (u32 n = 1; n < 3; ++n) {
      PlainState& p = units[n];
      if (p.mAction != kEvent) continue;
      switch (p.mStep) {
        case 0:  // walking up
          walkUp(p);
          break;
        case 1:  // bracing
          p.mStep = 2;
          break;
        case 2:  // pushing: back once the gate rests open
          if (units[0].mAction == uOmCoopGate::kActOpened) p = {};
          break;
        default:
          break;
      }
    }
    PlainState& g = units[0];
    switch (g.mAction) {
      case uOmCoopGate::kActWait:
        if (engaged) g.mAction = uOmCoopGate::kActReady;
        break;
      case uOmCoopGate::kActReady:
        if (engaged == 3) {
          g.mAction = uOmCoopGate::kActOpening;
          for (u32 n = 1; n < 3; ++n) units[n].mStep = 2;
        }
        break;
      case uOmCoopGate::kActOpening:
        g.mAction = uOmCoopGate::kActOpened;
        engaged = 0;
        break;
      default:
        break;
    }
    pawns.after(fps);
  }
  benchmark::DoNotOptimize(pawns.mPawn);
  return {
      units[0].mAction, {units[1].mAction, units[2].mAction}, units[0].mAction == uOmCoopGate::kActOpened};
}

// The door kinds: with both ready the door opens for a frame and ends.
constexpr PlainStages kPlainDoor = {
    {uOmCoopDoor::kActWait, uOmCoopDoor::kActPush, uOmCoopDoor::kActDown, 0}, {0, 1, 0, 0}, 3};
constexpr PlainStages kPlainCard = {
    {uOmCoopCardDoor::kActWait, uOmCoopCardDoor::kActOpen, uOmCoopCardDoor::kActClose, 0}, {0, 1, 0, 0}, 3};
Outcome plainDoor(std::vector<PlainState>& units) { return plainStages(units, kPlainDoor); }
Outcome plainCard(std::vector<PlainState>& units) { return plainStages(units, kPlainCard); }

// The jump point (entry 0), player 0 the jumper and player 1 the bracer.
Outcome plainJump(std::vector<PlainState>& units) {
  units.assign(3, PlainState{});
  PlainPawns pawns;
  const sFps& fps = *sFps::get();
  for (u32 i = 0; i < kFrames; ++i) {
    pawns.before(units);
    PlainState& spot = units[0];
    if (i == 0) {
      spot.mAction = uOmCoopJumpBroad::kActWaitJumpReady;
      units[2] = {kEvent, 0, 0.0f, 0.0f};
    }
    if (i == 30 && units[2].mAction == kEvent) {
      spot.mAction = uOmCoopJumpBroad::kActJump;
      units[1] = {kEvent, 10, 0.0f, 0.0f};
      units[2] = {kEvent, 10, 0.0f, 0.0f};
    }
    for (u32 n = 1; n < 3; ++n) {
      PlainState& p = units[n];
      if (p.mAction != kEvent) continue;
      switch (p.mStep) {
        case 0:  // walking up, the release timer running
          p.mAlong += kStep / kWalkUp;
          p.mTimer += kStep;
          if (p.mAlong >= 1.0f) p.mStep = 1;
          break;
        case 1:  // bracing
          if (p.mTimer < kRelease) p.mTimer += kStep;
          break;
        case 10:  // the jump held until both are in it
          p.mStep = units[1].mStep >= 10 && units[2].mStep >= 10 ? 11 : 10;
          break;
        case 11:
          p = {};
          break;
        default:
          break;
      }
    }
    if (spot.mAction == uOmCoopJumpBroad::kActJump && units[1].mAction == 0 && units[2].mAction == 0)
      spot.mAction = uOmCoopJumpBroad::kActWait;
    pawns.after(fps);
  }
  benchmark::DoNotOptimize(pawns.mPawn);
  return {units[0].mAction, {units[1].mAction, units[2].mAction}, false};
}

DoorRun gDoor;
CardRun gCard;
GateRun gGate;
JumpRun gJump;

}  // namespace

int main(int argc, char** argv) {
  return runCoopBench(argc, argv,
                      {coopCase("CoopDoorKick", "two players kicking the co-op door open", "the door", gDoor,
                                plainDoor, uOmCoopDoor::kActDown),
                       coopCase("CoopCardPassage", "two players passing the card door", "the card door",
                                gCard, plainCard, uOmCoopCardDoor::kActClose),
                       coopCase("CoopGateOpening", "two players opening the co-op gate", "the gate", gGate,
                                plainGate, uOmCoopGate::kActOpened),
                       coopCase("CoopJump", "two players at the jump point", "the jump point", gJump,
                                plainJump, uOmCoopJumpBroad::kActWait)},
                      "the door lies open, the card door is passed, the gate rests open and the jump point "
                      "waits again on both "
                      "sides, both players idle");
}
