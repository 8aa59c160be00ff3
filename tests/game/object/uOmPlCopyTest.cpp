// Player copies: whom a copy copies (its variant, the placement's number, a
// number that names no player, the first computer player), what it takes
// (lights, lists, the variation within its table, the weapons of two item
// slots, hidden or left out by their ids), the draw switch that copies
// afresh, kill and deletion that end the weapons, and the pause poses'
// models, motions and weapon joints.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/object/uOmPlCopy.h"
#include "game/pawn/enemy/cJointEx.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "resource/rMotionList.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/object/BareObjectTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

// A variation table of a given count that records what it applies.
class tVariations : public rModelMontage {
public:
  explicit tVariations(u32 count) : mCount(count) {}
  void apply(uModel*, u32 no) const override { mApplied.push_back(no); }
  u32 getMontageNum() const override { return mCount; }
  u32 mCount;
  // Mutable because apply is const in the base and still has to note its calls.
  mutable std::vector<u32> mApplied;
};

// Works on the shared managers: give and player fill the item and player managers, and make builds
// copies that read them at init. Players and items therefore have to be set up before make is
// called.
class OmPlCopy : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    // Needs the resource manager, so this follows the base SetUp; the root is process-wide state
    // and is put back in TearDown.
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
  }
  void TearDown() override {
    // Copies go first, while the players and items they were taken from still exist. preDelete
    // ends their weapons and joints before the destructors run.
    for (auto& copy : mCopies) copy->preDelete();
    mCopies.clear();
    for (uItem* item : mItems) item->kill();
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // A second call for a slot reuses its player and sets the fields anew.
  uPlayer* player(s32 slot, s32 control = uPlayer::kControlPad) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = control;
    p->setState(cUnit::kStateActive);
    // Differs by slot so that a copy's light group tells whom it took: slot 0 gives 5, slot 1
    // gives 6, slot 2 gives 7. None equals the 3 a copy is constructed with.
    p->mLightGroup = 5 + u32(slot);
    p->mShadowCastGroup = 2;
    p->mShadowRecvGroup = 3;
    return p;
  }
  // A weapon unit of the item manager in the player's item entry n, as its
  // hand weapon (equip 1) or carried (equip 0).
  template <class T> uItem* give(uPlayer* p, s32 n, u32 equip) {
    auto* unit = static_cast<uItem*>(sItem::get()->create(&T::DTI, sItem::kLineWeapon, true, 1));
    EXPECT_NE(unit, nullptr);
    if (!unit) return nullptr;
    unit->setState(cUnit::kStateActive);
    sItem::get()->update();  // the live list takes it
    // Set again so that the unit is active whatever state update left it in.
    unit->setState(cUnit::kStateActive);
    unit->mPos = ZeVector3(1, 2, 3);
    // Joint 11 and the position above are what the copied weapon is later checked against.
    unit->setParent(p, 11);
    mItems.push_back(unit);
    cItem* e = p->mItemManager.getEntry(n);
    // The id is the middle 16 bits of the kind word, without the top byte and the low byte; the
    // copy later reports the same number, 0x102 for uWp02.
    e->Id = (T::kKindId >> 8) & 0xffff, e->Num = 1, e->Max = 1, e->SlotNo = u32(n), e->EquipType = equip;
    e->Alive = true;
    e->mpUnit = unit;
    return unit;
  }
  // With kNoPlayer the variant decides whom to copy, and init writes the number it settled on into
  // mCopyPlayerNo. The number is therefore set before init. The fixture owns the copy, so the
  // reference holds until TearDown.
  template <class T> T& make(u8 copyNo = uOmPlCopy::kNoPlayer) {
    auto* copy = new Bare<T>;
    mCopies.emplace_back(copy);
    copy->setState(cUnit::kStateActive);
    copy->mCopyPlayerNo = copyNo;
    copy->init();
    return *copy;
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::vector<std::unique_ptr<uOmPlCopy>> mCopies;
  // Plain pointers: the units come from the item manager, and TearDown kills them instead of
  // deleting them.
  std::vector<uItem*> mItems;
};

TEST_F(OmPlCopy, WhomACopyCopiesByVariantPlacementAndControl) {
  uPlayer* p0 = player(0);
  uPlayer* p1 = player(1);
  uPlayer* p2 = player(2, uPlayer::kControlComputer);
  (void)p0;
  (void)p1;
  (void)p2;
  struct Case {
    const char* name;
    uOmPlCopy* copy;
    u8 number;
    u32 lightGroup;  // 0: nothing copied (the construction's 3)
  };
  // Building this table runs init on the copies, so the three players above must already be there.
  // First row traced: no number given, the variant settles on 1, and player 1 has light group 5 +
  // 1 = 6.
  const Case cases[] = {
      {"own variant", &make<uOmdd01_Pl2>(), 1, 6},
      {"the placement's number", &make<uOmdd03_Pl4>(1), 1, 6},
      {"number 2 on player 1's copy", &make<uOmdd00_Pl1>(2), 2, 7},
      {"a number of no player", &make<uOmdd00_Pl1>(0x40), 0x40, 3},
      {"player 4 is absent", &make<uOmdd03_Pl4>(), 3, 3},
      {"the computer player", &make<uOmdd04_Npc>(), 2, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A number that names nobody is kept as it is, 0x40 here, and the light group then stays at
    // its constructed 3.
    EXPECT_EQ(c.copy->mCopyPlayerNo, c.number);
    EXPECT_EQ(c.copy->mLightGroup, c.lightGroup);
    // The joints are there even for the two copies that found no player.
    EXPECT_NE(c.copy->getJointEx(), nullptr);
    const bool npc = c.copy->castTo<uOmdd04_Npc>() != nullptr;
    EXPECT_EQ((c.copy->mFlags & cUnit::kFlagTrans) != 0, npc) << "players' copies start hidden";
    EXPECT_EQ((c.copy->mFlags & cUnit::kFlagMove) != 0, npc);
  }
  // Row 2 copied player 2, so these are the shadow groups player() handed out.
  EXPECT_EQ(cases[2].copy->mShadowCastGroup, 2u);
  EXPECT_EQ(cases[2].copy->mShadowRecvGroup, 3u);
  EXPECT_TRUE(cases[2].copy->mbCubeMapInterp);
}

TEST_F(OmPlCopy, TheVariationStaysWithinItsTableAndAnEmptyTableOnlyStores) {
  struct Case {
    u32 count;
    s32 asked, stored;
    std::vector<u32> applied;
  };
  // The hundreds are kept and the last two digits are brought down to an entry of the table. With
  // 4 entries 207 becomes 203, with 3 entries 305 becomes 302, and 99 has no hundreds and becomes
  // 3. The table is applied with the stored number, hundreds included. A count of 0 leaves no
  // entry to pick, so 207 is stored unchanged and nothing is applied.
  const Case cases[] = {
      {4, 207, 203, {203}}, {3, 305, 302, {302}}, {4, 2, 2, {2}}, {0, 207, 207, {}}, {4, 99, 3, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    auto* table = new tVariations(c.count);
    uOmdd00_Pl1 copy;
    copy.mVariationTable.set(table);
    copy.setVariation(c.asked);
    EXPECT_EQ(copy.mVariation, c.stored);
    EXPECT_EQ(table->mApplied, c.applied);
    // The copy lets go before the test gives up its own hold; mApplied has to be read before that.
    copy.mVariationTable.release();
    table->release();
  }
  uOmdd00_Pl1 bare;
  bare.setVariation(12);
  EXPECT_EQ(bare.mVariation, 12) << "without a table the number alone";
}

TEST_F(OmPlCopy, WeaponsOfTheTwoSlotsHiddenOrLeftOutByTheirIds) {
  struct Case {
    const char* name;
    bool hand, handHidden;  // the hand weapon (slot 14): which, shown
    bool carried;           // the carried one (slot 16) copied
  };
  uPlayer* p = player(0);
  // Slot 16 carries the bow (0x10f); slot 14 holds the case's weapon.
  give<uWp0f>(p, 0, 0);
  {
    SCOPED_TRACE("a handgun in hand");
    give<uWp02>(p, 1, 1);
    uOmPlCopy& copy = make<uOmdd00_Pl1>();
    copy.setDrawEnable(true);
    ASSERT_NE(copy.getSecondWeapon(), nullptr);
    EXPECT_EQ(copy.mSecondWeaponId, 0x102);
    EXPECT_NE(copy.getSecondWeapon()->mFlags & cUnit::kFlagTrans, 0u) << "shown with the copy";
    EXPECT_EQ(copy.getSecondWeapon()->getParent(), &copy);
    EXPECT_EQ(copy.getSecondWeapon()->mParentNo, 11) << "on the joint the player holds it on";
    EXPECT_NEAR(copy.getSecondWeapon()->mPos.z, 3.0f, 1e-6f);
    ASSERT_NE(copy.getFirstWeapon(), nullptr) << "the bow is carried beside it";
    // Takes the handgun out of play, so the next block's weapon is the one entry in hand.
    p->mItemManager.getEntry(1)->Alive = false;
  }
  {
    SCOPED_TRACE("0x10d in hand is copied hidden");
    give<uWp0d>(p, 2, 1);
    uOmPlCopy& copy = make<uOmdd00_Pl1>();
    copy.setDrawEnable(true);
    ASSERT_NE(copy.getSecondWeapon(), nullptr);
    // The id is recorded even though the weapon stays undrawn while its copy is shown.
    EXPECT_EQ(copy.mSecondWeaponId, 0x10d);
    EXPECT_EQ(copy.getSecondWeapon()->mFlags & cUnit::kFlagTrans, 0u);
    EXPECT_NE(copy.getFirstWeapon(), nullptr);
    p->mItemManager.getEntry(2)->Alive = false;
  }
  {
    SCOPED_TRACE("the bow in hand leaves slot 16 out");
    p->mItemManager.getEntry(0)->EquipType = 1;
    // Gives slot 16 a weapon to copy, so the null first weapon below comes from the bow in hand
    // and not from an empty slot.
    give<uWp15>(p, 3, 0);
    uOmPlCopy& copy = make<uOmdd00_Pl1>();
    copy.setDrawEnable(true);
    EXPECT_EQ(copy.mSecondWeaponId, 0x10f);
    EXPECT_EQ(copy.getFirstWeapon(), nullptr);
  }
}

TEST_F(OmPlCopy, DrawingOnCopiesAfreshAndKillOrDeletionEndTheWeapons) {
  uPlayer* p = player(0);
  give<uWp02>(p, 1, 1);
  uOmPlCopy& copy = make<uOmdd00_Pl1>();
  uOmPlCopy_Wep* made = copy.getSecondWeapon();
  ASSERT_NE(made, nullptr) << "made at init, hidden with the copy";
  EXPECT_EQ(made->mFlags & cUnit::kFlagTrans, 0u);
  copy.setDrawEnable(true);
  uOmPlCopy_Wep* fresh = copy.getSecondWeapon();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, made);
  // The replaced weapon can still be read here: kill marks its state and does not free it on the
  // spot.
  EXPECT_EQ(made->getState(), cUnit::kStateKill) << "the old copy is killed first";
  // Changed while the copy is shown; the copy picks up 9 at the next switch to on.
  p->mLightGroup = 9;
  copy.setDrawEnable(false);
  EXPECT_EQ(copy.getSecondWeapon(), fresh) << "off hides, copies nothing";
  EXPECT_EQ(fresh->mFlags & cUnit::kFlagTrans, 0u);
  copy.setDrawEnable(true);
  EXPECT_EQ(copy.mLightGroup, 9u) << "the look of the moment it is shown";
  uOmPlCopy_Wep* last = copy.getSecondWeapon();
  copy.kill();
  EXPECT_EQ(last->mFlags & cUnit::kFlagTrans, 0u) << "kill draws the weapons off";
  EXPECT_EQ(copy.getState(), cUnit::kStateKill);
  // TearDown calls preDelete on this copy again, so it must cope with weapons and joints that are
  // already gone.
  copy.preDelete();
  EXPECT_EQ(copy.getSecondWeapon(), nullptr);
  EXPECT_EQ(last->getState(), cUnit::kStateKill);
  EXPECT_EQ(copy.getJointEx(), nullptr);
}

TEST_F(OmPlCopy, PausePosesTakeTheirModelsInOrderAndBindTheWeaponsToTheirJoints) {
  const uOmdd10_Pl1_1 rows;
  ASSERT_EQ(const_cast<uOmdd10_Pl1_1&>(rows).getResourceCount(), 5u);
  const uWork::ResourceRow* table = const_cast<uOmdd10_Pl1_1&>(rows).getResourceTable();
  // Row order matters: a row's index is the number setResource gets with the loaded model, as the
  // calls further down imitate.
  EXPECT_STREQ(table[0].mpPath, "pawn\\pl\\pl00\\model\\pl0000");
  EXPECT_STREQ(table[1].mpPath, "pawn\\wp\\wp02\\model\\wp0200");
  EXPECT_STREQ(table[2].mpPath, "pawn\\wp\\wp04\\model\\wp0400");
  EXPECT_STREQ(table[3].mpPath, "pawn\\om\\omdd10\\motion\\omdd10");
  EXPECT_EQ(table[4].mpClass, &ZeObject::DTI);

  // Hand-made models in the order the rows give them.
  Bare<uOmdd10_Pl1_1> pose;
  pose.setState(cUnit::kStateActive);
  rModel* models[4] = {new rModel, new rModel, new rModel, new rModel};
  // The character: a model the pose must have before the weapons.
  pose.mpModel = models[0];
  // The slots run crosswise to the rows: model 1 becomes the second weapon and model 2 the first.
  EXPECT_TRUE(pose.setResource(models[1], 1));
  ASSERT_NE(pose.getSecondWeapon(), nullptr) << "the first extra model";
  EXPECT_EQ(pose.getSecondWeapon()->mpModel, models[1]);
  EXPECT_TRUE(pose.setResource(models[2], 2));
  ASSERT_NE(pose.getFirstWeapon(), nullptr);
  EXPECT_EQ(pose.getFirstWeapon()->mpModel, models[2]);
  EXPECT_FALSE(pose.setResource(models[3], 3)) << "a fourth model is refused";
  // Parents and joints are bound here, so both weapon models have to be in place before it.
  pose.init();
  EXPECT_EQ(pose.getSecondWeapon()->getParent(), &pose);
  EXPECT_EQ(pose.getSecondWeapon()->mParentNo, 8);
  EXPECT_EQ(pose.getFirstWeapon()->mParentNo, 117);
  EXPECT_NEAR(pose.getFirstWeapon()->mPos.x, -6.0f, 1e-6f);
  EXPECT_NEAR(pose.getFirstWeapon()->mPos.y, 20.0f, 1e-6f);
  EXPECT_NEAR(pose.getFirstWeapon()->mPos.z, 1.0f, 1e-6f);
  const ZeVector3 angle = pose.getFirstWeapon()->getAngle();
  // 95 radians are fifteen full turns, about 94.248, plus 0.752, and getAngle gives back the
  // remainder.
  EXPECT_NEAR(angle.y, std::remainder(95.0f, 2.0f * 3.14159265f), 1e-3f) << "radians";
  EXPECT_EQ(pose.mCopyPlayerNo, uOmPlCopy::kNoPlayer) << "copies nobody";
  // The pointers are cleared by hand so that preDelete finds no models on the units; the loop at
  // the end gives up the test's own hold on the four. The weapons must be reached before
  // preDelete, which drops them.
  pose.mpModel = nullptr;
  pose.getSecondWeapon()->mpModel = nullptr;
  pose.getFirstWeapon()->mpModel = nullptr;
  pose.preDelete();
  for (rModel* m : models) m->release();
}

}  // namespace
