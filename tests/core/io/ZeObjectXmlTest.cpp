// XML form of the object serializer: the element and attribute layout, the
// readers' conversions, shared objects, scene and configuration documents, and
// documents that are ignored element by element or refused whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/io/ZeTime.h"
#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/object/ZePropertyList.h"
#include "core/object/cSystem.h"

namespace {

// Saves small fixture classes to XML in memory, loads them back, and feeds the reader hand-written
// documents. The fixtures register members under the names that the documents carry, so a
// registered name and the literal texts have to change together. saveXml and loadXml run a fresh
// serializer per call, so no object table carries over from one document to the next. makeFilled
// supplies the object for the layout, round-trip and scene tests. Objects the reader creates
// belong to the test, which deletes them, because the fixtures never free their pointers.
class xmlItem : public ZeObject {
  ZE_DTI_DECLARE(xmlItem)
public:
  void registerProperties(ZePropertyList* list) override {
    list->addMember(this, "mValue", ZeProperty::kU32, &mValue);
    list->addMember(this, "mpOther", ZeProperty::kClassRef, &mpOther);
  }
  // The non-zero default works as a marker: after a refused document the item must still read 5.
  u32 mValue = 5;
  // Items can hang from one another through this pointer, which lets the nesting test build a
  // chain and count its links.
  xmlItem* mpOther = nullptr;
};

// Gathers many property kinds in one object, so a single save and load exercises them together.
// The plain number members start at zero, so a non-zero value after loading must have come from
// the document.
class xmlAll : public ZeObject {
  ZE_DTI_DECLARE(xmlAll)
public:
  void registerProperties(ZePropertyList* list) override {
    list->addMember(this, "mBool", ZeProperty::kBool, &mBool);
    list->addMember(this, "mS8", ZeProperty::kS8, &mS8);
    list->addMember(this, "mU16", ZeProperty::kU16, &mU16);
    list->addMember(this, "mU32", ZeProperty::kU32, &mU32);
    list->addMember(this, "mS32", ZeProperty::kS32, &mS32);
    list->addMember(this, "mU64", ZeProperty::kU64, &mU64);
    list->addMember(this, "mS64", ZeProperty::kS64, &mS64);
    list->addMember(this, "mF32", ZeProperty::kF32, &mF32);
    list->addMember(this, "mF64", ZeProperty::kF64, &mF64);
    list->addMember(this, "mText", ZeProperty::kString, &mText);
    list->addMember(this, "mColor", ZeProperty::kColor, &mColor);
    list->addMember(this, "mRect", ZeProperty::kRect, &mRect);
    list->addMember(this, "mPos", ZeProperty::kVector3, &mPos);
    list->addMember(this, "mRot", ZeProperty::kQuaternion, &mRot);
    list->addMember(this, "mMatrix", ZeProperty::kMatrix44, &mMatrix);
    list->addMember(this, "mTime", ZeProperty::kTime, &mTime);
    list->addMember(this, "mCapsule", ZeProperty::kCapsule, &mCapsule);
    list->addMember(this, "mObb", ZeProperty::kObb, &mObb);
    list->addMember(this, "mCone", ZeProperty::kCone, &mCone);
    list->addMember(this, "mLine", ZeProperty::kLine, &mLine);
    list->addMember(this, "mRangeU16", ZeProperty::kRangeU16, &mRangeU16);
    list->addMember(this, "mCurve", ZeProperty::kHermiteCurve, &mCurve);
    list->addArray(this, "mItems", ZeProperty::kClass, mItems);
    list->addMember(this, "mpNull", ZeProperty::kClassRef, &mpNull);
    // Belongs to configuration documents alone: plain and scene saves leave it out, and a
    // configuration save writes it and no other member.
    list->addMember(this, "mConfig", ZeProperty::kU32, &mConfig, ZeProperty::kAttrDocument1);
    // Registered but never stored. makeFilled sets it to 4, yet the text lacks the name and a
    // loaded object keeps 0.
    list->addMember(this, "mHidden", ZeProperty::kU32, &mHidden, ZeProperty::kAttrNotStored);
    // The entries are reached through these four methods instead of an address. The count has to
    // be set before the values, because setEntry drops an index outside the vector: for three
    // entries, setEntryNum(3) comes first and then indexes 0 to 2 are accepted.
    list->addArrayAccessor<&xmlAll::getEntry, &xmlAll::setEntry, &xmlAll::getEntryNum, &xmlAll::setEntryNum>(
        this, "Entry", ZeProperty::kU32);
  }
  u32 getEntry(u32 i) { return i < mEntries.size() ? mEntries[i] : 0; }
  void setEntry(u32 v, u32 i) {
    if (i < mEntries.size()) mEntries[i] = v;
  }
  u32 getEntryNum() { return u32(mEntries.size()); }
  void setEntryNum(u32 n) { mEntries.resize(n); }

  bool mBool = false;
  s8 mS8 = 0;
  u16 mU16 = 0;
  u32 mU32 = 0;
  s32 mS32 = 0;
  u64 mU64 = 0;
  s64 mS64 = 0;
  f32 mF32 = 0;
  f64 mF64 = 0;
  ZeString mText;
  u32 mColor = 0;
  s32 mRect[4] = {};
  ZeVector3 mPos;
  ZeQuaternion mRot;
  ZeMatrix mMatrix;
  s64 mTime = 0;
  // Two points, each padded to four floats, then the radius: slots 0 to 2, 4 to 6, and 8. Slots 3,
  // 7 and 9 to 11 have no attribute in the text.
  f32 mCapsule[12] = {};
  f32 mObb[20] = {};
  // Here the fourth slot of each point is used: slot 3 is the first radius and slot 7 the second.
  f32 mCone[8] = {};
  f32 mLine[8] = {};
  ZeRangeU16 mRangeU16;
  f32 mCurve[16] = {};
  xmlItem mItems[2];
  xmlItem* mpNull = nullptr;
  u32 mConfig = 0;
  u32 mHidden = 0;
  std::vector<u32> mEntries;
};

// Both slots have the base type, so they can point at one shared object or at different classes.
class xmlPair : public ZeObject {
  ZE_DTI_DECLARE(xmlPair)
public:
  void registerProperties(ZePropertyList* list) override {
    list->addMember(this, "mpA", ZeProperty::kClassRef, &mpA);
    list->addMember(this, "mpB", ZeProperty::kClassRef, &mpB);
  }
  ZeObject* mpA = nullptr;
  ZeObject* mpB = nullptr;
};

// Adds nothing to cSystem. It gives the documents a defined class name that the reader must
// decline, both as a reference and as the root.
class xmlSystem : public cSystem {
  ZE_DTI_DECLARE(xmlSystem)
};

}  // namespace

// The type attributes in the documents use these class names, so renaming a class means changing
// the literal texts in the tests as well.
ZE_DTI_DEFINE(xmlItem, ZeObject, 0, 0)
ZE_DTI_DEFINE(xmlAll, ZeObject, 0, 0)
ZE_DTI_DEFINE(xmlPair, ZeObject, 0, 0)
ZE_DTI_DEFINE(xmlSystem, cSystem, 0, 0)

namespace {

std::string saveXml(ZeObject* root, u32 kind = 0, const char* name = ZeObjectSerializer::kSceneName) {
  ZeMemoryStream stream;
  ZeObjectSerializer serializer;
  // ASSERT_TRUE cannot be used in a function that returns a value, so a failed save is only
  // recorded here and the caller goes on with whatever text was written.
  EXPECT_TRUE(serializer.saveXml(&stream, name, root, kind));
  // The length comes from tell, since getSize would give the buffer's capacity and append unused
  // bytes to the text.
  return std::string(reinterpret_cast<const char*>(stream.getBuffer()), stream.tell());
}

// Returns the root, or null when the document is refused. With a null object the document creates
// the root and the caller has to delete it.
ZeObject* loadXml(const std::string& text, ZeObject* object, u32 kind = 0) {
  // The stream lies directly over the string's bytes without owning them. Its constructor takes a
  // mutable pointer, hence the cast; the stream is opened as readable only.
  ZeMemoryStream stream(const_cast<char*>(text.data()), u32(text.size()), ZeMemoryStream::kReadable);
  ZeObjectSerializer serializer;
  return serializer.loadXml(&stream, "", object, kind);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Without xmllint on the machine this returns early and the test passes on its string checks
// alone.
void expectWellFormed(const std::string& text) {
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) return;
  // The running test's name is part of the file name, so different tests do not overwrite each
  // other's file when run at the same time.
  auto path = std::filesystem::temp_directory_path() /
              ("gw_objxml_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".xml");
  // The temporary ofstream is destroyed at the end of this statement, which flushes and closes the
  // file before xmllint opens it. Binary mode keeps the line ends exactly as the serializer wrote
  // them.
  std::ofstream(path, std::ios::binary) << text;
  EXPECT_EQ(std::system(("xmllint --noout " + path.string()).c_str()), 0);
  std::filesystem::remove(path);
}

// Integers sit at or near awkward values such as the unsigned maxima, and every float is a
// multiple of 1/8. Six decimals hold those exactly (15/8 is 1.875000), which is why the round trip
// may compare raw bytes.
xmlAll makeFilled() {
  xmlAll a;
  a.mBool = true;
  a.mS8 = -5;
  a.mU16 = 65535;
  a.mU32 = 4294967295u;
  a.mS32 = -123456;
  a.mU64 = 18446744073709551615ull;
  a.mS64 = -9000000000ll;
  a.mF32 = 1.5f;
  a.mF64 = -2.25;
  a.mText = "a <b> & \"c\" 'd'";
  // Alpha is the top byte, followed by red, green and blue: 0x80, 0xFF, 0x40, 0x10 appear in the
  // text as a=128, r=255, g=64, b=16.
  a.mColor = 0x80FF4010;
  a.mRect[0] = -1, a.mRect[1] = 2, a.mRect[2] = 30, a.mRect[3] = 40;
  a.mPos = ZeVector3(1, 2, 3);
  a.mRot = ZeQuaternion{0.5f, 0.5f, 0.5f, 0.5f};
  // Fills the matrix as sixteen consecutive floats from its first element, so it relies on the
  // rows of m lying in memory without gaps.
  for (int i = 0; i < 16; ++i) (&a.mMatrix.m[0].x)[i] = f32(i) * 0.25f;
  a.mTime = ZeTime::fromCalendar(2009, 6, 20, 13, 45, 30);
  // Only slots that have an attribute are set. A value in slot 3, for example, would not reach the
  // text, and the comparison of the whole array would fail.
  for (int i : {0, 1, 2, 4, 5, 6, 8}) a.mCapsule[i] = f32(i + 1);
  // Slot 19 stays zero, and the round trip compares just the first 19 floats.
  for (int i = 0; i < 19; ++i) a.mObb[i] = f32(i) + 0.5f;
  for (int i = 0; i < 8; ++i) a.mCone[i] = f32(i) * 2;
  for (int i : {0, 1, 2, 4, 5, 6}) a.mLine[i] = f32(i) - 3;
  a.mRangeU16.mStart = 7, a.mRangeU16.mLength = 9;
  for (int i = 0; i < 16; ++i) a.mCurve[i] = f32(i) / 8;
  a.mItems[0].mValue = 11;
  a.mItems[1].mValue = 22;
  a.mConfig = 3;
  a.mHidden = 4;
  a.mEntries = {100, 200, 300};
  return a;
}

TEST(ZeObjectXml, LayoutOfTheDocument) {
  xmlAll a = makeFilled();
  std::string text = saveXml(&a);
  // With a start position of 0, rfind can match only at the beginning, so this tests a prefix
  // without searching the whole text.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<class name=\"Quendal Scene 1.0\" type=\"xmlAll\" id=\"0\">\r\n", 0), 0u);
  EXPECT_TRUE(contains(text, "\t<vector3 name=\"mPos\" x=\"1.000000\" y=\"2.000000\" z=\"3.000000\"/>\r\n"));
  // A null pointer still gets an element. Its id 0 equals the root's, so the type "null" is what
  // tells the two apart.
  EXPECT_TRUE(contains(text, "<classref name=\"mpNull\" type=\"null\" id=\"0\"/>"));
  EXPECT_TRUE(contains(text, "<u32 name=\"mU32\" value=\"4294967295\"/>"));
  EXPECT_TRUE(contains(text, "<s8 name=\"mS8\" value=\"-5\"/>"));
  EXPECT_TRUE(contains(text, "<u64 name=\"mU64\" value=\"18446744073709551615\"/>"));
  EXPECT_TRUE(contains(text, "<color name=\"mColor\" r=\"255\" g=\"64\" b=\"16\" a=\"128\"/>"));
  EXPECT_TRUE(contains(text, "<time name=\"mTime\" year=\"2009\" month=\"6\" day=\"20\" hour=\"13\" minute=\"45\" second=\"30\"/>"));
  EXPECT_TRUE(contains(text, "<string name=\"mText\" value=\"a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos;\"/>"));
  // Array elements carry no name, and an embedded object takes an id too: the root has 0, so the
  // first item gets 1.
  EXPECT_TRUE(contains(text, "<array name=\"mItems\" type=\"class\" count=\"2\">\r\n\t\t<class type=\"xmlItem\" id=\"1\">"));
  EXPECT_TRUE(contains(text, "<array name=\"Entry\" type=\"u32\" count=\"3\">\r\n\t\t<u32 value=\"100\"/>"));
  // Slot i holds i + 1, so the jump from 3 to 5 and from 7 to 9 shows the padding slots being
  // passed over.
  EXPECT_TRUE(contains(text, "<capsule name=\"mCapsule\" x0=\"1.000000\" y0=\"2.000000\" z0=\"3.000000\" x1=\"5.000000\" "
                             "y1=\"6.000000\" z1=\"7.000000\" r=\"9.000000\"/>"));
  // Slot i holds 2 * i, so r0=6 comes from slot 3 and r1=14 from slot 7, though both are written
  // after the points.
  EXPECT_TRUE(contains(text, "<cone name=\"mCone\" x0=\"0.000000\" y0=\"2.000000\" z0=\"4.000000\" x1=\"8.000000\" "
                             "y1=\"10.000000\" z1=\"12.000000\" r0=\"6.000000\" r1=\"14.000000\"/>"));
  EXPECT_FALSE(contains(text, "mHidden"));
  EXPECT_FALSE(contains(text, "mConfig"));
  expectWellFormed(text);
}

TEST(ZeObjectXml, EveryValueTypeRoundTrips) {
  xmlAll a = makeFilled();
  xmlAll b;
  // A successful load into a given object returns that same pointer. The test stops here
  // otherwise, as the comparisons below would have nothing to say.
  ASSERT_EQ(loadXml(saveXml(&a), &b), &b);
  EXPECT_EQ(b.mBool, true);
  EXPECT_EQ(b.mS8, -5);
  EXPECT_EQ(b.mU16, 65535);
  EXPECT_EQ(b.mU32, 4294967295u);
  EXPECT_EQ(b.mS32, -123456);
  EXPECT_EQ(b.mU64, a.mU64);
  EXPECT_EQ(b.mS64, a.mS64);
  EXPECT_EQ(b.mF32, 1.5f);
  EXPECT_EQ(b.mF64, -2.25);
  EXPECT_STREQ(b.mText.getText(), a.mText.getText());
  EXPECT_EQ(b.mColor, a.mColor);
  EXPECT_EQ(0, std::memcmp(b.mRect, a.mRect, sizeof a.mRect));
  EXPECT_TRUE(b.mPos.x == 1 && b.mPos.y == 2 && b.mPos.z == 3);
  EXPECT_EQ(0, std::memcmp(&b.mRot, &a.mRot, sizeof a.mRot));
  EXPECT_EQ(0, std::memcmp(&b.mMatrix, &a.mMatrix, sizeof a.mMatrix));
  EXPECT_EQ(b.mTime, a.mTime);
  EXPECT_EQ(0, std::memcmp(b.mCapsule, a.mCapsule, sizeof a.mCapsule));
  EXPECT_EQ(0, std::memcmp(b.mObb, a.mObb, 19 * 4));
  EXPECT_EQ(0, std::memcmp(b.mCone, a.mCone, sizeof a.mCone));
  EXPECT_EQ(0, std::memcmp(b.mLine, a.mLine, sizeof a.mLine));
  EXPECT_EQ(b.mRangeU16.mStart, 7);
  EXPECT_EQ(b.mRangeU16.mLength, 9);
  EXPECT_EQ(0, std::memcmp(b.mCurve, a.mCurve, sizeof a.mCurve));
  EXPECT_EQ(b.mItems[0].mValue, 11u);
  EXPECT_EQ(b.mItems[1].mValue, 22u);
  EXPECT_EQ(b.mpNull, nullptr);
  EXPECT_EQ(b.mEntries, a.mEntries);
  // The source held 3 and 4 in these two members; zeros here show that neither travelled with a
  // plain document.
  EXPECT_EQ(b.mConfig, 0u);
  EXPECT_EQ(b.mHidden, 0u);
}

TEST(ZeObjectXml, ReaderConversions) {
  // The count is taken modulo 65,536 (70,000 gives 4,464), here with the elements to fill it.
  std::string entries;
  // 4,470 elements are more than the 4,464 the wrapped count asks for, so the count decides the
  // size and the last six are left out.
  for (int i = 0; i < 4470; ++i) entries += "<u32 value=\"9\"/>";
  const std::string doc =
      "<class name=\"x\" type=\"xmlAll\" id=\"0\">"
      "<u32 name=\"mU32\" value=\"4294967295\"/>"
      "<bool name=\"mBool\" value=\"True\"/>"
      "<s8 name=\"mS8\" value=\"  -7xyz\"/>"
      "<array name=\"Entry\" type=\"u32\" count=\"70000\">" + entries + "</array>"
      "<time name=\"mTime\" year=\"2001\" month=\"2\" day=\"3\" hour=\"4\" minute=\"5\" second=\"6\"/>"
      "<color name=\"mColor\" r=\"257\" g=\"2\" b=\"3\" a=\"4\"/>"
      "</class>";
  xmlAll a;
  // Starts as true so that the later false proves the element was read: the capitalised "True"
  // counts as false.
  a.mBool = true;
  ASSERT_EQ(loadXml(doc, &a), &a);
  EXPECT_EQ(a.mU32, 0xFFFFFFFFu);
  EXPECT_FALSE(a.mBool);
  // Leading blanks are skipped and the number ends at the first character that is not a digit, so
  // "  -7xyz" gives -7.
  EXPECT_EQ(a.mS8, -7);
  EXPECT_EQ(a.mEntries.size(), 4464u);
  EXPECT_EQ(a.mEntries[0], 9u);
  EXPECT_EQ(a.mEntries[4463], 9u);
  EXPECT_EQ(a.mTime, ZeTime::fromCalendar(2001, 2, 3, 4, 5, 6));
  // Each channel keeps its low byte: red 257 becomes 1, which with alpha 4, green 2 and blue 3
  // packs to 0x04010203.
  EXPECT_EQ(a.mColor, 0x04010203u);
}

TEST(ZeObjectXml, ArrayCountsNeverExceedTheElementsTheDocumentHolds) {
  // 1,000,000 modulo 65,536 would size the store to 16,960 from a few bytes;
  // nested arrays count only their own elements.
  const std::string doc =
      "<class name=\"x\" type=\"xmlAll\" id=\"0\">"
      "<array name=\"Entry\" type=\"u32\" count=\"1000000\"><u32 value=\"4\"/><u32 value=\"5\"/></array>"
      "<array name=\"mItems\" type=\"class\" count=\"2\"><class type=\"xmlItem\" id=\"1\">"
      "<u32 name=\"mValue\" value=\"8\"/></class><class type=\"xmlItem\" id=\"2\"/></array>"
      "</class>";
  xmlAll a;
  ASSERT_EQ(loadXml(doc, &a), &a);
  // The size is the smaller of the wrapped count, 16,960, and the elements present, 2.
  EXPECT_EQ(a.mEntries, (std::vector<u32>{4, 5}));
  EXPECT_EQ(a.mItems[0].mValue, 8u);
}

TEST(ZeObjectXml, SharedObjectIsWrittenOnceAndReadAsOne) {
  xmlItem item;
  item.mValue = 42;
  xmlPair pair;
  pair.mpA = pair.mpB = &item;
  std::string text = saveXml(&pair);
  // mpA is registered first, so its element holds the contents; the element for mpB below repeats
  // only the type and id.
  EXPECT_TRUE(contains(text, "<classref name=\"mpA\" type=\"xmlItem\" id=\"1\">\r\n\t\t<u32 name=\"mValue\" value=\"42\"/>"));
  EXPECT_TRUE(contains(text, "<classref name=\"mpB\" type=\"xmlItem\" id=\"1\"/>"));
  xmlPair back;
  ASSERT_EQ(loadXml(text, &back), &back);
  ASSERT_NE(back.mpA, nullptr);
  EXPECT_EQ(back.mpA, back.mpB);
  EXPECT_EQ(static_cast<xmlItem*>(back.mpA)->mValue, 42u);
  // Both slots hold the same object, so one delete is enough and a second through mpB would free
  // it twice.
  delete back.mpA;
}

TEST(ZeObjectXml, GivenRootIsNotInTheTable) {
  // A classref with the root's id 0 gets a new object, not the root.
  const std::string doc =
      "<class name=\"x\" type=\"xmlItem\" id=\"0\"><u32 name=\"mValue\" value=\"1\"/>"
      "<classref name=\"mpOther\" type=\"xmlItem\" id=\"0\"><u32 name=\"mValue\" value=\"2\"/></classref></class>";
  xmlItem root;
  ASSERT_EQ(loadXml(doc, &root), &root);
  EXPECT_EQ(root.mValue, 1u);
  ASSERT_NE(root.mpOther, nullptr);
  EXPECT_NE(root.mpOther, &root);
  EXPECT_EQ(root.mpOther->mValue, 2u);
  delete root.mpOther;
  // Without a given root the document creates it, and id 0 is that root: an
  // object never takes itself, so the reference reads as null and its contents are ignored.
  ZeObject* made = loadXml(doc, nullptr);
  ASSERT_NE(made, nullptr);
  auto* item = static_cast<xmlItem*>(made);
  EXPECT_EQ(item->mpOther, nullptr);
  // Still 1, not the 2 inside the ignored reference: skipped contents must not spill into the
  // enclosing object.
  EXPECT_EQ(item->mValue, 1u);
  delete made;
}

TEST(ZeObjectXml, SceneAndConfigDocumentsRoundTrip) {
  xmlAll a = makeFilled();
  std::string scene = saveXml(&a, ZeObjectSerializer::kKindScene, ZeObjectSerializer::kSceneName);
  std::string config = saveXml(&a, ZeObjectSerializer::kKindConfig, ZeObjectSerializer::kConfigName);
  EXPECT_TRUE(contains(scene, "<class name=\"Quendal Scene 1.0\" type=\"xmlAll\" id=\"0\">"));
  // The match runs from the root tag to its closing tag, which proves that mConfig is the only
  // member in a configuration document.
  EXPECT_TRUE(contains(config, "<class name=\"Quendal Config 1.0\" type=\"xmlAll\" id=\"0\">\r\n\t<u32 name=\"mConfig\" value=\"3\"/>\r\n</class>"));
  expectWellFormed(config);
  xmlAll back;
  ASSERT_EQ(loadXml(config, &back, ZeObjectSerializer::kKindConfig), &back);
  EXPECT_EQ(back.mConfig, 3u);
  // The source had the largest u32 here, but the configuration text has no mU32 element, so the
  // target keeps its default.
  EXPECT_EQ(back.mU32, 0u);
  // A configuration document read as a scene ignores the configuration value.
  xmlAll other;
  // An ignored property is no failure: the load still returns the given object.
  ASSERT_EQ(loadXml(config, &other, ZeObjectSerializer::kKindScene), &other);
  EXPECT_EQ(other.mConfig, 0u);
  xmlAll sceneBack;
  ASSERT_EQ(loadXml(scene, &sceneBack, ZeObjectSerializer::kKindScene), &sceneBack);
  EXPECT_EQ(sceneBack.mItems[1].mValue, 22u);
}

TEST(ZeObjectXml, BadDocumentsAreIgnoredElementByElementOrRefused) {
  xmlItem item;
  // A tokenizer error anywhere: null, and the given object untouched.
  EXPECT_EQ(loadXml("<class name=\"n\" type=\"xmlItem\" id=\"0\"><u32 name=\"mValue\" value=\"9\"/><a / ></class>", &item), nullptr);
  // The broken tag follows a valid mValue element, so 5 instead of 9 shows that no value is stored
  // before the whole text has passed the tokenizer.
  EXPECT_EQ(item.mValue, 5u);
  // The root names another class: null.
  EXPECT_EQ(loadXml("<class name=\"n\" type=\"xmlPair\" id=\"0\"><u32 name=\"mValue\" value=\"9\"/></class>", &item), nullptr);
  // The class is compared before any child is applied, so the 9 never reaches the item.
  EXPECT_EQ(item.mValue, 5u);
  // Unknown classes, properties, types, out-of-range ids and systems are ignored.
  const std::string doc =
      "<class name=\"n\" type=\"xmlPair\" id=\"0\">"
      "<classref name=\"mpA\" type=\"noSuchClass\" id=\"1\"><u32 name=\"mValue\" value=\"3\"/></classref>"
      "<classref name=\"mpB\" type=\"xmlSystem\" id=\"2\"/>"
      "<classref name=\"mpNone\" type=\"xmlItem\" id=\"3\"><classref name=\"x\"><array/></classref></classref>"
      "<unknowntype name=\"mpA\" value=\"1\"/>"
      "<classref name=\"mpA\" type=\"xmlItem\" id=\"99999\"/>"
      "</class>";
  xmlPair pair;
  // Elements are dropped one at a time and their nested contents with them, so the load as a whole
  // succeeds.
  ASSERT_EQ(loadXml(doc, &pair), &pair);
  // Three elements aimed at this slot: an unknown class, an unknown element type and an id out of
  // range. None may leave a pointer behind.
  EXPECT_EQ(pair.mpA, nullptr);
  EXPECT_EQ(pair.mpB, nullptr);
  EXPECT_EQ(loadXml("<class name=\"n\" type=\"xmlSystem\" id=\"0\"/>", nullptr), nullptr);
  // Nesting beyond the frames is ignored whole, and reading goes on after it.
  std::string deep = "<class name=\"n\" type=\"xmlItem\" id=\"0\">";
  for (int i = 0; i < 100; ++i) deep += "<classref name=\"mpOther\" type=\"xmlItem\" id=\"" + std::to_string(i + 1) + "\">";
  for (int i = 0; i < 100; ++i) deep += "</classref>";
  // This value follows the closing tags of all 100 levels. It lands in the top item only if the
  // reader also pairs the tags of the levels it skips.
  deep += "<u32 name=\"mValue\" value=\"77\"/></class>";
  xmlItem top;
  ASSERT_EQ(loadXml(deep, &top), &top);
  EXPECT_EQ(top.mValue, 77u);
  int chain = 0;
  for (xmlItem* at = top.mpOther; at; at = at->mpOther) ++chain;
  // The root and 63 nested items make 64 levels; the remaining 37 of the 100 references are
  // dropped, so the last item kept has a null mpOther.
  EXPECT_EQ(chain, 63);
  // The pointers are collected first because stepping through mpOther after a delete would read
  // freed memory.
  std::vector<xmlItem*> made;
  for (xmlItem* at = top.mpOther; at; at = at->mpOther) made.push_back(at);
  for (xmlItem* m : made) delete m;
}

}  // namespace
