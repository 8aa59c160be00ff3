// Common effects: a new resource's ten empty entries, an entry's eight
// counted effect-list references (index 8 and above ignored and null), the
// copies the editable twin lends its binary form, and the document that
// keeps the entries and names their lists by path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/flow/script/HandDocumentTestSupport.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tools/stage/StageWeaponEffects.h"

namespace {

TEST(CommonEffects, ANewResourceHoldsTenEmptyEntriesOfEightLists) {
  rCommonEffect resource;
  for (u32 n = 0; n < rCommonEffect::kNewParamNum; ++n) {
    const CommonEffectParam* param = resource.getParam(n);
    ASSERT_NE(param, nullptr) << n;
    for (u32 e = 0; e <= CommonEffectParam::kEffectNum; ++e) EXPECT_EQ(param->getEffect(e), nullptr) << n << " " << e;
  }
  EXPECT_EQ(resource.getParam(rCommonEffect::kNewParamNum), nullptr);
  resource.unload();
  EXPECT_EQ(resource.getParam(0), nullptr);
}

TEST(CommonEffects, AnEntryCountsItsListsAndIgnoresIndexEightAndAbove) {
  auto* list = new rEffectList;
  {
    CommonEffectParam param;
    param.setEffect(2, list);
    param.setEffect(CommonEffectParam::kEffectNum, list);
    EXPECT_EQ(list->mRefCount, 2);
    EXPECT_EQ(param.getEffect(2), list);
    EXPECT_EQ(param.getEffect(CommonEffectParam::kEffectNum), nullptr);
    {
      const CommonEffectParam copy(param);
      EXPECT_EQ(copy.getEffect(2), list);
      EXPECT_EQ(list->mRefCount, 3);
    }
    EXPECT_EQ(list->mRefCount, 2);
    CommonEffectParam other;
    other.setEffect(5, list);
    other = param;  // takes param's lists and gives back its own
    EXPECT_EQ(other.getEffect(5), nullptr);
    EXPECT_EQ(list->mRefCount, 3);
    param.setEffect(2, nullptr);
    EXPECT_EQ(list->mRefCount, 2);
  }
  EXPECT_EQ(list->mRefCount, 1);
  list->release();
}

TEST(CommonEffects, TheTwinLendsCopiesOfItsEntriesToABinaryFormOfAtLeastTen) {
  auto* list = new rEffectList;
  for (const u32 extra : {0u, 3u}) {
    SCOPED_TRACE(extra);
    rCommonEffectXml twin;
    for (u32 n = 0; n < extra; ++n) twin.addParam();
    const u32 last = rCommonEffect::kNewParamNum + extra - 1;
    const_cast<CommonEffectParam*>(twin.getParam(last))->setEffect(7, list);
    EXPECT_EQ(list->mRefCount, 2);
    rCommonEffect binary;
    twin.lendRecords(binary);
    ASSERT_NE(binary.getParam(last), nullptr);
    EXPECT_EQ(binary.getParam(last + 1), nullptr);
    EXPECT_EQ(binary.getParam(last)->getEffect(7), list) << "a list in binary form stays";
    EXPECT_EQ(list->mRefCount, 3);
    twin.takeRecordsBack(binary);
    EXPECT_EQ(binary.getParam(0), nullptr);
    EXPECT_EQ(list->mRefCount, 2);
  }
  EXPECT_EQ(list->mRefCount, 1);
  list->release();
}

// The firearms' common effects as the demo tree holds them: loaded through
// the resource manager, set 8 holds the muzzle flash and smoke, set 4 the
// sparks and dust (each loaded by its path), the other entries none; a document whose array holds a record
// of another class, or one of another tag, is refused and leaves no entry.
TEST(CommonEffects, TheDocumentKeepsTheEntriesAndLoadsTheirListsByPath) {
  gametest::ModelRoot root;
  sResource manager(sResource::kRingSize, 1);
  manager.setRootDirectory(root.string().c_str());
  const auto put = [&](const char* path, const char* extension, const std::vector<u8>& bytes) {
    std::string name = path;
    for (char& c : name)
      if (c == '\\') c = '/';
    const std::filesystem::path file = std::filesystem::path(root.string()) / "nativePC" / (name + "." + extension);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  };
  const char* const sets[rCommonEffect::kNewParamNum][3] = {
      {}, {}, {}, {}, {stagetool::kShotSparkList, stagetool::kShotDustList, stagetool::kShotRicochetList}, {}, {}, {},
      {stagetool::kMuzzleFlashList, stagetool::kMuzzleSmokeList}, {}};
  for (const auto& set : sets)
    for (const char* path : set)
      if (path) put(path, rEffectList::kExtension, stagetool::demoListFile(path));
  put("effect\\cef\\wp\\wp02", rCommonEffect::kExtension, stagetool::shotEffectFile());
  cResource* loaded = manager.getResource(&rCommonEffect::DTI, "effect\\cef\\wp\\wp02", sResource::kLoadNow);
  ASSERT_NE(loaded, nullptr);
  const rCommonEffect* table = loaded->castTo<rCommonEffect>();
  ASSERT_TRUE(table && loaded->isReady() && !loaded->isFailed());
  EXPECT_EQ(table->getParamNum(), rCommonEffect::kNewParamNum);
  for (u32 set = 0; set < rCommonEffect::kNewParamNum; ++set) {
    SCOPED_TRACE(set);
    for (u32 n = 0; n < CommonEffectParam::kEffectNum; ++n) {
      const cResource* list = table->getParam(set)->getEffect(n);
      const char* expected = n < 3 ? sets[set][n] : nullptr;
      ASSERT_EQ(list != nullptr, expected != nullptr) << "list " << n;
      if (!list) continue;
      EXPECT_EQ(list->getDTI(), &rEffectList::DTI);
      EXPECT_STREQ(list->mPath, expected);
      EXPECT_TRUE(list->isReady() && !list->isFailed()) << expected;
    }
  }
  loaded->release();

  // A document of another tag, and one whose root holds another resource's records.
  rCommonEffect source;
  rAdhesion other;
  std::vector<u8> wrongTag = gameformats::document(source, rAdhesion::kTag);
  std::vector<u8> wrongRoot = gameformats::document(other, rCommonEffect::kTag);
  for (std::vector<u8>* bytes : {&wrongTag, &wrongRoot}) {
    rCommonEffect target;
    ZeMemoryStream stream(bytes->data(), u32(bytes->size()), ZeMemoryStream::kReadable);
    EXPECT_FALSE(target.load(&stream));
    EXPECT_EQ(target.getParamNum(), 0u);
  }
}

// A table of one entry whose list 0 is the spark list: the document is the
// object document written out by hand (the table with its resource words and
// embedded entry array, the entry's eight lists each as class name and path,
// "null" and "" for an empty one), and those bytes read back give the entry.
TEST(CommonEffects, AOneEntryTableIsTheDocumentWrittenByHand) {
  using gametest::HandClass;
  using handbytes::Bytes;
  gametest::ModelRoot root;
  sResource manager(sResource::kRingSize, 1);
  manager.setRootDirectory(root.string().c_str());
  std::string name = stagetool::kShotSparkList;
  for (char& c : name)
    if (c == '\\') c = '/';
  const std::filesystem::path file =
      std::filesystem::path(root.string()) / "nativePC" / (name + "." + rEffectList::kExtension);
  std::filesystem::create_directories(file.parent_path());
  const std::vector<u8> sparks = stagetool::demoListFile(stagetool::kShotSparkList);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(sparks.data()), std::streamsize(sparks.size()));

  rCommonEffect table;
  table.clearRecords();
  cResource* list = manager.getResource(&rEffectList::DTI, stagetool::kShotSparkList, sResource::kLoadNow);
  ASSERT_NE(list, nullptr);
  table.addParam().setEffect(0, list);
  list->release();

  u16 resourceType = 0;
  for (u16 t = ZeProperty::kCustom; t <= ZeProperty::kCustomLast; ++t)
    if (ZeProperty::getCustomType(t) && ZeProperty::getCustomType(t) == ZeProperty::findCustomType(cResource::kPropertyTypeName))
      resourceType = t;
  ASSERT_NE(resourceType, 0);
  std::vector<HandClass::Field> tableFields = gametest::resourceFields();
  tableFields.push_back({"mArray", ZeProperty::kClass, 0, 4});
  const std::vector<HandClass> classes = {
      {rCommonEffect::DTI.getId(), tableFields},
      {ZeArray::DTI.getId(), {{"mAutoDelete", ZeProperty::kBool, 0, 1}, {"mpArray", ZeProperty::kClassRef, 0xA0, 4}}},
      {CommonEffectParam::DTI.getId(), {{"EFL", resourceType, 0xA0, 4}}}};
  Bytes lists;
  lists.u32v(CommonEffectParam::kEffectNum).u8v(2).text("rEffectList").text(stagetool::kShotSparkList);
  for (u32 n = 1; n < CommonEffectParam::kEffectNum; ++n) lists.u8v(2).text("null").text("");
  Bytes array;
  array.u32v(1).u8v(1).u32v(1).record(2, 2, lists);
  Bytes top;
  gametest::resourceValues(top).u32v(1).record(1, 1, array);
  std::vector<u8> expected = gametest::handDocument(rCommonEffect::kTag, classes, Bytes().record(0, 0, top));

  ZeMemoryStream out;
  ASSERT_TRUE(table.save(&out));
  EXPECT_EQ(writtenBytes(out), expected);

  rCommonEffect back;
  ZeMemoryStream in(expected.data(), u32(expected.size()), ZeMemoryStream::kReadable);
  ASSERT_TRUE(back.load(&in));
  ASSERT_EQ(back.getParamNum(), 1u);
  const cResource* read = back.getParam(0)->getEffect(0);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getDTI(), &rEffectList::DTI);
  EXPECT_STREQ(read->mPath, stagetool::kShotSparkList);
  for (u32 n = 1; n < CommonEffectParam::kEffectNum; ++n) EXPECT_EQ(back.getParam(0)->getEffect(n), nullptr) << n;
}

// The fuzz targets start from the firearms' files as the demo kit writes them,
// and the editable table's from the format writer's sample (which names lists).
TEST(CommonEffects, TheFuzzSeedsAreTheKitsFirearmFiles) {
  const struct {
    const char* mTarget;
    std::vector<u8> mBytes;
  } seeds[] = {{"rCommonEffect/wp02.cef", stagetool::shotEffectFile()},
               {"rAdhesion/wp_hand.adh", stagetool::shotHoleAdhesionFile()},
               {"rCommonEffectXml/wp.cef.xml", gameformats::commonEffectXml(2)}};
  for (const auto& seed : seeds) {
    ASSERT_FALSE(seed.mBytes.empty()) << seed.mTarget;
    std::ifstream in(std::string(GW_SOURCE_ROOT) + "/fuzz/corpus/" + seed.mTarget, std::ios::binary);
    const std::vector<u8> held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(held, seed.mBytes) << seed.mTarget;
  }
}

}  // namespace
