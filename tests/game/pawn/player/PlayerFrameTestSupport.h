// A player whose later steps journal themselves, with an action table of
// journaling test actions: shared by the frame, movement and hit filter
// tests and the third pass benchmark.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "game/pawn/player/uPlayer.h"
#include "tests/game/pawn/work/PawnActionTestSupport.h"

namespace playerframetest {
// Rows 0-171 of journaling actions, each with its number as argument.
constexpr u32 kRowNum = 172;
// Row i holds the journaling action with argument i. The table is a function-local static, built
// at the first call and valid until the program ends.
const uPawn::ActionRow* actionRows();
}  // namespace playerframetest

// Some overrides journal and still run uPlayer's step, others replace it, so a journal line does
// not prove that the real step ran. The flags start false, and nothing here clears mSteps between
// frames.
class tuPlayerFrame : public uPlayer {
  ZE_DTI_DECLARE(tuPlayerFrame)
public:
  std::vector<std::string> mSteps;
  bool mbStop = false;
  bool mbJournalModes = false;  // the mode handlers journal instead of running
  bool mbJournalFrame = false;  // the running frame's steps journal
  bool mbJournalThird = false;  // the third pass's steps journal
  bool mbLifeHit = false;
  bool mbPartnerInactive = false;
  s32 mStageNo = -1;
  uCoord* mpReparented = nullptr;
  s32 mReparentJoint = -2;
  u32 mGroundSnaps = 0;

  void buildActions() { buildActionTable(getActionTable(), getActionCount()); }
  const ActionRow* getActionTable() override { return playerframetest::actionRows(); }
  u32 getActionCount() override { return playerframetest::kRowNum; }

  // Journaled before the base decides, so a refused request is listed too. Action 5 with the local
  // flag gives "request 5 local".
  bool requestAction(s32 no, u32 netFlags, cUnit* partner, s32 priority, s32 spare) override {
    mSteps.push_back("request " + std::to_string(no) + ((netFlags & kNetFlagLocal) ? " local" : ""));
    return uPlayer::requestAction(no, netFlags, partner, priority, spare);
  }
  bool isStopped() override {
    mSteps.push_back("stop");
    return mbStop;
  }
  void frameBegin() override {
    mSteps.push_back("frameBegin");
    uPlayer::frameBegin();
  }
  // Journaled after the base call, unlike frameBegin, so "update" closes the list of steps that
  // the base update journaled.
  void update() override {
    uPlayer::update();
    mSteps.push_back("update");
  }
  void runModeFirst() override { journalOr("mode 0", [this] { uPlayer::runModeFirst(); }); }
  void runModeRunning() override { journalOr("mode 1", [this] { uPlayer::runModeRunning(); }); }
  void runModeLeaving() override { journalOr("mode 2", [this] { uPlayer::runModeLeaving(); }); }
  void runModeRemove() override { journalOr("mode 3", [this] { uPlayer::runModeRemove(); }); }
  bool equipSlot(s32 slot, s32 flag) override {
    mSteps.push_back("equip " + std::to_string(slot));
    return true;
  }
  // The number is written in hexadecimal: motion 26 reads "motion 1a". No motion is started, yet
  // the caller is told that it was.
  bool playMotion(u32 no, f32 interFrame, f32 frame, f32 speed, u32 attr) override {
    char text[32];
    std::snprintf(text, sizeof(text), "motion %x", no);
    mSteps.push_back(text);
    return true;
  }
  void updateVoice() override { frameStep("voice"); }
  void stepFaceLayer() override { frameStep("faceLayer"); }
  void stepFlashBlind() override { frameStep("flashBlind"); }
  void requestPrompts() override { frameStep("prompts"); }
  bool stepLife() override {
    frameStep("life");
    return mbLifeHit;
  }
  void reactToHit() override { frameStep("react"); }
  void updateRecoil() override { frameStep("recoil"); }
  void shiftHeldUnits() override { thirdStep("shiftHeld"); }
  void updateViewAndAimRay() override { thirdStep("viewAim"); }
  void stepViewport() override { thirdStep("viewport"); }
  s32 getLiveStageNo() const override { return mStageNo; }
  bool isInactive() const override { return mbPartnerInactive; }
  // Records the arguments without calling the base, so the player is not attached to the parent.
  void setParentJoint(uCoord* parent, s32 joint) override {
    mpReparented = parent;
    mReparentJoint = joint;
  }
  bool snapToGroundBelow() override {
    ++mGroundSnaps;
    return false;
  }

private:
  // The lambdas passed in name uPlayer:: explicitly. A plain virtual call would come back to the
  // override and recurse without end.
  template <class F>
  void journalOr(const char* step, F run) {
    if (mbJournalModes) mSteps.push_back(step);
    else run();
  }
  // With the flag off the step does nothing at all: unlike journalOr, this never falls back to
  // uPlayer's version. The same holds for thirdStep.
  void frameStep(const char* step) {
    if (mbJournalFrame) mSteps.push_back(step);
  }
  void thirdStep(const char* step) {
    if (mbJournalThird) mSteps.push_back(step);
  }
};
