// Physics layouts: documents load into records with their defaults where a
// field is missing, save and reload every field, and resize and set elements
// as the array accessors do; other documents are refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/flow/physics/rHavokConstraintLayout.h"
#include "game/flow/physics/rHavokLinkCollisionLayout.h"
#include "game/flow/physics/rHavokVertexLayout.h"
#include "tests/game/flow/physics/PhysResourceTestSupport.h"

namespace {

// Builds small XML documents in memory and runs three physics layout types through loading,
// saving, resizing and element access. Tests compose a document with layoutDocument, feed it to
// physLoadText and inspect the records by index; the round trip fills records in code instead,
// saves them and reloads the text into a second object. The constraint helpers pair up: one writes
// a spread of values into a record, the other compares two records field by field. The element
// count is passed separately from the elements text, so a caller must keep the two in step.
std::string layoutDocument(const char* root, const char* type, const std::string& elements, u32 count) {
  return std::string("<?xml version=\"1.0\"?>\n<class name=\"") + root + "\" type=\"" + type +
         "\" id=\"0\"><array name=\"mpLayoutInfoList\" type=\"classref\" count=\"" + std::to_string(count) + "\">" +
         elements + "</array></class>\n";
}

// Derives the record's contents from base, so that two records filled with different bases can't
// be mistaken for each other. With base 1, mShape becomes 2, mReference -1 and mParent 3; with
// base 7 they become 8, -7 and 9. Only mConstraint is the same for both.
void fillConstraintInfo(rHavokConstraintLayout::LayoutInfo& p, f32 base) {
  p.mShape = u32(base) + 1;
  p.mReference = s8(-base);
  p.mParent = s8(base + 2);
  p.mConstraint = 3;
  ZeVector3* vectors[] = {&p.mSetPos, &p.mSize, &p.mSize2, &p.mPivot, &p.mAxis, &p.mTwistAxis, &p.mPlaneAxis};
  // One running value feeds the vectors and then the floats, so a swapped pair of fields shows up
  // as a mismatch. From base 1 the first vector is (1.5, 1.75, -1.5) and the seventh starts at
  // 4.5.
  f32 v = base;
  for (ZeVector3* vector : vectors) {
    v += 0.5f;
    *vector = ZeVector3(v, v + 0.25f, -v);
  }
  f32* floats[] = {&p.mRadius,     &p.mMass,       &p.mLinearDamping, &p.mAngularDamping, &p.mFriction,
                   &p.mRestitution, &p.mAngularMin, &p.mAngularMax,    &p.mConeMin,        &p.mConeMax,
                   &p.mPlaneMin,   &p.mPlaneMax,   &p.mTwistMin,      &p.mTwistMax};
  // The floats carry on where the vectors stopped: for base 1 they run from 4.625 to 6.25. Steps
  // of an eighth are exact in binary floating point, which lets the reload be compared with plain
  // equality.
  for (f32* f : floats) *f = (v += 0.125f);
  // The two lists get opposite signs, so an entry stored in the wrong list is noticed. For base 1,
  // entry 3 holds 4 in the reference list and -4 in the parent list.
  for (u32 i = 0; i < rHavokConstraintLayout::kListNum; ++i) {
    p.mReferenceList[i] = s8(i + base);
    p.mParentList[i] = s8(-s32(i) - 1);
  }
}

// Uses EXPECT checks throughout, so one run reports every differing field instead of stopping at
// the first. A field added to the record has to be added here and in fillConstraintInfo, or the
// round trip won't cover it.
void expectSameConstraintInfo(const rHavokConstraintLayout::LayoutInfo& a, const rHavokConstraintLayout::LayoutInfo& b) {
  EXPECT_EQ(a.mShape, b.mShape);
  EXPECT_EQ(a.mReference, b.mReference);
  EXPECT_EQ(a.mParent, b.mParent);
  EXPECT_EQ(a.mConstraint, b.mConstraint);
  const ZeVector3* va[] = {&a.mSetPos, &a.mSize, &a.mSize2, &a.mPivot, &a.mAxis, &a.mTwistAxis, &a.mPlaneAxis};
  // Both pointer arrays must name the fields in the same order, since elements are compared by
  // index and the index is all that a failure message shows.
  const ZeVector3* vb[] = {&b.mSetPos, &b.mSize, &b.mSize2, &b.mPivot, &b.mAxis, &b.mTwistAxis, &b.mPlaneAxis};
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(*va[i] == *vb[i]) << i;
  const f32 fa[] = {a.mRadius, a.mMass, a.mLinearDamping, a.mAngularDamping, a.mFriction, a.mRestitution,
                    a.mAngularMin, a.mAngularMax, a.mConeMin, a.mConeMax, a.mPlaneMin, a.mPlaneMax, a.mTwistMin,
                    a.mTwistMax};
  const f32 fb[] = {b.mRadius, b.mMass, b.mLinearDamping, b.mAngularDamping, b.mFriction, b.mRestitution,
                    b.mAngularMin, b.mAngularMax, b.mConeMin, b.mConeMax, b.mPlaneMin, b.mPlaneMax, b.mTwistMin,
                    b.mTwistMax};
  // The bound matches the fourteen entries of fa and fb and has to change together with them.
  for (int i = 0; i < 14; ++i) EXPECT_EQ(fa[i], fb[i]) << i;
  for (u32 i = 0; i < rHavokConstraintLayout::kListNum; ++i) {
    EXPECT_EQ(a.mReferenceList[i], b.mReferenceList[i]);
    EXPECT_EQ(a.mParentList[i], b.mParentList[i]);
  }
}

}  // namespace

// Runs the same checks on all three layout types through the base class pointer, so only the
// virtual interface is exercised.
TEST(PhysicsLayout, EmptyListsLoadWithCapacityZero) {
  const struct {
    std::unique_ptr<rHavokLayout> mLayout;
    const char* mExtension;
  } kinds[] = {{std::make_unique<rHavokConstraintLayout>(), "hcl.xml"},
               {std::make_unique<rHavokLinkCollisionLayout>(), "hlc.xml"},
               {std::make_unique<rHavokVertexLayout>(), "hvl.xml"}};
  for (const auto& kind : kinds) {
    rHavokLayout& layout = *kind.mLayout;
    EXPECT_STREQ(kind.mExtension, layout.getExtension());
    EXPECT_EQ(6u, layout.mAttr);
    const char* root = layout.getRootName();
    EXPECT_STREQ(layout.getDTI()->getName(), root);
    // The layout's own name serves as both root name and type, which is the accepted combination
    // that the two refusals below each break in one place.
    ASSERT_TRUE(physLoadText(layout, layoutDocument(root, root, "", 0))) << root;
    EXPECT_EQ(0u, layout.getLayoutInfoNum()) << root;
    // A document of another root name, or for another layout, is refused.
    PhysErrorCapture errors;
    EXPECT_FALSE(physLoadText(layout, layoutDocument("rHavokLayout", root, "", 0))) << root;
    // Picks a real layout name that differs from the one under test: the vertex layout is offered
    // the constraint type, the other two are offered the vertex type.
    const char* other = std::string(root) == "rHavokVertexLayout" ? "rHavokConstraintLayout" : "rHavokVertexLayout";
    EXPECT_FALSE(physLoadText(layout, layoutDocument(root, other, "", 0))) << root;
    // The capture starts after the successful load, so the two lines are one diagnostic for each
    // refused document.
    EXPECT_EQ(2u, errors.lines().size()) << root;
  }
}

TEST(PhysicsLayout, MissingFieldsKeepTheirDefaults) {
  rHavokConstraintLayout constraints;
  // Sets one plain field and the last-checked slot of one list. Everything else must come from the
  // record's defaults, such as shape 4 and a zero in the reference list at the same index 7.
  const std::string constraintRecord =
      "<classref type=\"rHavokConstraintLayout::LayoutInfo\" id=\"1\"><f32 name=\"p->mMass\" value=\"3.5\"/>"
      "<s8 name=\"p->mParentList[7]\" value=\"-2\"/></classref>";
  ASSERT_TRUE(physLoadText(constraints, layoutDocument("rHavokConstraintLayout", "rHavokConstraintLayout",
                                                       constraintRecord, 1)));
  ASSERT_EQ(1u, constraints.getLayoutInfoNum());
  EXPECT_EQ(4u, constraints.getLayoutInfo(0)->mShape);
  EXPECT_EQ(3.5f, constraints.getLayoutInfo(0)->mMass);
  EXPECT_EQ(-2, constraints.getLayoutInfo(0)->mParentList[7]);
  EXPECT_EQ(0, constraints.getLayoutInfo(0)->mReferenceList[7]);

  rHavokLinkCollisionLayout links;
  // Each record gives a field that the other leaves out: the first has only a shape, the second
  // only a joint. A value carried over from the first record would show as shape 2 instead of 4 in
  // the second.
  const std::string linkRecord =
      "<classref type=\"rHavokLinkCollisionLayout::LayoutInfo\" id=\"1\"><u32 name=\"p->mShape\" value=\"2\"/>"
      "</classref><classref type=\"rHavokLinkCollisionLayout::LayoutInfo\" id=\"2\">"
      "<s32 name=\"p->mJoint\" value=\"12\"/></classref>";
  ASSERT_TRUE(physLoadText(links, layoutDocument("rHavokLinkCollisionLayout", "rHavokLinkCollisionLayout",
                                                 linkRecord, 2)));
  ASSERT_EQ(2u, links.getLayoutInfoNum());
  const rHavokLinkCollisionLayout::LayoutInfo& first = *links.getLayoutInfo(0);
  EXPECT_EQ(2u, first.mShape);
  EXPECT_EQ(-1, first.mJoint);
  EXPECT_EQ(1.0f, first.mWeight);
  EXPECT_EQ(0.01f, first.mLDamp);
  EXPECT_EQ(0.05f, first.mADamp);
  EXPECT_EQ(0.5f, first.mFric);
  EXPECT_EQ(0.4f, first.mRest);
  EXPECT_EQ(4u, links.getLayoutInfo(1)->mShape);
  EXPECT_EQ(12, links.getLayoutInfo(1)->mJoint);
}

TEST(PhysicsLayout, SaveAndReloadReproduceEveryField) {
  rHavokConstraintLayout constraints;
  ASSERT_TRUE(constraints.resizeLayoutInfo(2));
  fillConstraintInfo(*constraints.getLayoutInfo(0), 1.0f);
  fillConstraintInfo(*constraints.getLayoutInfo(1), 7.0f);
  bool ok = false;
  const std::string text = physText(physSave(constraints, &ok));
  ASSERT_TRUE(ok);
  // Reference and parent entries alternate ("p->" with its '>' escaped).
  const size_t reference = text.find("\"p-&gt;mReferenceList[3]\"");
  // If this entry were missing, find would return npos, the largest size_t. The first comparison
  // below would still hold, but the second would fail.
  const size_t parent = text.find("\"p-&gt;mParentList[3]\"");
  ASSERT_NE(std::string::npos, reference);
  EXPECT_LT(reference, parent);
  EXPECT_LT(parent, text.find("\"p-&gt;mReferenceList[4]\""));
  rHavokConstraintLayout constraintsBack;
  ASSERT_TRUE(physLoadText(constraintsBack, text));
  ASSERT_EQ(2u, constraintsBack.getLayoutInfoNum());
  for (u32 i = 0; i < 2; ++i) expectSameConstraintInfo(*constraints.getLayoutInfo(i), *constraintsBack.getLayoutInfo(i));
  // Comparing the texts also covers the order and formatting of the output, which the field
  // comparison can't see.
  EXPECT_EQ(text, physText(physSave(constraintsBack)));

  rHavokLinkCollisionLayout links;
  ASSERT_TRUE(links.resizeLayoutInfo(1));
  rHavokLinkCollisionLayout::LayoutInfo& link = *links.getLayoutInfo(0);
  link.mShape = 1, link.mSetPos = ZeVector3(1, 2, 3), link.mSize = ZeVector3(4, 5, 6), link.mSize2 = ZeVector3(7, 8, 9);
  link.mRadius = 0.5f, link.mWeight = 2.5f, link.mLDamp = 0.25f, link.mADamp = 0.75f, link.mFric = 0.125f;
  // The flag value sets the highest and the lowest bit. At 2147483649 it is beyond the signed
  // 32-bit range, so it survives only if it is written and parsed as unsigned.
  link.mRest = 0.375f, link.mSetFlag = 0x80000001u, link.mSetAng = ZeVector3(0.5f, -0.5f, 1.5f), link.mJoint = 42;
  const std::string linkText = physText(physSave(links));
  rHavokLinkCollisionLayout linksBack;
  ASSERT_TRUE(physLoadText(linksBack, linkText));
  const rHavokLinkCollisionLayout::LayoutInfo& b = *linksBack.getLayoutInfo(0);
  EXPECT_EQ(1u, b.mShape);
  EXPECT_TRUE(b.mSetPos == link.mSetPos && b.mSize == link.mSize && b.mSize2 == link.mSize2 && b.mSetAng == link.mSetAng);
  EXPECT_EQ(0.5f, b.mRadius);
  EXPECT_EQ(2.5f, b.mWeight);
  EXPECT_EQ(0.25f, b.mLDamp);
  EXPECT_EQ(0.75f, b.mADamp);
  EXPECT_EQ(0.125f, b.mFric);
  EXPECT_EQ(0.375f, b.mRest);
  EXPECT_EQ(0x80000001u, b.mSetFlag);
  EXPECT_EQ(42, b.mJoint);
  EXPECT_EQ(linkText, physText(physSave(linksBack)));

  rHavokVertexLayout vertices;
  ASSERT_TRUE(vertices.resizeLayoutInfo(3));
  // Only the last of the three records is changed, so the reload shows both that the values land
  // at index 2 and that record 0 still reads zero. All four components are stored here, w
  // included.
  vertices.getLayoutInfo(2)->mSetPos = ZeVector4{1.5f, -2.5f, 3.5f, 4.5f};
  const std::string vertexText = physText(physSave(vertices));
  EXPECT_NE(std::string::npos, vertexText.find("\"mInfo.mSetPos\""));
  rHavokVertexLayout verticesBack;
  ASSERT_TRUE(physLoadText(verticesBack, vertexText));
  ASSERT_EQ(3u, verticesBack.getLayoutInfoNum());
  EXPECT_EQ(4.5f, verticesBack.getLayoutInfo(2)->mSetPos.w);
  EXPECT_EQ(-2.5f, verticesBack.getLayoutInfo(2)->mSetPos.y);
  EXPECT_EQ(0.0f, verticesBack.getLayoutInfo(0)->mSetPos.x);
}

TEST(PhysicsLayout, ResizeGivesDefaultRecordsAndSettingCopiesXyz) {
  rHavokLinkCollisionLayout links;
  ASSERT_TRUE(links.resizeLayoutInfo(3));
  links.getLayoutInfo(1)->mJoint = 5;
  ASSERT_TRUE(links.resizeLayoutInfo(2));  // the present block goes; fresh defaults
  EXPECT_EQ(2u, links.getLayoutInfoNum());
  EXPECT_EQ(-1, links.getLayoutInfo(1)->mJoint);
  // Valid indices stop below the record count, and an index equal to it yields null instead of a
  // record.
  EXPECT_EQ(nullptr, links.getLayoutInfo(2));

  rHavokLinkCollisionLayout::LayoutInfo given;
  given.mJoint = 9;
  // The two w values differ on purpose: 99 in the source and 7 in the target. After the set, z is
  // 3 but w is still 7, so only x, y and z are taken over.
  given.mSetPos = ZeVector3(1, 2, 3, 99);
  links.getLayoutInfo(0)->mSetPos.w = 7;
  links.setLayoutInfo(&given, 0);
  links.setLayoutInfo(&given, 5);     // past the capacity: nothing
  links.setLayoutInfo(nullptr, 1);    // no record: nothing
  EXPECT_EQ(9, links.getLayoutInfo(0)->mJoint);
  EXPECT_EQ(3.0f, links.getLayoutInfo(0)->mSetPos.z);
  EXPECT_EQ(7.0f, links.getLayoutInfo(0)->mSetPos.w);
  EXPECT_EQ(-1, links.getLayoutInfo(1)->mJoint);

  // Zero is a valid size: the call reports success and leaves no records. A later resize to 1
  // works again, which gives unload something to drop.
  ASSERT_TRUE(links.resizeLayoutInfo(0));
  EXPECT_EQ(0u, links.getLayoutInfoNum());
  ASSERT_TRUE(links.resizeLayoutInfo(1));
  links.unload();
  EXPECT_EQ(0u, links.getLayoutInfoNum());
  EXPECT_EQ(nullptr, links.getLayoutInfo(0));
}

// A repeated list replaces the earlier one and isn't appended to it: lists of one and two records
// leave two, not three.
TEST(PhysicsLayout, ASecondListInOneDocumentReplacesTheFirstSafely) {
  // The second list's records reuse the ids of the first's, whose block the
  // second resize replaces while the reader still knows those ids.
  const std::string record =
      "<classref type=\"rHavokVertexLayout::LayoutInfo\" id=\"1\"><vector4 name=\"mInfo.mSetPos\" x=\"1\" y=\"2\" "
      "z=\"3\" w=\"4\"/></classref>";
  const std::string text =
      "<?xml version=\"1.0\"?>\n<class name=\"rHavokVertexLayout\" type=\"rHavokVertexLayout\" id=\"0\">"
      "<array name=\"mpLayoutInfoList\" type=\"classref\" count=\"1\">" + record + "</array>"
      "<array name=\"mpLayoutInfoList\" type=\"classref\" count=\"2\">" + record + record + "</array></class>\n";
  rHavokVertexLayout vertices;
  ASSERT_TRUE(physLoadText(vertices, text));
  ASSERT_EQ(2u, vertices.getLayoutInfoNum());
  EXPECT_EQ(4.0f, vertices.getLayoutInfo(0)->mSetPos.w);
}
