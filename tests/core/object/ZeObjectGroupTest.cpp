// Object groups: the shared properties of the members, read from the first
// and written into every member.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/ZeObjectGroup.h"
#include "core/object/ZePropertyList.h"
#include "core/math/ZeVector.h"

namespace {

// These tests drive an object group whose members are materials with slightly different property
// lists. Registering the group fills a list with the properties its members share, each record
// carrying its position in the first member's own list. Reads through such a record come from the
// first member and writes go to the members in order. The records consult the group's member
// vector at the time of each access, so a test can swap members without building the list again.
class grpMaterial : public ZeObject {
  ZE_DTI_DECLARE(grpMaterial)
public:
  // The two flags make otherwise equal materials disagree: withScale drops a record, which moves
  // the later ones, while colorAsU32 changes a record's type and leaves its name and position
  // alone.
  explicit grpMaterial(bool withScale, bool colorAsU32 = false) : mbWithScale(withScale), mbColorAsU32(colorAsU32) {}
  grpMaterial() = default;
  void registerProperties(ZePropertyList* list) override {
    list->addMarker(this, ZeProperty::kGroup, "Material");
    list->addMember(this, "mColor", mbColorAsU32 ? ZeProperty::kU32 : ZeProperty::kColor, &mColor);
    // Without this record mPos moves from position 3 to 2 and mpLink from 7 to 6.
    if (mbWithScale) list->addMember(this, "mScale", ZeProperty::kF32, &mScale);
    list->addMember(this, "mPos", ZeProperty::kVector3, &mPos);
    // This record, the array and the string take positions 4 to 6 although the group offers none
    // of them, which is why mpLink is expected at 7.
    list->addMember(this, "mLocked", ZeProperty::kU32, &mLocked, ZeProperty::kAttrReadOnly);
    list->addArray(this, "mSlots", ZeProperty::kU16, mSlots);
    list->addMember(this, "mName", ZeProperty::kString, &mName);
    list->addMember(this, "mpLink", ZeProperty::kClassRef, &mpLink);
  }
  bool mbWithScale = true;
  bool mbColorAsU32 = false;
  u32 mColor = 0;
  f32 mScale = 1;
  ZeVector3 mPos;
  u32 mLocked = 0;
  u16 mSlots[2] = {};
  ZeString mName;
  ZeObject* mpLink = nullptr;
};

class grpGroup : public ZeObjectGroup {
  ZE_DTI_DECLARE(grpGroup)
public:
  u32 getCount() override { return u32(mMembers.size()); }
  // An index past the end gives null, just like a null entry in the vector.
  ZeObject* getMember(u32 i) override { return i < mMembers.size() ? mMembers[i] : nullptr; }
  std::vector<ZeObject*> mMembers;
};

}  // namespace

ZE_DTI_DEFINE(grpMaterial, ZeObject, 0, 0)
ZE_DTI_DEFINE(grpGroup, ZeObjectGroup, 0, 0)

namespace {

// Registers into a new list on each call, so the result reflects the members of that moment. Names
// are copied into strings because the list is gone on return; positions are appended without
// clearing the vector.
std::vector<std::string> offered(grpGroup& group, std::vector<u32>* positions = nullptr) {
  ZePropertyList list;
  group.registerProperties(&list);
  std::vector<std::string> names;
  for (ZeProperty* p = list.getLast(); p; p = p->mpNewer) {
    names.push_back(p->mpName);
    if (positions) positions->push_back(p->mIndex);
  }
  return names;
}

TEST(ZeObjectGroup, OffersSharedPropertiesAtTheirPositions) {
  EXPECT_EQ(ZeObjectGroup::DTI.newInstance(), nullptr);
  grpMaterial a(true), b(false);
  grpGroup group;
  EXPECT_TRUE(offered(group).empty());
  EXPECT_EQ(group.getPropertyCount(), 0u);
  group.mMembers = {&a, &b};
  std::vector<u32> positions;
  EXPECT_EQ(offered(group, &positions), (std::vector<std::string>{"Material", "mColor", "mPos", "mpLink"}));
  // The gap at 2 is mScale, which b lacks.
  EXPECT_EQ(positions, (std::vector<u32>{0, 1, 3, 7}));
  // The count covers all 8 records of the first member, not just the 4 offered.
  EXPECT_EQ(group.getPropertyCount(), 8u);
  // One member: every non-read-only, non-array property of a carried type.
  group.mMembers = {&a};
  EXPECT_EQ(offered(group), (std::vector<std::string>{"Material", "mColor", "mScale", "mPos", "mpLink"}));
  // The same name with another type is not shared.
  grpMaterial c(true, true);
  group.mMembers = {&a, &c};
  // Both materials have mColor at position 1, as kColor in a and kU32 in c.
  EXPECT_EQ(offered(group), (std::vector<std::string>{"Material", "mScale", "mPos", "mpLink"}));
  // A missing member after the first: nothing at all.
  group.mMembers = {&a, nullptr};
  EXPECT_TRUE(offered(group).empty());
  group.mMembers = {nullptr, &a};
  EXPECT_TRUE(offered(group).empty());
}

TEST(ZeObjectGroup, ReadsTheFirstAndWritesEveryMember) {
  grpMaterial a, b, c;
  a.mPos = ZeVector3(1, 2, 3);
  b.mPos = ZeVector3(7, 7, 7);
  grpGroup group;
  group.mMembers = {&a, &b, &c};
  ZePropertyList list;
  group.registerProperties(&list);
  ZeProperty* pos = list.findProperty(ZeProperty::kVector3, "mPos");
  ASSERT_NE(pos, nullptr);
  ZeVector3 read;
  ASSERT_TRUE(pos->get(&read));
  // These are a's values; b holds 7 in every component.
  EXPECT_TRUE(read.x == 1 && read.y == 2 && read.z == 3);
  ASSERT_TRUE(pos->set(ZeVector3(4, 5, 6)));
  for (grpMaterial* m : {&a, &b, &c}) EXPECT_TRUE(m->mPos.x == 4 && m->mPos.y == 5 && m->mPos.z == 6);
  ZeProperty* color = list.findProperty(ZeProperty::kColor, "mColor");
  ASSERT_NE(color, nullptr);
  color->setColor(0xFF112233);
  EXPECT_EQ(c.mColor, 0xFF112233u);
  EXPECT_EQ(color->getColor(), 0xFF112233u);
  ZeProperty* link = list.findProperty(ZeProperty::kClassRef, "mpLink");
  ASSERT_NE(link, nullptr);
  link->setObject(&c);
  EXPECT_EQ(a.mpLink, &c);
  EXPECT_EQ(b.mpLink, &c);
  EXPECT_EQ(link->getObject(), &c);
  // Writing stops at the first missing member.
  group.mMembers = {&a, nullptr, &c};
  // The vector became 9 in a before the null entry ended the write, so c keeps the 4 from the
  // earlier set.
  pos->set(ZeVector3(9, 9, 9));
  EXPECT_EQ(a.mPos.x, 9);
  EXPECT_EQ(c.mPos.x, 4);
  // A position whose record changed type reads as zero and writes nothing.
  grpMaterial u32Color(true, true);
  // The colour record expects kColor at position 1, where this material registers kU32. The stored
  // 5 shows that the zero read below is not the member's value.
  group.mMembers = {&u32Color};
  u32Color.mColor = 5;
  EXPECT_EQ(color->getColor(), 0u);
  color->setColor(7);
  EXPECT_EQ(u32Color.mColor, 5u);
}

}  // namespace
