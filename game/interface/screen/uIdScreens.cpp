// The screen class records, the map overlay's start-up draw state, and the
// scripts that tests give the screens not built yet.
#include "game/interface/screen/uIdScreens.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "game/interface/hud/uIdMap00.h"

UID_DEFINE_SCREEN(uIdTopMenu00, uIdBase)
UID_DEFINE_SCREEN(uIdStartUp10, uModel)
UID_DEFINE_SCREEN(uIdStartUp11, uIdStartUp10)
UID_DEFINE_SCREEN(uIdStartUp12, uIdStartUp10)
UID_DEFINE_SCREEN(uIdStartUp13, uIdStartUp10)
UID_DEFINE_SCREEN(uIdStartUp14, uIdStartUp10)

// The map overlay's two draw-state words are settled with the screen records,
// before the program's main function: the bits of 0xABE0 cleared, bits 10,
// 12 and 14 set.
namespace {
constexpr u32 kMapDrawStateClear = 0xABE0;
constexpr u32 kMapDrawStateSet = 0x5400;

struct uIdMapDrawStateInit {
  uIdMapDrawStateInit() {
    for (u32& word : uIdMap00::sDrawState) word = (word & ~kMapDrawStateClear) | kMapDrawStateSet;
  }
};
const uIdMapDrawStateInit sMapDrawStateInit;
}  // namespace

namespace {

struct uIdScreenHookTable {
  std::unordered_map<std::string, uIdScreens::Script> mScripts;
  std::unordered_set<std::string> mRefused;
  std::vector<const char*> mMade;
};

uIdScreenHookTable& uIdScreenHooks() {
  static uIdScreenHookTable instance;
  return instance;
}

// The stand-in screen classes, noted by their records before main; the
// test hooks' reset leaves them.
std::unordered_set<std::string>& uIdStandInScreens() {
  static std::unordered_set<std::string> instance;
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
  if (!screen) delete object;
  return screen;
}

bool uIdScreens::noteStandIn(const char* className, bool standIn) {
  if (standIn) uIdStandInScreens().insert(className);
  return true;
}

bool uIdScreens::isBuilt(const ZeDTI& record) {
  const char* name = record.getName();
  if (!uIdStandInScreens().count(name)) return true;
  return uIdScreenHooks().mScripts.count(name) != 0;
}
