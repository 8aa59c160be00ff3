// The action holder: counts live in the action; the action's own release
// decides whether it is deleted, and setting takes the new reference first.
#include <gtest/gtest.h>

#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cActionRef.h"

namespace cActionRefTest {

// Deletes itself when its last reference is given back, as event actions do.
class SelfDeletingAction : public cAction {
public:
  explicit SelfDeletingAction(bool* deleted) : mpDeleted(deleted) {}
  ~SelfDeletingAction() override { *mpDeleted = true; }
  void release() override {
    if (--mRefCount <= 0) delete this;
  }
  bool* mpDeleted;
};

TEST(cActionRef, SettingWhatItHoldsKeepsTheCount) {
  bool deleted = false;
  auto* action = new SelfDeletingAction(&deleted);
  cActionRef holder;
  EXPECT_EQ(&holder.set(action), &holder);
  EXPECT_EQ(action->mRefCount, 1);
  holder.set(action);  // the only reference: taken again before it is given back
  ASSERT_FALSE(deleted);
  EXPECT_EQ(action->mRefCount, 1);
  EXPECT_EQ(holder.get(), action);
  holder.release();
  EXPECT_TRUE(deleted);
  EXPECT_EQ(holder.get(), nullptr);
}

TEST(cActionRef, TableActionsAreCountedButNeverDeleted) {
  bool deleted = false;
  auto* shared = new SelfDeletingAction(&deleted);
  cAction table;  // the base release only counts down
  {
    cActionRef a, b;
    a.set(shared);
    b.set(shared);
    EXPECT_EQ(shared->mRefCount, 2);
    b.set(&table);
    EXPECT_EQ(shared->mRefCount, 1);
    EXPECT_EQ(table.mRefCount, 1);
    b.set(nullptr);
    EXPECT_EQ(table.mRefCount, 0);
    b.set(&table);
  }
  EXPECT_TRUE(deleted);  // the destructors gave back both references
  EXPECT_EQ(table.mRefCount, 0);
}

}  // namespace cActionRefTest
