// Area-hit resources: the shape list read from a file written by a separate
// script, the camera list's owning elements and value blocks, the effect
// list's elements, kinds and counted effect-list references, documents of
// another tag refused, and the XML twins' binary forms.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/object/ZePropertyList.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAHCamera.h"
#include "game/flow/script/areahit/rAHEffect.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "render/resource/rTexture.h"
#include "tools/stage/StageWriter.h"

namespace {

// Returns just the bytes the save wrote. The save is checked with EXPECT because ASSERT needs a
// function that returns void, so after a failed save the caller still gets whatever reached the
// stream.
template <class Resource>
std::vector<u8> ahSaved(Resource& resource) {
  ZeMemoryStream stream;
  EXPECT_TRUE(resource.save(&stream));
  return writtenBytes(stream);
}

// Takes the bytes by value: a test can pass the temporary from ahSaved or keep its own document
// for a later patch, and the stream's buffer lives until load returns. The result goes back
// unchecked because the tests expect false as well as true.
bool ahLoad(cResource* resource, std::vector<u8> bytes) {
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  return resource->load(&stream);
}

// The header's format tag (after "QDS\0" and the version).
constexpr size_t kAhTagOffset = 6;

// Records that count their live instances, so that a record destroyed twice
// or never shows.
class tgAhCountedInfo : public AHCameraInfo {
  ZE_DTI_DECLARE(tgAhCountedInfo)
public:
  // The default constructor is what counts up, while the destructor always counts down. An
  // instance made by copy construction would therefore leave the count one too low once destroyed.
  tgAhCountedInfo() { ++sLive; }
  ~tgAhCountedInfo() override { --sLive; }
  // Shared by the tests in one process. Each test that uses it brings it back to zero, which is
  // why the next can compare against absolute counts such as 1 or 2.
  static inline int sLive = 0;
};

// The effect records' counterpart, with a counter of its own, so camera records and effect records
// never mix in one count.
class tgAhCountedColor : public AHEffectColor {
  ZE_DTI_DECLARE(tgAhCountedColor)
public:
  tgAhCountedColor() { ++sLive; }
  ~tgAhCountedColor() override { --sLive; }
  static inline int sLive = 0;
};

TEST(AreaHitResources, AShapeListFromTheScriptHoldsASphereAPolygonAndNoShapeForAnotherClass) {
  std::ifstream file(GW_PY_AREA_HIT_SHAPES, std::ios::binary);
  ASSERT_TRUE(file.good());
  const std::vector<u8> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  rAreaHitShape list;
  ASSERT_TRUE(ahLoad(&list, bytes));
  // The count includes the record that yields no shape: three slots for two shapes, so an index
  // still matches the record's place in the file.
  ASSERT_EQ(list.getShapeNum(), 3u);
  auto* sphere = list.getShape(0) ? list.getShape(0)->castTo<AHShapeSphere>() : nullptr;
  ASSERT_NE(sphere, nullptr);
  EXPECT_STREQ(sphere->Name.getText(), "pool");
  EXPECT_EQ(sphere->mCenterPos.y, 20.0f);
  EXPECT_EQ(sphere->mRadius, 40.0f);
  EXPECT_TRUE(sphere->AngleFlag);
  EXPECT_EQ(sphere->CheckRange, 1.25f);
  auto* polygon = list.getShape(1) ? list.getShape(1)->castTo<AHShapePolygon>() : nullptr;
  ASSERT_NE(polygon, nullptr);
  ASSERT_EQ(polygon->getVertexNum(), 3u);
  EXPECT_EQ(polygon->getVertex(1).z, 100.0f);
  ASSERT_EQ(polygon->getTriangleNum(), 1u);
  EXPECT_TRUE(polygon->getTriangle(0)->hasVertices(0, 1, 2));
  EXPECT_EQ(polygon->Height, 60.0f);
  EXPECT_EQ(polygon->PosY, 5.0f);
  EXPECT_EQ(list.getShape(2), nullptr);  // the goal-position record
  EXPECT_EQ(list.getShape(3), nullptr);
  // The static form takes the list as an argument and accepts a null one, so a caller without a
  // list gets null instead of a crash.
  EXPECT_EQ(rAreaHitShape::getShape(nullptr, 0), nullptr);

  // Our writer's document reads back to the same shapes.
  rAreaHitShape again;
  // The empty third slot has to be written too, otherwise the count below would come back as 2.
  ASSERT_TRUE(ahLoad(&again, ahSaved(list)));
  ASSERT_EQ(again.getShapeNum(), 3u);
  ASSERT_NE(again.getShape(1), nullptr);
  // Compared with the first list's answer, not with a fixed one: this shows that the polygon
  // survived the round trip, not which answer is right for the point.
  EXPECT_EQ(again.getShape(1)->isInside(ZeVector3(10, 30, 10)), polygon->isInside(ZeVector3(10, 30, 10)));

  // Another tag fails and leaves nothing; unload drops the shapes.
  std::vector<u8> other = bytes;
  // One byte differs from the document that loaded above, so the refusal can come from nothing but
  // the tag.
  other[kAhTagOffset] = 10;
  // The target still holds three shapes from the load before. A count of zero afterwards shows
  // that a refused document also clears what was there.
  EXPECT_FALSE(ahLoad(&again, other));
  EXPECT_EQ(again.getShapeNum(), 0u);
  // Kept last because sphere and polygon point into this list and must not be used once it is
  // unloaded.
  list.unload();
  EXPECT_EQ(list.getShapeNum(), 0u);
}

TEST(AreaHitResources, TheShapeListAnswersTrueFromSaveEvenWhenTheWriteFails) {
  rAreaHitShape list;
  list.addShape(AreaHitShape::createByType(AreaHitShape::kBox));
  u8 spare[8] = {};
  // Opened without the writable flag, so the writes below fail whatever the size of the buffer.
  ZeMemoryStream readOnly(spare, sizeof spare, ZeMemoryStream::kReadable);
  // The answer stays true here although nothing could be written. The camera and effect lists
  // report the same failure as false, even with no entries in them.
  EXPECT_TRUE(list.save(&readOnly));
  rAHCamera cameras;
  EXPECT_FALSE(cameras.save(&readOnly));
  rAHEffect effects;
  EXPECT_FALSE(effects.save(&readOnly));
  EXPECT_EQ(list.mAttr, 18u);
  EXPECT_EQ(cameras.mAttr, 22u);
  EXPECT_EQ(rAHCameraXml().mAttr, 15u);
  EXPECT_STREQ(rAHEffectXml().getExtension(), "aef.xml");
  EXPECT_STREQ(rAHCameraXml().getXmlName(), "rAHCamera");
}

TEST(AreaHitResources, CameraElementsOwnTheirInfoAndArea) {
  {
    // The inner scope ends the element's life before the last count, so its destructor is tested
    // along with the setters and clear.
    AHCameraElement element;
    EXPECT_EQ(element.getInfo(), nullptr);
    EXPECT_EQ(element.getArea(), nullptr);
    auto* first = new tgAhCountedInfo;
    element.setInfo(first);
    // Without a check for the same pointer the setter would delete the record and then keep a
    // dangling pointer to it. The count would read 0 instead of 1.
    element.setInfo(first);  // the same one again: kept
    EXPECT_EQ(tgAhCountedInfo::sLive, 1);
    EXPECT_EQ(element.getInfo(), first);
    // Through the property too: the old one goes.
    ZePropertyList list;
    element.registerProperties(&list);
    ZeProperty* info = list.findByName("mpInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->mAttribute, ZeProperty::kAttrAccessor);
    // The new record is allocated before the setter deletes the old one, so the two addresses
    // cannot coincide. That makes the comparison with first below meaningful, and first is
    // compared there, never dereferenced.
    info->setObject(new tgAhCountedInfo);
    EXPECT_EQ(tgAhCountedInfo::sLive, 1);
    EXPECT_NE(element.getInfo(), first);
    element.setArea(new AHCameraArea);
    element.clear();
    EXPECT_EQ(tgAhCountedInfo::sLive, 0);
    EXPECT_EQ(element.getArea(), nullptr);
    // Filled again after clear so that the destructor has a record to delete. It also shows that a
    // cleared element can be reused.
    element.setInfo(new tgAhCountedInfo);
  }
  EXPECT_EQ(tgAhCountedInfo::sLive, 0);

  AHCameraArea area;
  // Target is a bit mask of players: 255 sets the low eight bits, while the 0x5 used further down
  // is bits 0 and 2.
  EXPECT_EQ(area.Target, 255u);
  EXPECT_EQ(area.No, 0);
  EXPECT_EQ(area.Attr, 0u);
  EXPECT_EQ(area.getShape(0), nullptr);
}

// One entry: an info of two sequences, an area of one box for players 0 and 2.
template <class Cameras>
void ahFillCameras(Cameras& cameras) {
  // Ownership passes upward step by step: sequences to the info, shapes to the area, both to the
  // element, and the element to the list. Nothing made here is deleted by the tests themselves.
  auto* element = new AHCameraElement;
  auto* info = new tgAhCountedInfo;
  info->Id = 7;
  info->Inter = 0.5f;
  // The two sequences differ in their field of view alone, so reading 45 at index 1 proves that
  // the order was kept.
  for (f32 fov : {30.0f, 45.0f}) {
    auto* sequence = new CameraSequenceInfo;
    sequence->mValues.mCamera = ZeVector3(1, 2, 3);
    sequence->mValues.mTarget = ZeVector3(4, 5, 6);
    sequence->mValues.mFov = fov;
    sequence->mValues.mTime = 2.0f;
    sequence->mValues.mType = 3;
    info->Array.push(sequence);
  }
  element->setInfo(info);
  auto* area = new AHCameraArea;
  // A negative number shows that the sign survives the document.
  area->No = -2;
  area->Target = 0x5;
  area->Array.push(AreaHitShape::createByType(AreaHitShape::kBox));
  element->setArea(area);
  cameras.addElement(element);
}

TEST(AreaHitResources, ACameraListReadsBackItsSequencesAsValueBlocks) {
  {
    rAHCamera cameras;
    ahFillCameras(cameras);
    const std::vector<u8> document = ahSaved(cameras);
    rAHCamera reread;
    ASSERT_TRUE(ahLoad(&reread, document));
    ASSERT_EQ(reread.getCameraNum(), 1u);
    const AHCameraInfo* info = reread.getInfo(0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Id, 7u);
    EXPECT_EQ(info->Inter, 0.5f);
    ASSERT_EQ(info->getSequenceNum(), 2u);
    const CameraSequenceInfo::Values* sequence = info->getSequence(1);
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->mFov, 45.0f);
    EXPECT_EQ(sequence->mTarget.z, 6.0f);
    EXPECT_EQ(sequence->mType, 3u);
    EXPECT_EQ(info->getSequence(2), nullptr);
    const AHCameraArea* area = reread.getArea(0);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->No, -2);
    EXPECT_EQ(area->Target, 5u);
    ASSERT_EQ(area->getShapeNum(), 1u);
    EXPECT_NE(area->getShape(0), nullptr);
    EXPECT_EQ(reread.getElement(1), nullptr);
    EXPECT_EQ(reread.getInfo(1), nullptr);
    EXPECT_EQ(reread.getArea(1), nullptr);

    // An effect list's tag is refused and nothing of it stays.
    std::vector<u8> other = document;
    // The target is full from the load above, so this also checks that the earlier entry goes.
    other[kAhTagOffset] = 12;
    EXPECT_FALSE(ahLoad(&reread, other));
    EXPECT_EQ(reread.getCameraNum(), 0u);
  }
  // Both lists are gone by now. A record left behind would show as a positive count, one destroyed
  // twice as a negative one.
  EXPECT_EQ(tgAhCountedInfo::sLive, 0);
}

TEST(AreaHitResources, TheCameraTwinLendsItsEntriesToTheBinaryWriter) {
  {
    rAHCameraXml twin;
    ahFillCameras(twin);
    rAHCamera binary;
    // Filled by the same function as the twin, so the two documents can be compared byte for byte.
    ahFillCameras(binary);
    ZeMemoryStream fromTwin;
    ASSERT_TRUE(twin.saveNative(&fromTwin));
    EXPECT_EQ(writtenBytes(fromTwin), ahSaved(binary));
    // One info in each of the two lists. A leftover copy would make 3, and an entry deleted
    // together with the temporary writer would make 1.
    EXPECT_EQ(tgAhCountedInfo::sLive, 2);
    ASSERT_EQ(twin.getCameraNum(), 1u);
    EXPECT_EQ(twin.getInfo(0)->getSequenceNum(), 2u);
    // The XML form round-trips under its root name.
    ZeMemoryStream xml;
    ASSERT_TRUE(twin.save(&xml));
    rAHCameraXml again;
    ASSERT_TRUE(ahLoad(&again, writtenBytes(xml)));
    ASSERT_NE(again.getArea(0), nullptr);
    EXPECT_EQ(again.getArea(0)->Target, 5u);
  }
  EXPECT_EQ(tgAhCountedInfo::sLive, 0);
}

TEST(AreaHitResources, EffectElementsAndKindsStartAtTheirDefaults) {
  EffectArrayElement element;
  EXPECT_EQ(element.Priority, 1024u);
  EXPECT_TRUE(element.Name.isEmpty());
  EXPECT_EQ(element.getShape(), nullptr);
  ASSERT_EQ(element.mEffectDatas.mLength, 4u);
  for (u32 n = 0; n < 4; ++n) EXPECT_EQ(element.getEffectData(n), nullptr);
  EXPECT_EQ(element.getEffectSlotNum(), 4u);
  EXPECT_EQ(element.getEffectData(4), nullptr);

  // Setting a slot deletes the old record unless it is set again; past the
  // count nothing happens.
  auto* color = new tgAhCountedColor;
  element.setEffectData(color, 2);
  element.setEffectData(color, 2);
  EXPECT_EQ(tgAhCountedColor::sLive, 1);
  // The count goes up to 2 with the new record and back to 1 when the setter deletes the old one.
  element.setEffectData(new tgAhCountedColor, 2);
  EXPECT_EQ(tgAhCountedColor::sLive, 1);
  auto* stray = new tgAhCountedColor;
  // A refused record stays the caller's, hence the delete below. Had the element taken it, that
  // delete would be the first of two.
  element.setEffectData(stray, 4);
  EXPECT_EQ(element.getEffectData(4), nullptr);
  delete stray;
  element.setShape(AreaHitShape::createByType(AreaHitShape::kSphere));
  element.Priority = 3;
  element.mWork = 9;
  // Reset deletes the records and the shape and restores the defaults, but the four slots
  // themselves remain, now empty.
  element.reset();
  EXPECT_EQ(tgAhCountedColor::sLive, 0);
  EXPECT_EQ(element.Priority, 1024u);
  EXPECT_EQ(element.mWork, 0u);
  EXPECT_EQ(element.getShape(), nullptr);
  EXPECT_EQ(element.mEffectDatas.mLength, 4u);

  AHEffectColor colorDefaults;
  EXPECT_EQ(colorDefaults.Color, 0xFF000000u);
  EXPECT_EQ(colorDefaults.Intensity, 1.0f);
  EXPECT_EQ(colorDefaults.mEnvMapPower, 1.0f);
  colorDefaults.R = 0.5f;
  colorDefaults.reset();
  EXPECT_EQ(colorDefaults.R, 0.0f);
  EXPECT_TRUE(AHEffectRain().mRainOn);
  EXPECT_EQ(AHEffectWind().Direction.z, 1.0f);

  // "Name" reads the record's class name and cannot be written.
  ZePropertyList list;
  colorDefaults.registerProperties(&list);
  ZeProperty* name = list.findByName("Name");
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name->getString(), "AHEffectColor");
  EXPECT_EQ(name->mAttribute, ZeProperty::kAttrAccessor);
  name->setString(ZeString("AHEffectRain"));  // no setter: nothing changes
  EXPECT_STREQ(name->getString(), "AHEffectColor");
  // The group markers are editor pages: not stored.
  u32 markers = 0;
  for (ZeProperty* p = list.getLast(); p; p = p->mpNewer) {
    if (p->mType != ZeProperty::kGroup && p->mType != ZeProperty::kGroupEnd) continue;
    ++markers;
    EXPECT_TRUE(p->mAttribute & ZeProperty::kAttrNotStored) << p->mpName;
  }
  // Guards the loop above, which would pass without checking anything if no marker were
  // registered. Opening and closing markers are counted together.
  EXPECT_EQ(markers, 4u);
}

TEST(AreaHitResources, AnEffectListSlotHoldsOnlyEffectListsWithAReferenceEach) {
  auto* effects = new rEffectList;
  auto* texture = new rTexture;
  {
    AHEffectEfl efl;
    for (u32 n = 0; n < 32; ++n) EXPECT_EQ(efl.getEfl(n), nullptr);
    efl.setEfl(texture, 0);
    EXPECT_EQ(efl.getEfl(0), nullptr);
    // Still the creator's single reference: a resource of the wrong class is turned away before a
    // reference is taken.
    EXPECT_EQ(texture->mRefCount, 1);
    efl.setEfl(effects, 0);
    efl.setEfl(effects, 31);
    efl.setEfl(effects, 32);  // past the slots: nothing
    EXPECT_EQ(efl.getEfl(31), effects);
    EXPECT_EQ(efl.getEfl(32), nullptr);
    // One reference from the creator and one each for slots 0 and 31. The call for slot 32 adds
    // none.
    EXPECT_EQ(effects->mRefCount, 3);
    efl.setEfl(texture, 31);  // refused: the slot empties and its reference goes
    EXPECT_EQ(efl.getEfl(31), nullptr);
    EXPECT_EQ(effects->mRefCount, 2);
  }
  // The destructor gave back slot 0's reference, 2 down to 1. The one left is the creator's,
  // released below.
  EXPECT_EQ(effects->mRefCount, 1);
  effects->release();
  texture->release();
}

// Two entries: a colour over a box by the door, rain over a cylinder.
template <class Effects>
void ahFillEffects(Effects& list) {
  // Must come before the setEffect calls: it makes the empty slots, and an index past the count is
  // ignored.
  list.setEffectNum(2);
  auto* door = new EffectArrayElement;
  door->Name = "door";
  door->Priority = 5;
  door->setShape(AreaHitShape::createByType(AreaHitShape::kBox));
  auto* color = new tgAhCountedColor;
  color->Color = 0xFF3366CCu;
  color->R = 0.75f;
  color->ColorCorrectType = 2;
  door->setEffectData(color, 0);
  list.setEffect(door, 0);
  auto* court = new EffectArrayElement;
  court->setShape(AreaHitShape::createByType(AreaHitShape::kCylinder));
  court->setEffectData(new AHEffectRain, 1);
  list.setEffect(court, 1);
}

TEST(AreaHitResources, AnEffectListReadsBackItsEntriesAndTheTwinWritesACopy) {
  {
    rAHEffect effects;
    ahFillEffects(effects);
    // On the stack on purpose: if the list took it, destroying the list would delete an object
    // that was never allocated.
    EffectArrayElement stray;
    effects.setEffect(&stray, 2);  // past the count: ignored, still the caller's
    const std::vector<u8> document = ahSaved(effects);
    rAHEffect reread;
    ASSERT_TRUE(ahLoad(&reread, document));
    ASSERT_EQ(reread.getEffectNum(), 2u);
    const EffectArrayElement* door = reread.getEffect(0);
    ASSERT_NE(door, nullptr);
    EXPECT_STREQ(door->Name.getText(), "door");
    EXPECT_EQ(door->Priority, 5u);
    ASSERT_NE(door->getShape(), nullptr);
    EXPECT_EQ(door->getShape()->getType(), AreaHitShape::kBox);
    auto* color = door->getEffectData(0) ? door->getEffectData(0)->castTo<AHEffectColor>() : nullptr;
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->Color, 0xFF3366CCu);
    EXPECT_EQ(color->R, 0.75f);
    EXPECT_EQ(color->ColorCorrectType, 2);
    ASSERT_NE(reread.getEffect(1), nullptr);
    EXPECT_NE(reread.getEffect(1)->getEffectData(1)->castTo<AHEffectRain>(), nullptr);
    EXPECT_EQ(reread.getEffect(2), nullptr);
    std::vector<u8> other = document;
    other[kAhTagOffset] = 11;
    EXPECT_FALSE(ahLoad(&reread, other));
    EXPECT_EQ(reread.getEffectNum(), 0u);
    // Emptied to n new slots.
    reread.setEffectNum(3);
    EXPECT_EQ(reread.getEffectNum(), 3u);
    EXPECT_EQ(reread.getEffect(0), nullptr);

    // The twin writes the binary class's bytes from a copy and keeps its own entries.
    rAHEffectXml twin;
    ahFillEffects(twin);
    EXPECT_EQ(tgAhCountedColor::sLive, 2);
    ZeMemoryStream fromTwin;
    ASSERT_TRUE(twin.saveNative(&fromTwin));
    // The count matches the one before the save, so the records of the temporary copy are already
    // destroyed when saveNative returns.
    EXPECT_EQ(tgAhCountedColor::sLive, 2);
    EXPECT_EQ(writtenBytes(fromTwin), document);
    ASSERT_NE(twin.getEffect(0), nullptr);
    EXPECT_EQ(twin.getEffect(0)->getEffectData(0)->castTo<AHEffectColor>()->R, 0.75f);
    ZeMemoryStream xml;
    ASSERT_TRUE(twin.save(&xml));
    rAHEffectXml again;
    ASSERT_TRUE(ahLoad(&again, writtenBytes(xml)));
    ASSERT_EQ(again.getEffectNum(), 2u);
    EXPECT_STREQ(again.getEffect(0)->Name.getText(), "door");
  }
  EXPECT_EQ(tgAhCountedColor::sLive, 0);
}

TEST(AreaHitResources, TheTestStagesEffectAreasAndWaterSetReadBack) {
  rAHEffect effects;
  ASSERT_TRUE(ahLoad(&effects, stagetool::areaEffectList()));
  ASSERT_EQ(effects.getEffectNum(), u32(stagetool::kAreaEffectNum));
  const EffectArrayElement* rain = effects.getEffect(stagetool::kAreaRain);
  ASSERT_TRUE(rain && rain->getShape() && rain->getEffectData(0));
  EXPECT_EQ(rain->getShape()->getType(), AreaHitShape::kCylinder);
  EXPECT_NE(rain->getEffectData(0)->castTo<AHEffectRain>(), nullptr);
  const EffectArrayElement* door = effects.getEffect(stagetool::kAreaDoorColor);
  ASSERT_TRUE(door && door->getShape() && door->getEffectData(0));
  // The placed door stands inside its colour box, the players' start outside.
  EXPECT_TRUE(door->getShape()->isInside(ZeVector3(300, 50, 0)));
  EXPECT_FALSE(door->getShape()->isInside(ZeVector3(0, 50, 0)));
  // Its base stands off the floor, so a line of sight to its centre ends above it.
  EXPECT_EQ(door->getShape()->getPos().y, stagetool::kDoorAreaBase);
  // Same x and z as the point found inside, so height alone decides: one unit under the base is
  // already out.
  EXPECT_FALSE(door->getShape()->isInside(ZeVector3(300, stagetool::kDoorAreaBase - 1, 0)));
  const auto* color = door->getEffectData(0)->castTo<AHEffectColor>();
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->Color, stagetool::kDoorAreaColor);
  const EffectArrayElement* corner = effects.getEffect(stagetool::kAreaCorner);
  ASSERT_TRUE(corner && corner->getEffectData(stagetool::kAreaEffectListSlot));
  EXPECT_NE(corner->getEffectData(stagetool::kAreaEffectListSlot)->castTo<AHEffectEfl>(), nullptr);

  rAreaHitShape water;
  ASSERT_TRUE(ahLoad(&water, stagetool::waterSet()));
  ASSERT_EQ(water.getShapeNum(), 1u);
  ASSERT_NE(water.getShape(0), nullptr);
  EXPECT_EQ(water.getShape(0)->getType(), AreaHitShape::kPolygon);
  EXPECT_TRUE(water.getShape(0)->isInside(ZeVector3(1100, 0, 1100)));
  EXPECT_FALSE(water.getShape(0)->isInside(ZeVector3(0, 0, 0)));
}

}  // namespace

// Stands at file scope, outside the unnamed namespace that holds the classes. Their names still
// resolve here because an unnamed namespace is visible throughout its own source file.
ZE_DTI_DEFINE(tgAhCountedInfo, AHCameraInfo, 0, 0)
ZE_DTI_DEFINE(tgAhCountedColor, AHEffectColor, 0, 0)
