// The game's own resource types as one table: extension, XML twin, format tag,
// attribute word, what save answers and what unload keeps; documents of
// another tag refused; the twins' binary form written through a lent
// temporary resource; references to an XML form swapped for the binary form.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/object/ZeArray.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/resource/rJointEx.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/resource/rLinkUnit.h"
#include "game/flow/script/resource/rPath.h"
#include "game/flow/script/resource/rPos.h"
#include "game/flow/script/resource/rScenario.h"
#include "game/flow/script/resource/rScrHiding.h"
#include "game/flow/script/resource/rStartPos.h"
#include "game/flow/script/scenario/cLinkUnit.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/pawn/sub/cSub.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"

namespace {

enum class Format { kSerializer, kOwnBinary, kText };
// What slot 9 answers: the serializer's result, true, true writing nothing, false.
enum class Save { kResult, kTrue, kNothing, kNo };
constexpr s32 kNoTag = -1;

struct TypeRow {
  const char* mpClass;
  const char* mpExtension;
  const char* mpTwin;      // null: no XML twin
  const char* mpRootName;  // the twin's root name
  Format mFormat;
  s32 mTag;
  u32 mAttr;
  Save mSave;
  bool mbUnloadKeeps;  // unload leaves the content alone
};

constexpr TypeRow kTypes[] = {
    {"rAdhesion", "adh", nullptr, nullptr, Format::kSerializer, 2, 22, Save::kResult, true},
    {"rArchivePack", "apk", nullptr, nullptr, Format::kOwnBinary, kNoTag, 16, Save::kNo, false},
    {"rNoxBgmMap", "bgm", nullptr, nullptr, Format::kSerializer, 1, 18, Save::kNothing, false},
    {"rNoxTree", "plt", nullptr, nullptr, Format::kOwnBinary, kNoTag, 18, Save::kTrue, true},
    {"rHit", "hit", "rHitXml", "Hit", Format::kOwnBinary, kNoTag, 18, Save::kTrue, true},
    {"rObjAdj", "oba", "rObjAdjXml", "ObjAdj", Format::kOwnBinary, kNoTag, 18, Save::kTrue, true},
    {"rCommonEffect", "cef", "rCommonEffectXml", "rCommonEffect", Format::kSerializer, 0, 22, Save::kResult, false},
    {"rGoalPos", "glp", nullptr, nullptr, Format::kSerializer, 1, 18, Save::kTrue, false},
    {"rIni", "ini", nullptr, nullptr, Format::kText, kNoTag, 0, Save::kNo, true},
    {"rJointEx", "jex", "rJointExXml", "rJointEx", Format::kSerializer, 1, 22, Save::kResult, true},
    {"rLayout", "lot", nullptr, nullptr, Format::kSerializer, 4, 22, Save::kResult, true},
    {"rLayoutSpr", "lsp", nullptr, nullptr, Format::kSerializer, 2, 22, Save::kResult, true},
    {"rLinkUnit", "lku", nullptr, nullptr, Format::kSerializer, 1, 18, Save::kTrue, false},
    {"rLotSelector", "los", "rLotSelectorXml", "rLotSelector", Format::kSerializer, 14, 22, Save::kResult, false},
    {"rLotSelectorMove", "lom", "rLotSelectorMoveXml", "rLotSelectorMove", Format::kSerializer, 10, 22, Save::kResult,
     false},
    // Message tables stay loose files of the resource folder (attribute 0)
    // while the message system reads them from there.
    {"rMessage", "msg", nullptr, nullptr, Format::kOwnBinary, kNoTag, 0, Save::kNo, true},
    {"rPath", "pth", "rPathXml", "rPath", Format::kSerializer, 5, 22, Save::kResult, false},
    {"rPathList", "ptl", "rPathListXml", "rPathList", Format::kSerializer, 5, 22, Save::kResult, false},
    {"rPos", "pos", nullptr, nullptr, Format::kSerializer, 1, 18, Save::kTrue, false},
    {"rScenario", "sce", nullptr, nullptr, Format::kSerializer, 11, 18, Save::kTrue, false},
    {"rScrHiding", "smh", "rScrHidingXml", "rScrHiding", Format::kSerializer, 10, 22, Save::kResult, false},
    {"rSoundAttributeSe", "ase", nullptr, nullptr, Format::kSerializer, 2, 22, Save::kNothing, true},
    {"rSoundEngine", "eng", "rSoundEngineXml", "rSoundEngine", Format::kSerializer, 1, 18, Save::kNothing, false},
    {"rSoundEngineValue", "egv", nullptr, nullptr, Format::kSerializer, 1, 18, Save::kNothing, false},
    {"rSoundEQ", "equ", nullptr, nullptr, Format::kOwnBinary, kNoTag, 22, Save::kNo, true},
    {"rSoundMotionSe", "mse", nullptr, nullptr, Format::kSerializer, 2, 22, Save::kNothing, true},
    {"rSoundReverb", "rev_win", nullptr, nullptr, Format::kOwnBinary, kNoTag, 22, Save::kNo, true},
    {"rSoundReverbTable", "rvt", nullptr, nullptr, Format::kSerializer, 1, 16, Save::kNo, true},
    {"rSoundSeGenerator", "seg", nullptr, nullptr, Format::kSerializer, 3, 22, Save::kNo, false},
    {"rStartPos", "stp", nullptr, nullptr, Format::kSerializer, 1, 22, Save::kTrue, true},
};
constexpr u32 kTypeNum = sizeof(kTypes) / sizeof(kTypes[0]);

// A fresh instance of a class by name, released when the holder goes.
struct Made {
  explicit Made(const char* name) {
    ZeDTI* dti = ZeDTI::findByName(name, &cResource::DTI);
    ZeObject* object = dti ? dti->newInstance() : nullptr;
    mpResource = object ? object->castTo<cResource>() : nullptr;
    if (object && !mpResource) delete object;
  }
  ~Made() { delete mpResource; }
  Made(const Made&) = delete;
  Made& operator=(const Made&) = delete;
  cResource* operator->() const { return mpResource; }
  cResource* mpResource = nullptr;
};

// The header's format tag (after "QDS\0" and the version).
constexpr size_t kTagOffset = 6;

TEST(GameResourceTypes, EveryClassAnswersItsRowAndNoTwoExtensionsAreEqual) {
  ASSERT_EQ(kTypeNum, 30u);
  std::set<std::string> extensions;
  for (const TypeRow& row : kTypes) {
    SCOPED_TRACE(row.mpClass);
    Made made(row.mpClass);
    ASSERT_NE(made.mpResource, nullptr);
    EXPECT_STREQ(made->getExtension(), row.mpExtension);
    EXPECT_EQ(made->mAttr, row.mAttr);
    EXPECT_FALSE(made->isXml());
    EXPECT_TRUE(extensions.insert(row.mpExtension).second);
    if (!row.mpTwin) continue;
    Made twin(row.mpTwin);
    ASSERT_NE(twin.mpResource, nullptr);
    EXPECT_EQ(twin->getDTI()->getParent(), made->getDTI());
    EXPECT_EQ(std::string(twin->getExtension()), std::string(row.mpExtension) + ".xml");
    EXPECT_STREQ(twin->getXmlName(), row.mpRootName);
    EXPECT_TRUE(twin->isXml());
    const bool tree = !std::strcmp(row.mpClass, "rHit") || !std::strcmp(row.mpClass, "rObjAdj");
    EXPECT_EQ(twin->mAttr, tree ? cGameResource::kTreeXmlAttr : cGameResource::kXmlAttr);
    EXPECT_TRUE(extensions.insert(twin->getExtension()).second);
  }
  // The area-hit resources share the table's rules.
  for (const char* name : {"rAreaHitShape", "rAHCamera", "rAHEffect"}) {
    Made made(name);
    ASSERT_NE(made.mpResource, nullptr) << name;
    EXPECT_TRUE(extensions.insert(made->getExtension()).second) << name;
  }
}

TEST(GameResourceTypes, SaveAnswersAsTheRowSays) {
  for (const TypeRow& row : kTypes) {
    SCOPED_TRACE(row.mpClass);
    Made made(row.mpClass);
    ZeMemoryStream writable;
    const bool saved = made->save(&writable);
    // A read-only stream makes every serializer write fail.
    u8 spare[8] = {};
    ZeMemoryStream readOnly(spare, sizeof spare, ZeMemoryStream::kReadable);
    const bool failedSave = made->save(&readOnly);
    switch (row.mSave) {
      case Save::kResult:
        EXPECT_TRUE(saved);
        EXPECT_GT(writable.tell(), 0u);
        EXPECT_FALSE(failedSave);
        break;
      case Save::kTrue:
        EXPECT_TRUE(saved);
        EXPECT_TRUE(failedSave);
        // The serializer forms write their document.
        if (row.mFormat == Format::kSerializer) {
          EXPECT_GT(writable.tell(), 0u);
        }
        break;
      case Save::kNothing:
        EXPECT_TRUE(saved);
        EXPECT_EQ(writable.tell(), 0u);
        break;
      case Save::kNo:
        EXPECT_FALSE(saved);
        EXPECT_EQ(writable.tell(), 0u);
        break;
    }
  }
}

TEST(GameResourceTypes, ADocumentOfTheClassTagLoadsAndOneOfAnotherTagFails) {
  for (const TypeRow& row : kTypes) {
    if (row.mFormat != Format::kSerializer) continue;
    SCOPED_TRACE(row.mpClass);
    Made writer(row.mpClass);
    ZeMemoryStream stream;
    ASSERT_TRUE(cGameResource::saveBinary(&stream, u16(row.mTag), writer.mpResource));
    std::vector<u8> document = writtenBytes(stream);
    Made reader(row.mpClass);
    EXPECT_TRUE(loadBytes(*reader.mpResource, document));
    document[kTagOffset] = u8(row.mTag + 1);
    Made other(row.mpClass);
    EXPECT_FALSE(loadBytes(*other.mpResource, document));
  }
  // A placement list (tag 4) is no position list (tag 1).
  rLayout lot;
  ZeMemoryStream stream;
  ASSERT_TRUE(lot.save(&stream));
  rPos positions;
  positions.addPos(new cPos(ZeVector3(1, 2, 3), ZeVector3(0, 0, 0)));
  EXPECT_FALSE(loadBytes(positions, writtenBytes(stream)));
  EXPECT_EQ(positions.getPosNum(), 0u);
}

// Two scenario records, a link-unit list of one, a hiding resource of two areas.
template <class List>
std::vector<u8> documentOf(List& list) {
  ZeMemoryStream stream;
  list.save(&stream);
  return writtenBytes(stream);
}

TEST(GameResourceTypes, UnloadKeepsOrDropsAsTheRowSaysAndAReloadHoldsOnlyTheNewRecords) {
  // Records the unload deletes: a second load after it holds the second file only.
  rScenario twoRecords;
  for (s32 n = 0; n < 2; ++n) twoRecords.addRecord(new cScenarioData);
  rScenario oneRecord;
  oneRecord.addRecord(new cScenarioData);
  rScenario scenario;
  ASSERT_TRUE(loadBytes(scenario, documentOf(twoRecords)));
  EXPECT_EQ(scenario.getRecordNum(), 2u);
  scenario.unload();
  EXPECT_EQ(scenario.getRecordNum(), 0u);
  ASSERT_TRUE(loadBytes(scenario, documentOf(oneRecord)));
  EXPECT_EQ(scenario.getRecordNum(), 1u);

  rScrHiding areas;
  for (s32 n = 0; n < 2; ++n) areas.addArea(new ScrHideArea);
  areas.addList(new ScrHideList);
  rScrHiding hiding;
  ASSERT_TRUE(loadBytes(hiding, documentOf(areas)));
  EXPECT_EQ(hiding.getAreaNum(), 2u);
  hiding.unload();
  EXPECT_EQ(hiding.getAreaNum() + hiding.getListNum(), 0u);

  rLinkUnit links;
  links.addRecord(new cLinkUnit);
  links.unload();
  EXPECT_EQ(links.getRecordNum(), 0u);

  // The classes whose unload does nothing keep what they hold.
  rJointEx joints;
  joints.add(rJointEx::kRowCombi, new cJointCombi);
  joints.unload();
  EXPECT_EQ(joints.getCount(rJointEx::kRowCombi), 1u);
  rStartPos starts;
  starts.resizeInfo(2);
  starts.unload();
  EXPECT_EQ(starts.getInfoNum(), 2u);
  for (const TypeRow& row : kTypes) {
    if (!row.mbUnloadKeeps) continue;
    Made made(row.mpClass);
    ZeMemoryStream before, after;
    cGameResource::saveBinary(&before, 0, made.mpResource);
    made->unload();
    cGameResource::saveBinary(&after, 0, made.mpResource);
    EXPECT_EQ(writtenBytes(before), writtenBytes(after)) << row.mpClass;
  }
}

// A record that counts its live instances, so that a record destroyed twice
// or never shows.
class tgCountedCombi : public cJointCombi {
  ZE_DTI_DECLARE(tgCountedCombi)
public:
  tgCountedCombi() { ++sLive; }
  ~tgCountedCombi() override { --sLive; }
  static inline int sLive = 0;
};

TEST(GameResourceTypes, ATwinWritesTheBinaryFormThroughALentTemporaryAndKeepsItsRecords) {
  {
    rJointExXml twin;
    rJointEx binary;
    for (s32 jnt : {3, 7}) {
      auto* a = new tgCountedCombi;
      a->Jnt = jnt;
      twin.add(rJointEx::kRowCombi, a);
      auto* b = new tgCountedCombi;
      b->Jnt = jnt;
      binary.add(rJointEx::kRowCombi, b);
    }
    twin.add(rJointEx::kRowSymmetry, new cJointSymmetry);
    binary.add(rJointEx::kRowSymmetry, new cJointSymmetry);
    ZeMemoryStream fromTwin, fromBinary;
    ASSERT_TRUE(twin.saveNative(&fromTwin));
    ASSERT_TRUE(binary.save(&fromBinary));
    // The same bytes as the binary class writes of the same records.
    EXPECT_EQ(writtenBytes(fromTwin), writtenBytes(fromBinary));
    EXPECT_EQ(tgCountedCombi::sLive, 4);
    EXPECT_EQ(twin.getCount(rJointEx::kRowCombi), 2u);
    EXPECT_EQ(twin.getCombi(1)->Jnt, 7);
    rJointEx reread;
    ASSERT_TRUE(loadBytes(reread, writtenBytes(fromTwin)));
    EXPECT_EQ(reread.getCombi(0)->Jnt, 3);
    EXPECT_EQ(tgCountedCombi::sLive, 6);
  }
  EXPECT_EQ(tgCountedCombi::sLive, 0);

  rScrHidingXml hiding;
  hiding.addArea(new ScrHideArea);
  hiding.addList(new ScrHideList);
  ZeMemoryStream stream;
  ASSERT_TRUE(hiding.saveNative(&stream));
  EXPECT_EQ(hiding.getAreaNum(), 1u);
  rScrHiding reread;
  ASSERT_TRUE(loadBytes(reread, writtenBytes(stream)));
  EXPECT_EQ(reread.getAreaNum() + reread.getListNum(), 2u);
  // The XML form itself round-trips under its root name, and another root is refused.
  ZeMemoryStream xml;
  ASSERT_TRUE(hiding.save(&xml));
  rScrHidingXml again;
  ASSERT_TRUE(loadBytes(again, writtenBytes(xml)));
  EXPECT_EQ(again.getAreaNum(), 1u);
  rJointExXml otherRoot;
  EXPECT_FALSE(loadBytes(otherRoot, writtenBytes(xml)));
}

// A resource with two owning slots and an embedded array.
class tgTwoSlots : public cResource {
  ZE_DTI_DECLARE(tgTwoSlots)
public:
  void registerProperties(ZePropertyList* list) override {
    cResource::registerProperties(list);
    list->addMember(this, "mpA", ZeProperty::kClassRef, &mpA);
    list->addMember(this, "mpB", ZeProperty::kClassRef, &mpB);
    list->addMember(this, "mArray", ZeProperty::kClass, &mArray);
  }
  ZeObject* mpA = nullptr;
  ZeObject* mpB = nullptr;
  ZeArray mArray;
};

TEST(GameResourceTypes, TheOwnerCheckFindsAnObjectHeldByTwoSlots) {
  ZeObject a, b, c;
  tgTwoSlots slots;
  slots.mpA = &a;
  slots.mpB = &b;
  slots.mArray.push(&c);
  EXPECT_TRUE(cGameResource::holdsEachOnce(&slots));
  // Held by a slot and by an element, or by two slots.
  slots.mArray.push(&a);
  EXPECT_FALSE(cGameResource::holdsEachOnce(&slots));
  slots.mArray.clear();
  slots.mpB = &a;
  EXPECT_FALSE(cGameResource::holdsEachOnce(&slots));
  slots.mpA = slots.mpB = nullptr;
}

// A document holds one shape from two areas, then keeps only the second
// area: the first one goes at the end of the read, and emptying its shape
// slot must leave the shape the kept area holds.
TEST(GameResourceTypes, AnAreaADocumentDropsLeavesTheShapeAnotherAreaHolds) {
  const char* const xml =
      "<class name=\"rScrHiding\" type=\"rScrHidingXml\"><class name=\"mHideArea\" type=\"ZeArray\" id=\"1\">"
      "<array name=\"mpArray\" type=\"classref\" count=\"2\">"
      "<classref type=\"ScrHideArea\" id=\"2\"><classref name=\"mpArea\" type=\"AHShapeBox\" id=\"5\"/></classref>"
      "<classref type=\"ScrHideArea\" id=\"3\"><classref name=\"mpArea\" type=\"AHShapeBox\" id=\"5\"/></classref>"
      "</array><array name=\"mpArray\" type=\"classref\" count=\"1\"><classref type=\"ScrHideArea\" id=\"3\"/>"
      "</array></class></class>";
  rScrHidingXml hiding;
  ASSERT_TRUE(loadBytes(hiding, std::vector<u8>(xml, xml + std::strlen(xml))));
  ASSERT_EQ(hiding.getAreaNum(), 1u);
  ASSERT_NE(hiding.getArea(0), nullptr);
  const AreaHitShape* shape = hiding.getArea(0)->getArea();
  ASSERT_NE(shape, nullptr);
  EXPECT_TRUE(shape->isKindOf(&AHShapeBox::DTI));
}

// An editor record that refers to a resource by the "resource" property.
class tgHolder : public ZeObject {
  ZE_DTI_DECLARE(tgHolder)
public:
  ~tgHolder() override {
    if (mpHeld) mpHeld->release();
  }
  void registerProperties(ZePropertyList* list) override {
    ZeObject::registerProperties(list);
    list->addCustom(this, "mpHeld", cResource::kPropertyTypeName, &mpHeld);
  }
  cResource* mpHeld = nullptr;
};

TEST(GameResourceTypes, AReferenceToAnXmlFormIsSwappedForTheBinaryFormOfTheSamePath) {
  gametest::ModelRoot root;
  sResource manager(sResource::kRingSize, 1);
  manager.setRootDirectory(root.string().c_str());
  // The two files: the editable one in the resource folder, the binary one native.
  for (auto [folder, extension, xml] : {std::tuple{"resource", "pth.xml", true}, std::tuple{"nativePC", "pth", false}}) {
    const std::filesystem::path file = std::filesystem::path(root.string()) / folder / "stage" / (std::string("route.") + extension);
    std::filesystem::create_directories(file.parent_path());
    ZeMemoryStream stream;
    if (xml) {
      rPathXml source;
      ASSERT_TRUE(source.save(&stream));
    } else {
      rPath source;
      ASSERT_TRUE(source.save(&stream));
    }
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(stream.getBuffer()), stream.tell());
  }
  tgHolder holder;
  holder.mpHeld = manager.getResource(&rPathXml::DTI, "stage\\route", sResource::kLoadNow);
  ASSERT_NE(holder.mpHeld, nullptr);
  ASSERT_TRUE(holder.mpHeld->isReady());
  cSub::deriveResources(&holder);
  ASSERT_NE(holder.mpHeld, nullptr);
  EXPECT_EQ(holder.mpHeld->getDTI(), &rPath::DTI);
  EXPECT_STREQ(holder.mpHeld->getPath(), "stage\\route");
  EXPECT_TRUE(holder.mpHeld->isReady());
  holder.mpHeld->release();
  holder.mpHeld = nullptr;
}

}  // namespace

ZE_DTI_DEFINE(tgCountedCombi, cJointCombi, 0, 0)
ZE_DTI_DEFINE(tgHolder, ZeObject, 0, 0)
ZE_DTI_DEFINE(tgTwoSlots, cResource, 0, 0)
