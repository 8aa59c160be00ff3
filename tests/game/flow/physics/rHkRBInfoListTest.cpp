// Rigid-body info lists: the independent script's file loads into the
// expected entries and saves back to its bytes; lookups take the first entry
// of a joint; the compact record matches bytes laid out by hand; the XML form
// writes the stored names only and converts to the binary form; bad documents
// are refused and odd arrays cleaned.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/io/ZeStreamReader.h"
#include "core/io/ZeStreamWriter.h"
#include "game/flow/physics/rHavokVehicleData.h"
#include "game/flow/physics/rHkRBInfoListXml.h"
#include "tests/game/flow/physics/PhysResourceTestSupport.h"

namespace {

using RbInfoRecord = rHkRBInfoList::rbInfo;

// The entry comes from new and is handed to a list through add; with mAutoDelete set, as it is by
// default, the list deletes it. Only the named fields and four tensor elements are set, so the
// rest of the matrix stays the identity a fresh entry starts with.
rHkRBInfoList::rbInfo* makeRbInfo(u8 index, f32 mass, f32 friction, f32 diagonal) {
  auto* info = new RbInfoRecord;
  info->m_index = index;
  info->m_mass = mass;
  info->m_friction = friction;
  // Element i of row i is set, growing by one per row: a diagonal of 2.0 gives 2, 3, 4, so swapped
  // axes would be noticed.
  for (int i = 0; i < 3; ++i) (&info->m_inertiaTensor.m[i].x)[i] = diagonal + f32(i);
  // Only the upper of the two mirrored elements is set. The tensor is therefore not symmetric, and
  // a save or load that swaps rows and columns fails the comparison.
  info->m_inertiaTensor.m[0].y = 0.5f;
  return info;
}

// Floats are compared exactly, and over all sixteen elements: a round trip must also bring back
// the fourth row and column, not just the 3x3 block.
void expectSameInfo(const RbInfoRecord& a, const RbInfoRecord& b) {
  EXPECT_EQ(a.m_index, b.m_index);
  EXPECT_EQ(a.m_mass, b.m_mass);
  EXPECT_EQ(a.m_friction, b.m_friction);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ((&a.m_inertiaTensor.m[r].x)[c], (&b.m_inertiaTensor.m[r].x)[c]) << r << c;
}

}  // namespace

TEST(RBInfoList, IndependentFileLoadsAndSavesTheSameBytes) {
  const std::vector<u8> file = physReadFile(GW_PY_HRI);
  ASSERT_FALSE(file.empty());
  rHkRBInfoList list;
  ASSERT_TRUE(physLoad(list, file));
  EXPECT_EQ(0, std::memcmp(list.mId, "PLTR", 4));
  EXPECT_EQ(101u, list.mVersion);
  ASSERT_EQ(3u, list.getInfoNum());
  const RbInfoRecord* first = list.getInfo(0);
  EXPECT_EQ(1, first->m_index);
  EXPECT_EQ(12.5f, first->m_mass);
  EXPECT_EQ(0.75f, first->m_friction);
  // Stored row by row: row 1, column 2 is element 1 * 3 + 2 = 5, which is 0.125.
  const f32 inertia[9] = {2.0f, 0.25f, 0.5f, 0.25f, 3.0f, 0.125f, 0.5f, 0.125f, 4.0f};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(inertia[r * 3 + c], (&first->m_inertiaTensor.m[r].x)[c]);
  EXPECT_EQ(1.0f, first->m_inertiaTensor.m[3].w);

  // The first entry of a joint wins; the free bodies have their own; others have none.
  EXPECT_EQ(first, list.find(1));
  ASSERT_NE(nullptr, list.find(255));
  EXPECT_EQ(list.getInfo(1), list.find(255));
  EXPECT_EQ(nullptr, list.find(2));
  // The third entry is loaded and kept although none of the lookups above returns it; the saved
  // bytes below must contain it as well.
  EXPECT_EQ(99.0f, list.getInfo(2)->m_mass);

  EXPECT_EQ(file, physSave(list));
}

TEST(RBInfoList, StartsAndResetsToTheDefaults) {
  rHkRBInfoList list;
  EXPECT_EQ(0, std::memcmp(list.mId, "PLTR", 4));
  EXPECT_EQ(101u, list.mVersion);
  EXPECT_EQ(0u, list.getInfoNum());
  EXPECT_TRUE(list.mInfoArray.mAutoDelete);
  EXPECT_STREQ("hri", list.getExtension());
  EXPECT_EQ(18u, list.mAttr);

  RbInfoRecord* entry = list.newEntry();
  EXPECT_EQ(0, entry->m_index);
  EXPECT_EQ(1.0f, entry->m_mass);
  EXPECT_EQ(0.5f, entry->m_friction);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(r == c ? 1.0f : 0.0f, (&entry->m_inertiaTensor.m[r].x)[c]);
  ASSERT_TRUE(list.add(entry));
  // Tag and version are changed first, so that reset has to restore the header and not just empty
  // the array.
  std::memcpy(list.mId, "ABCD", 4);
  list.mVersion = 7;
  list.reset();
  EXPECT_EQ(0, std::memcmp(list.mId, "PLTR", 4));
  EXPECT_EQ(101u, list.mVersion);
  EXPECT_EQ(0u, list.getInfoNum());
  // Reset gives up the array's storage too; a count of zero alone would not show that.
  EXPECT_EQ(0u, list.mInfoArray.getCapacity());
}

TEST(RBInfoList, CompactRecordAndHeaderMatchBytesByHand) {
  RbInfoRecord info;
  info.m_index = 255;
  // Zero, negative and fractional values that a float holds exactly, so the bytes can be compared
  // without a tolerance.
  const f32 block[9] = {1.5f, 0.25f, 0.0f, 0.25f, 2.5f, -0.5f, 0.0f, -0.5f, 3.5f};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) (&info.m_inertiaTensor.m[r].x)[c] = block[r * 3 + c];
  info.m_inertiaTensor.m[3].x = 9.0f;  // outside the 3x3 block: not in the record
  info.m_mass = 12.0f;
  info.m_friction = 0.625f;

  // Layout: one byte of index, nine floats of tensor row by row, then mass and friction. That
  // makes 1 + 36 + 8 = 45 bytes with no padding after the index.
  std::vector<u8> expected = {255};
  auto addF32 = [&](f32 v) {
    u8 b[4];
    std::memcpy(b, &v, 4);
    expected.insert(expected.end(), b, b + 4);
  };
  for (f32 v : block) addF32(v);
  addF32(12.0f);
  addF32(0.625f);
  ASSERT_EQ(RbInfoRecord::kRecordSize, expected.size());

  ZeMemoryStream out;
  {
    // The inner scope ends the writer before the stream's bytes are compared, so nothing it may
    // still hold in its buffer is missed.
    ZeStreamWriter writer(&out, 256, 16);
    info.write(&writer);
  }
  EXPECT_EQ(expected, writtenBytes(out));

  RbInfoRecord back;
  {
    ZeMemoryStream in(expected.data(), u32(expected.size()), ZeMemoryStream::kReadable);
    ZeStreamReader reader(&in, 256);
    ASSERT_TRUE(back.read(&reader));
  }
  EXPECT_EQ(255, back.m_index);
  EXPECT_EQ(12.0f, back.m_mass);
  EXPECT_EQ(-0.5f, back.m_inertiaTensor.m[1].z);
  // The 9.0 put into this element before writing is gone: back shows the default zero, since the
  // record carries only the 3x3 block.
  EXPECT_EQ(0.0f, back.m_inertiaTensor.m[3].x);

  // One byte short: the entry keeps its values.
  RbInfoRecord untouched;
  {
    // With 44 of 45 bytes, only the last byte of the friction is missing. Index and mass could
    // already be read, so read must not store any field before it knows the whole record is there.
    ZeMemoryStream in(expected.data(), u32(expected.size() - 1), ZeMemoryStream::kReadable);
    ZeStreamReader reader(&in, 256);
    EXPECT_FALSE(untouched.read(&reader));
  }
  EXPECT_EQ(0, untouched.m_index);
  EXPECT_EQ(1.0f, untouched.m_mass);

  // Header: the four tag bytes, then the version.
  rHkRBInfoList list;
  ZeMemoryStream head;
  {
    ZeStreamWriter writer(&head, 256, 16);
    list.writeHeader(&writer);
  }
  EXPECT_EQ((std::vector<u8>{'P', 'L', 'T', 'R', 101, 0, 0, 0}), writtenBytes(head));
  // The version is little-endian: 0x10, 0x27 is 0x2710, which is 10000.
  std::vector<u8> other = {'A', 'B', 'C', 'D', 0x10, 0x27, 0, 0};
  ZeMemoryStream in(other.data(), u32(other.size()), ZeMemoryStream::kReadable);
  ZeStreamReader reader(&in, 256);
  // The header is taken as it stands: readHeader stores a foreign tag and version without refusing
  // them.
  list.readHeader(&reader);
  EXPECT_EQ(0, std::memcmp(list.mId, "ABCD", 4));
  EXPECT_EQ(10000u, list.mVersion);
}

TEST(RBInfoList, RefusesOtherDocumentsAndKeepsNothing) {
  const std::vector<u8> file = physReadFile(GW_PY_HRI);
  ASSERT_GT(file.size(), 40u);
  std::vector<u8> badMagic = file;
  badMagic[0] = 'X';
  std::vector<u8> otherVersion = file;
  otherVersion[6] = 102;  // the format version after "QDS\0" and the serializer's 6
  const std::vector<u8> cut(file.begin(), file.end() - 5);
  rHavokVehicleData vehicle;
  // A valid file of another resource class, used as the base for the last case.
  const std::vector<u8> otherClass = physSave(vehicle);
  std::vector<u8> vehicleAsList = otherClass;
  // Bytes 6 and 7 hold the format version, low byte first. Setting them to the list's 101 gets the
  // file past the version check, so that it is the class that has to be refused.
  vehicleAsList[6] = 101;
  vehicleAsList[7] = 0;
  const struct {
    const char* mName;
    std::vector<u8> mBytes;
  } cases[] = {{"magic", badMagic}, {"format version", otherVersion}, {"cut short", cut}, {"empty", {}},
               {"another class", vehicleAsList}};
  for (const auto& c : cases) {
    PhysErrorCapture errors;
    rHkRBInfoList list;
    list.setPath("bad.hri");
    // An entry is present before the load, so the zero count below proves that a failed load also
    // drops what the list held before.
    list.add(list.newEntry());
    EXPECT_FALSE(physLoad(list, c.mBytes)) << c.mName;
    EXPECT_EQ(0u, list.getInfoNum()) << c.mName;
    // The serializer may say what it refused; the list names the file.
    ASSERT_FALSE(errors.lines().empty()) << c.mName;
    EXPECT_NE(std::string::npos, errors.lines().back().find("bad.hri")) << c.mName;
  }
}

TEST(RBInfoListXml, SavesStoredNamesOnlyReloadsAndConverts) {
  rHkRBInfoListXml xml;
  xml.add(makeRbInfo(3, 8.0f, 0.25f, 2.0f));
  xml.add(makeRbInfo(255, 1.5f, 0.875f, 0.0f));  // a zero stays on the diagonal
  EXPECT_STREQ("hri.xml", xml.getExtension());
  EXPECT_EQ(14u, xml.mAttr);

  bool ok = false;
  const std::vector<u8> document = physSave(xml, &ok);
  ASSERT_TRUE(ok);
  const std::string text = physText(document);
  EXPECT_NE(std::string::npos, text.find("name=\"HkRigidBodyInfoList\""));
  EXPECT_NE(std::string::npos, text.find("\"m_index\""));
  EXPECT_NE(std::string::npos, text.find("\"m_inertiaTensor\""));
  // The quotes are part of the search text: "mass" in quotes does not match inside "m_mass", so
  // only a real alias name is found.
  for (const char* alias : {"\"idx\"", "\"inertiaX\"", "\"inertiaY\"", "\"inertiaZ\"", "\"mass\"", "\"friction\""})
    EXPECT_EQ(std::string::npos, text.find(alias)) << alias;

  rHkRBInfoListXml back;
  ASSERT_TRUE(physLoad(back, document));
  ASSERT_EQ(2u, back.getInfoNum());
  for (u32 i = 0; i < 2; ++i) expectSameInfo(*xml.getInfo(i), *back.getInfo(i));
  EXPECT_EQ(document, physSave(back));

  // The binary form of the same entries, read back as "hri".
  ZeMemoryStream converted;
  ASSERT_TRUE(xml.convert(&converted, 0));
  EXPECT_EQ(2u, xml.getInfoNum());  // the temporary list deleted nothing
  rHkRBInfoList binary;
  ASSERT_TRUE(physLoad(binary, writtenBytes(converted)));
  ASSERT_EQ(2u, binary.getInfoNum());
  for (u32 i = 0; i < 2; ++i) expectSameInfo(*xml.getInfo(i), *binary.getInfo(i));
  // Converting must give the same bytes as saving a binary list with these entries, so either way
  // of producing the file can be used.
  EXPECT_EQ(writtenBytes(converted), physSave(binary));
}

TEST(RBInfoListXml, RefusesAnotherRootAndCleansOddArrays) {
  const std::string head = "<?xml version=\"1.0\"?>\n<class name=\"";
  // Friction and tensor are left out on purpose: a field the document does not name keeps the
  // default of a new entry, which the friction of 0.5 shows below.
  const std::string entry =
      "<classref type=\"rHkRBInfoList::rbInfo\" id=\"2\"><u8 name=\"m_index\" value=\"4\"/>"
      "<f32 name=\"m_mass\" value=\"2.5\"/></classref>";
  // The text starts in the middle of the root's opening tag, so each load can put its own root
  // name between head and body.
  const std::string body =
      "\" type=\"rHkRBInfoListXml\" id=\"0\"><class name=\"mInfoArray\" type=\"rHkRBInfoList::InfoArray\" id=\"1\">"
      "<array name=\"mpArray\" type=\"classref\" count=\"4\">" +
      entry +
      // The same entry again, an object of another class and an empty element.
      "<classref type=\"rHkRBInfoList::rbInfo\" id=\"2\"/>"
      "<classref type=\"rHavokVehicleData::Wheel\" id=\"3\"/>"
      "<classref type=\"null\" id=\"0\"/>"
      "</array></class></class>\n";
  {
    PhysErrorCapture errors;
    rHkRBInfoListXml list;
    EXPECT_FALSE(physLoadText(list, head + "rHavokVehicleDataXml" + body));
    EXPECT_EQ(0u, list.getInfoNum());
    EXPECT_EQ(1u, errors.lines().size());
  }
  PhysErrorCapture errors;
  rHkRBInfoListXml list;
  const u32 state = list.getStateWord();
  // A document's load state is the writer's: it never becomes this list's.
  std::string withState = body;
  // The first '>' in body closes the root's opening tag; inserting right after it makes both
  // values members of the list itself.
  withState.insert(withState.find('>') + 1, "<u32 name=\"mState\" value=\"17\"/><u32 name=\"mQuality\" value=\"0\"/>");
  ASSERT_TRUE(physLoadText(list, head + "HkRigidBodyInfoList" + withState));
  EXPECT_EQ(state, list.getStateWord());
  // Of four elements one is left. The repeated id refers to the same object, and since the list
  // deletes its entries, keeping it twice would delete it twice; the wheel and the null element
  // are no entries at all.
  ASSERT_EQ(1u, list.getInfoNum());
  EXPECT_EQ(4, list.getInfo(0)->m_index);
  EXPECT_EQ(2.5f, list.getInfo(0)->m_mass);
  EXPECT_EQ(0.5f, list.getInfo(0)->m_friction);
  EXPECT_TRUE(list.mInfoArray.mAutoDelete);
  // Three elements were dropped, but the whole load reports a single line.
  EXPECT_EQ(1u, errors.lines().size());
}
