// The resource holder: the new reference is taken before the old one is given
// back, so a holder set or assigned to what it holds keeps the resource alive.
#include <gtest/gtest.h>

#include "resource/cResource.h"
#include "resource/cResourceRef.h"
#include "resource/sResource.h"

TEST(cResourceRef, SetAssignAndReleaseCountReferences) {
  ASSERT_EQ(sResource::get(), nullptr);  // counts are kept in the resource itself
  cResource* a = new cResource;
  cResource* b = new cResource;
  {
    cResourceRef first;
    cResourceRef second;
    EXPECT_EQ(&first.set(a), &first);
    EXPECT_EQ(a->mRefCount, 2);
    first.set(a);  // the same resource: the count is unchanged
    EXPECT_EQ(a->mRefCount, 2);
    second.assign(first);
    EXPECT_EQ(second.get(), a);
    EXPECT_EQ(a->mRefCount, 3);
    second.assign(second);
    EXPECT_EQ(a->mRefCount, 3);
    second.set(b);
    EXPECT_EQ(a->mRefCount, 2);
    EXPECT_EQ(b->mRefCount, 2);
    first.release();
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(a->mRefCount, 1);
    first.release();  // nothing held: nothing given back
    EXPECT_EQ(a->mRefCount, 1);
  }
  EXPECT_EQ(b->mRefCount, 1);  // the destructor gave back the held reference
  a->release();
  b->release();
}

TEST(cResourceRef, LastHolderSetToItsOwnResourceKeepsIt) {
  cResource* a = new cResource;
  cResourceRef holder;
  holder.set(a);
  a->release();  // the holder's reference is now the only one
  holder.set(a);
  ASSERT_EQ(holder.get(), a);
  EXPECT_EQ(a->mRefCount, 1);
  holder.assign(holder);
  EXPECT_EQ(a->mRefCount, 1);
}
