// The screen classes of the title flow and the start-up menus, and the
// scripts that tests give them.
#include "game/interface/uIdScreens.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

// Defines the screen classes and keeps one shared table of test hooks: scripts by class name,
// refused class names and a log of made screens. setScript and setRefused fill the table,
// runScript puts a screen through the script of its class, and isRefused and madeLog answer from
// the rest. The table lives as long as the program, so a hook stays in force until it is erased or
// reset clears all three parts.
#define UID_DEFINE_SCREEN(Class) UID_DEFINE_SCREEN_OF(Class, uIdBase)

UID_PLAIN_SCREENS(UID_DEFINE_SCREEN)
UID_DEFINE_SCREEN(uIdTitle00)
UID_DEFINE_SCREEN(uIdTopMenu00)
UID_DEFINE_SCREEN(uIdStartUp0a)
UID_DEFINE_SCREEN(uIdStartUp08)
UID_DEFINE_SCREEN(uIdStartUp20)
UID_DEFINE_SCREEN(uIdOption00)
UID_DEFINE_SCREEN(uIdItemBox00)
UID_DEFINE_SCREEN(uIdShop00)
UID_DEFINE_SCREEN(uIdBenchmark00)
UID_DEFINE_SCREEN(uIdBenchEd00)
UID_DEFINE_SCREEN(uIdChapSt00)
UID_DEFINE_SCREEN(uIdChapEd00)
UID_DEFINE_SCREEN(uIdGameover00)
UID_DEFINE_SCREEN(uIdSaving00)
UID_DEFINE_SCREEN(uIdItemGet00)

namespace {

struct uIdScreenHookTable {
  std::unordered_map<std::string, uIdScreens::Script> mScripts;
  std::unordered_set<std::string> mRefused;
  // Holds the pointers as given, not copies of the text, so a logged name must stay valid until
  // the log is cleared.
  std::vector<const char*> mMade;
};

uIdScreenHookTable& uIdScreenHooks() {
  static uIdScreenHookTable instance;
  return instance;
}

}  // namespace

void uIdScreens::setScript(const char* className, Script script) {
  if (!className) return;
  if (script)
    uIdScreenHooks().mScripts[className] = std::move(script);
  else
    uIdScreenHooks().mScripts.erase(className);
}

bool uIdScreens::runScript(uIdBase& screen) {
  auto& scripts = uIdScreenHooks().mScripts;
  // With no scripts set, this returns before the screen's name is fetched or a string is built for
  // the lookup.
  if (scripts.empty()) return false;
  auto it = scripts.find(screen.getDTI()->getName());
  if (it == scripts.end()) return false;
  // A copy: the script may replace itself.
  Script script = it->second;
  script(screen);
  return true;
}

void uIdScreens::setRefused(const char* className, bool refused) {
  if (!className) return;
  if (refused)
    uIdScreenHooks().mRefused.insert(className);
  else
    uIdScreenHooks().mRefused.erase(className);
}

bool uIdScreens::isRefused(const char* className) {
  auto& refused = uIdScreenHooks().mRefused;
  return !refused.empty() && refused.count(className) != 0;
}

ZeObject* uIdScreens::noteMade(const char* className, ZeObject* screen) {
  // A null screen is passed through unlogged, so a failed creation leaves no entry.
  if (screen) uIdScreenHooks().mMade.push_back(className);
  return screen;
}

const std::vector<const char*>& uIdScreens::madeLog() { return uIdScreenHooks().mMade; }

void uIdScreens::reset() {
  uIdScreenHookTable& h = uIdScreenHooks();
  h.mScripts.clear();
  h.mRefused.clear();
  h.mMade.clear();
}

uIdBase* uIdScreens::create(const ZeDTI& record) {
  ZeObject* object = const_cast<ZeDTI&>(record).newInstance();
  if (!object) return nullptr;
  uIdBase* screen = object->castTo<uIdBase>();
  // Returning null would leave an object of another class without an owner, so it is deleted
  // first.
  if (!screen) delete object;
  return screen;
}
