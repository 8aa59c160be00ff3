// Parent-connect units on the main system's unit manager: the name search
// over the masked lines, binding only coordinate units, the shown-state
// mirror on the children and unbinding from a dead parent.
#include <gtest/gtest.h>

#include <string>

#include "core/unit/sUnit.h"
#include "game/view/model/uParentConnect.h"
#include "tests/game/flow/manager/sObjModelTestWorld.h"

// Coordinate and plain units that answer a given name.
class tuConnectNamedCoord : public uCoord {
  ZE_DTI_DECLARE(tuConnectNamedCoord)
public:
  const char* getName() override { return mName.c_str(); }
  std::string mName;
};
class tuConnectNamedUnit : public cUnit {
  ZE_DTI_DECLARE(tuConnectNamedUnit)
public:
  const char* getName() override { return mName.c_str(); }
  std::string mName;
};
// The parent type named here sets the two classes apart: one counts as a uCoord and the other as a
// plain cUnit, though both can answer the same name.
ZE_DTI_DEFINE(tuConnectNamedCoord, uCoord, 0, 0)
ZE_DTI_DEFINE(tuConnectNamedUnit, cUnit, 0, 0)

namespace uParentConnectTest {

class ConnectWorld : public objmodeltest::MainWorld {
protected:
  // This body runs before the base class is torn down, while the unit manager is still needed.
  // mUnits keeps units that a test has already taken off their line, so those are deleted here too
  // and a test must not delete them itself.
  ~ConnectWorld() override {
    for (cUnit* unit : mUnits) {
      sUnit::get()->removeUnit(unit);
      delete unit;
    }
  }
  template <class T>
  T* add(u32 line, const char* name) {
    T* unit = new T;
    unit->mName = name;
    unit->setState(cUnit::kStateActive);
    sUnit::get()->addUnit(line, unit);
    mUnits.push_back(unit);
    return unit;
  }
  uParentConnect* addConnect(u32 line, const char* parent, u32 parentLines, u32 childLines) {
    uParentConnect* connect = new uParentConnect;
    connect->mParent = parent;
    connect->mParentMoveLine = parentLines;
    connect->mChildMoveLine = childLines;
    connect->setState(cUnit::kStateActive);
    sUnit::get()->addUnit(line, connect);
    mUnits.push_back(connect);
    return connect;
  }
  tuConnectNamedCoord* addChild(u32 line, uParentConnect* connect) {
    tuConnectNamedCoord* child = add<tuConnectNamedCoord>(line, "child");
    child->setParent(connect, -1);
    return child;
  }
  std::vector<cUnit*> mUnits;
};

TEST_F(ConnectWorld, TheLowestLineAndTheHeadOfALineWin) {
  tuConnectNamedCoord* late = add<tuConnectNamedCoord>(9, "beam");
  tuConnectNamedCoord* headOf5 = add<tuConnectNamedCoord>(5, "beam");
  add<tuConnectNamedCoord>(5, "beam");
  add<tuConnectNamedCoord>(5, "Beam");
  const ZeString name("beam");
  EXPECT_EQ(uParentConnect::findUnit(name, ~0u), headOf5);
  EXPECT_EQ(uParentConnect::findUnit(name, 1u << 9), late);
  EXPECT_EQ(uParentConnect::findUnit(name, 1u << 4), nullptr);
  EXPECT_EQ(uParentConnect::findUnit(ZeString("bea"), ~0u), nullptr);  // whole names only
  tuConnectNamedCoord* unnamed = add<tuConnectNamedCoord>(31, "");
  EXPECT_EQ(uParentConnect::findUnit(ZeString(), 1u << 31), unnamed);
}

TEST_F(ConnectWorld, BindsOnlyACoordinateUnitAndFollowsIt) {
  add<tuConnectNamedUnit>(3, "beam");  // found first, not a coordinate unit
  uParentConnect* connect = addConnect(20, "beam", 1u << 3, 0);
  connect->mPos = {1, 2, 3};
  connect->move();
  EXPECT_EQ(connect->mConnectState, uParentConnect::kConnectNew);
  EXPECT_EQ(connect->getParent(), nullptr);
  EXPECT_EQ(connect->mWorldMat[3], ZeVector4(1, 2, 3, 1));  // unbound: world = local
  tuConnectNamedCoord* beam = add<tuConnectNamedCoord>(3, "beam");
  beam->mPos = {100, 0, 0};
  // The test does not run the beam's own move, so its matrices are built by hand before the
  // connect unit reads them.
  beam->updateLocalMatrix();
  beam->updateWorldMatrix();
  connect->move();
  EXPECT_EQ(connect->mConnectState, uParentConnect::kConnectNew);  // the plain unit still comes first
  // The front of mUnits is the plain unit, added first. The search stops at the first unit of the
  // name, so while this one stands the beam behind it is not reached.
  sUnit::get()->removeUnit(mUnits.front());
  connect->move();
  EXPECT_EQ(connect->mConnectState, uParentConnect::kConnectBound);
  EXPECT_EQ(connect->getParent(), beam);
  // Bound by the move before, the unit now takes the beam's place into account: 100 from the beam
  // plus its own 1 gives x = 101.
  connect->move();
  EXPECT_EQ(connect->mWorldMat[3], ZeVector4(101, 2, 3, 1));
  uParentConnect* never = addConnect(20, "beam", 0, 0);
  for (int i = 0; i < 3; ++i) never->move();
  EXPECT_EQ(never->getParent(), nullptr);
}

TEST_F(ConnectWorld, ChildrenFollowTheParentsShownStateAfterBinding) {
  tuConnectNamedCoord* beam = add<tuConnectNamedCoord>(2, "beam");
  uParentConnect* connect = addConnect(20, "beam", 1u << 2, 1u << 21);
  tuConnectNamedCoord* lamp = addChild(21, connect);
  tuConnectNamedCoord* elsewhere = addChild(22, connect);  // not in a child line
  tuConnectNamedCoord* stranger = add<tuConnectNamedCoord>(21, "other");
  // A unit that is no coordinate unit on the child line is passed over.
  add<tuConnectNamedUnit>(21, "plain");
  lamp->mFlags &= ~u32(cUnit::kFlagTrans);  // binding leaves the children as they are
  connect->move();
  ASSERT_EQ(connect->mConnectState, uParentConnect::kConnectBound);
  EXPECT_FALSE(lamp->mFlags & cUnit::kFlagTrans);

  struct Step {
    const char* what;
    u32 clear;
    bool lampDrawn;
  };
  const Step steps[] = {
      {"visible bit cleared", cUnit::kFlagVisible, false},
      {"shown again", 0, true},
      {"draw bit cleared", cUnit::kFlagTrans, false},
      {"shown again", 0, true},
  };
  for (const Step& s : steps) {
    // Both bits are restored before one is cleared, so a step does not inherit the hidden state of
    // the last, and clearing either bit alone proves enough to hide the lamp.
    beam->mFlags |= cUnit::kFlagTrans | cUnit::kFlagVisible;
    beam->mFlags &= ~s.clear;
    connect->move();
    EXPECT_EQ((lamp->mFlags & cUnit::kFlagTrans) != 0, s.lampDrawn) << s.what;
    EXPECT_TRUE(elsewhere->mFlags & cUnit::kFlagTrans) << s.what;
    EXPECT_TRUE(stranger->mFlags & cUnit::kFlagTrans) << s.what;
  }
  // After five moves the list still holds one child, so the lamp is not added again by later
  // moves.
  EXPECT_EQ(connect->mChildList.mLength, 1u);
}

TEST_F(ConnectWorld, ADeadParentUnbindsAndANewOneOfTheNameBinds) {
  tuConnectNamedCoord* beam = add<tuConnectNamedCoord>(2, "beam");
  uParentConnect* connect = addConnect(20, "beam", 1u << 2, 0);
  connect->move();
  ASSERT_EQ(connect->getParent(), beam);
  // The beam is killed and taken off its line but not deleted, so the connect unit can still look
  // at it. With the line empty, the same move cannot bind again and ends in searching, which
  // leaves the next move to find the new beam.
  beam->setState(cUnit::kStateKill);
  sUnit::get()->removeUnit(beam);
  connect->move();
  EXPECT_EQ(connect->mConnectState, uParentConnect::kConnectSearching);
  EXPECT_EQ(connect->getParent(), nullptr);
  tuConnectNamedCoord* again = add<tuConnectNamedCoord>(2, "beam");
  connect->move();
  EXPECT_EQ(connect->getParent(), again);
  EXPECT_EQ(connect->mConnectState, uParentConnect::kConnectBound);
}

}  // namespace uParentConnectTest
