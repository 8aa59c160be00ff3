// The class records of the interface screens that the game flow creates, each
// under its parent screen class. The screens whose own behaviour is not built
// yet carry the bytes and words their controllers read and write, and run the
// script tests install per class (uIdScreens::setScript); the menus do not
// offer them (uIdScreens::isBuilt).
#pragma once

#include <functional>
#include <type_traits>
#include <vector>

#include "game/interface/base/uIdBase.h"
#include "game/interface/hud/uIdMenu.h"
#include "game/interface/screen/uIdStartUp10.h"
#include "game/interface/screen/uIdChapEd00.h"
#include "game/interface/screen/uIdChapSt00.h"
#include "game/interface/screen/uIdBenchEd00.h"
#include "game/interface/screen/uIdBenchmark00.h"
#include "game/interface/screen/uIdTutorial00.h"
#include "game/interface/hud/uIdItemGet00.h"
#include "game/interface/screen/uIdGameover00.h"
#include "game/interface/hud/uIdSaving00.h"
#include "game/interface/screen/uIdTopMenu00.h"
#include "game/interface/screen/uIdOption.h"
#include "game/interface/screen/uIdShop.h"
#include "game/interface/screen/uIdShop00.h"
#include "game/interface/screen/uIdViewer00.h"
#include "game/interface/screen/uIdViewer02.h"
#include "game/interface/screen/uIdViewer03.h"
#include "game/interface/screen/uIdItemBox00.h"
#include "game/interface/screen/uIdCredit00.h"
#include "game/interface/screen/uIdRecord00.h"

// Every screen record hangs under its parent screen class; the abstract
// families (uIdOption, uIdShop) make nothing.

// Defines a screen record whose new instance goes through the test hooks
// below (a refused class makes nothing; each made screen is logged), and
// notes a class that is a stand-in: one that keeps the screen base's move,
// which runs nothing but a test's script.
#define UID_DEFINE_SCREEN(Class, Parent)                                                                \
  ZE_DTI_DEFINE_WITH(Class, &Parent::DTI, 0, 0, if (uIdScreens::isRefused(#Class)) return nullptr;     \
                     return uIdScreens::noteMade(#Class, new Class);)                                  \
  [[maybe_unused]] static const bool ZE_DTI_CONCAT(sUidScreenNoted, __COUNTER__) =                      \
      uIdScreens::noteStandIn(#Class, std::is_same_v<decltype(&Class::move), decltype(&uIdBase::move)>);

// The online pages (the session lists are the base of the score-attack list).
#include "game/interface/screen/uIdStartUpOnline.h"
// The play settings pages.
#include "game/interface/screen/uIdStartUpSettings.h"
// The trade-show and demo-edition screens.
#include "game/interface/screen/uIdTrial.h"

// The score-attack entry; it takes the controller's page flag.
#include "game/interface/screen/uIdStartUp20.h"
// The stage and rule selection.
#include "game/interface/screen/uIdStartUp21.h"
// The character selection (the lobbies below derive from it).
#include "game/interface/screen/uIdStartUp22.h"
// The online entry, join method and search condition menus.
#include "game/interface/screen/uIdSkirmOnline.h"
// The session settings and the score-attack session list.
#include "game/interface/screen/uIdSkirmSession.h"


// The leaderboards of the three game modes.
#include "game/interface/screen/uIdLeaderboard.h"
// The two-player score-attack lobby.
#include "game/interface/screen/uIdStartUp24.h"
// The versus menus and the four-player lobby.
#include "game/interface/screen/uIdVersus.h"

// The table's test hooks: a script per class run from every screen's move, a
// refusal that makes a class's record give no instance (a screen that cannot
// be made), and the names of the screens made, in order. Frame thread only.
struct uIdScreens {
  using Script = std::function<void(uIdBase& screen)>;

  static void setScript(const char* className, Script script);
  // True when a script ran (a test drives the screen instead of its own move).
  static bool runScript(uIdBase& screen);
  static void setRefused(const char* className, bool refused);
  static bool isRefused(const char* className);
  // Records a made screen (null when none was made) and passes it through.
  static ZeObject* noteMade(const char* className, ZeObject* screen);
  static const std::vector<const char*>& madeLog();
  // Clears scripts, refusals and the log.
  static void reset();

  // Makes a screen from its class record: null when the record gives no
  // instance or gives something that is not a screen.
  static uIdBase* create(const ZeDTI& record);

  // Whether the screen of a record is built. A menu offers an entry only when
  // the screen it opens is: a stand-in screen shows nothing and no key leaves
  // it, so its entry is greyed and refused as a disabled one. A stand-in that
  // a test drives by script counts as built while the script is set.
  static bool isBuilt(const ZeDTI& record);
  // Called by UID_DEFINE_SCREEN before the program's main function; true.
  static bool noteStandIn(const char* className, bool standIn);
};

// The start-up pages with their own behaviour.
#include "game/interface/screen/uIdStartUpPages.h"
