// AI system: registration and its refusals, class and name matching, the
// removals and the list's links, the paused move, the property list and a
// stage mesh loaded for a path finder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/toolkit/cAIBlackBoard.h"
#include "game/ai/fsm/cAIFSMManager.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/toolkit/cAIFlockManager.h"
#include "game/ai/toolkit/cAIWayPoint.h"
#include "game/ai/path/cAIPathCostManager.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/ai/sAI.h"
#include "resource/sResource.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tools/ai/NavWriter.h"

namespace sAITest {

// Counts its passes into a shared log; one record without an instance.
struct tiPassLog {
  // The counts are totals over all modules that share the log: two modules moved once give 2.
  int mMoves = 0;
  int mCleanups = 0;
};
class tiCountingModule : public cAIModule {
  ZE_DTI_DECLARE(tiCountingModule)
public:
  using cAIModule::cAIModule;
  // The pointer is used without a test, so spLog has to be set before the first pass over a
  // registered module.
  void move() override { ++spLog->mMoves; }
  void cleanup() override { ++spLog->mCleanups; }
  // Static because registerModule() makes the instance from the class record, which leaves a test
  // no chance to hand a log to each one.
  static tiPassLog* spLog;
};
tiPassLog* tiCountingModule::spLog = nullptr;
class tiNoInstanceModule : public cAIModule {
  ZE_DTI_DECLARE(tiNoInstanceModule)
};
ZE_DTI_DEFINE(tiCountingModule, cAIModule, 0, 0)
ZE_DTI_DEFINE_NOINSTANCE(tiNoInstanceModule, cAIModule, 0, 0)

std::string names(const sAI& ai) {
  // Every name is followed by a comma, the last included: two modules give "A,B,", an empty list
  // gives "" and a module without a name adds a lone comma.
  std::string text;
  for (cAIModule* m = ai.getFirstModule(); m; m = m->mpNextModule) text += std::string(m->getName()) + ",";
  return text;
}

// The back links mirror the forward ones.
void expectLinked(const sAI& ai) {
  // Starting from null also checks that the first module has no back link.
  cAIModule* previous = nullptr;
  for (cAIModule* m = ai.getFirstModule(); m; m = m->mpNextModule) {
    EXPECT_EQ(m->mpPrevModule, previous);
    previous = m;
  }
}

TEST(AIRegistry, RegisterMakesNamesAndAppendsOnlyModuleClasses) {
  sAI ai;
  ai.registerModule(&cAIWayPoint::DTI, "A");
  ai.registerModule(&cAIFlockManager::DTI, "B");
  ai.appendModule(new cAIWayPoint("C"));
  // A null module is ignored; the list below still has three entries.
  ai.appendModule(nullptr);
  EXPECT_EQ(names(ai), "A,B,C,");
  expectLinked(ai);
  DiagnosticsCapture capture;
  ai.registerModule(&cAIModule::DTI, "base");  // not strictly below the base
  ai.registerModule(&sAI::DTI, "system");
  // The text is thrown away here, since the message itself is checked in the next test.
  capture.take();
  ai.registerModule(&ZeDTI::root(), "root");  // no parent
  ai.registerModule(&tiNoInstanceModule::DTI, "none");
  ai.registerModule(nullptr, "null");
  // None of the five refused records may add an entry, whether the class is wrong, cannot be
  // instantiated or is null.
  EXPECT_EQ(ai.getModuleNum(), 3u);
}

TEST(AIRegistry, RecordsOutsideTheModulesAreReported) {
  sAI ai;
  DiagnosticsCapture capture;
  ai.registerModule(&sAI::DTI, "system");
  EXPECT_NE(capture.take().find("system"), std::string::npos);
  ai.registerModule(&ZeDTI::root(), "root");
  // take() also empties the capture, so this sees only what the root record caused. It is turned
  // away silently, while a class outside the modules is named in a message.
  EXPECT_EQ(capture.take(), "");
}

TEST(AIRegistry, ClassesMatchUpTheParentsAndNamesIgnoreCaseAtEqualLength) {
  sAI ai;
  ai.registerPathFinding();
  ai.appendModule(new cAIPathFinding("Second"));
  // This module makes "" findable, yet not as a path finder: the last case below must return null
  // because the class does not fit.
  ai.appendModule(new cAIFSMManager(""));
  // The name deliberately belongs to another class, which shows that findModuleByName() goes by
  // the name alone.
  ai.appendModule(new cAIFSMManager("FlockManager"));
  ai.registerModule(&cAINavMeshCostManager::DTI, "NavMeshCostManager");
  struct Case {
    const char* mName;
    const char* mFound;  // null: nothing
  } cases[] = {{nullptr, "PATH_FINDING"}, {"path_finding", "PATH_FINDING"}, {"PATH_FINDIN", nullptr},
               {"PATH_FINDINGS", nullptr},  {"sECOND", "Second"},            {"", nullptr}};
  // A null name accepts the first module of the class. The names one letter short and one letter
  // long fail because the lengths must be equal, so a common prefix is not enough.
  for (const Case& c : cases) {
    cAIPathFinding* found = ai.findPathFinding(c.mName);
    // EXPECT_STREQ takes two null pointers as equal, which covers the cases where nothing is
    // found.
    EXPECT_STREQ(found ? found->getName() : nullptr, c.mFound) << (c.mName ? c.mName : "(null)");
  }
  EXPECT_STREQ(ai.findFSMManager("")->getName(), "");  // "" finds only a module without a name
  EXPECT_STREQ(ai.findModuleByName("flockmanager")->getName(), "FlockManager");
  EXPECT_EQ(ai.findModuleByName("FlockManage"), nullptr);
  // A cost manager of the navigation mesh answers for the path cost class.
  EXPECT_EQ(ai.findModule<cAIPathCostManager>(), ai.findNavModule());
  // The base class record matches every module, so without a name the head of the list is the
  // answer.
  EXPECT_EQ(ai.findModule(&cAIModule::DTI, nullptr), ai.getFirstModule());
  EXPECT_EQ(ai.findModule<cAIWayPoint>(), nullptr);
}

TEST(AIRegistry, RemovalsDestroyTheFirstMatchAndKeepTheLinks) {
  sAI ai;
  for (const char* name : {"a", "b", "c", "d"}) ai.appendModule(new cAIPathFinding(name));
  ai.appendModule(new cAIWayPoint("w"));
  // The count itself is the first index out of range and must be refused without touching the
  // list.
  EXPECT_FALSE(ai.removeModuleAt(ai.getModuleNum()));
  EXPECT_TRUE(ai.removeModule(&cAIPathFinding::DTI));
  EXPECT_EQ(names(ai), "b,c,d,w,");
  // From b, c, d, w the name "C" takes out c in spite of its case. Index 2 of the remaining b, d,
  // w is then w, which leaves b and d.
  EXPECT_TRUE(ai.removeModuleByName("C"));
  EXPECT_TRUE(ai.removeModuleAt(2));
  EXPECT_EQ(names(ai), "b,d,");
  expectLinked(ai);
  EXPECT_FALSE(ai.removeModule(&cAIWayPoint::DTI));
  EXPECT_FALSE(ai.removeModuleByName("w"));
  // d has become the last module, so its forward link must be null and not point to the destroyed
  // w.
  EXPECT_EQ(ai.getModule(1)->mpNextModule, nullptr);
  ai.deleteAllModules();
  EXPECT_EQ(ai.getModuleNum(), 0u);
  EXPECT_FALSE(ai.removeModuleAt(0));
}

TEST(AIRegistry, PausedGameMovesNoModuleUnlessAStepIsPending) {
  tiPassLog log;
  tiCountingModule::spLog = &log;
  // The pause state lives in sMain, so the object has to exist before ai.move() can be held back
  // by it.
  sMain main;
  sAI ai;
  ai.registerModule(&tiCountingModule::DTI, "x");
  ai.registerModule(&tiCountingModule::DTI, "y");
  ai.move();
  EXPECT_EQ(log.mMoves, 2);
  main.setPause(true);
  ai.move();
  EXPECT_EQ(log.mMoves, 2);
  // The pause holds back move() only; cleanup still reaches both modules.
  ai.cleanup();
  EXPECT_EQ(log.mCleanups, 2);
  // One pending step lets a single pass through although the pause stays on, taking the moves from
  // 2 to 4.
  main.skipFrame();
  ai.move();
  EXPECT_EQ(log.mMoves, 4);
  // The log is a local variable, so the static pointer must be cleared before it goes out of
  // scope.
  tiCountingModule::spLog = nullptr;
}

TEST(AIRegistry, PropertiesOpenTheRegistrationGroup) {
  sAI ai;
  ZePropertyList list;
  ai.registerProperties(&list);
  ZeProperty* group = list.findProperty(ZeProperty::kGroup, "RegistModule");
  ASSERT_NE(group, nullptr);
  ZeProperty* setBB = list.findProperty(ZeProperty::kEvent, "setBB");
  ZeProperty* setPath = list.findProperty(ZeProperty::kEvent, "setPath");
  ZeProperty* modules = list.findProperty(ZeProperty::kClassRef, "mpModule");
  ASSERT_TRUE(setBB && setPath && modules);
  // The events add their modules in the order they are invoked, which is the order the names are
  // checked in.
  setBB->invokeEvent();
  setPath->invokeEvent();
  EXPECT_EQ(names(ai), "BlackBoard,PATH_FINDING,");
  EXPECT_TRUE(ai.getFirstModule()->isKindOf(&cAIBlackBoard::DTI));
  // The property was looked up while the list was empty. A count of 2 shows that it reads the list
  // at the time of the call.
  EXPECT_EQ(modules->getCount(), 2u);
  modules->setCount(0);  // the list does not resize
  EXPECT_EQ(ai.getModuleNum(), 2u);
}

// A stage's mesh loaded through the resource manager for a new path finder.
TEST(AIRegistry, LoadedNavigationMeshIsHeldByThePathFinderAlone) {
  gametest::ModelRoot root;
  // The resource path "stage\\mesh" carries neither the nativePC folder nor the .nav ending; the
  // file has to lie where the manager looks for it.
  const std::filesystem::path file = std::filesystem::path(root.string()) / "nativePC" / "stage" / "mesh.nav";
  std::filesystem::create_directories(file.parent_path());
  const std::vector<u8> bytes = NavWriter::write(NavWriter::oneTriangle());
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Declared before the AI system and so destroyed after it, which keeps the manager alive while
  // the finders still hold the mesh.
  sResource resources(sResource::kRingSize, 1);
  resources.setRootDirectory(root.string().c_str());
  sAI ai;
  ai.loadNavigationMesh("stage\\mesh");
  cAIPathFinding* finder = ai.findPathFinding(nullptr);
  ASSERT_NE(finder, nullptr);
  auto* mesh = static_cast<rNavigationMesh*>(finder->getNavigationMesh());
  ASSERT_NE(mesh, nullptr);
  // One reference means that the load gave up its own after handing the mesh to the finder.
  EXPECT_EQ(mesh->mRefCount, 1);
  EXPECT_EQ(mesh->getNodeNum(), 1u);
  ai.addPathFinding("stage\\mesh", "Other");
  // The same path yields the mesh already loaded, not a second copy, and each finder adds one
  // reference.
  EXPECT_EQ(ai.findPathFinding("other")->getNavigationMesh(), mesh);
  EXPECT_EQ(mesh->mRefCount, 2);
}

}  // namespace sAITest
