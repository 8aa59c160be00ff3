// Object-pointer arrays: growth, owning and non-owning removal, copies and the Shell sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/object/ZeArray.h"

namespace {

// An element that counts its destructions and carries a sort key.
class arrTracked : public ZeObject {
public:
  explicit arrTracked(int key = 0, int* destroyed = nullptr) : mKey(key), mpDestroyed(destroyed) {}
  // Objects made without a counter, such as those on the stack, are destroyed without being
  // counted.
  ~arrTracked() override {
    if (mpDestroyed) ++*mpDestroyed;
  }
  int mKey;
  int* mpDestroyed;
};

}  // namespace

class ZeArrayTest : public ::testing::Test {
protected:
  // Creates objects on the heap that report to mDestroyed. Whoever owns them, an array or the
  // test, has to delete them.
  arrTracked* make(int key = 0) { return new arrTracked(key, &mDestroyed); }
  int mDestroyed = 0;
};

TEST_F(ZeArrayTest, PushGrowsToTwiceCapacityPlusTwo) {
  ZeArray array;
  std::vector<u32> capacities;
  // One stack object can fill all slots because a new array does not own its elements.
  arrTracked object;
  for (int i = 0; i < 15; ++i) {
    ASSERT_TRUE(array.push(&object));
    if (capacities.empty() || capacities.back() != array.getCapacity())
      capacities.push_back(array.getCapacity());
  }
  // Each step is twice the old capacity plus 2: 0, 2, 6, 14, 30. The 15th push exceeds 14 and
  // brings the last step.
  EXPECT_EQ(capacities, (std::vector<u32>{2, 6, 14, 30}));
  EXPECT_EQ(array.mLength, 15u);
  // Slots beyond the length are null after growth, not left uninitialised.
  for (u32 i = 15; i < 30; ++i) EXPECT_EQ(array.mpArray[i], nullptr);
}

TEST_F(ZeArrayTest, ResizeGrowsWithNullsAndShrinksWithoutDestroying) {
  ZeArray array;
  array.mAutoDelete = true;
  ASSERT_TRUE(array.resize(5));
  EXPECT_EQ(array.mLength, 5u);
  EXPECT_EQ(array.getCapacity(), 5u);
  for (u32 i = 0; i < 5; ++i) EXPECT_EQ(array.mpArray[i], nullptr);

  ZeArray small;
  small.mAutoDelete = true;
  arrTracked* kept[3] = {make(), make(), make()};
  for (arrTracked* o : kept) small.push(o);
  small.push(make());
  small.push(make());
  ASSERT_EQ(small.getCapacity(), 6u);
  // Shrinking only lowers the length. Even an owning array destroys nothing here, and the capacity
  // stays at 6.
  small.resize(2);
  EXPECT_EQ(small.mLength, 2u);
  EXPECT_EQ(small.getCapacity(), 6u);
  EXPECT_EQ(mDestroyed, 0);
  EXPECT_NE(small.mpArray[2], nullptr);  // dropped slots keep their pointers
  // The array no longer counts these three, so its destructor will not reach them and the test
  // deletes them itself. The first two are left to the array.
  for (u32 i = 2; i < 5; ++i) delete small.mpArray[i];
  mDestroyed = 0;
}

TEST_F(ZeArrayTest, ReserveBelowLengthKeepsEveryElement) {
  ZeArray array;
  arrTracked a, b, c;
  array.push(&a);
  array.push(&b);
  array.push(&c);
  // Three pushes gave a capacity of 6. Asking for 1 trims it to the length, 3, and never below.
  ASSERT_TRUE(array.reserve(1));
  EXPECT_EQ(array.getCapacity(), 3u);
  EXPECT_EQ(array.at(2), &c);
  ASSERT_TRUE(array.reserve(10));
  EXPECT_EQ(array.getCapacity(), 10u);
  EXPECT_EQ(array.at(0), &a);
}

TEST_F(ZeArrayTest, EraseRemovesFirstOccurrenceOnly) {
  ZeArray array;
  arrTracked a, b;
  // The casts give the braced list a single element type, which the loop needs.
  for (ZeObject* o : {(ZeObject*)&a, (ZeObject*)&b, (ZeObject*)&a}) array.push(o);
  // a, b, a becomes b, a: the search stops at the first match, and the elements behind it move
  // down.
  array.erase(&a);
  ASSERT_EQ(array.mLength, 2u);
  EXPECT_EQ(array.at(0), &b);
  EXPECT_EQ(array.at(1), &a);
  arrTracked stranger;
  // An object that is not in the array changes nothing.
  array.erase(&stranger);
  EXPECT_EQ(array.mLength, 2u);
}

TEST_F(ZeArrayTest, OwningRemovalDestroysNonOwningDoesNot) {
  for (bool owning : {true, false}) {
    mDestroyed = 0;
    arrTracked* objects[3] = {make(1), make(2), make(3)};
    {
      ZeArray array;
      array.mAutoDelete = owning;
      for (arrTracked* o : objects) array.push(o);
      ASSERT_TRUE(array.eraseAt(0));
      EXPECT_EQ(mDestroyed, owning ? 1 : 0);
      ASSERT_EQ(array.mLength, 2u);
      EXPECT_EQ(array.at(0), objects[1]);
      EXPECT_EQ(array.at(1), objects[2]);
      // The slot left free by the move is set to null, unlike the slots dropped by resize.
      EXPECT_EQ(array.mpArray[2], nullptr);
      // The length is 2 now, so index 2 is out of range although the capacity would cover it.
      EXPECT_FALSE(array.eraseAt(2));  // index checked
      EXPECT_EQ(array.at(7), nullptr);
      array.erase(objects[2]);
      EXPECT_EQ(mDestroyed, owning ? 2 : 0);
    }
    // The owning array's destructor takes the last one.
    EXPECT_EQ(mDestroyed, owning ? 3 : 0);
    // The non-owning array left all three objects alive, so the test has to delete them.
    if (!owning) {
      for (arrTracked* o : objects) delete o;
    }
  }
}

TEST_F(ZeArrayTest, ClearAndDeleteAll) {
  ZeArray array;
  arrTracked* a = make();
  array.push(a);
  array.push(nullptr);
  array.push(make());
  // Destroys the elements even though mAutoDelete is off, and skips the null slot, so the count is
  // 2. The storage is released as well.
  array.deleteAll();
  EXPECT_EQ(mDestroyed, 2);
  EXPECT_EQ(array.mLength, 0u);
  EXPECT_EQ(array.getCapacity(), 0u);
  EXPECT_EQ(array.mpArray, nullptr);

  array.mAutoDelete = true;
  // A stack object: destroying it through the array would be an error, so clear must leave it
  // alone in spite of mAutoDelete.
  arrTracked survivor;
  array.push(&survivor);
  array.clear();  // never destroys
  EXPECT_EQ(mDestroyed, 2);
  EXPECT_EQ(array.mpArray, nullptr);
}

// A document may name one object from several slots of owning arrays.
TEST_F(ZeArrayTest, AnObjectHeldInSeveralSlotsIsDestroyedOnceAndOnlyWhenTheLastGoes) {
  arrTracked* shared = make();
  {
    ZeArray array;
    array.mAutoDelete = true;
    array.push(shared);
    array.push(make());
    array.push(shared);
    // Slot 2 also held the object before the removal, and it has moved to slot 1. Destroying the
    // object now would leave a dangling pointer there.
    ASSERT_TRUE(array.eraseAt(0));
    EXPECT_EQ(mDestroyed, 0) << "slot 1 still holds it";
  }
  // The array's destructor met two distinct objects, the shared one and the other.
  EXPECT_EQ(mDestroyed, 2);

  mDestroyed = 0;
  shared = make();
  ZeArray first, second;
  first.push(shared);
  first.push(shared);
  second.push(make());
  second.push(shared);
  ZeArray* const both[2] = {&first, &second};
  // Both arrays are passed in one call because neither can see on its own that the other holds the
  // shared object. Separate calls would destroy it twice.
  ZeArray::deleteAll(both, 2);
  EXPECT_EQ(mDestroyed, 2);
  EXPECT_EQ(first.mLength + second.mLength, 0u);
  EXPECT_EQ(second.mpArray, nullptr);

  // A long run (past the short scan): 100 distinct objects, each held twice
  // across the two arrays, are destroyed once each.
  mDestroyed = 0;
  // The arrays are usable again after deleteAll, which left them empty.
  for (int i = 0; i < 100; ++i) {
    arrTracked* object = make(i);
    first.push(object);
    second.push(object);
  }
  ZeArray::deleteAll(both, 2);
  EXPECT_EQ(mDestroyed, 100);
}

TEST_F(ZeArrayTest, CopySharesElementsAndNeverOwns) {
  {
    ZeArray source;
    source.mAutoDelete = true;
    for (int i = 0; i < 3; ++i) source.push(make(i));
    source.reserve(14);
    ZeArray copy(source);
    EXPECT_EQ(copy.mLength, 3u);
    // The copy gets room for the 3 elements, not the 14 slots reserved in the source.
    EXPECT_EQ(copy.getCapacity(), 3u);
    // If the copy owned the shared elements too, both destructors would delete them.
    EXPECT_FALSE(copy.mAutoDelete);
    EXPECT_EQ(copy.at(1), source.at(1));
    copy.push(nullptr);
    // Growth starts from the copy's own capacity: 2 * 3 + 2 = 8.
    EXPECT_EQ(copy.getCapacity(), 8u);

    ZeArray assigned;
    arrTracked own;
    assigned.push(&own);
    // Assignment drops the earlier content without destroying it, which matters here because own
    // is on the stack.
    assigned = source;
    EXPECT_EQ(assigned.mLength, 3u);
    EXPECT_EQ(assigned.getCapacity(), 3u);
    EXPECT_EQ(assigned.at(0), source.at(0));
    EXPECT_EQ(mDestroyed, 0);
  }
  EXPECT_EQ(mDestroyed, 3);  // each destroyed once, by its owner, never by a copy
}

namespace {
// Returns true when a's key is at least b's, so equal keys also count as true. The user pointer
// passes through sort unchanged and is used to count the calls.
bool arrKeyNotBelow(ZeObject* a, ZeObject* b, void* user) {
  ++*static_cast<int*>(user);
  return static_cast<arrTracked*>(a)->mKey >= static_cast<arrTracked*>(b)->mKey;
}
}  // namespace

TEST_F(ZeArrayTest, ShellSortGivesAscendingKeys) {
  const std::vector<std::vector<int>> cases = {
      {}, {7}, {2, 1}, {5, 4, 3, 2, 1}, {3, 1, 3, 1, 2, 2, 0}, {9, -4, 16, 0, 8, 8, 23, -7, 1, 5, 11, 2, 6},
  };
  for (const std::vector<int>& keys : cases) {
    std::vector<arrTracked> objects;
    // Needed because the array keeps pointers into this vector: a reallocation during emplace_back
    // would leave the earlier ones dangling.
    objects.reserve(keys.size());
    ZeArray array;
    for (int k : keys) {
      objects.emplace_back(k);
      array.push(&objects.back());
    }
    int calls = 0;
    array.sort(arrKeyNotBelow, &calls);
    // With fewer than two elements there is no pair to compare, so the callback must not run.
    if (keys.size() < 2) {
      EXPECT_EQ(calls, 0);
    }
    std::vector<int> sorted;
    for (u32 i = 0; i < array.mLength; ++i) sorted.push_back(static_cast<arrTracked*>(array.at(i))->mKey);
    // std::sort on the plain keys gives the reference order. Elements with equal keys may change
    // places unnoticed, since only keys are compared.
    std::vector<int> expected = keys;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
  }
}

TEST(ZeArrayRecord, ClassRecordsCreateEmptyArrays) {
  // Looks the class up by name below ZeArray::DTI and must return the same static record, not a
  // copy.
  EXPECT_EQ(ZeDTI::findByName("ZeHeapArray", &ZeArray::DTI), &ZeHeapArray::DTI);
  EXPECT_EQ(ZeHeapArray::DTI.getParent(), &ZeArray::DTI);
  EXPECT_EQ(ZeArray::DTI.getFlags(), 0);
  for (ZeDTI* dti : {static_cast<ZeDTI*>(&ZeArray::DTI), static_cast<ZeDTI*>(&ZeHeapArray::DTI)}) {
    ZeObject* object = dti->newInstance();
    ASSERT_NE(object, nullptr);
    // The instance reports the class it was created as, which tells the two array types apart
    // behind a ZeObject pointer.
    EXPECT_EQ(object->getDTI(), dti);
    auto* array = static_cast<ZeArray*>(object);
    EXPECT_EQ(array->mLength, 0u);
    EXPECT_FALSE(array->mAutoDelete);
    // newInstance leaves ownership with the caller, and the virtual destructor makes deletion
    // through the base pointer correct.
    delete object;
  }
}
