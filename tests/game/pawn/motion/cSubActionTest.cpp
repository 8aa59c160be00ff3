// Sub-actions: binding to a pawn owner only, the event motion slot kept
// without a stage area, and the state init gave kept while it runs.
#include <gtest/gtest.h>

#include "game/pawn/character/uNoxModel.h"
#include "game/pawn/motion/cSubAction.h"
#include "resource/rMotionList.h"
#include "tests/game/pawn/work/PawnActionTestSupport.h"

namespace cSubActionTest {

// Journals the event step, which a sub-action must never reach.
class tSubMotion : public cSubAction::Motion {
public:
  s32 eventMove() override {
    ++mEventMoves;
    return kStateFinished;
  }
  s32 mEventMoves = 0;
};

TEST(SubAction, RecordsAndDefaults) {
  EXPECT_EQ(cSubAction::Base::DTI.getParent(), &cEventAct::DTI);
  // The base record answers null, while Motion's record below makes a real object.
  EXPECT_EQ(cSubAction::Base::DTI.newInstance(), nullptr);
  ZeObject* object = cSubAction::Motion::DTI.newInstance();
  ASSERT_NE(object, nullptr);
  auto* motion = object->castTo<cSubAction::Motion>();
  ASSERT_NE(motion, nullptr);
  EXPECT_EQ(motion->mState, cEventAct::kStateNew);
  EXPECT_EQ(motion->mBlend, 10.0f);
  EXPECT_EQ(motion->mSpeed, 1.0f);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(motion) % 32, 0u);
  motion->set(3904, 0.0f, 0.0f, 1.0f, 4);
  EXPECT_EQ(motion->mMotionNo, 3904u);
  EXPECT_EQ(motion->mAttributes, 4u);
  delete motion;
}

TEST(SubAction, ANonPawnOwnerTouchesNoModel) {
  uNoxModel model;
  rMotionList list;
  // The list lives on the stack and is written straight into the slot. It is destroyed before the
  // model, so the slot has to be emptied by hand at the end of the test.
  model.mpMotionList[15] = &list;
  tSubMotion action;
  action.setOwner(&model);
  // A marker that is not zero: it survives because startMotion gives up before clearing the step
  // bytes.
  action.mStep[0] = 7;
  EXPECT_FALSE(action.startMotion());
  EXPECT_EQ(action.getPawn(), nullptr);
  EXPECT_EQ(action.mStep[0], 7) << "the step bytes are cleared only for a pawn";
  EXPECT_EQ(model.mpMotionList[15], &list);
  model.mpMotionList[15] = nullptr;
}

TEST(SubAction, WithoutAStageAreaSlot15KeepsItsListAndTheStateStaysReady) {
  const uPawn::ActionRow rows[2] = {{nullptr, 0}, {nullptr, 1}};
  pawnact::tActPawn pawn;
  pawn.buildFrom(rows, 2);
  // The test keeps its own pointer to the list and calls release() after the slot has been
  // emptied, so the comparison with the slot stays valid until then.
  auto* list = new rMotionList;
  pawn.setMotionList(list, cSubAction::Motion::kEventMotionListSlot);
  auto* action = new tSubMotion;
  action->init(&pawn, 0);
  action->set(3904, 0.0f, 0.0f, 1.0f, 4);
  // Set after init, so the 0 read further down shows that the bytes were cleared when the action
  // was started, not left over from construction.
  action->mStep[2] = 9;
  ASSERT_TRUE(pawn.setEventAction(action, nullptr));
  for (int frame = 0; frame < 3; ++frame) pawn.stepAction();
  EXPECT_EQ(action->getPawn(), &pawn);
  EXPECT_EQ(action->mStep[2], 0);
  EXPECT_EQ(pawn.mpMotionList[cSubAction::Motion::kEventMotionListSlot], list);
  EXPECT_EQ(action->mState, cEventAct::kStateReady);
  EXPECT_EQ(action->mEventMoves, 0);
  // The checks that read the action stand before this request, since nothing here keeps it alive
  // once it is replaced.
  pawn.requestAction(1);  // another action replaces it
  pawn.stepAction();
  pawn.setMotionList(nullptr, cSubAction::Motion::kEventMotionListSlot);
  list->release();
}

}  // namespace cSubActionTest
