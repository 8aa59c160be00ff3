// AI modules and the layered module list: the property lists, the adds and
// their links, removal by index, class and name, refused layer numbers and
// the ownership of what a list holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "game/ai/toolkit/cAIModule.h"
#include "tests/core/DiagnosticsCapture.h"

namespace cAIModuleTest {

// Counts destructions, so a test sees which module a removal took.
class tiLayerModule : public cAIModule {
  ZE_DTI_DECLARE(tiLayerModule)
public:
  using cAIModule::cAIModule;
  // Logs the name once per destroyed object, so tests can read the order of deletions as well as
  // their number. The name is still readable here because the cAIModule part that holds it is
  // destroyed after this body.
  ~tiLayerModule() override { sDestroyed += std::string(getName()) + ","; }
  // Shared by both module classes and by the tests in this program. A test that leaves names in it
  // makes the next takeDestroyed() return them too.
  static std::string sDestroyed;
};
std::string tiLayerModule::sDestroyed;
class tiOtherModule : public tiLayerModule {
  ZE_DTI_DECLARE(tiOtherModule)
public:
  using tiLayerModule::tiLayerModule;
};
ZE_DTI_DEFINE(tiLayerModule, cAIModule, 0, 0)
ZE_DTI_DEFINE(tiOtherModule, tiLayerModule, 0, 0)

std::string takeDestroyed() {
  std::string text;
  // Swapping with the empty local empties the log, so each call returns only the names added since
  // the previous one.
  text.swap(tiLayerModule::sDestroyed);
  return text;
}

// The layer's names front to back, checking both links and first/last on the way.
std::string layerNames(cAIModuleList::Layer& layer) {
  std::string text;
  // Trails one module behind the walk. It ends as the last module visited, or null for an empty
  // layer, which is what getLastModule() has to return.
  cAIModule* previous = nullptr;
  for (cAIModule* m = layer.getFirstModule(); m; m = m->mpNextModule) {
    EXPECT_EQ(m->mpPrevModule, previous) << m->getName();
    text += std::string(m->getName()) + ",";
    previous = m;
  }
  EXPECT_EQ(layer.getLastModule(), previous);
  return text;
}

struct PropertyRow {
  const char* mName;
  u16 mType;
  u16 mAttribute;
};

// Checks the object's properties in registration order, ignoring the first skip entries. The total
// must match exactly, so an additional property fails as well as a missing one.
void expectProperties(ZeObject& object, const std::vector<PropertyRow>& rows, u32 skip) {
  ZePropertyList list;
  object.registerProperties(&list);
  // A failed ASSERT leaves only this helper, not the calling test. It keeps getAt() below from
  // being asked for entries the list does not have.
  ASSERT_EQ(list.count(), skip + rows.size());
  for (u32 i = 0; i < rows.size(); ++i) {
    const ZeProperty* p = list.getAt(skip + i);
    EXPECT_STREQ(p->mpName, rows[i].mName);
    EXPECT_EQ(p->mType, rows[i].mType) << rows[i].mName;
    EXPECT_EQ(p->mAttribute, rows[i].mAttribute) << rows[i].mName;
  }
}

TEST(AIModule, PropertiesAndAFreshModule) {
  cAIModule module;
  EXPECT_TRUE(module.mModuleName.isEmpty());
  EXPECT_EQ(module.mpNextModule, nullptr);
  expectProperties(module, {{"mModuleName", 14, 0}, {"mpNextModule", 2, 2}, {"mpPrevModule", 2, 2}}, 0);
  cAIModuleList list;
  expectProperties(list, {{"mLayer", 1, 0x20}}, 0);
  expectProperties(list.mLayer[3], {{"mName", 14, 0}, {"ModuleNum", 6, 0x80}, {"Module", 2, 0xA1}}, 0);
}

TEST(AIModule, NamesMatchIgnoringCaseAtEqualLengthAndEmptyOnlyEmpty) {
  // Null and "" count as the same name. The last row tests the folding: '[' is 0x5B and '{' is
  // 0x7B, 0x20 apart just like 'A' and 'a', so a comparison that merely ignored that bit would
  // match them.
  struct Case {
    const char* mOwn;
    const char* mAsked;
    bool mMatch;
  } cases[] = {
      {"PathFinding", "pathfinding", true}, {"PathFinding", "PathFindingX", false},
      {"PathFinding", "Path", false},       {nullptr, "", true},
      {"", nullptr, true},                  {nullptr, nullptr, true},
      {"A", "", false},                     {"", "A", false},
      {"a[", "A{", false},  // only letters fold
  };
  for (const Case& c : cases) {
    cAIModule module(c.mOwn);
    EXPECT_EQ(module.isNamed(c.mAsked), c.mMatch) << (c.mOwn ? c.mOwn : "null") << " / " << (c.mAsked ? c.mAsked : "null");
  }
}

TEST(AIModuleList, FreshListHasEightEmptyNamedLayers) {
  cAIModuleList list;
  for (u32 n = 0; n < cAIModuleList::kLayerNum; ++n) {
    EXPECT_EQ(std::string(list.mLayer[n].mName.getText()), "Layer" + std::to_string(n));
    EXPECT_EQ(list.mLayer[n].mNumber, n);
    ZePropertyList properties;
    list.mLayer[n].registerProperties(&properties);
    EXPECT_EQ(properties.findByName("ModuleNum")->getU32(), 0u);
  }
  // The inline layers, element by element through the array property.
  ZePropertyList properties;
  list.registerProperties(&properties);
  ZeProperty* layers = properties.findByName("mLayer");
  // mIndex picks the element that getObject() reads. 7 is the last layer, where a wrong step
  // between elements would have added up the most.
  layers->mIndex = 7;
  EXPECT_EQ(layers->getObject(), &list.mLayer[7]);
  EXPECT_EQ(layers->getCount(), 8u);
}

TEST(AIModuleList, AddsLinkBothWaysAndTheFirstSetsFirstAndLast) {
  cAIModuleList list;
  // The list takes over modules passed as new objects, so the test never deletes them itself.
  list.addModuleFront(2, new tiLayerModule("a"));
  EXPECT_EQ(list.mLayer[2].getFirstModule(), list.mLayer[2].getLastModule());
  list.addModuleBack(3, new tiLayerModule("b"));
  EXPECT_EQ(list.mLayer[3].getFirstModule(), list.mLayer[3].getLastModule());
  list.addModuleFront(2, new tiLayerModule("c"));
  list.addModuleBack(2, new tiLayerModule("d"));
  // Null is ignored at either end. "a" alone, then "c" in front and "d" behind gives c,a,d, and
  // the two null adds leave it so.
  list.addModuleBack(2, nullptr);
  list.addModuleFront(2, nullptr);
  EXPECT_EQ(layerNames(list.mLayer[2]), "c,a,d,");
  EXPECT_EQ(list.mLayer[2].getModuleCount(), 3u);
  EXPECT_EQ(list.mLayer[2].getModuleAt(2)->getName(), std::string("d"));
  EXPECT_EQ(list.mLayer[2].getModuleAt(3), nullptr);
  // "Module" reads element i and appends through its adder; "ModuleNum" counts.
  ZePropertyList properties;
  list.mLayer[2].registerProperties(&properties);
  ZeProperty* modules = properties.findByName("Module");
  // The index matters to the read only: it selects "a", while the setObject() below still puts "e"
  // behind "d" rather than into place 1.
  modules->mIndex = 1;
  EXPECT_EQ(modules->getObject(), list.mLayer[2].getModuleAt(1));
  EXPECT_TRUE(modules->setObject(new tiLayerModule("e")));
  EXPECT_EQ(properties.findByName("ModuleNum")->getU32(), 4u);
  EXPECT_EQ(layerNames(list.mLayer[2]), "c,a,d,e,");
  list.destroyAllModules();
  // Layer 2 is emptied front to back before layer 3, so "b" comes last although it was the second
  // module added.
  EXPECT_EQ(takeDestroyed(), "c,a,d,e,b,");  // layer by layer
  EXPECT_EQ(list.mLayer[2].getFirstModule(), nullptr);
  EXPECT_EQ(list.mLayer[2].getLastModule(), nullptr);
}

TEST(AIModuleList, RemoveAtClosesTheGapAndPastTheCountChangesNothing) {
  cAIModuleList list;
  for (const char* name : {"a", "b", "c"}) list.addModuleBack(1, new tiLayerModule(name));
  // Index 3 equals the count, the first index that is out of range.
  list.removeModuleAt(1, 3);
  EXPECT_EQ(takeDestroyed(), "");
  list.removeModuleAt(1, 1);
  EXPECT_EQ(takeDestroyed(), "b,");
  // layerNames() also proves that "a" and "c" now point at each other in both directions.
  EXPECT_EQ(layerNames(list.mLayer[1]), "a,c,");
  list.removeModuleAt(1, 1);  // the last: the layer's last moves back
  list.removeModuleAt(1, 0);
  EXPECT_EQ(takeDestroyed(), "c,a,");
  EXPECT_EQ(list.mLayer[1].getFirstModule(), nullptr);
  EXPECT_EQ(list.mLayer[1].getLastModule(), nullptr);
}

TEST(AIModuleList, RemovalsByClassAndNameTakeTheFirstMatchFromLayerZero) {
  cAIModuleList list;
  // "x1" is added before "x0" but sits in a higher layer, so the removals below show that layer
  // order decides, not the order of adding.
  list.addModuleBack(1, new tiLayerModule("x1"));
  list.addModuleBack(0, new tiLayerModule("x0"));
  list.addModuleBack(0, new tiOtherModule("Other"));
  list.addModuleBack(5, new tiLayerModule(""));
  list.addModuleBack(6, new tiLayerModule(nullptr));
  // "x0" stands in front of "Other" but is passed over, because a tiLayerModule is not a
  // tiOtherModule.
  list.removeModuleByClass(&tiOtherModule::DTI);
  EXPECT_EQ(takeDestroyed(), "Other,");
  // Derived classes match their base: every module here is a cAIModule, so the first one in layer
  // 0 goes.
  list.removeModuleByClass(&cAIModule::DTI);
  EXPECT_EQ(takeDestroyed(), "x0,");
  list.removeModuleByClass(&tiOtherModule::DTI);  // none left
  EXPECT_EQ(takeDestroyed(), "");
  // A shorter and a longer name than "x1": neither a prefix nor an extension counts as a match.
  list.removeModuleByName("X");
  list.removeModuleByName("x10");
  EXPECT_EQ(takeDestroyed(), "");
  list.removeModuleByName("X1");
  EXPECT_EQ(takeDestroyed(), "x1,");
  // "" and null find the unnamed modules only, layer order first.
  list.removeModuleByName(nullptr);
  // Null removed the module named "", and below "" removes the one built from null, so the two are
  // interchangeable both ways.
  EXPECT_EQ(list.mLayer[5].getModuleCount(), 0u);
  list.removeModuleByName("");
  EXPECT_EQ(list.mLayer[6].getModuleCount(), 0u);
  // An unnamed module logs just its comma.
  EXPECT_EQ(takeDestroyed(), ",,");
}

TEST(AIModuleList, LayersPastSevenAreRefusedAndCounted) {
  cAIModuleList list;
  DiagnosticsCapture capture;
  // Lives on the stack, so a refused add must leave ownership with the caller. A list that kept it
  // would delete an object that was never allocated with new.
  cAIModule module("kept");
  EXPECT_FALSE(list.addModuleFront(8, &module));
  // The largest u32 would be -1 in a signed comparison and slip under an upper limit.
  EXPECT_FALSE(list.addModuleBack(0xFFFFFFFFu, &module));
  list.removeModuleAt(8, 0);
  // Two adds and one removal: removals with a bad layer number count too.
  EXPECT_EQ(list.getRefusedLayerNum(), 3u);
  EXPECT_EQ(module.mpNextModule, nullptr);
  const std::string text = capture.take();
  // One line of diagnostics for each refusal.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
  // No layer may have received the module, for instance layer 0 through 8 wrapping round to it.
  for (cAIModuleList::Layer& layer : list.mLayer) EXPECT_EQ(layer.getModuleCount(), 0u);
}

// Destroying the list, or a free-standing layer, destroys what they hold.
TEST(AIModuleList, HoldersDestroyTheirModules) {
  {
    cAIModuleList list;
    // Layer 7 is filled first, yet "zero" is logged first, since destruction goes by layer number.
    list.addModuleBack(7, new tiLayerModule("seven"));
    list.addModuleBack(0, new tiLayerModule("zero"));
  }
  EXPECT_EQ(takeDestroyed(), "zero,seven,");
  {
    cAIModuleList::Layer layer;
    EXPECT_EQ(layer.mNumber, 0u);
    // Added to the layer directly, without a list, so the layer's own destructor has to delete it.
    layer.appendModule(new tiLayerModule("free"));
  }
  EXPECT_EQ(takeDestroyed(), "free,");
}

}  // namespace cAIModuleTest
