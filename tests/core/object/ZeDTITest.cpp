// Class records: registration order, lookups, sorting and type tests.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/math/ZeCrc.h"
#include "core/object/ZeObject.h"

namespace {

// A small hierarchy registered through the normal macros.
class dtiAnimal : public ZeObject {
  ZE_DTI_DECLARE(dtiAnimal)
};
class dtiDog : public dtiAnimal {
  ZE_DTI_DECLARE(dtiDog)
public:
  int mBarks = 3;
};
class dtiCat : public dtiAnimal {
  ZE_DTI_DECLARE(dtiCat)
};

}  // namespace

ZE_DTI_DEFINE_NOINSTANCE(dtiAnimal, ZeObject, ZeDTI::kAbstract, 0)
ZE_DTI_DEFINE(dtiDog, dtiAnimal, 0, 0x03001080)
ZE_DTI_DEFINE(dtiCat, dtiAnimal, ZeDTI::kHidden, 0)

TEST(ZeCrc, HashStringKnownValues) {
  EXPECT_EQ(ZeCrc::hashString("abc"), 0xCADBBE3Du);
  EXPECT_EQ(ZeCrc::hashString("abc") & 0x7FFFFFFFu, 0x4ADBBE3Du);
  EXPECT_EQ(ZeCrc::hashString(""), 0xFFFFFFFFu);
}

TEST(ZeCrc, IsComplementOfZlibCrc32) {
  std::mt19937 rng(7);
  for (int len : {1, 3, 7, 8, 9, 15, 16, 17, 63, 64, 255, 1000}) {
    std::string s(len, '\0');
    for (char& c : s) c = char(1 + rng() % 255);
    u32 z = u32(crc32(0, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size())));
    EXPECT_EQ(ZeCrc::hashString(s.c_str()), ~z) << "length " << len;
  }
}

TEST(ZeDTI, IdsFromNamesAndExplicitIds) {
  EXPECT_EQ(dtiCat::DTI.getId(), ZeCrc::hashString("dtiCat") & 0x7FFFFFFFu);
  EXPECT_EQ(dtiDog::DTI.getId(), 0x03001080u);
  EXPECT_EQ(ZeDTI::findByName("dtiDog", &ZeDTI::root()), &dtiDog::DTI);
  EXPECT_EQ(ZeDTI::findById(0x03001080u), &dtiDog::DTI);
  EXPECT_EQ(ZeDTI::findById(dtiCat::DTI.getId()), &dtiCat::DTI);
  EXPECT_EQ(ZeDTI::findById(0), nullptr);
  EXPECT_EQ(ZeDTI::findByName(nullptr, &ZeDTI::root()), nullptr);
  EXPECT_EQ(ZeDTI::findByName("noSuchClass", &ZeDTI::root()), nullptr);
}

TEST(ZeDTI, FindByNameHonoursBaseClass) {
  EXPECT_EQ(ZeDTI::findByName("ZeObject", &ZeDTI::root()), &ZeObject::DTI);
  EXPECT_EQ(ZeDTI::findByName("dtiCat", &dtiAnimal::DTI), &dtiCat::DTI);
  EXPECT_EQ(ZeDTI::findByName("dtiCat", &dtiDog::DTI), nullptr);
  EXPECT_EQ(ZeDTI::findByName("dtiAnimal", &dtiCat::DTI), nullptr);
  // Without a base every record of the name is found (a null base once crashed).
  EXPECT_EQ(ZeDTI::findByName("dtiCat", nullptr), &dtiCat::DTI);
  EXPECT_EQ(ZeDTI::findByName("noSuchClass", nullptr), nullptr);
}

TEST(ZeDTI, RecordFields) {
  EXPECT_EQ(dtiCat::DTI.getParent(), &dtiAnimal::DTI);
  EXPECT_EQ(dtiCat::DTI.getFlags(), ZeDTI::kHidden);
  EXPECT_EQ(dtiDog::DTI.getSize(), sizeof(dtiDog));
  EXPECT_EQ(ZeObject::DTI.getParent(), &ZeDTI::root());
  EXPECT_EQ(ZeDTI::root().getChild(), &ZeObject::DTI);
  EXPECT_EQ(ZeDTI::root().getChild()->getNext(), nullptr);
  EXPECT_STREQ(ZeObject::DTI.getName(), "ZeObject");
  EXPECT_TRUE(ZeObject::DTI.isAbstract());
}

TEST(ZeDTI, NewInstanceAndTypeTests) {
  EXPECT_EQ(dtiAnimal::DTI.newInstance(), nullptr);
  ZeObject* o = dtiDog::DTI.newInstance();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->getDTI(), &dtiDog::DTI);
  EXPECT_EQ(static_cast<dtiDog*>(o)->mBarks, 3);
  EXPECT_TRUE(o->isKindOf(&dtiAnimal::DTI));
  EXPECT_TRUE(o->isKindOf(&ZeObject::DTI));
  EXPECT_FALSE(o->isKindOf(&dtiCat::DTI));
  EXPECT_EQ(o->castTo(&dtiAnimal::DTI), o);
  EXPECT_EQ(o->castTo<dtiCat>(), nullptr);
  delete o;
  ZeObject* root = ZeObject::DTI.newInstance();
  ASSERT_NE(root, nullptr);
  delete root;
}

TEST(ZeDTI, CopyMatchesLikeTheOriginal) {
  ZeDTI copy(dtiDog::DTI);
  EXPECT_EQ(copy.getId(), dtiDog::DTI.getId());
  EXPECT_EQ(copy.newInstance(), nullptr);  // base operation
  dtiDog dog;
  EXPECT_TRUE(dog.isKindOf(&copy));
  ZeDTI animalCopy(dtiAnimal::DTI);
  EXPECT_TRUE(dog.isKindOf(&animalCopy));
  dtiCat cat;
  EXPECT_FALSE(cat.isKindOf(&copy));
}

// Records built by hand so that the order of registration is the test's.
TEST(ZeDTI, SecondRecordOnATakenIdIsReportedAndLookupKeepsTheFirst) {
  static ZeDTI second{"dtiSecondDog", &ZeObject::DTI, 8, 0x03001080u, 0};
  static ZeDTI hashed{"dtiHashedOnce", &ZeObject::DTI, 8, 0, 0};
  static u32 before = 0, after = 0;
  // Once per process, as above.
  static const bool registered = [] {
    before = ZeDTI::getTakenIdCount();
    second.registerClass();
    hashed.registerClass();
    after = ZeDTI::getTakenIdCount();
    return true;
  }();
  ASSERT_TRUE(registered);
  EXPECT_EQ(after, before + 1) << "one diagnostic for the taken explicit id, none for a name's id";
  EXPECT_EQ(ZeDTI::findById(0x03001080u), &dtiDog::DTI);
  EXPECT_EQ(ZeDTI::findByName("dtiSecondDog", nullptr), &second);
}

TEST(ZeDTI, ChildRegisteredBeforeParentKeepsItsPlace) {
  static ZeDTI parent{"dtiLateParent", &ZeObject::DTI, 8, 0, 0};
  static ZeDTI childA{"dtiLateChildA", &parent, 8, 0, 0};
  static ZeDTI childB{"dtiLateChildB", &parent, 8, 0, 0};
  // Records register once per process: a second registration would link them
  // into the tree again (a repeated run of the suite) and cut the lists short.
  static const bool registered = [] {
    childA.registerClass();
    childB.registerClass();
    parent.registerClass();
    return true;
  }();
  ASSERT_TRUE(registered);
  EXPECT_EQ(parent.getChild(), &childA);
  EXPECT_EQ(childA.getNext(), &childB);
  EXPECT_EQ(ZeDTI::findByName("dtiLateChildB", &parent), &childB);
  EXPECT_EQ(ZeDTI::findByName("dtiLateParent", &ZeObject::DTI), &parent);
}

TEST(ZeDTI, SortChildrenOrdersEveryListByBytes) {
  static ZeDTI top{"dtiSortTop", &ZeObject::DTI, 8, 0, 0};
  static ZeDTI c1{"dtiZ", &top, 8, 0, 0};
  static ZeDTI c2{"dtiB", &top, 8, 0, 0};
  static ZeDTI c3{"dti_", &top, 8, 0, 0};  // '_' sorts after upper case, before lower
  static ZeDTI g1{"dtiY2", &c1, 8, 0, 0};
  static ZeDTI g2{"dtiY1", &c1, 8, 0, 0};
  static const bool registered = [] {
    for (ZeDTI* r : {&top, &c1, &c2, &c3, &g1, &g2}) r->registerClass();
    return true;
  }();
  ASSERT_TRUE(registered);
  ZeDTI::root().sortChildren();

  std::function<void(const ZeDTI*)> check = [&](const ZeDTI* r) {
    for (const ZeDTI* c = r->getChild(); c && c->getNext(); c = c->getNext())
      EXPECT_LT(std::strcmp(c->getName(), c->getNext()->getName()), 0);
    for (const ZeDTI* c = r->getChild(); c; c = c->getNext()) check(c);
  };
  check(&ZeDTI::root());
  EXPECT_STREQ(top.getChild()->getName(), "dtiB");
  EXPECT_STREQ(top.getChild()->getNext()->getName(), "dtiZ");
  EXPECT_STREQ(c1.getChild()->getName(), "dtiY1");
}

// Type tests answer from the numbered tree once it is numbered; they must give
// what the walk up the parents gives whatever the order of registration,
// with tests in between (each registration makes the numbering stale), with
// records whose parent registers later, and after the sort of the tree.
TEST(ZeDTI, KindChecksMatchTheParentWalkWhateverTheRegistrationOrder) {
  // Parent of each record by index; -1: ZeObject.
  constexpr int kParentOf[] = {-1, 0, 0, 1, 1, 3, -1, 6, 2, 8, 5, 7};
  constexpr int kNum = int(sizeof(kParentOf) / sizeof(kParentOf[0]));
  static const char* const kNames[kNum] = {"dtiOrderA", "dtiOrderB", "dtiOrderC", "dtiOrderD",
                                           "dtiOrderE", "dtiOrderF", "dtiOrderG", "dtiOrderH",
                                           "dtiOrderI", "dtiOrderJ", "dtiOrderK", "dtiOrderL"};
  static ZeDTI* records[kNum];
  static std::vector<std::string> mismatches;
  // Walks the parents, comparing records (their names are all different).
  auto derives = [](const ZeDTI* r, const ZeDTI* base) {
    for (; r; r = r->getParent())
      if (r == base) return true;
    return false;
  };
  auto checkAll = [&](int registeredNum, const char* when) {
    const ZeDTI* bases[kNum + 2];
    for (int i = 0; i < kNum; ++i) bases[i] = records[i];
    bases[kNum] = &ZeObject::DTI;
    bases[kNum + 1] = &ZeDTI::root();
    for (int i = 0; i < kNum; ++i)
      for (const ZeDTI* base : bases)
        if (records[i]->isKindOf(base) != derives(records[i], base))
          mismatches.push_back(std::string(when) + " after " + std::to_string(registeredNum) + ": " +
                               records[i]->getName() + " of " + (base->getName() ? base->getName() : "(root)"));
  };
  static const bool registered = [&] {
    for (int i = 0; i < kNum; ++i)
      records[i] = new ZeDTI(kNames[i], kParentOf[i] < 0 ? &ZeObject::DTI : records[kParentOf[i]], 8, 0, 0);
    int order[kNum];
    for (int i = 0; i < kNum; ++i) order[i] = i;
    std::mt19937 rng(11);
    std::shuffle(order, order + kNum, rng);
    for (int n = 0; n < kNum; ++n) {
      records[order[n]]->registerClass();
      checkAll(n + 1, "registration");
    }
    ZeDTI::root().sortChildren();
    checkAll(kNum, "sort");
    return true;
  }();
  ASSERT_TRUE(registered);
  EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " answers differ, first: " << mismatches.front();
  // The sort changed no answer; a copy (outside the tree) answers like its original.
  checkAll(kNum, "later");
  EXPECT_TRUE(mismatches.empty()) << mismatches.front();
  const ZeDTI copy(*records[5]);
  EXPECT_TRUE(copy.isKindOf(records[1]));
  EXPECT_TRUE(records[10]->isKindOf(&copy));
  EXPECT_FALSE(records[2]->isKindOf(&copy));
}
