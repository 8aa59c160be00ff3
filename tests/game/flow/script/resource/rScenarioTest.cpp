// The owned record array of the scenario and link-unit lists: how it takes,
// lets go of and destroys its records, and the documents it loads from,
// among them documents that name the array twice or put one object in two
// places.
#include <gtest/gtest.h>

#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/scenario/cLinkUnit.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/resource/rLinkUnit.h"
#include "game/flow/script/resource/rScenario.h"
#include "tests/game/flow/info/InfoTestSupport.h"
#include "tests/game/flow/script/HandDocumentTestSupport.h"

namespace {

// A record that counts its live instances.
class tsCountedRecord : public ZeObject {
  ZE_DTI_DECLARE(tsCountedRecord)
public:
  tsCountedRecord() { ++sLive; }
  ~tsCountedRecord() override { --sLive; }
  static inline int sLive = 0;
};

}  // namespace

ZE_DTI_DEFINE(tsCountedRecord, ZeObject, 0, 0)

// Named, as the test files are built together.
namespace stagerecordstest {

using gametest::Bytes;
using gametest::HandClass;

// The scenario list's record in the documents below: class 1, object 1, a
// scenario record whose parameter block (class 2, object 2) says task type
// 5, hit flag 77 and prompt priority 2 (one the load leaves alone), the rest
// its defaults, with no shape and no argument.
struct ScenarioKind {
  using List = rScenario;
  static std::vector<HandClass> recordClasses() {
    const u32 u32Type = ZeProperty::kU32;
    return {{cScenarioData::DTI.getId(),
             {{"Param", ZeProperty::kClassRef, 0, 4},
              {"Shape", ZeProperty::kClassRef, 0, 4},
              {"Arg", ZeProperty::kClassRef, 0, 4}}},
            {cScenarioParam::DTI.getId(),
             {{"mTaskType", u32Type, 1, 4},     {"mBootType", u32Type, 0, 4},     {"mSceNo", u32Type, 0, 4},
              {"mStatus", u32Type, 0, 4},       {"mHitMemType", u32Type, 0, 4},   {"mHitMemIndex", u32Type, 0, 4},
              {"mDetectAttr", u32Type, 0, 4},   {"mCheckType", u32Type, 0, 4},    {"mActBtnMesId", u32Type, 0, 4},
              {"mActBtnType", u32Type, 0, 4},   {"mActPushType", u32Type, 0, 4},  {"mActGachaMass", u32Type, 0, 4},
              {"mActBtnTimer", ZeProperty::kF32, 0, 4}, {"mActBtnScePrio", u32Type, 0, 4},
              {"mPriority", u32Type, 1, 4}}}};
  }
  static Bytes recordValues() {
    Bytes param;
    for (u32 v : {5u, 0u, 99999u, 0u, 0u, 77u, 0x10u, 0u, 0u, 1u, 1u, 20u, 0u /* 0.0f */, 2u, 4u}) param.u32v(1).u32v(v);
    Bytes record;
    record.u32v(1).record(2, 2, param).u32v(1).none().u32v(1).none();
    return record;
  }
  static ZeObject* makeRecord() {
    cScenarioData* data = new cScenarioData;
    data->mpParam = new cScenarioParam;
    data->mpParam->mTaskType = 5;
    data->mpParam->mHitMemIndex = 77;
    data->mpParam->mActBtnScePrio = 2;
    return data;
  }
  static bool isTheRecord(const List& list, u32 n) {
    const cScenarioData* data = list.getData(n);
    return data && data->mpParam && data->mpParam->mTaskType == 5 && data->mpParam->mHitMemIndex == 77 &&
           data->mpParam->mActBtnScePrio == 2 && data->mpParam->mSceNo == 99999 && !data->mpShape && !data->mpArg;
  }
};

// The link list's record: a bare link record, class 1, object 1, whose one
// stored property is its target list, an embedded array (class 2, object 2)
// that does not delete its elements and holds none.
struct LinkKind {
  using List = rLinkUnit;
  static std::vector<HandClass> recordClasses() {
    return {{cLinkUnit::DTI.getId(), {{"mArray", ZeProperty::kClass, 0, 4}}},
            {ZeArray::DTI.getId(), {{"mAutoDelete", ZeProperty::kBool, 0, 1}, {"mpArray", ZeProperty::kClassRef, 0xA0, 4}}}};
  }
  static Bytes recordValues() {
    Bytes array;
    array.u32v(1).u8v(0).u32v(0);
    return Bytes().u32v(1).record(2, 2, array);
  }
  static ZeObject* makeRecord() { return new cLinkUnit; }
  static bool isTheRecord(const List& list, u32 n) {
    const cLinkUnit* link = list.getLinkUnit(n);
    return link && link->getDTI() == &cLinkUnit::DTI && link->getTargetCount() == 0;
  }
};

// A list of the one record. With kListTwice the list's class names "mArray"
// a second time, and the second value names the record already read once
// more; with kRecordTwice the array holds the record at index 0 and again at
// index 1.
enum class Twice { kNone, kListTwice, kRecordTwice };
template <class Kind>
std::vector<u8> handWrittenRecords(Twice twice = Twice::kNone) {
  std::vector<HandClass::Field> listFields = gametest::resourceFields();
  listFields.push_back({"mArray", ZeProperty::kClassRef, 0xA0, 4});
  if (twice == Twice::kListTwice) listFields.push_back(listFields.back());
  std::vector<HandClass> classes = {{Kind::List::DTI.getId(), listFields}};
  for (const HandClass& c : Kind::recordClasses()) classes.push_back(c);
  Bytes list;
  gametest::resourceValues(list);
  list.u32v(twice == Twice::kRecordTwice ? 2 : 1).record(1, 1, Kind::recordValues());
  if (twice == Twice::kRecordTwice) list.reference(1, 1);
  if (twice == Twice::kListTwice) list.u32v(1).reference(1, 1);
  return gametest::handDocument(Kind::List::kTag, classes, Bytes().record(0, 0, list));
}

std::vector<u8> saved(cResource& list) {
  ZeMemoryStream stream;
  EXPECT_TRUE(list.save(&stream));
  return writtenBytes(stream);
}

bool loadInto(cResource& list, std::vector<u8>& bytes) {
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  return list.load(&stream);
}

// ---- The array

TEST(StageRecords, SetAndResizeOwnTheRecords) {
  tsCountedRecord::sLive = 0;
  {
    std::vector<ZeObject*> array;
    ASSERT_TRUE(stagerecords::resize(array, 3, 4));
    ASSERT_EQ(array.size(), 3u);
    for (ZeObject* record : array) EXPECT_EQ(record, nullptr);
    tsCountedRecord* first = new tsCountedRecord;
    tsCountedRecord* second = new tsCountedRecord;
    stagerecords::setAt(array, first, 0);
    stagerecords::setAt(array, second, 1);
    // A record set over another destroys it.
    stagerecords::setAt(array, new tsCountedRecord, 0);
    EXPECT_EQ(tsCountedRecord::sLive, 2);
    // Null takes a record out without destroying it; the caller has it back.
    stagerecords::setAt(array, nullptr, 1);
    EXPECT_EQ(array[1], nullptr);
    EXPECT_EQ(tsCountedRecord::sLive, 2);
    delete second;
    // Nothing is set past the count.
    tsCountedRecord spare;
    stagerecords::setAt(array, &spare, 3);
    EXPECT_EQ(array.size(), 3u);
    // A smaller size destroys the records past it; a size over the most is refused.
    stagerecords::setAt(array, new tsCountedRecord, 2);
    ASSERT_TRUE(stagerecords::resize(array, 1, 4));
    EXPECT_EQ(tsCountedRecord::sLive, 2);  // the spare and record 0
    EXPECT_FALSE(stagerecords::resize(array, 5, 4));
    EXPECT_EQ(array.size(), 1u);
    ASSERT_TRUE(stagerecords::resize(array, 0, 4));
    EXPECT_EQ(tsCountedRecord::sLive, 1);
  }
  EXPECT_EQ(tsCountedRecord::sLive, 0);
}

// ---- The documents, for both lists

template <class Kind>
class StageRecordDocument : public ::testing::Test {};
using StageRecordKinds = ::testing::Types<ScenarioKind, LinkKind>;
TYPED_TEST_SUITE(StageRecordDocument, StageRecordKinds);

TYPED_TEST(StageRecordDocument, WritesAndReadsTheListWrittenByHand) {
  typename TypeParam::List out;
  out.addRecord(TypeParam::makeRecord());
  EXPECT_EQ(saved(out), handWrittenRecords<TypeParam>());

  std::vector<u8> bytes = handWrittenRecords<TypeParam>();
  typename TypeParam::List back;
  ASSERT_TRUE(loadInto(back, bytes));
  ASSERT_EQ(back.getRecordNum(), 1u);
  EXPECT_TRUE(TypeParam::isTheRecord(back, 0));
}

TYPED_TEST(StageRecordDocument, AListNamedTwiceKeepsItsRecordWhole) {
  // Sizing the array again for the second value must not destroy the record
  // the first one made: the reader still holds it and names it again.
  std::vector<u8> bytes = handWrittenRecords<TypeParam>(Twice::kListTwice);
  typename TypeParam::List list;
  ASSERT_TRUE(loadInto(list, bytes));
  ASSERT_EQ(list.getRecordNum(), 1u);
  EXPECT_TRUE(TypeParam::isTheRecord(list, 0));
}

TYPED_TEST(StageRecordDocument, RefusesOneRecordAtTwoIndices) {
  // The array owns its records: kept, the record would be destroyed twice.
  std::vector<u8> bytes = handWrittenRecords<TypeParam>(Twice::kRecordTwice);
  typename TypeParam::List list;
  list.setPath("stage\\s100\\soft\\s100");
  list.addRecord(TypeParam::makeRecord());
  infotest::ErrorCount errors;
  EXPECT_FALSE(loadInto(list, bytes));
  EXPECT_EQ(list.getRecordNum(), 0u);
  EXPECT_EQ(errors.mCount, 1);
}

// ---- Scenario records

// The object a scenario record holds in one of its three slots.
ZeProperty* scenarioSlot(ZePropertyList& list, cScenarioData& data, const char* slot) {
  data.registerProperties(&list);
  return list.findByName(slot);
}

TEST(ScenarioRecords, RefusesAPartHeldByTwoRecords) {
  // The second record names the first one's part by reference, as a damaged
  // or hostile file may; each record would destroy it.
  for (const char* slot : {"Param", "Shape", "Arg"}) {
    std::vector<u8> bytes;
    {
      rScenario out;
      cScenarioData* first = new cScenarioData;
      first->mpParam = new cScenarioParam;
      first->mpShape = new AHShapeSphere;
      first->mpArg = new cScenarioArg;
      cScenarioData* second = new cScenarioData;
      out.addRecord(first);
      out.addRecord(second);
      ZePropertyList firstList, secondList;
      ZeProperty* from = scenarioSlot(firstList, *first, slot);
      ZeProperty* to = scenarioSlot(secondList, *second, slot);
      ASSERT_TRUE(from && to) << slot;
      to->setObject(from->getObject());
      bytes = saved(out);
      to->setObject(nullptr);
    }
    rScenario back;
    infotest::ErrorCount errors;
    EXPECT_FALSE(loadInto(back, bytes)) << slot;
    EXPECT_EQ(back.getRecordNum(), 0u) << slot;
    EXPECT_EQ(errors.mCount, 1) << slot;
  }
}

}  // namespace stagerecordstest

