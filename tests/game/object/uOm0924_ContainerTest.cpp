// The dock's containers: the carried one's rows and its step in the third
// pass, the hoist's rows and link-sphere rows, its prompt by side, the
// host's decision on a press through a whole raise and lower (and a
// configuration that never lowers), the shots at its control parts and the
// requests it drops.
#include <algorithm>

#include "core/object/ZePropertyList.h"
#include "game/object/uOm0924_Container.h"
#include "game/object/uOm0926_Container.h"
#include "game/pawn/hit/DmgInfo.h"
#include "tests/game/object/NavMarkTestSupport.h"
#include "tests/game/object/s508/S508TestSupport.h"

// Reports no resource rows, so the tests run without the hoist's files. Checks on the real table
// use the base class instead.
class tHoist : public uOm0924_Container {
  ZE_DTI_DECLARE(tHoist)
public:
  u32 getResourceCount() override { return 0; }
};
class tCarried : public uOm0926_Container {
  ZE_DTI_DECLARE(tCarried)
public:
  u32 getResourceCount() override { return 0; }
};
ZE_DTI_DEFINE(tHoist, uOm0924_Container, 0, 0x7F092400u)
ZE_DTI_DEFINE(tCarried, uOm0926_Container, 0, 0x7F092600u)

namespace {

using Om0924Hoist = uOm0924_Container;

class DockContainer : public s508test::World {
protected:
  // Builds a hoist that is down and waiting, with its configuration, side and prompt choice
  // applied. The sphere gives shots something to hit. Each call makes another hoist, and earlier
  // ones stay in the world.
  tHoist& hoist(s32 config, s32 side = 0, bool prompt = true) {
    tHoist& h = make<tHoist>(ZeVector3(0, 0, 0), 0.0f, "hoist");
    h.setMotionList(motions(2, 170), 0);
    addSphere(h, ZeVector3(0, 100, 0), 200.0f);
    h.mConfig = config;
    h.mPromptSide = side;
    h.mbNoPrompt = prompt ? 0 : 1;
    frame();
    // The stage script's settings come after init: the wait opens its prompt again.
    h.requestAction(Om0924Hoist::kActWaitDown, uPawn::kNetFlagLocal, nullptr, -1, 0);
    frame();
    return h;
  }
  // Runs the lift to its end (the motion is over at once with no skeleton).
  void finishLift(Om0924Hoist& h) {
    for (s32 i = 0; i < 4; ++i) {
      endMotion(h);
      frame();
    }
  }
};

TEST_F(DockContainer, RowsAndTheLinkSphereTable) {
  EXPECT_EQ(uOm0926_Container::DTI.getId(), 0x06092600u);
  EXPECT_EQ(Om0924Hoist::DTI.getId(), 0x06092400u);
  // The plain classes are used here because the test classes report 0 rows.
  uOm0926_Container carried;
  EXPECT_EQ(carried.getResourceCount(), 5u);
  EXPECT_STREQ(carried.getResourceTable()[4].mpPath, "pawn\\om\\om0926\\havok\\om0926");
  EXPECT_EQ(carried.mHitSetGroup[0], 16u);
  EXPECT_EQ(carried.mHitSetGroup[1], 32u);
  Om0924Hoist h;
  EXPECT_EQ(h.getResourceCount(), 8u);
  EXPECT_STREQ(h.getResourceTable()[7].mpPath, "effect\\cef\\om\\om0924");
  EXPECT_EQ(h.getActionCount(), 4u);
  EXPECT_EQ(h.getActionTable()[3].mpClass, &cOmContainerAction_liftDown::DTI);
  EXPECT_EQ(h.mHitSetGroup[0], 31u);
  EXPECT_EQ(h.mLiftState, Om0924Hoist::kStateDown);
  // No configuration is chosen until the stage sets one, so -1 is the state before that.
  EXPECT_EQ(h.mConfig, -1);
  EXPECT_FLOAT_EQ(h.mLinkSphereRad, 80.0f);
  EXPECT_FLOAT_EQ(h.mLinkSpherePos[9].x, -130.0f);
  EXPECT_FLOAT_EQ(h.mLinkSpherePos[16].z, 300.0f);
  ZePropertyList list;
  h.registerProperties(&list);
  EXPECT_NE(list.findByName("PathFinding"), nullptr);
  EXPECT_NE(list.findByName("mLinkSpherePos"), nullptr);
  struct Row {
    s32 row;
    u32 num;
    s32 first;
  };
  // The sampled rows of three begin at three times their number, so row 4 begins at 12. Rows 5 and
  // 6 have one sphere each, at 15 and 16. Numbers 16 and 17 check that a row is not mistaken for a
  // sphere index, and -1 that a negative row gives nothing.
  for (const Row r : {Row{0, 3, 0}, Row{2, 3, 6}, Row{4, 3, 12}, Row{5, 1, 15}, Row{6, 1, 16}, Row{7, 0, -1},
                      Row{16, 0, -1}, Row{17, 0, -1}, Row{-1, 0, -1}}) {
    // Rows without spheres need not set the pointer, so it is read only when the count is above
    // zero.
    const s32* spheres = nullptr;
    EXPECT_EQ(Om0924Hoist::rowSpheres(r.row, &spheres), r.num) << r.row;
    if (r.num) {
      EXPECT_EQ(spheres[0], r.first) << r.row;
    }
  }
}

TEST_F(DockContainer, TheCarriedContainerStepsOnlyInTheThirdPass) {
  tCarried& c = make<tCarried>(ZeVector3(500, 0, 0), 0.0f, "carried");
  c.setMotionList(motions(11), 0);
  // The container was made at x = 500, so the origin checked next can only come from startCarry().
  // The number passed is the motion it plays.
  c.startCarry(3);
  EXPECT_EQ(c.mPos.x, 0.0f) << "placed at the origin";
  EXPECT_EQ(c.mMotion[0].mMotionNo, 3);
  EXPECT_EQ(c.mMotion[0].mAttr, 6);
  // With no hit recorded there is no damage to report. The same call returns true below, once a
  // shot has landed.
  EXPECT_FALSE(c.onDamage());
  addSphere(c, ZeVector3(0, 100, 0), 100.0f);
  shoot(c, 10);
  EXPECT_TRUE(c.onDamage());
}

TEST_F(DockContainer, PromptByItsSideAndAPressRaisesAndLowers) {
  player(0);
  // Both sides are tried on hoists of their own. Side 0 checks an angle of a full turn, 2 pi, and
  // side 1 half a turn, pi.
  for (s32 side : {0, 1}) {
    tHoist& h = hoist(4, side);
    SCOPED_TRACE(side);
    const cActionButton* prompt = h.mPrompt.get();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->mPlayer, 4);
    EXPECT_EQ(prompt->mKindNo, 33);
    EXPECT_EQ(prompt->mMessage, 145);
    const cAreaHit* zone = h.mPromptZone.get();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->mFlags, 0x0B200010u);
    EXPECT_NEAR(zone->mCheckAngle, side == 0 ? 6.2831855f : 3.1415927f, 1e-5f);
    EXPECT_EQ(h.mLiftState, Om0924Hoist::kStateDown);
  }
  tHoist& h = hoist(4);
  // The same callback serves both directions: the hoist goes by its present state, so this press
  // raises it and the next one, made when it is up, lowers it.
  Om0924Hoist::onPress(&h, 0, 0, 0, 0.0f);
  frame();
  EXPECT_EQ(h.mActionNo, Om0924Hoist::kActLiftUp);
  EXPECT_EQ(h.mLiftState, Om0924Hoist::kStateMoving);
  EXPECT_TRUE(h.isActivated());
  EXPECT_EQ(h.mPrompt.get(), nullptr) << "no prompt while it moves";
  finishLift(h);
  EXPECT_EQ(h.mActionNo, Om0924Hoist::kActWaitUp);
  EXPECT_EQ(h.mLiftState, Om0924Hoist::kStateUp);
  EXPECT_FALSE(h.isActivated());
  Om0924Hoist::onPress(&h, 0, 0, 0, 0.0f);
  frame();
  EXPECT_EQ(h.mActionNo, Om0924Hoist::kActLiftDown);
  finishLift(h);
  EXPECT_EQ(h.mActionNo, Om0924Hoist::kActWaitDown);
  EXPECT_EQ(h.mLiftState, Om0924Hoist::kStateDown);
}

TEST_F(DockContainer, ConfigurationThreeRisesButNeverLowers) {
  player(0);
  tHoist& h = hoist(Om0924Hoist::kConfigNoLower);
  EXPECT_FALSE(h.isLowerable());
  Om0924Hoist::onPress(&h, 0, 0, 0, 0.0f);
  frame();
  finishLift(h);
  ASSERT_EQ(h.mActionNo, Om0924Hoist::kActWaitUp);
  // One more frame lets the wait bring its prompt up to date before it is read.
  frame();
  ASSERT_NE(h.mPrompt.get(), nullptr);
  // The prompt still exists in this state and is just disabled, so testing the pointer alone would
  // not tell the two apart.
  EXPECT_EQ(h.mPrompt.get()->mEnable, 0) << "up and not lowerable: the prompt is off";
  // The request goes round the disabled prompt, which shows that the hoist checks for itself
  // whether it may be lowered.
  h.onRequest(0, 0, 0);
  frame();
  EXPECT_EQ(h.mActionNo, Om0924Hoist::kActWaitUp);
  // Someone standing under it keeps any container up.
  tHoist& other = hoist(4);
  ASSERT_NE(other.mBodyZone.get(), nullptr);
  EXPECT_TRUE(other.isLowerable());
  // The zone's result bit is set by hand in place of a player walking in. Nothing is stepped in
  // between, so the bit is still there when isLowerable() reads it.
  other.mBodyZone.get()->mResult |= cAreaHit::kResultPlayer;
  EXPECT_FALSE(other.isLowerable());
}

TEST_F(DockContainer, ShotsAtTheControlPartsFromTheFrontOnly) {
  struct Shot {
    u8 part;
    ZeVector3 vec;
    u32 attr;
    bool moves;
  };
  // Part and direction count together: part 1 answers to +z but not to -z, part 4 answers to +x
  // while part 5 does not, and parts 0 and 6 ignore a shot along +z.
  const Shot shots[] = {
      {1, ZeVector3(0, 0, 1), 0, true},   {1, ZeVector3(0, 0, -1), 0, false}, {4, ZeVector3(1, 0, 0), 0, true},
      {5, ZeVector3(1, 0, 0), 0, false},  {2, ZeVector3(0, 0, -1), 0x200000, false}, {0, ZeVector3(0, 0, 1), 0, false},
      {6, ZeVector3(0, 0, 1), 0, false},
  };
  for (const Shot& s : shots) {
    // A new hoist for each shot, because one that has started to rise would no longer show whether
    // the next shot moved it.
    tHoist& h = hoist(4, 0, false);
    shoot(h, 10);
    // shoot() leaves a real hit record, and its part, direction and attribute are then replaced
    // with those of the case. onDamage() has to come after that.
    DmgInfo* record = h.mHit.getDmgInfo();
    record->NodeNo = s.part;
    record->DmgVec = s.vec;
    record->Attribute1 = s.attr;
    h.onDamage();
    frame();
    EXPECT_EQ(h.mActionNo, s.moves ? Om0924Hoist::kActLiftUp : Om0924Hoist::kActWaitDown) << int(s.part);
  }
}

TEST_F(DockContainer, WaitsOpenAndCloseTheLinkRowsOfTheirConfiguration) {
  // The floor's four cells at height 0 under the container's middle
  // sphere of row 0 (its foot), or of row 1 with the container 250 lower.
  cAIPathFinding* finder = navmarktest::navFinderWithRow();
  ASSERT_NE(finder, nullptr);
  struct Case {
    s32 config;
    f32 y;
    bool up;
    u8 value;  // what the links into the faces under the sphere take
  };
  // Rows with the same height differ in the wait entered, so each pair shows a link row being
  // opened and closed. The value 7 in the last case means untouched.
  const Case cases[] = {
      {2, 0.0f, true, 1},    {2, 0.0f, false, 0},  // rows 1-3: row 0 follows the lift
      {4, 0.0f, true, 1},    {4, 0.0f, false, 0},  // 4: row 0 on up, off down
      {4, -250.0f, true, 0}, {4, -250.0f, false, 1},  // row 1 off up, on down
      {5, -250.0f, false, 1}, {3, -250.0f, true, 7},  // 5: row 1 on down; 3 never touches row 1
  };
  for (const Case& c : cases) {
    // All links start at 7, a value that neither wait writes, so 0 or 1 found afterwards comes
    // from this hoist. It also clears what the previous case left behind.
    for (u32 f = 0; f < 8; ++f) finder->setNodeLinkValue(finder->getGraphNode(f), 7);
    tHoist& h = hoist(c.config, 0, false);
    h.mPos = ZeVector3(150.0f, c.y, 50.0f);
    // The spheres follow the container, so its matrices must match the new position before the
    // wait writes the links.
    h.updateLocalMatrix();
    h.updateWorldMatrix();
    h.requestAction(c.up ? Om0924Hoist::kActWaitUp : Om0924Hoist::kActWaitDown, uPawn::kNetFlagLocal, nullptr, -1, 0);
    frame();
    const std::vector<u32> faces = navmarktest::facesEnteredWith(*finder, c.value);
    // Face 2 is the one looked for under the sphere; other faces may carry the same value.
    EXPECT_TRUE(std::find(faces.begin(), faces.end(), 2u) != faces.end())
        << c.config << " " << c.y << " " << c.up << " " << int(c.value);
  }
}

TEST_F(DockContainer, BadRequestsAreDroppedAndCounted) {
  player(0);
  tHoist& h = hoist(4);
  struct Bad {
    s32 player, kind;
  };
  // Slots -1 and 4 are out of range, and slot 2 is empty because only player 0 was created. The
  // last two have a valid player but a kind other than 0.
  for (const Bad b : {Bad{-1, 0}, Bad{4, 0}, Bad{2, 0}, Bad{0, 1}, Bad{0, 9}}) {
    const u32 before = h.mDroppedRequests;
    h.onRequest(b.player, b.kind, 0);
    EXPECT_EQ(h.mDroppedRequests, before + 1) << b.player << " " << b.kind;
  }
  for (const Bad b : {Bad{-1, 0}, Bad{0, 3}, Bad{0, -1}}) {
    const u32 before = h.mDroppedRequests;
    h.onNetEvent(b.player, b.kind, 0);
    EXPECT_EQ(h.mDroppedRequests, before + 1) << b.player << " " << b.kind;
  }
  // Requests take effect on a step, so without this frame a wrongly accepted one would go
  // unnoticed.
  frame();
  EXPECT_EQ(h.mActionNo, Om0924Hoist::kActWaitDown);
}

}  // namespace
