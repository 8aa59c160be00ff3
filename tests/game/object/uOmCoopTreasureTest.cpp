// The co-op treasure: its class records and files, the item seat of the
// treasure base, the open prompt and a used chest, two players bracing and
// the host's opening through to the emptied chest, the single-player rule,
// the placement's drop item, a peer's bad events and the request record.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoItem.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/object/uOmCoopTreasure.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

using Chest = uOmCoopTreasure;
using cooptest::Bytes;

// Flat ground at y 0 for the item manager's drop probe.
bool treasureGround(const ZeVector3& from, const ZeVector3& to, u32, sItem::GroundHit* out) {
  // Only a probe that starts at or above y 0 and ends at or below it hits, and the hit point keeps
  // the start's x and z. That is exact for a vertical probe; a slanted one would not get its true
  // crossing point.
  if (!(from.y >= 0.0f && to.y <= 0.0f)) return false;
  out->mPoint = ZeVector3(from.x, 0.0f, from.z);
  return true;
}

// Each test gets a fresh chest in mpChest and drives it by hand: make() builds it, setUp() brings
// it to its first action, and frames() steps players and chest together. Nothing moves between
// those calls, so the frame counts in the tests are exact.
class CoopTreasure : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    // The resource root is shared by the whole process, so the old value is kept before it is
    // replaced and TearDown puts it back.
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    // A fixed step of a 30th of a second keeps time-based progress the same on every run; frames()
    // counts depend on it.
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sItem::setGroundProbe(&treasureGround);
    mpChest = make();
  }
  void TearDown() override {
    // Players may still be running actions that the chest started, so these are cleared while the
    // chest exists. Slots without a player are skipped.
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    cNoxMainState::get()->mSystemFlag = 0;
    // The ids are released through the object's pointer, so this has to come before the reset
    // below.
    if (mpChest) sObjModel::get()->releaseUnitIds(mpChest.get());
    mpChest.reset();
    // The item manager was given mpLayout's records through entrySetList, so it lets go of its set
    // lists before the layout is released.
    sItem::get()->releaseSetLists();
    if (mpLayout) mpLayout->release();
    sItem::setGroundProbe(nullptr);
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // A chest at (-350, 0, -350) turned a quarter, placement 0/7, with an
  // open zone, set up (waiting) unless asked not to.
  std::unique_ptr<uOm08e2> make(bool broken = false) {
    // setupObject() is not called here. Callers pass the result to setUp(), which leaves room to
    // change fields, set the system flag or place items first.
    auto chest = std::make_unique<uOm08e2>();
    chest->setState(cUnit::kStateActive);
    chest->mPos = ZeVector3(-350, 0, -350);
    chest->setAngleY(1.5707964f);
    chest->mSetGroup = 0;
    chest->mSetNo = 7;
    chest->mbBrokenByte = broken ? 1 : 0;
    // A caller that makes a further chest must release its ids itself, since TearDown does so only
    // for mpChest.
    sObjModel::get()->entryWorkId(chest.get(), 0, 1);
    auto* shapes = new rAreaHitShape;
    auto* box = new AHShapeBoxRotate;
    box->AngleFlag = true;
    shapes->addShape(box);
    chest->mAreaHitShapeResource.set(shapes);
    // This gives up the reference held since new. The chest's resource handle keeps the shape list
    // alive, and a later test still reaches it through that handle.
    shapes->release();
    // The action table has to exist before setUp() calls stepAction().
    chest->buildActionTable(chest->getActionTable(), chest->getActionCount());
    return chest;
  }
  void setUp(Chest* chest) {
    // One step after the set-up is enough to reach the first action: waiting for a fresh chest,
    // opened for a used one.
    chest->setupObject();
    chest->stepAction();
  }
  uPlayer* player(s32 slot) {
    // A second call for the same slot reuses the player and its action table, but puts life, state
    // and position back to the starting values.
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    p->mPos = ZeVector3(-350, 0, -500);
    return p;
  }
  void frames(s32 n) {
    for (s32 i = 0; i < n; ++i) {
      // Players step before the chest, so what the chest decides in one frame reaches them in the
      // next. When the second player engages, one frame turns the chest to opening and a further
      // frame is stepped before the lift is checked.
      for (s32 slot = 0; slot < 4; ++slot)
        if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
      mpChest->stepActionHook();
    }
  }
  // A placed ammunition box that belongs to the chest's placement.
  uItem* placedItem() {
    uItem* item = sItem::get()->createById(7, 0x201, 0, 1);
    // ASSERT_NE cannot be used in a function that returns a value, hence the expectation followed
    // by an explicit null return.
    EXPECT_NE(item, nullptr);
    if (!item) return nullptr;
    item->setState(cUnit::kStateActive);
    // Lot 0 and number 7 equal the mSetGroup and mSetNo given in make(). The chest finds its
    // contents by this pair, so changing one side alone would leave it empty.
    item->mDropItem.mItemSetInfo.SetLotNo = 0;
    item->mDropItem.mItemSetInfo.SetNo = 7;
    sItem::get()->update();
    return item;
  }
  // The slot must already hold a player, because the pointer is used unchecked.
  bool runs(s32 slot, const ZeDTI& action) { return sPlayer::get()->getPlayer(slot)->isEventActionOf(&action); }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::unique_ptr<uOm08e2> mpChest;
  // Set only by the test that needs a layout. Keeping it in the fixture lets TearDown release it
  // even when an ASSERT ends that test early.
  rLayout* mpLayout = nullptr;
};

TEST_F(CoopTreasure, ClassRecordsFilesAndTheItemSeat) {
  EXPECT_EQ(Chest::DTI.getFlags(), 1u) << "the family makes no instance";
  EXPECT_EQ(uOm08e2::DTI.getId(), 0x0608E200u);
  ASSERT_EQ(mpChest->getResourceCount(), 10u) << "nine rows and the empty end";
  const uWork::ResourceRow* rows = mpChest->getResourceTable();
  EXPECT_STREQ(rows[0].mpPath, "pawn\\om\\om08e2\\model\\om08E2");
  EXPECT_EQ(rows[0].mpClass, &rModel::DTI);
  EXPECT_STREQ(rows[2].mpPath, "pawn\\om\\om08e2\\motion\\om08e2_pl");
  EXPECT_EQ(rows[2].mpClass, &rMotionList::DTI);
  EXPECT_STREQ(rows[5].mpPath, "pawn\\om\\om08e2\\soft\\om08e2");
  EXPECT_STREQ(rows[8].mpPath, "sound\\se\\om\\se_om08e2");
  EXPECT_STREQ(rows[9].mpPath, "");
  EXPECT_EQ(mpChest->getActionCount(), 3u);
  EXPECT_EQ(mpChest->mItemOfs, ZeVector3(0, 30, 0));
  EXPECT_EQ(mpChest->mItemJoint, -1);
  EXPECT_EQ(mpChest->mItemYaw, 0.0f);
  // Weapons sit a little higher on the seat, by id.
  struct Case {
    u32 id;
    f32 height;
  };
  // 5.75 and 7 are exact in binary floating point, so plain equality is sound here.
  for (const Case& c : {Case{0x106, 5.75f}, Case{0x108, 5.75f}, Case{0x10a, 0.0f}, Case{0x105, 7.0f}})
    EXPECT_EQ(uOmTreasureBase::getWeaponSeatHeight(c.id), c.height) << std::hex << c.id;
  // An item asking for an automatic position takes the seat on the seat
  // joint; one that does not keeps its record's place, unless out of range.
  mpChest->mItemJoint = 2;
  // Joint 2 and yaw 0.5 differ from the defaults checked above, so the item can only get them from
  // the chest's seat fields.
  mpChest->mItemYaw = 0.5f;
  uItem* seated = placedItem();
  ASSERT_NE(seated, nullptr);
  mpChest->placeItem(seated);
  EXPECT_EQ(seated->getParent(), mpChest.get());
  EXPECT_EQ(seated->mParentNo, 2);
  // Once the item is parented, its position is the seat offset from the chest's mItemOfs, not a
  // world position.
  EXPECT_EQ(seated->mPos, ZeVector3(0, 30, 0));
  EXPECT_NEAR(seated->getAngleY(), 0.5f, 1e-6f);
  uItem* kept = placedItem();
  kept->mDropItem.mItemSetInfo.mbAutoPos = false;
  kept->mDropItem.mItemSetInfo.mPos = ZeVector3(5, 6, 7);
  mpChest->placeItem(kept);
  EXPECT_EQ(kept->getParent(), nullptr);
  EXPECT_EQ(kept->mPos, ZeVector3(5, 6, 7));
  // The item still stands at (5, 6, 7) from the call before, so an unchanged position shows that
  // the 2e8 record was refused, not clamped.
  kept->mDropItem.mItemSetInfo.mPos = ZeVector3(2e8f, 0, 0);
  mpChest->placeItem(kept);
  EXPECT_EQ(kept->mPos, ZeVector3(5, 6, 7)) << "a position out of range is left";
  // Null is an accepted argument; the check is simply that the call returns.
  mpChest->placeItem(nullptr);
}

TEST_F(CoopTreasure, SetUpOffersTheOpenPromptAndAUsedChestComesUpOpened) {
  setUp(mpChest.get());
  ASSERT_NE(mpChest->mOpenZone, nullptr);
  EXPECT_EQ(mpChest->mOpenZone->mFlags, 0x3200010u);
  const cActionButton* open = mpChest->mOpenPrompt;
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->mEnable, 1);
  EXPECT_EQ(open->mPlayer, 4);
  EXPECT_EQ(open->mKindNo, 33);
  EXPECT_EQ(open->mMode, 1);
  EXPECT_EQ(open->mCheckCode, 260);
  EXPECT_EQ(open->mMessage, 91);
  EXPECT_EQ(mpChest->mActionNo, Chest::kActWait);
  EXPECT_FALSE(mpChest->getOmFlag());
  // Single-player games press the other button.
  cNoxMainState::get()->mSystemFlag = uObjModel::kSystemFlagSingle;
  // The single-player flag is set before the set-up because the prompt takes its button code when
  // it is created: 257 here against 260 above.
  auto single = make();
  setUp(single.get());
  ASSERT_NE(single->mOpenPrompt, nullptr);
  EXPECT_EQ(single->mOpenPrompt->mCheckCode, 257);
  // A shape without an angle window drops the window bit.
  single->removeOpenPrompt();
  // The zone's flags are worked out when the zone is created, so the shape is changed between
  // removing the prompt and creating it again. Index 0 is the one box added in make().
  rAreaHitShape::getShape(single->mAreaHitShapeResource.get()->castTo<rAreaHitShape>(), 0)->AngleFlag = false;
  single->createOpenPrompt();
  ASSERT_NE(single->mOpenZone, nullptr);
  // 0x3200010 without the window bit 0x200000 leaves 0x3000010.
  EXPECT_EQ(single->mOpenZone->mFlags, 0x3000010u);
  // A used chest builds no prompt and rests open.
  auto used = make(true);
  setUp(used.get());
  EXPECT_EQ(used->mOpenPrompt, nullptr);
  EXPECT_EQ(used->mOpenZone, nullptr);
  EXPECT_EQ(used->mActionNo, Chest::kActOpened);
  EXPECT_TRUE(used->getOmFlag());
  EXPECT_TRUE(used->isEmptied());
  // Both chests are locals that TearDown does not know, so their ids are released before the
  // pointers go out of scope.
  sObjModel::get()->releaseUnitIds(single.get());
  sObjModel::get()->releaseUnitIds(used.get());
}

TEST_F(CoopTreasure, TwoPlayersBraceTheHostOpensAndTheChestIsUsedOnceEmptied) {
  // The items have to be placed before setUp(), which is when the chest collects its contents.
  uItem* ammo = placedItem();
  uItem* spare = placedItem();
  uItem* other = placedItem();
  ASSERT_TRUE(ammo && spare && other);
  other->mDropItem.mItemSetInfo.SetNo = 8;  // another placement's
  setUp(mpChest.get());
  ASSERT_EQ(mpChest->mContents.size(), 2u) << "the placed items of the chest's placement numbers";
  EXPECT_FALSE(mpChest->hasDropOwner());
  uPlayer* a = player(0);
  uPlayer* b = player(1);
  b->mSex = 1;
  // The handler sets the player's bit at once, but the bracing action starts only when the next
  // frame is stepped.
  Chest::onChestOpenPrompt(mpChest.get(), 0, 0, 0, 0.0f);
  EXPECT_TRUE(mpChest->testPlayerBit(0));
  frames(1);
  ASSERT_TRUE(runs(0, Chest::cActPlOpening::DTI));
  EXPECT_EQ(a->mSituationCode, Chest::kSituationBraced);
  EXPECT_TRUE(a->mStatus & Chest::kStatusBraced);
  EXPECT_TRUE(a->mPlayerMask & 0x4);
  // The bracing spot, turned with the chest a quarter: local (x, z) goes to
  // world (z, -x) about the chest.
  EXPECT_NEAR(a->mPos.x, -350.0f - 126.496f, 1e-2f);
  EXPECT_NEAR(a->mPos.z, -350.0f - 53.81f, 1e-2f);
  EXPECT_NEAR(a->getAngleY(), 1.5707964f, 1e-5f);
  frames(4);
  // The cast is valid only while the bracing action is still running; runs() confirmed it above
  // and nothing has ended it since.
  const auto* brace = static_cast<const Chest::cActPlOpening*>(a->getRunningAction());
  ASSERT_NE(brace->mpReleasePrompt, nullptr);
  EXPECT_EQ(brace->mpReleasePrompt->mEnable, 1);
  EXPECT_EQ(brace->mpReleasePrompt->mPlayer, 0);
  EXPECT_EQ(brace->mpReleasePrompt->mKindNo, 2);
  EXPECT_EQ(brace->mpReleasePrompt->mCheckCode, 257);
  EXPECT_EQ(brace->mpReleasePrompt->mMessage, 57);
  EXPECT_EQ(mpChest->mActionNo, Chest::kActWait) << "one player never opens it in a two-player game";
  Chest::onChestOpenPrompt(mpChest.get(), 1, 0, 0, 0.0f);
  frames(1);
  ASSERT_EQ(mpChest->mActionNo, Chest::kActOpening);
  frames(1);
  // Both lift the lid at their own spots, damage off; the items open up.
  for (s32 slot = 0; slot < 2; ++slot) EXPECT_TRUE(runs(slot, Chest::cActPlOpened::DTI)) << slot;
  EXPECT_FALSE(b->mbHitEnable);
  // Here the local spot (-46.286, -164.192) becomes the world offset (-164.192, 46.286), so the
  // lifting spot is not the bracing spot of the first player.
  EXPECT_NEAR(b->mPos.x, -350.0f - 164.192f, 1e-2f);
  EXPECT_NEAR(b->mPos.z, -350.0f + 46.286f, 1e-2f);
  EXPECT_EQ(mpChest->mOpenPrompt, nullptr);
  EXPECT_TRUE(ammo->mDropItem.mbPickUpOn);
  EXPECT_TRUE(spare->mDropItem.mbPickUpOn);
  EXPECT_FALSE(other->mDropItem.mbPickUpOn);
  // A let-go and the release prompt are ignored once it opens.
  Chest::onChestReleasePrompt(mpChest.get(), 0, 0, 0, 0.0f);
  // Letting go can arrive from the prompt or as a request, so both ways are tried against the
  // opening chest.
  mpChest->onRequest(0, Chest::kCodeLetGo, 0);
  frames(3);
  EXPECT_TRUE(mpChest->getOmFlag()) << "the lid's open frame sets the flag before the items go";
  EXPECT_EQ(mpChest->mActionNo, Chest::kActOpening);
  // The two items leave in different ways, one by kill() and one by the delete state, and the
  // chest must count both as gone.
  ammo->kill();
  frames(2);
  EXPECT_EQ(mpChest->mActionNo, Chest::kActOpening) << "one item is still inside";
  spare->setState(cUnit::kStateDelete);
  frames(2);
  EXPECT_EQ(mpChest->mActionNo, Chest::kActOpened);
  EXPECT_EQ(mpChest->mLife, 0);
  EXPECT_TRUE(mpChest->isBrokenFlag());
  EXPECT_EQ(a->mActionNo, 0);
  EXPECT_TRUE(a->mbHitEnable && b->mbHitEnable) << "damage back once the lid is up";
}

TEST_F(CoopTreasure, OnePlayerOpensItInASinglePlayerGameAndOnlySlotsZeroAndOneLift) {
  cNoxMainState::get()->mSystemFlag = uObjModel::kSystemFlagSingle;
  setUp(mpChest.get());
  player(0);
  player(1);
  uPlayer* c = player(2);
  Chest::onChestOpenPrompt(mpChest.get(), 2, 0, 0, 0.0f);
  // One frame is enough with a single engaged player, where the two-player game above kept
  // waiting.
  frames(1);
  ASSERT_EQ(mpChest->mActionNo, Chest::kActOpening);
  frames(1);
  EXPECT_TRUE(runs(0, Chest::cActPlOpened::DTI));
  EXPECT_TRUE(runs(1, Chest::cActPlOpened::DTI));
  EXPECT_FALSE(c->isEventActionOf(&Chest::cActPlOpened::DTI)) << "whoever opened it";
}

TEST_F(CoopTreasure, APlacementDropItemIsSeatedAndUsedInsteadOfPlacedItems) {
  mpLayout = new rLayout;
  auto* record = new cSetInfoItem;
  record->mItemSet.ItemId = 0x201;
  record->mItemSet.ItemNum = 30;
  // This type, with the same lot and number as the chest, makes the record the chest's own drop
  // item rather than a loose placed one.
  record->mItemSet.SetType = cItemSetInfo::kSetObjectHeld;
  record->mItemSet.SetLotNo = 0;
  record->mItemSet.SetNo = 7;
  mpLayout->addSetInfo(new rLayout::SetInfo("uIt0201", record));
  // The list must be entered before setUp(), as that is when the chest looks for a drop item.
  sItem::get()->entrySetList(mpLayout);
  uItem* loose = placedItem();  // ignored: the placement gives a drop item
  setUp(mpChest.get());
  sItem::get()->update();
  ASSERT_TRUE(mpChest->hasDropOwner());
  EXPECT_TRUE(mpChest->mContents.empty());
  uItem* held = sItem::get()->findByOwner(mpChest->mDropOwner.get());
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held, loose);
  EXPECT_EQ(held->getParent(), mpChest.get()) << "seated in the chest";
  EXPECT_EQ(held->mPos, ZeVector3(0, 30, 0));
  EXPECT_FALSE(mpChest->isEmptied());
  // Called directly instead of through an opening, to show that only the held item becomes free to
  // pick up.
  mpChest->releaseContents();
  EXPECT_TRUE(held->mDropItem.mbPickUpOn);
  EXPECT_FALSE(loose->mDropItem.mbPickUpOn);
  // The loose item still matches the placement numbers, so a repeated search would have added it
  // to mContents.
  mpChest->linkContents();  // linked once
  EXPECT_TRUE(mpChest->mContents.empty());
  held->kill();
  sItem::get()->update();
  EXPECT_TRUE(mpChest->isEmptied());
  EXPECT_EQ(mpChest->mLife, 0);
}

TEST_F(CoopTreasure, APeersBadEventsAreDroppedAndAFailedStartRestoresThePlayers) {
  setUp(mpChest.get());
  uPlayer* a = player(0);
  player(1);
  // Engage arguments other than 0, players that are not there, unknown codes.
  for (s32 arg : {1, 3, -1, 255}) {
    // Each bad argument goes through both entry points, the host's event and a member's request,
    // since each must refuse it by itself. -1 and 255 share the same low byte.
    mpChest->onNetEvent(1, Chest::kCodeEngage, arg);
    mpChest->onRequest(1, Chest::kCodeEngage, arg);
  }
  // Slot 7 is beyond the four player slots, while slot 3 is in range but has no player.
  mpChest->onNetEvent(7, Chest::kCodeEngage, 0);
  mpChest->onRequest(3, Chest::kCodeEngage, 0);
  mpChest->onRequest(1, 99, 0);
  mpChest->onNetEvent(1, 99, 0);
  // An untouched mask proves that none of the calls above engaged player 1, who does exist and
  // could have been.
  EXPECT_EQ(mpChest->mPlayerMask, 0);
  EXPECT_EQ(mpChest->mActionNo, Chest::kActWait);
  // One engaged player asking to start in a two-player game: refused, the
  // player stays braced.
  Chest::onChestOpenPrompt(mpChest.get(), 0, 0, 0, 0.0f);
  frames(2);
  mpChest->onRequest(0, uObjModel::kRequestRelease, 0);
  frames(1);
  EXPECT_EQ(mpChest->mActionNo, Chest::kActWait);
  EXPECT_TRUE(mpChest->testPlayerBit(0));
  EXPECT_TRUE(runs(0, Chest::cActPlOpening::DTI));
  // Letting go frees the slot; a player with life 1 leaves at once.
  Chest::onChestReleasePrompt(mpChest.get(), 0, 0, 0, 0.0f);
  frames(2);
  EXPECT_FALSE(mpChest->testPlayerBit(0));
  EXPECT_EQ(a->mActionNo, 0);
  // Engaging the same slot again also proves that the let-go really freed it.
  Chest::onChestOpenPrompt(mpChest.get(), 0, 0, 0, 0.0f);
  frames(1);
  ASSERT_TRUE(runs(0, Chest::cActPlOpening::DTI));
  a->mLife = 1;
  frames(2);
  EXPECT_FALSE(runs(0, Chest::cActPlOpening::DTI));
  EXPECT_FALSE(mpChest->testPlayerBit(0));
  // An opened chest takes no one.
  a->mLife = 1000;
  // The mask is written directly without running an opening, so the opened bit alone has to turn
  // the player away. Exact equality shows that no player bit was added beside it.
  mpChest->mPlayerMask = Chest::kOpenedBit;
  mpChest->onNetEvent(0, Chest::kCodeEngage, 0);
  EXPECT_EQ(mpChest->mPlayerMask, Chest::kOpenedBit);
}

TEST_F(CoopTreasure, AGuestAsksTheHostInARequestRecordAndTakesTheHostsEvent) {
  openCoop(kGuest);
  player(0);
  player(1);
  setUp(mpChest.get());
  const u16 id = u16(mpChest->mWorkId);
  // With the entry owned by the host, the guest may not decide for this object and has to send a
  // request.
  sObjModel::get()->getEntryOf(mpChest.get())->mOwner = kHost;
  // Records sent during the set-up are dropped so that the loop below sees only what the prompt
  // causes.
  nettest::sentLog().forget();
  Chest::onChestOpenPrompt(mpChest.get(), 1, 0, 0, 0.0f);
  bool asked = false;
  for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
    const nettest::SentRecord* r = nettest::sentLog().get(i);
    if (!cNetRecordObjModel::isObjectRecord(r->mChannel, r->mType)) continue;
    // Member 1's request: the object's work id, player 1, code 0, argument 0.
    const u8 request[12] = {0x90, 0x01, 0x00, 0x03, u8(id), u8(id >> 8), 0x01, 0x00, 0x00, 0, 0, 0};
    // The id goes low byte first, so 0x0123 would be sent as 0x23, 0x01. The size is compared
    // along with the bytes.
    EXPECT_EQ(Bytes(r->mBytes, r->mBytes + r->mSize), Bytes(request, request + 12));
    asked = true;
  }
  // Without this check the test would pass even if no object record had been sent.
  EXPECT_TRUE(asked);
  EXPECT_FALSE(mpChest->testPlayerBit(1)) << "only the host decides";
  // The host's event: player 1 engages; an argument of 2 is dropped.
  const u8 h0 = 0x80, h1 = u8(0x03 | (id & 0xf) << 4), h2 = u8(id >> 4);
  // The event packs the id differently from the request: its low four bits sit above the 0x03 in
  // h1 and the rest goes into h2, so 0x123 gives 0x33, 0x12. Delivery succeeds even for the bad
  // argument; it is the chest that drops it.
  ASSERT_TRUE(deliver({h0, h1, h2, 0x03, 0x01, 0x00, 0x02, 0x00}));
  EXPECT_FALSE(mpChest->testPlayerBit(1));
  ASSERT_TRUE(deliver({h0, h1, h2, 0x03, 0x01, 0x00, 0x00, 0x00}));
  EXPECT_TRUE(mpChest->testPlayerBit(1));
  // Stepping the player alone is enough, because the engagement was already handed over when the
  // event arrived.
  sPlayer::get()->getPlayer(1)->stepAction();
  EXPECT_TRUE(runs(1, Chest::cActPlOpening::DTI));
}

}  // namespace
