// Work-list manager base: the update step, create / remove / kill-all, the
// work-id table and the placement lists.
#include "tests/game/flow/manager/sWorkTestWorld.h"

#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/script/resource/rLayout.h"

// Drives the work-list base through sWorkTestMan, whose overrides record placement calls and let a
// test refuse a unit. New units wait in a pending list until update() takes out removed units,
// prunes refused or deleted ones and appends the pending ones, returning whether anything changed.
// A table of work ids runs beside the list and may hold units the list doesn't, so its entries are
// checked separately. Killing a unit only marks it; the object goes when stepUnits() runs the unit
// manager, which is why many tests still read units after removing them.
ZE_DTI_DEFINE(uWorkTestUnit, uWork, 0, uWorkTestUnit::kKindId)
ZE_DTI_DEFINE(uWorkTestTriple, uWorkTestUnit, 0, uWorkTestTriple::kKindId)
ZE_DTI_DEFINE(uWorkTestPawn, uPawn, 0, uWorkTestPawn::kKindId)
ZE_DTI_DEFINE_NOINSTANCE(sWorkTestMan, sWork, 0, 0)

namespace {

struct WorkList : WorkWorld {
  // Resolves each live slot through getWork(), so a unit deleted elsewhere shows up as null here
  // until the next update. Pending units are not included.
  std::vector<uNoxModel*> liveUnits() const {
    std::vector<uNoxModel*> out;
    for (s32 i = 0; i < mWork.getWorkNum(); ++i) out.push_back(mWork.getWork(i));
    return out;
  }
  // As a member of the derived fixture it is built after WorkWorld has installed the session
  // settings and is destroyed before the unit manager, so its cleanup still has both.
  sWorkTestMan mWork;
};

TEST_F(WorkList, CreatedUnitsJoinAtTheNextUpdateInOrder) {
  EXPECT_EQ(mWork.create(&cUnit::DTI, 0, true, 0), nullptr) << "not a game model";
  EXPECT_EQ(mWork.create(&uWork::DTI, 0, true, 0), nullptr) << "no instance";
  uNoxModel* a = mWork.make();
  uNoxModel* b = mWork.make();
  ASSERT_TRUE(a && b);
  // The live list stays empty until update(), while getUnitCount() already includes both pending
  // units.
  EXPECT_EQ(mWork.getWorkNum(), 0);
  EXPECT_EQ(mWork.getUnitCount(), 2) << "pending units count";
  EXPECT_EQ(a->getMoveLine(), sWorkTestMan::kMoveLine);
  EXPECT_TRUE(mWork.update());
  EXPECT_EQ(liveUnits(), (std::vector<uNoxModel*>{a, b}));
  EXPECT_FALSE(mWork.update()) << "nothing changed";
}

TEST_F(WorkList, UpdateRemovesThenPrunesKeepingOrderThenAppends) {
  uNoxModel* u[5];
  for (uNoxModel*& unit : u) unit = mWork.make();
  // Gives this unit a placement, group 2 number 7, so that the prune has something to report
  // through setSetDone().
  u[3]->mSetGroup = 2;
  u[3]->mSetNo = 7;
  mWork.update();
  mWork.remove(u[1]);
  // keepWork() is asked during update(), so the refusal takes effect there and not at this
  // assignment. It therefore does not lower the count read two lines below.
  mWork.mpRefused = u[3];
  uNoxModel* late = mWork.make();
  EXPECT_EQ(mWork.getUnitCount(), 5) << "5 live + 1 pending - 1 queued";
  EXPECT_TRUE(mWork.update());
  EXPECT_EQ(liveUnits(), (std::vector<uNoxModel*>{u[0], u[2], u[4], late}));
  EXPECT_EQ(mWork.mSetDone, (std::vector<std::pair<s32, s32>>{{2, 7}})) << "the refused unit's placement";
  EXPECT_EQ(mWork.getRemoveNum(), 0);
}

// A unit killed while still pending is dropped instead of appended. The live list is unchanged, so
// update() returns false, yet the unit's placement is still reported as done.
TEST_F(WorkList, AUnitCreatedAndKilledInOneFrameNeverJoins) {
  uNoxModel* unit = mWork.make();
  unit->mSetGroup = 1;
  unit->mSetNo = 4;
  unit->kill();
  EXPECT_FALSE(mWork.update());
  EXPECT_EQ(mWork.getWorkNum(), 0);
  EXPECT_EQ(mWork.mSetDone, (std::vector<std::pair<s32, s32>>{{1, 4}}));
}

TEST_F(WorkList, RemovedTwiceInAFrameIsKilledOnce) {
  auto* unit = static_cast<uWorkTestUnit*>(mWork.make(&uWorkTestUnit::DTI, 1));
  unit->setFix(true);
  mWork.update();
  // Read before the removal, so that the table entry can be looked up afterwards whatever has
  // happened to the unit.
  const u32 id = unit->mWorkId;
  ASSERT_NE(id, 0u);
  mWork.remove(unit);
  mWork.remove(unit);
  EXPECT_EQ(unit->mPreDeleteCalls, 1u);
  EXPECT_EQ(mWork.getRemoveNum(), 1);
  EXPECT_EQ(unit->getState(), u32(cUnit::kStateKill));
  EXPECT_FALSE(unit->isFix()) << "the cannot-be-killed flag is cleared first";
  // remove() frees the entry at once, without waiting for update(). Only taking the unit out of
  // the live list is left to the update step.
  EXPECT_EQ(mWork.getEntryInfo(s32(id))->mState, sWork::kEntryFree);
  EXPECT_EQ(mWork.getUnitCount(), 0);
  EXPECT_TRUE(mWork.update());
  EXPECT_EQ(mWork.getWorkNum(), 0);
  // The pointer is still valid because stepUnits() has not run, so the killed unit has not been
  // deleted yet.
  mWork.remove(unit);
  EXPECT_EQ(unit->mPreDeleteCalls, 1u) << "no longer in the list: only its entry is looked at";
}

TEST_F(WorkList, AUnitDeletedElsewhereReadsNullAndIsPrunedAndReleased) {
  uNoxModel* keep = mWork.make(&uWorkTestUnit::DTI, 1);
  uNoxModel* gone = mWork.make(&uWorkTestUnit::DTI, 1);
  mWork.update();
  // Must be read before stepUnits(), since the unit object no longer exists after it.
  const s32 id = s32(gone->mWorkId);
  gone->kill();
  stepUnits();  // deleted by the unit manager; the manager was not told
  EXPECT_EQ(mWork.getWork(1), nullptr);
  EXPECT_TRUE(mWork.update());
  EXPECT_EQ(liveUnits(), (std::vector<uNoxModel*>{keep}));
  EXPECT_EQ(mWork.getEntryInfo(id)->mState, sWork::kEntryFree);
  EXPECT_EQ(mWork.getEntryInfo(id)->mpUnit.get(), nullptr);
}

// Each live unit's kind bits are asked once, when it joins, and stay beside
// it while removals and prunes close the gaps and new units join behind; so
// does the unit itself as the update step read it.
TEST_F(WorkList, KindBitsStayWithTheirUnitsThroughEveryListChange) {
  std::vector<uNoxModel*> made;
  const auto makeNumbered = [&](u16 no) {
    uNoxModel* unit = mWork.make();
    unit->mSetNo = no;
    made.push_back(unit);
    return unit;
  };
  // Traced by placement number: the first update gives 0 to 5. The second loses 1 (removed), 4
  // (deleted) and 2 (refused) and appends 6 and 7, giving 0, 3, 5, 6, 7. The third loses 0 and
  // appends 8, giving 3, 5, 6, 7, 8.
  for (u16 no = 0; no < 6; ++no) makeNumbered(no);
  mWork.update();
  mWork.remove(made[1]);
  made[4]->kill();
  stepUnits();  // made[4] deleted elsewhere
  mWork.mpRefused = made[2];
  makeNumbered(6);
  makeNumbered(7);
  mWork.update();
  mWork.mpRefused = nullptr;
  mWork.remove(made[0]);
  makeNumbered(8);
  mWork.update();
  const std::vector<u16> expected = {3, 5, 6, 7, 8};
  ASSERT_EQ(mWork.getWorkNum(), s32(expected.size()));
  ASSERT_EQ(mWork.getUpdatedUnits().size(), expected.size());
  for (s32 i = 0; i < mWork.getWorkNum(); ++i) {
    EXPECT_EQ(mWork.getWork(i)->mSetNo, expected[size_t(i)]);
    // The manager's override answers the placement number with 0x10000 set, so unit 3 reads
    // 0x10003. The extra bit keeps every answer different from the 0 that is read past the list.
    EXPECT_EQ(mWork.getWorkKindAt(size_t(i)), 0x10000u | expected[size_t(i)]) << "live unit " << i;
    EXPECT_EQ(mWork.getUpdatedUnits()[size_t(i)], mWork.getWork(i)) << "the unit the step read, beside its handle";
  }
  EXPECT_EQ(mWork.getWorkKindAt(size_t(mWork.getWorkNum())), 0u) << "past the list";
  mWork.destroyAll();
  EXPECT_EQ(mWork.getWorkKindAt(0), 0u);
  EXPECT_TRUE(mWork.getUpdatedUnits().empty());
}

// The update step releases the entry of every unit that died, wherever the
// unit is: in the live list but no longer alive, deleted, in another
// manager's list, or never a unit at all (a reservation). Quiet frames before
// each death must not make the manager stop looking.
TEST_F(WorkList, EntriesOfDeadHoldersAreReleasedAtTheNextUpdateAfterQuietFrames) {
  enum class Holder { kListedKilled, kListedDeleted, kOutsideKilled, kOutsideDeleted };
  for (const Holder holder :
       {Holder::kListedKilled, Holder::kListedDeleted, Holder::kOutsideKilled, Holder::kOutsideDeleted}) {
    SCOPED_TRACE(int(holder));
    // Fresh managers for each case, so that ids and lists left from the previous holder cannot
    // influence the next one.
    sWorkTestMan work(256, 1);
    sWorkTestMan other(256, 1);
    const bool listed = holder == Holder::kListedKilled || holder == Holder::kListedDeleted;
    uNoxModel* bystander = work.make(&uWorkTestUnit::DTI, 1);
    // Made without an id in either manager. In the outside cases the unit is listed by the other
    // manager, while its id below comes from the table of the one under test.
    uNoxModel* unit = listed ? work.make() : other.make();
    work.update();
    other.update();
    const u16 id = work.entryWorkId(unit, 0, 0);
    ASSERT_NE(id, 0);
    for (s32 i = 0; i < 5; ++i) EXPECT_FALSE(work.update()) << "quiet frame " << i;
    ASSERT_EQ(work.getEntryInfo(id)->mpUnit.get(), unit) << "a live holder keeps its entry";
    unit->kill();
    // Without this step the unit stays in the killed state but still exists, which is what
    // separates the killed cases from the deleted ones.
    if (holder == Holder::kListedDeleted || holder == Holder::kOutsideDeleted) stepUnits();
    work.update();
    EXPECT_EQ(work.getEntryInfo(id)->mState, sWork::kEntryFree);
    EXPECT_EQ(work.getEntryInfo(id)->mpUnit.get(), nullptr);
    EXPECT_EQ(work.getEntryInfo(s32(bystander->mWorkId))->mpUnit.get(), bystander) << "the living keep theirs";
    // The bystander is always listed. A listed unit that was killed but not deleted still occupies
    // its slot, giving 2; a deleted one is pruned, and an outside one was never in this list,
    // giving 1.
    EXPECT_EQ(work.getWorkNum(), holder == Holder::kListedKilled ? 2 : 1)
        << "this manager keeps a killed unit until it is deleted";
  }
  // A reservation has no unit: it lasts until the next update step, also
  // after quiet frames.
  for (s32 i = 0; i < 3; ++i) mWork.update();
  const u16 reserved = mWork.reserveWorkId();
  ASSERT_NE(reserved, 0);
  EXPECT_EQ(mWork.getEntryInfo(reserved)->mState, sWork::kEntrySecondary);
  mWork.update();
  EXPECT_EQ(mWork.getEntryInfo(reserved)->mState, sWork::kEntryFree);
}

TEST_F(WorkList, KillAllKillsEveryUnitAndDropsListsAndActivity) {
  auto* a = static_cast<uWorkTestUnit*>(mWork.make(&uWorkTestUnit::DTI, 1));
  auto* b = static_cast<uWorkTestUnit*>(mWork.make());
  rLayout* layout = new rLayout;
  mWork.entrySetList(layout);
  mWork.mbActive = 1;
  mWork.killAll();
  EXPECT_EQ(a->mPreDeleteCalls, 1u);
  EXPECT_EQ(b->mPreDeleteCalls, 1u) << "the pending unit joined in the update step first";
  EXPECT_EQ(a->getState(), u32(cUnit::kStateKill));
  // The unit still carries the number 1 although its entry is already free, so a nonzero mWorkId
  // alone does not prove that the unit holds an entry.
  EXPECT_EQ(a->mWorkId, 1u);
  EXPECT_EQ(mWork.getEntryInfo(1)->mState, sWork::kEntryFree);
  EXPECT_EQ(mWork.getWorkNum(), 0);
  EXPECT_EQ(mWork.mSetListNum, 0);
  EXPECT_EQ(mWork.mbActive, 0);
  EXPECT_EQ(layout->mRefCount, 1) << "only the test's reference is left";
  EXPECT_TRUE(mWork.update()) << "kill-all marks a change";
  layout->release();
}

TEST_F(WorkList, DestroyAllRemovesEveryUnitOnce) {
  auto* a = static_cast<uWorkTestUnit*>(mWork.make());
  mWork.update();
  auto* b = static_cast<uWorkTestUnit*>(mWork.make());
  // Leaves one unit queued for removal and one still pending, so destroyAll() must neither run the
  // hook a second time for the first nor miss the second.
  mWork.remove(a);
  mWork.destroyAll();
  EXPECT_EQ(a->mPreDeleteCalls, 1u);
  EXPECT_EQ(b->mPreDeleteCalls, 1u);
  EXPECT_EQ(mWork.getUnitCount(), 0);
  EXPECT_TRUE(mWork.update());
}

// ---- Work ids

TEST_F(WorkList, EntryZeroIsReservedAndStaysReservedAfterRelease) {
  // Id 0 is never handed out, which lets a returned 0 mean that no id was given. A table of 256
  // entries thus offers ids 1 to 255, and lookups outside 0 to 255 give null.
  EXPECT_EQ(mWork.getEntryInfo(0)->mState, sWork::kEntryReserved);
  EXPECT_EQ(mWork.getEntryInfo(256), nullptr);
  EXPECT_EQ(mWork.getEntryInfo(-1), nullptr);
  mWork.releaseWorkId(mWork.getEntryInfo(0));
  EXPECT_EQ(mWork.getEntryInfo(0)->mState, sWork::kEntryReserved);
  mWork.releaseWorkId(nullptr);
  EXPECT_EQ(mWork.reserveWorkId(), 1);
  EXPECT_EQ(mWork.getEntryInfo(1)->mState, sWork::kEntrySecondary);
}

TEST_F(WorkList, FirstFitOnlyGivesIdsOneTo255EvenInALargeTable) {
  sWorkTestMan items(2048, 1);
  for (s32 i = 1; i <= 255; ++i) ASSERT_EQ(items.reserveWorkId(), i);
  EXPECT_EQ(items.reserveWorkId(), 0) << "entries 256-2047 are free but never taken by first fit";
  // The scan begins one past the given start, so start 300 yields 301, just as start 0 yields 1 in
  // an empty table.
  EXPECT_EQ(items.allocWorkId(0, 300), 301) << "a later start scans its own 255";
  uNoxModel* unit = items.make();
  EXPECT_EQ(items.entryWorkId(unit, 2000, 0), 2000) << "given explicitly";
  EXPECT_EQ(items.getEntryInfo(2000)->mpUnit.get(), unit);
  EXPECT_EQ(items.entryWorkId(unit, 2001, 0), 0) << "the unit has an id already";
  EXPECT_EQ(items.entryWorkId(items.make(), 2048, 0), 0) << "past the table";
}

TEST_F(WorkList, AUnitNeedingThreeIdsGetsThreeConsecutiveEntriesOrNone) {
  sWorkTestMan small(8, 1);
  // Free: 1, 2, (3 taken), 4, 5, (6 taken), 7: no run of three.
  for (s32 i = 1; i <= 6; ++i) small.reserveWorkId();
  // Entries 3 and 6 stay taken, so the longest free run is two. No update() may come between these
  // steps, because it would release the reservations, which have no unit, and destroy the pattern.
  for (s32 i : {1, 2, 4, 5}) small.releaseWorkId(small.getEntryInfo(i));
  uNoxModel* none = small.make(&uWorkTestTriple::DTI, 1);
  ASSERT_NE(none, nullptr) << "made without an id";
  EXPECT_EQ(none->mWorkId, 0u);
  for (s32 i : {1, 2, 4, 5, 7}) EXPECT_EQ(small.getEntryInfo(i)->mState, sWork::kEntryFree) << i;

  // Now 4 to 7 are free. The run starting at 1 is still broken by 3, so the first run of three
  // begins at 4; its first entry becomes the primary and the other two secondary.
  small.releaseWorkId(small.getEntryInfo(6));
  uNoxModel* unit = small.make(&uWorkTestTriple::DTI, 1);
  EXPECT_EQ(unit->mWorkId, 4u) << "4, 5, 6";
  EXPECT_EQ(small.getEntryInfo(4)->mState, sWork::kEntryPrimary);
  for (s32 i : {5, 6}) {
    EXPECT_EQ(small.getEntryInfo(i)->mState, sWork::kEntrySecondary) << i;
    EXPECT_EQ(small.getEntryInfo(i)->mpUnit.get(), unit) << i;
  }
  small.releaseUnitIds(unit);
  for (s32 i : {4, 5, 6}) EXPECT_EQ(small.getEntryInfo(i)->mState, sWork::kEntryFree) << i;
  EXPECT_EQ(unit->mWorkId, 0u);
}

TEST_F(WorkList, CreateGivesAWorkUnitItsPrimaryIdAndForcedZeroFails) {
  sWorkTestMan small(8, 1);
  small.reserveWorkId();  // 1
  small.setRequest(0);    // a forced id 0 fails the next allocation...
  // The request is used up even though the allocation fails, so the create below falls back to
  // first fit and gets 2, as 1 is reserved.
  EXPECT_EQ(small.allocWorkId(0, 0), 0);
  EXPECT_EQ(small.mbIdRequest, 0) << "...and is consumed";
  uNoxModel* unit = small.create(&uWorkTestUnit::DTI, 5, true, 1);
  EXPECT_EQ(unit->mWorkId, 2u);
  EXPECT_EQ(small.getEntryInfo(2)->mState, sWork::kEntryPrimary);
  EXPECT_EQ(small.getEntryInfo(2)->mOwner, 0);
  EXPECT_EQ(small.getEntryOf(unit), small.getEntryInfo(2));
  EXPECT_EQ(small.create(&uWorkTestUnit::DTI, 5, true, 0)->mWorkId, 0u) << "no id asked";
}

TEST_F(WorkList, AForcedIdKillsTheLocalHolderAndServesOneAllocation) {
  uNoxModel* holder = mWork.make(&uWorkTestUnit::DTI, 1);
  mWork.update();
  ASSERT_EQ(holder->mWorkId, 1u);
  mWork.setRequest(1);
  uNoxModel* peer = mWork.make(&uWorkTestUnit::DTI, 1);
  EXPECT_EQ(peer->mWorkId, 1u);
  EXPECT_EQ(mWork.getEntryInfo(1)->mpUnit.get(), peer);
  EXPECT_EQ(holder->getState(), u32(cUnit::kStateKill));
  // Clearing the old holder's id matters: when the update step later handles the killed unit, it
  // must not free entry 1, which now belongs to the new unit.
  EXPECT_EQ(holder->mWorkId, 0u);
  EXPECT_EQ(mWork.mbIdRequest, 0);
  EXPECT_EQ(mWork.make(&uWorkTestUnit::DTI, 1)->mWorkId, 2u) << "the next allocation is first fit again";
  mWork.update();
  EXPECT_EQ(mWork.getEntryInfo(1)->mpUnit.get(), peer) << "the killed holder's release leaves the new unit's entry";

  mWork.setRequest(255);
  // One further entry is asked for, so a run from 255 would also need 256, one past the last index
  // of this table.
  EXPECT_EQ(mWork.allocWorkId(1, 0), 0) << "a forced run past the table fails";
  mWork.setRequest(0);
  EXPECT_EQ(mWork.make(&uWorkTestUnit::DTI, 1)->mWorkId, 0u) << "forced id 0 fails";
}

TEST_F(WorkList, EntryWorkIdWithAnIdReplacesThePrimaryHolder) {
  uNoxModel* holder = mWork.make(&uWorkTestUnit::DTI, 1);
  uNoxModel* other = mWork.make();
  // Neither unit has joined the live list yet, so replacing a holder works for pending units too.
  EXPECT_EQ(mWork.entryWorkId(other, 1, 0), 1);
  EXPECT_EQ(holder->getState(), u32(cUnit::kStateKill));
  EXPECT_EQ(holder->mWorkId, 0u);
  EXPECT_EQ(other->mWorkId, 1u);
  EXPECT_EQ(mWork.entryWorkId(mWork.make(), 0, 0), 2) << "id 0 allocates";
}

TEST_F(WorkList, OwnershipPassesToTheHostWhenAMemberLeaves) {
  mGameSys.mHostIndex = 1;
  mGameSys.mMemberIndex = 0;
  uNoxModel* unit = mWork.make(&uWorkTestUnit::DTI, 1);
  EXPECT_EQ(mWork.getEntryOf(unit)->mOwner, 1) << "entries record the host";
  EXPECT_FALSE(mWork.isLocalOwner(unit));
  EXPECT_TRUE(mWork.isLocalOwner(mWork.make())) << "no entry holds it";
  // Simulates an entry owned by member 2. When that member leaves, passOwnership(2) hands its
  // entries to the current host, index 1.
  mWork.getEntryOf(unit)->mOwner = 2;
  mWork.passOwnership(2);
  EXPECT_EQ(mWork.getEntryOf(unit)->mOwner, 1);
  mGameSys.mMemberIndex = 1;
  EXPECT_TRUE(mWork.isLocalOwner(unit));
}

TEST_F(WorkList, ReservationByteAndBits) {
  // The byte 3 has bits 0 and 1 set, so another reservation and setting bit 0 both fail. Setting
  // bit 7 gives 0x83, and clearing bit 0 leaves 0x82. Bit 8 lies outside the byte and is refused.
  EXPECT_TRUE(mWork.tryReserveEntry(5, 3));
  EXPECT_FALSE(mWork.tryReserveEntry(5, 4));
  EXPECT_EQ(mWork.getEntryInfo(5)->mReserve, 3);
  EXPECT_FALSE(mWork.setReserveBit(5, 0)) << "already set";
  EXPECT_TRUE(mWork.setReserveBit(5, 7));
  mWork.clearReserveBit(5, 0);
  EXPECT_EQ(mWork.getEntryInfo(5)->mReserve, 0x82);
  EXPECT_FALSE(mWork.setReserveBit(5, 8));
  EXPECT_FALSE(mWork.tryReserveEntry(256, 1));
}

// ---- Placement lists

TEST_F(WorkList, EntrySetListRefusesANegativeIndexAsOnePastTheLast) {
  rLayout* layout = new rLayout;
  struct Case {
    s32 index;
    bool entered;
  };
  // The manager has four slots, 0 to 3, so -1 and 4 are the nearest indices outside the range.
  // Slot 0 comes last because the repeated entry after the loop reuses that answer.
  const Case cases[] = {{-1, false}, {4, false}, {3, true}, {0, true}};
  for (const Case& c : cases) {
    mWork.mIndexAnswer = c.index;
    const s32 before = mWork.mSetListNum;
    mWork.entrySetList(layout);
    EXPECT_EQ(mWork.mSetListNum, before + (c.entered ? 1 : 0)) << c.index;
    if (c.entered) {
      EXPECT_EQ(mWork.getSetList(c.index), layout);
    }
  }
  // One reference is the test's own and each of the two filled slots holds one more.
  EXPECT_EQ(layout->mRefCount, 3);
  mWork.entrySetList(layout);  // slot 0 again: no double count, no early free
  EXPECT_EQ(mWork.mSetListNum, 2);
  EXPECT_EQ(layout->mRefCount, 3);
  mWork.releaseSetList(3);
  // The slot is already empty, so the second release changes neither the count of lists nor the
  // references.
  mWork.releaseSetList(3);
  EXPECT_EQ(mWork.mSetListNum, 1);
  mWork.releaseSetLists();
  EXPECT_EQ(layout->mRefCount, 1);
  layout->release();
}

TEST_F(WorkList, SpawnSetListSpawnsEveryRecordAndRespawnClearsFirst) {
  rLayout* layout = new rLayout;
  layout->addSetInfo(new rLayout::SetInfo("uWorkTestUnit", nullptr));
  layout->addSetInfo(new rLayout::SetInfo("uWorkTestUnit", new cSetInfo));
  mWork.mIndexAnswer = 1;
  mWork.entrySetList(layout);
  // Gives up the test's reference; the slot's own reference keeps the layout alive from here on.
  layout->release();
  EXPECT_EQ(mWork.getSetCount(1), 2);
  EXPECT_EQ(mWork.getSetCount(2), 0);
  EXPECT_FALSE(mWork.hasSetInfo(1, 0));
  EXPECT_TRUE(mWork.hasSetInfo(1, 1));
  EXPECT_FALSE(mWork.hasSetInfo(1, 2));
  EXPECT_FALSE(mWork.hasSetInfo(1, -1));
  mWork.spawnSetList(1);
  mWork.update();
  ASSERT_EQ(mWork.getWorkNum(), 2);
  EXPECT_EQ(mWork.findBySetNo(1, 1), mWork.getWork(1));
  uNoxModel* original = mWork.getWork(0);
  // The original is not removed by a respawn. Until it is, two units carry placement 1, 0: the
  // live original and the pending new one.
  uNoxModel* again = mWork.respawnSet(1, 0);
  EXPECT_EQ(mWork.mCleared, (std::vector<std::pair<s32, s32>>{{1, 0}}));
  EXPECT_EQ(mWork.findBySetNo(1, 0), original) << "the live list is searched first";
  // The manager's spawnSet() override creates a unit for any number without looking at the layout,
  // so 5 works although the list has only two records.
  uNoxModel* pending = mWork.spawnSet(1, 5);
  EXPECT_EQ(mWork.findBySetNo(1, 5), pending) << "then the pending list";
  mWork.remove(original);
  mWork.update();
  EXPECT_EQ(mWork.findBySetNo(1, 0), again);
  EXPECT_EQ(mWork.findBySetNo(1, 9), nullptr);
  // A group is the stage times 20 plus the room, so stage 1 room 2 is group 22. Room 20 would run
  // into the next stage's numbers, and it finds the unit only once its group is kNoSet.
  pending->mSetGroup = 1 * 20 + 2;
  EXPECT_EQ(mWork.findBySetStageRoom(1, 2, 5), pending);
  pending->mSetGroup = uNoxModel::kNoSet;
  EXPECT_EQ(mWork.findBySetStageRoom(5, 2, 5), pending) << "stage 5 has no placement group";
  EXPECT_EQ(mWork.findBySetStageRoom(1, 20, 5), pending);
}

TEST_F(WorkList, FindByKeyLooksAtEntriesInUseOfTheClass) {
  uNoxModel* plain = mWork.make(&uWorkTestUnit::DTI, 1);
  uNoxModel* pawn = mWork.make(&uWorkTestPawn::DTI, 1);
  uNoxModel* noId = mWork.make();
  // All three share the key, but the last has no table entry and so can't be found. For uWork both
  // others match, and the one with the lower id wins; after its removal the pawn is found, with no
  // update() needed.
  plain->mWorkKey = pawn->mWorkKey = noId->mWorkKey = 77;
  EXPECT_EQ(mWork.findByKey(77, &uPawn::DTI), pawn);
  EXPECT_EQ(mWork.findByKey(77, &uWork::DTI), plain);
  EXPECT_EQ(mWork.findByKey(78, &uWork::DTI), nullptr);
  mWork.remove(plain);
  EXPECT_EQ(mWork.findByKey(77, &uWork::DTI), pawn);
}

}  // namespace
