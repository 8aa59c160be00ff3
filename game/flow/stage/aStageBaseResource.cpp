// The stage area's resource side: the progress and extra-archive tables, the
// archive requests of each loading phase, placement layouts and the routing of
// every resource of the stage archives to the system that uses it.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "game/ai/path/cAIPathCostManager.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/resource/rAIWayPoint.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/ai/sAI.h"
#include "game/ai/toolkit/cAIWayPoint.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/sHavok.h"
#include "game/flow/script/areahit/rAHCamera.h"
#include "game/flow/script/areahit/rAHEffect.h"
#include "game/flow/script/cFSMTaskCtrl.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/script/resource/rGoalPos.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/resource/rLinkUnit.h"
#include "game/flow/script/resource/rNoxBgmMap.h"
#include "game/flow/script/resource/rScenario.h"
#include "game/flow/script/resource/rScrHiding.h"
#include "game/flow/script/resource/rSoundReverbTable.h"
#include "game/flow/script/resource/rSoundSeGenerator.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cLinkUnit.h"
#include "game/flow/script/uFSMTask.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/sLoadMan.h"
#include "game/interface/base/sMessage.h"
#include "game/pawn/adjust/cScrHiding.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/cube_map/sCubeMapInterp.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uEfCam.h"
#include "game/view/effect/uEfCamRain.h"
#include "game/view/effect/uEfPlRain.h"
#include "game/view/effect/uNoxEffect.h"
#include "game/view/light/uItemLight.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/sound/sNoxSoundMan.h"
#include "game/view/sound/uSoundSeGenerator.h"
#include "game/view/uNavMeshNodePickUp.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollision.h"
#include "render/filter/uToneMapFilter.h"
#include "resource/cResource.h"
#include "resource/rArchive.h"
#include "resource/rScheduler.h"
#include "sound/rSoundStreamRequest.h"

namespace aStageBaseResource {

// Formats a path; false (nothing usable) when it would not fit, so a long
// path is refused rather than cut.
bool formatPath(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Writes to out only on success, so after a false return the caller still holds whatever out held
// before.
bool formatPath(std::string* out, const char* format, ...) {
  char buffer[aStageBase::kPathMax];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  // vsnprintf returns the length the whole text needs, without the terminator, so a result equal
  // to the buffer size already means the last character was lost. A negative result is a
  // formatting error.
  if (n < 0 || u32(n) >= sizeof(buffer)) return false;
  out->assign(buffer, size_t(n));
  return true;
}

bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }
bool startsWith(const char* text, const char* head) {
  return std::strncmp(text, head, std::strlen(head)) == 0;
}
// A plain range comparison, so a negative char is simply not a digit; std::isdigit would need a
// cast to unsigned char first.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The text after the last separator character, or the whole text.
const char* afterLast(const char* text, char separator) {
  const char* at = std::strrchr(text, separator);
  return at ? at + 1 : text;
}

using RouteFn = aStageBase::Route (*)(const char* path, const aStageBase::RouteContext& context);
using Receiver = aStageBase::Receiver;
using Route = aStageBase::Route;
using Context = aStageBase::RouteContext;

// The slot is an array index or a sub-kind chosen by the route function. It stays -1 for receivers
// that have just one place.
Route to(Receiver receiver, s32 slot = -1) { return Route{receiver, slot}; }

// In score attack and versus only a path inside the mode's folder is taken.
bool inModeFolder(const char* path, const Context& context) {
  // A null folder means the current mode sets no restriction, and every path is accepted.
  const char* folder = aStageBase::getModeFolder(context);
  return !folder || contains(path, folder);
}

// An expected path too long for formatPath counts as not equal. Formats that use a single number
// may still be given both, since printf-style functions ignore surplus arguments.
bool equalsFormatted(const char* path, const char* format, s32 a, s32 b) {
  std::string expected;
  return formatPath(&expected, format, a, b) && expected == path;
}

Route routeCollision(const char* path, const Context&) {
  // The text after the last underscore picks the slot: a path ending in "_eff" goes to slot 1, one
  // ending in "_scr" to slot 0. A path with no underscore at all is treated as "scr", while any
  // other ending is dropped.
  const char* tail = std::strrchr(path, '_') ? afterLast(path, '_') : "scr";
  if (std::strcmp(tail, "scr") == 0) return to(Receiver::kCollision, 0);
  if (std::strcmp(tail, "eff") == 0) return to(Receiver::kCollision, 1);
  return {};
}

Route routeScenario(const char* path, const Context& context) {
  return inModeFolder(path, context) ? to(Receiver::kScenario) : Route{};
}

Route routeAutoEffect(const char* path, const Context&) {
  // The word "auto" may stand anywhere in the path, folders included, but the endings below are
  // looked for in the file name only.
  if (!contains(path, "auto")) return {};
  const char* name = afterLast(path, '\\');
  // The rain names must be tested first: "_cfrain" also contains "_cf", so with the tests the
  // other way round rain lists would be played by the plain camera effect.
  if (contains(name, "_cfrain")) return to(Receiver::kAutoEffect, aStageBase::kAutoCamRainF);
  if (contains(name, "_clrain")) return to(Receiver::kAutoEffect, aStageBase::kAutoCamRainL);
  if (contains(name, "_cf")) return to(Receiver::kAutoEffect, aStageBase::kAutoCamF);
  if (contains(name, "_cl")) return to(Receiver::kAutoEffect, aStageBase::kAutoCamL);
  if (contains(name, "_pl0")) return to(Receiver::kAutoEffect, aStageBase::kAutoPlayer0);
  if (contains(name, "_pl1")) return to(Receiver::kAutoEffect, aStageBase::kAutoPlayer1);
  return to(Receiver::kAutoEffect, aStageBase::kAutoPlain);
}

Route routeVoice(const char* path, const Context& context) {
  // Only the stage's own stream list matches: stage 35 expects exactly "sound\bgm\s035_radio". The
  // trailing 0 is a filler the format does not read.
  return equalsFormatted(path, "sound\\bgm\\s%03d_radio", context.mStageNo, 0) ? to(Receiver::kVoice)
                                                                               : Route{};
}

Route routeMotionList(const char* path, const Context& context) {
  return equalsFormatted(path, "stage\\s%03d\\soft\\s%03d", context.mStageNo, context.mStageNo)
             ? to(Receiver::kMotionList)
             : Route{};
}

// Three families share this extension and go to three separate slot arrays: effect schedules,
// camera schedules and stage schedules. Each route checks its slot against kSchedulerNum, because
// dispatchResource indexes the arrays without a further check.
Route routeScheduler(const char* path, const Context& context) {
  if (startsWith(path, "effect\\")) {
    if (contains(path, "_ps3")) return {};
    const s32 slot = aStageBase::parseSchedulerName(afterLast(path, '\\'), context.mStageNo);
    return slot < 0 ? Route{} : to(Receiver::kEffectScheduler, slot);
  }
  if (!startsWith(path, "stage\\")) return {};
  if (contains(path, "\\camera\\")) {
    // Camera schedules are known by the last two characters of the path alone, so "...\camera\x07"
    // gives slot 7. Unlike the other two families, the stage number in the name is not compared.
    const size_t n = std::strlen(path);
    if (n < 2 || !isDigit(path[n - 2]) || !isDigit(path[n - 1])) return {};
    const s32 slot = (path[n - 2] - '0') * 10 + (path[n - 1] - '0');
    return slot < s32(aStageBase::kSchedulerNum) ? to(Receiver::kCameraScheduler, slot) : Route{};
  }
  // Dropped before the name is parsed; otherwise a file here that follows the stage naming would
  // take over one of the stage scheduler slots.
  if (contains(path, "\\LightLnk\\")) return {};
  const s32 slot = aStageBase::parseSchedulerName(afterLast(path, '\\'), context.mStageNo);
  return slot < 0 ? Route{} : to(Receiver::kStageScheduler, slot);
}

Route routeFsm(const char* path, const Context& context) {
  if (!inModeFolder(path, context)) return {};
  // "fix" counts only when it comes after the first "soft\", whose five characters are skipped
  // here. A path without "soft\" is an ordinary state machine resource.
  const char* soft = std::strstr(path, "soft\\");
  return soft && contains(soft + 5, "fix") ? to(Receiver::kFsmFixed) : to(Receiver::kFsm);
}

Route routeLayoutSprite(const char* path, const Context&) {
  if (contains(path, "\\map\\")) return to(Receiver::kMapLayout);
  if (contains(path, "\\tuto\\")) return to(Receiver::kTutoLayout);
  return {};
}

Route routeSoundRequest(const char* path, const Context& context) {
  static constexpr const char* kZeHead = "sound\\se\\ze\\se_ze";
  const size_t head = std::strlen(kZeHead);
  // Exactly two digits must follow the head: "sound\se\ze\se_ze07" is slot 7, while "se_ze7" and
  // "se_ze007" are refused. The digits are tested left to right, so a short name stops at its
  // terminator and is not read past.
  if (startsWith(path, kZeHead)) {
    const char* number = path + head;
    if (isDigit(number[0]) && isDigit(number[1]) && number[2] == '\0') {
      const s32 slot = (number[0] - '0') * 10 + (number[1] - '0');
      return slot < s32(aStageBase::kSoundSlotNum) ? to(Receiver::kSoundSlot, slot) : Route{};
    }
    return {};
  }
  std::string stageHead;
  // Built from the area number, taken from the live progress, and not from mStageNo as the other
  // routes are. The two differ when makeRouteContext finds another stage number in the game info.
  if (!formatPath(&stageHead, "stage\\s%03d\\se\\se_s%03d", context.mAreaNo, context.mAreaNo)) return {};
  // The first 21 characters name the stage's own requests ("stage\s100\se\se_s100").
  static constexpr size_t kStageSeHead = 21;
  // Only the head is compared, so names that go on after it, such as "stage\s100\se\se_s100_x",
  // belong to the stage as well. Both lengths are checked first so that the comparison covers 21
  // real characters.
  if (std::strlen(path) > kStageSeHead - 1 && stageHead.size() >= kStageSeHead &&
      std::strncmp(path, stageHead.c_str(), kStageSeHead) == 0)
    return to(Receiver::kStageSe);
  return {};
}

Route routeHiding(const char* path, const Context& context) {
  // No path is refused here: the exact water name gets the water hider, and every other hiding
  // resource goes to the ordinary one.
  return equalsFormatted(path, "stage\\s%03d\\scr\\scr00\\s%03dwater", context.mStageNo, context.mStageNo)
             ? to(Receiver::kScrHidingWater)
             : to(Receiver::kScrHiding);
}

Route routeWater(const char* path, const Context& context) {
  return equalsFormatted(path, "stage\\s%03d\\soft\\s%03dwater", context.mStageNo, context.mStageNo)
             ? to(Receiver::kWaterSet)
             : Route{};
}

template <Receiver R>
Route always(const char*, const Context&) {
  // For kinds where the extension alone decides. Each receiver gets a function of its own, which
  // lets the table hold plain function pointers.
  return to(R);
}

// A null route function marks a kind that is known but not dispatched from here; routeResource
// answers it with the same empty route as an unknown kind.
struct KindRow {
  const char* mpKind;
  RouteFn mpRoute;
};

// Kind → receiver. "tex" and "lot" are named so that it reads that they are
// taken elsewhere (textures by their models, layouts by registerLots).
constexpr KindRow kKindTable[] = {
    {"tex", nullptr},
    {"sbc", routeCollision},
    {"nav", always<Receiver::kNavMesh>},
    {"way", always<Receiver::kWayPoints>},
    {"sce", routeScenario},
    {"ahc", always<Receiver::kCameraList>},
    {"lcm", always<Receiver::kKeep>},
    {"aef", always<Receiver::kStageEffect>},
    {"los", always<Receiver::kLotSelector>},
    {"lom", always<Receiver::kLotSelectorMove>},
    {"efl", routeAutoEffect},
    {"seg", always<Receiver::kSoundGenerator>},
    {"stq", routeVoice},
    {"cmi", always<Receiver::kCubeMapInterp>},
    {"lnk", always<Receiver::kLightLink>},
    {"lot", nullptr},
    {"lmt", routeMotionList},
    {"sdl", routeScheduler},
    {"hkx", always<Receiver::kPhysics>},
    {"lku", always<Receiver::kLinkUnits>},
    {"glp", always<Receiver::kGoalPos>},
    {"fsm", routeFsm},
    {"lsp", routeLayoutSprite},
    {"srq", routeSoundRequest},
    {"bgm", always<Receiver::kMusic>},
    {"rvt", always<Receiver::kSoundArea>},
    {"smh", routeHiding},
    {"ahs", routeWater},
};

}  // namespace aStageBaseResource

using namespace aStageBaseResource;

// ---- Tables

const aStageBase::ProgressRow aStageBase::kProgressTable[kProgressRowNum] = {
    {1000, 49, 0, 0},  {1100, 0, 0, 0},   {1150, 18, 1, 0},  {1200, 20, 1, 0},  {1300, 15, 0, 0},
    {1360, -1, 0, 1},  {1500, 21, 0, 0},  {1550, 3, 0, 0},   {1575, 3, 0, 0},   {1660, 22, 1, 0},
    {2500, 7, 0, 0},   {2510, 7, 0, 0},   {2530, 59, 0, 0},  {3300, 8, 0, 0},   {3500, 12, 1, 0},
    {4000, 51, 0, 0},  {5100, 23, 1, 0},  {5147, 25, 0, 0},  {5200, 28, 1, 0},  {5300, 52, 0, 0},
    {6000, 41, 1, 0},  {6300, 58, 0, 0},  {7300, 40, 0, 1},  {7500, 32, 0, 0},  {8000, -1, 0, 1},
    {8500, 35, 0, 0},  {9000, -1, 0, 1},  {9500, 36, 1, 0},  {9600, 53, 0, 0},  {10300, 42, 0, 0},
    {10350, 57, 0, 0}, {10400, 43, 0, 0}, {11100, 48, 1, 0}, {11350, 56, 0, 0}, {11500, 54, 0, 0},
    {11600, 45, 0, 0}, {11638, 47, 0, 1}, {11640, 55, 0, 0}, {40000, 15, 0, 0},
};

// Exact match only: progress 1100 has a row, but 1101 gives null and not the nearest lower row.
// Callers must cope with null.
const aStageBase::ProgressRow* aStageBase::findProgressRow(s32 progress) {
  for (const ProgressRow& row : kProgressTable)
    if (s32(row.mProgress) == progress) return &row;
  return nullptr;
}

namespace aStageBaseResource {
// One row can serve two stages; -1 fills the second place when there is only one. Only the first
// mCount entries of mRow are meaningful, the remainder being zero-filled, and a row cannot hold
// more than four.
struct StageExtras {
  s32 mStage[2];
  u32 mCount;
  aStageBase::ExtraArchive mRow[4];
};
// The search stops at the first row that names the stage, so a stage must appear in one row only.
// A second row for it would never be reached.
constexpr StageExtras kStageExtras[] = {
    {{35, 205}, 3, {{7, 300, 0}, {7, 303, 0}, {7, 331, 0}}},
    {{105, -1}, 2, {{6, 4886, 0}, {6, 4886, 1}}},
    {{108, -1}, 4, {{7, 303, 0}, {7, 329, 0}, {7, 330, 0}, {7, 331, 0}}},
    {{109, -1}, 2, {{7, 327, 0}, {7, 328, 0}}},
    {{111, -1}, 2, {{7, 306, 0}, {7, 307, 0}}},
    {{113, -1}, 1, {{7, 324, 0}}},
    {{200, -1}, 1, {{6, 4870, 0}}},
    {{201, 202}, 1, {{6, 2207, 1}}},
    {{203, 209}, 2, {{1, 4, 0}, {7, 258, 0}}},
    {{204, -1}, 4, {{1, 4, 0}, {7, 258, 0}, {6, 40976, 0}, {7, 303, 0}}},
    {{207, -1}, 3, {{1, 134, 0}, {7, 258, 0}, {6, 2207, 2}}},
    {{300, -1}, 1, {{6, 38, 0}}},
    {{305, -1}, 1, {{6, 2162, 2}}},
    {{307, 505}, 1, {{7, 303, 0}}},
    {{500, -1}, 1, {{6, 42, 129}}},
    {{506, -1}, 2, {{7, 392, 0}, {7, 1291, 0}}},
};

// The forced settings are stored by value, so findForcedGraphics returns a pointer into this table
// and not to the shared constants below. Compare the contents, not the addresses.
struct ForcedRow {
  s32 mStage;
  aStageBase::ForcedGraphics mForced;
};
constexpr aStageBase::ForcedGraphics kForcedLighting{2, false, false};
constexpr aStageBase::ForcedGraphics kForcedEffect{34, true, false};
constexpr aStageBase::ForcedGraphics kForcedSpecular{66, false, true};
constexpr ForcedRow kForcedTable[] = {
    {107, kForcedLighting}, {108, kForcedLighting}, {109, kForcedLighting}, {308, kForcedLighting},
    {310, kForcedLighting}, {313, kForcedLighting}, {301, kForcedEffect},   {309, kForcedEffect},
    {506, kForcedEffect},   {304, kForcedSpecular}, {504, kForcedSpecular},
};
}  // namespace aStageBaseResource

// The returned array has no end mark, so the caller needs count to walk it. Stage 205 shares its
// row with stage 35 and gets a count of 3. The pointer refers to constant data and is not to be
// freed.
const aStageBase::ExtraArchive* aStageBase::findStageExtras(s32 stage, u32* count) {
  for (const StageExtras& row : kStageExtras) {
    if (row.mStage[0] == stage || row.mStage[1] == stage) {
      if (count) *count = row.mCount;
      return row.mRow;
    }
  }
  // The count is written on a miss too, so a caller that loops on it does nothing without testing
  // the pointer.
  if (count) *count = 0;
  return nullptr;
}

// Null means that nothing is forced for this stage.
const aStageBase::ForcedGraphics* aStageBase::findForcedGraphics(s32 stage) {
  for (const ForcedRow& row : kForcedTable)
    if (row.mStage == stage) return &row.mForced;
  return nullptr;
}

// ---- Routing

const char* aStageBase::getModeFolder(const RouteContext& context) {
  // The plain folder ends in a separator on purpose of matching: "soft\skirm" without it would
  // also be found inside "soft\skirmex", and both variants' files would be accepted.
  if (context.mPlayMode == cGameSys::kModeSkirm) return context.mVariant ? "soft\\skirmex" : "soft\\skirm\\";
  // Play kinds 1 and 3 share one versus folder and all other kinds use the second. routeLayout
  // tests the same pair of kinds for its item sets, so the two conditions have to change together.
  if (context.mPlayMode == cGameSys::kModeVersus)
    return (context.mPlayKind == 1 || context.mPlayKind == 3) ? "soft\\vss" : "soft\\vsm";
  // No restriction outside these two modes; inModeFolder then accepts every path.
  return nullptr;
}

// For stage 300, "s300_04" gives slot 4, while "s301_04" and "s300_4" give -1. The fixed length of
// seven is what allows the characters to be read by index afterwards.
s32 aStageBase::parseSchedulerName(const char* fileName, s32 stage) {
  // "s", three digits equal to the stage number, one separator, two digits of the slot.
  if (!fileName || std::strlen(fileName) != 7 || fileName[0] != 's') return -1;
  // Index 4 is left out because the separator may be any character.
  for (u32 i : {1u, 2u, 3u, 5u, 6u})
    if (!isDigit(fileName[i])) return -1;
  const s32 number = (fileName[1] - '0') * 100 + (fileName[2] - '0') * 10 + (fileName[3] - '0');
  if (number != stage) return -1;
  const s32 slot = (fileName[5] - '0') * 10 + (fileName[6] - '0');
  // Callers use the result as an array index, so a two-digit number beyond the last slot counts as
  // no match.
  return slot < s32(kSchedulerNum) ? slot : -1;
}

// Pure lookup with no side effects: the extension selects the row, then the row's function judges
// the path. A null argument, an overlong path, an unknown kind and a kind without a function all
// give an empty route.
aStageBase::Route aStageBase::routeResource(const char* kind, const char* path, const RouteContext& context) {
  if (!kind || !path || std::strlen(path) >= kPathMax) return {};
  for (const KindRow& row : kKindTable)
    if (std::strcmp(row.mpKind, kind) == 0) return row.mpRoute ? row.mpRoute(path, context) : Route{};
  return {};
}

// Answers with the manager that takes the layout: 'e' for sEnemy, 'i' for sObjModel, 't' for
// sItem, and 0 when the layout is not used in the current mode. registerLots acts on these
// letters.
char aStageBase::routeLayout(const char* path, const RouteContext& context) {
  if (!path || std::strlen(path) >= kPathMax) return 0;
  // Layouts under "scr\" pass in every mode; the others must lie in the folder of the mode, if it
  // has one.
  if (!contains(path, "scr\\") && !inModeFolder(path, context)) return 0;
  // The first underscore of the whole path counts, not the last. "stage\s100\scr\s100_Em01_a"
  // leaves "Em01_a", which becomes "em01_a" and goes to the enemies.
  const char* under = std::strchr(path, '_');
  if (!under) return 0;
  std::string name(under + 1);
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  // Item sets matter only for these two versus kinds. Set 0 drops "item1" and "item2" but lets
  // other names through. Sets 1 and 2 let through just the one name they stand for, so every other
  // layout is dropped with them.
  if (context.mPlayMode == cGameSys::kModeVersus && (context.mPlayKind == 1 || context.mPlayKind == 3)) {
    const bool item1 = name == "item1", item2 = name == "item2";
    if (context.mItemSet == 0 && (item1 || item2)) return 0;
    if (context.mItemSet == 1 && !item1) return 0;
    if (context.mItemSet == 2 && !item2) return 0;
  }
  // Comparing from position 0 is valid even for an empty or one-letter name; it just does not
  // match, and the result is 0.
  if (name.compare(0, 2, "em") == 0) return 'e';
  if (name.compare(0, 2, "id") == 0) return 'i';
  if (name.compare(0, 2, "it") == 0) return 't';
  return 0;
}

aStageBase::RouteContext aStageBase::makeRouteContext() const {
  RouteContext context;
  context.mStageNo = mStageNo;
  // The stage's own number stands in for the area until the live game info can supply one, so
  // routing still works without sInfoMan.
  context.mAreaNo = mStageNo;
  // Without a game system the mode fields keep the defaults of RouteContext.
  if (const cGameSys* sys = sInfoMan::env().mpGameSys) {
    context.mPlayMode = sys->mPlayMode;
    context.mPlayKind = sys->mPlayKind;
    context.mVariant = sys->mVariant;
    context.mItemSet = sys->mItemSet;
  }
  if (sInfoMan* info = sInfoMan::get()) context.mAreaNo = info->getLiveGameInfo().mProgress.mStage;
  return context;
}

// ---- Archive requests

void aStageBase::requestStageArchive() {
  if (sLoadMan* load = sLoadMan::get()) load->requestStage(getDTI());
}

// A pass of its own over the archive, because dispatchResources drops "lot" resources through
// their empty table row. Each layout goes to one manager at most.
void aStageBase::registerLots(cResource* archiveResource) {
  rArchive* archive = archiveResource ? archiveResource->castTo<rArchive>() : nullptr;
  if (!archive) return;
  const RouteContext context = makeRouteContext();
  for (u32 i = 0; i < archive->getResourceNum(); ++i) {
    cResource* resource = archive->getResource(i);
    // The kind is checked by extension before the cast, so resources of other kinds cost only a
    // string comparison. Archive entries may be null.
    if (!resource || std::strcmp(resource->getExtension(), "lot") != 0) continue;
    rLayout* layout = resource->castTo<rLayout>();
    if (!layout) continue;
    sWork* manager = nullptr;
    switch (routeLayout(resource->getPath(), context)) {
      case 'e':
        manager = sEnemy::get();
        break;
      case 'i':
        manager = sObjModel::get();
        break;
      case 't':
        manager = sItem::get();
        break;
      default:
        break;
    }
    // Still null when routeLayout refused the layout or when the manager it chose does not exist;
    // the layout is then skipped.
    if (manager) manager->entrySetList(layout);
  }
}

void aStageBase::requestProgressEvent() {
  sLoadMan* load = sLoadMan::get();
  sInfoMan* info = sInfoMan::get();
  if (!load || !info) return;
  const ProgressRow* row = findProgressRow(info->getLiveGameInfo().mProgress.mProgress);
  // Progress 1000 requests event 49. A row with a negative event, such as the one for progress
  // 1360, requests nothing, just like progress with no row.
  if (row && row->mEvent >= 0) load->requestEvent(row->mEvent);
}

// ---- Hand-over

void aStageBase::dispatchResources(cResource* archiveResource) {
  // Null, or a resource that is no archive, is ignored, so callers can pass the result of a
  // request unchecked.
  rArchive* archive = archiveResource ? archiveResource->castTo<rArchive>() : nullptr;
  if (!archive) return;
  for (u32 i = 0; i < archive->getResourceNum(); ++i)
    if (cResource* resource = archive->getResource(i)) dispatchResource(resource);
}

namespace aStageBaseResource {
// Keeps a counted reference in `slot`, releasing what it held.
void keep(cResource** slot, cResource* resource) {
  // Handing over the resource already held changes nothing, so the slot never owns more than one
  // reference to it.
  if (*slot == resource) return;
  // The new reference is taken before the old one is given up, so a new resource that is kept
  // alive only by the old one survives the exchange. A null resource simply empties the slot.
  if (resource) resource->addRef();
  if (*slot) (*slot)->release();
  *slot = resource;
}
// Needs a resource that is not null. Unlike keep, it cannot empty a slot: a resource of another
// type leaves the held schedule in place.
void keepScheduler(rScheduler** slot, cResource* resource) {
  rScheduler* scheduler = resource->castTo<rScheduler>();
  if (!scheduler || *slot == scheduler) return;
  scheduler->addRef();
  if (*slot) (*slot)->release();
  *slot = scheduler;
}
}  // namespace aStageBaseResource

void aStageBase::dispatchResource(cResource* resource) {
  // claimResource has the first say. When it returns true the resource counts as taken, and
  // neither the routing nor the unplaced count sees it.
  if (!resource || claimResource(resource)) return;
  // The context is built anew for every resource, so a change of mode or progress between two
  // resources affects the later one.
  const Route route = routeResource(resource->getExtension(), resource->getPath(), makeRouteContext());
  switch (route.mReceiver) {
    case Receiver::kNone:
      return;
    case Receiver::kCollision: {
      sCollision* collision = sCollision::get();
      rCollision* mesh = resource->castTo<rCollision>();
      if (!collision || !mesh) return;
      // A slot holds one registered mesh, and -1 means none. The previous mesh is taken out before
      // the new one is registered, so two meshes never answer for the same slot; only the low 16
      // bits of the stored handle identify it here.
      if (mCollisionSlot[route.mSlot] != -1)
        collision->releaseSbc(u32(mCollisionSlot[route.mSlot]) & 0xFFFFu);
      // Stage collision serves every query kind: the push-outs, the ground and
      // wall probes and the sight lines each ask with a type mask of their own.
      const u32 handle = collision->registerSbc(mesh, sCollision::kTypeAll, false, route.mSlot == 0 ? 1 : 2);
      // A failed registration is stored as -1, so the next mesh for this slot does not try to
      // release a handle that was never given out.
      mCollisionSlot[route.mSlot] = sCollision::isHandleNone(handle) ? -1 : s32(handle);
      setCollisionGroupFlag(route.mSlot, true);
      return;
    }
    case Receiver::kKeep:
      keep(&mpLcm, resource);
      return;
    case Receiver::kLotSelector:
      if (sObjModel* objects = sObjModel::get()) objects->getLotSelector().setLotSelectorResource(resource);
      return;
    case Receiver::kLotSelectorMove:
      if (sObjModel* objects = sObjModel::get())
        objects->getLotSelector().setLotSelectorMoveResource(resource);
      return;
    case Receiver::kMotionList:
      keep(&mpMotionList, resource);
      return;
    case Receiver::kStageScheduler:
      // The slot was checked against kSchedulerNum by routeScheduler, so it can index the array
      // directly here and in the two scheduler cases below.
      keepScheduler(&mpStageScheduler[route.mSlot], resource);
      return;
    case Receiver::kEffectScheduler:
      keepScheduler(&mpEffectScheduler[route.mSlot], resource);
      return;
    case Receiver::kCameraScheduler:
      keepScheduler(&mpCameraSchedulerRes[route.mSlot], resource);
      return;
    case Receiver::kGoalPos:
      // mpGoalPos is held as a plain cResource, so the type is proved before it is stored. A
      // resource of another type is only counted.
      if (resource->castTo<rGoalPos>())
        keep(&mpGoalPos, resource);
      else
        ++mUnplacedCount;
      return;
    case Receiver::kFsmFixed:
      // A fixed state machine goes on both lists and gets two references, one here and one after
      // the fall-through. Each list therefore owns its own reference and has to release it
      // separately.
      resource->addRef();
      mFixedFsm.push_back(resource);
      [[fallthrough]];
    case Receiver::kFsm:
      resource->addRef();
      mFsmList.push_back(resource);
      return;
    case Receiver::kMapLayout:
      keep(&mpMapLayout, resource);
      mbMapLayout = true;
      return;
    case Receiver::kTutoLayout:
      keep(&mpTutoLayout, resource);
      mbTutoLayout = true;
      return;
    case Receiver::kSoundSlot:
      keep(&mpSoundSlot[route.mSlot], resource);
      return;
    case Receiver::kStageSe:
      keep(&mpStageSe, resource);
      return;
    case Receiver::kScrHidingWater:
    case Receiver::kScrHiding: {
      const bool water = route.mReceiver == Receiver::kScrHidingWater;
      // Water and ordinary hiding use two separate hiders, index 1 and index 0, so one resource
      // never replaces the other.
      cScrHiding* hider = getScrHiding(water ? 1 : 0);
      rScrHiding* hiding = resource->castTo<rScrHiding>();
      if (!hider || !hiding) {
        ++mUnplacedCount;
        return;
      }
      hider->mMode = water ? cScrHiding::kModeViewMask : cScrHiding::kModeUnit;
      hider->setResource(hiding);
      return;
    }
    case Receiver::kWaterSet:
      keep(&mpWaterSet, resource);
      // The unit entries belong to the water set held before, so they are cleared together with
      // their count whenever a set arrives, even when it is the same resource again.
      for (u32& unit : mWaterUnit) unit = 0;
      mWaterUnitNum = 0;
      return;
    default:
      // All receivers that live outside the stage end up here. A false answer means nobody took
      // the resource, and mUnplacedCount records it.
      if (!handToNeighbour(route, resource)) ++mUnplacedCount;
      return;
  }
}

// ---- Neighbours

namespace aStageBaseResource {
// Declared ahead because the destructor of Neighbours calls it, while its definition has to wait
// for the helpers further down.
void endAutoEffect(cUnitHandle& handle);
}  // namespace aStageBaseResource

// What the stage holds for other systems: effect units by handle, link resources by reference, and
// link copies and the task controller outright. releaseNeighbours empties it at the normal end of
// a stage and leaves it usable; the destructor then deals with whatever is still there.
struct aStageBase::Neighbours {
  Neighbours() = default;
  // A stage freed without its end still gives its effects up: owned units
  // would otherwise outlive every owner.
  ~Neighbours() {
    for (cUnitHandle& effect : mAutoEffect) aStageBaseResource::endAutoEffect(effect);
    for (cResource* resource : mLinkUnitRes) resource->release();
    for (cLinkUnit* link : mLinkUnits) delete link;
  }
  // A copy would release the same references and delete the same link units a second time.
  Neighbours(const Neighbours&) = delete;
  Neighbours& operator=(const Neighbours&) = delete;

  cFSMTaskCtrl mTaskCtrl;
  uSoundSeGenerator mSeGenerator;
  std::vector<cResource*> mLinkUnitRes;  // one reference each
  std::vector<cLinkUnit*> mLinkUnits;    // owned copies of the records of mLinkUnitRes
  std::vector<cUnitHandle> mAutoEffect;
};

// The block is created with the stage and lives as long as it does, so mp is never null while the
// stage exists, and the accessors do not check it.
aStageBase::NeighbourHold::NeighbourHold() : mp(new Neighbours) {}
aStageBase::NeighbourHold::~NeighbourHold() {
  // The sound system must not keep a generator that goes with the stage.
  if (sNoxSound* sound = sNoxSound::get(); sound && sound->mpSeGenerator == &mp->mSeGenerator)
    sound->mpSeGenerator = nullptr;
  delete mp;
}

aStageBase::Neighbours& aStageBase::neighbours() {
  return *mNeighbours.mp;
}

cFSMTaskCtrl* aStageBase::getTaskCtrl() { return &neighbours().mTaskCtrl; }
uSoundSeGenerator* aStageBase::getSeGenerator() { return &neighbours().mSeGenerator; }
// The const accessors go through mNeighbours.mp directly, because neighbours() is not a const
// method.
u32 aStageBase::getLinkUnitNum() const { return u32(mNeighbours.mp->mLinkUnits.size()); }
cLinkUnit* aStageBase::getLinkUnit(u32 n) const {
  return n < mNeighbours.mp->mLinkUnits.size() ? mNeighbours.mp->mLinkUnits[n] : nullptr;
}
u32 aStageBase::getAutoEffectNum() const {
  return u32(mNeighbours.mp->mAutoEffect.size());
}
cUnit* aStageBase::getAutoEffect(u32 n) const {
  // Entries are not removed when a unit goes away on its own, so an index below getAutoEffectNum
  // can still give null.
  return n < mNeighbours.mp->mAutoEffect.size() ? mNeighbours.mp->mAutoEffect[n].get() : nullptr;
}

namespace aStageBaseResource {
// Automatic effects play on these move lines: player-bound ones with the
// players, the others with the camera effects.
constexpr u32 kPlayerEffectLine = 19;
// These units are placed through placeOwned, which sets the fix flag. Whoever ends them must use
// endAutoEffect, which takes the type of the unit into account.
constexpr u32 kEffectLine = 20;

// Places an owned unit (fix flag) on a line; false, and the unit deleted,
// when the unit manager refuses it.
bool placeOwned(cUnit* unit, u32 line) {
  sUnit* units = sUnit::get();
  if (!unit) return false;
  // The flag is set before the unit joins the line, so it is never on the line without it.
  unit->setFix(true);
  // A missing unit manager counts as a refusal. After a false return the unit is already deleted,
  // and the caller must not touch its pointer again.
  if (units && units->addUnit(line, unit)) return true;
  delete unit;
  return false;
}

// An automatic effect of the stage, ended for good (uNoxEffect::endOwned).
void endAutoEffect(cUnitHandle& handle) {
  cUnit* unit = handle.get();
  // Units derived from uNoxEffect have their own way of ending; any other unit goes through the
  // general route below.
  if (uNoxEffect* effect = unit ? unit->castTo<uNoxEffect>() : nullptr)
    uNoxEffect::endOwned(effect);
  else if (unit) {
    unit->setFix(false);
    unit->kill();
  }
  // Clearing the handle makes a second call harmless, which matters because both releaseNeighbours
  // and the destructor of Neighbours walk the same list.
  handle.clear();
}

// Owned units lose the fix flag before they are killed.
void killOwned(cUnitHandle& handle) {
  if (cUnit* unit = handle.get()) {
    unit->setFix(false);
    unit->kill();
  }
  handle.clear();
}

}  // namespace aStageBaseResource

// True means the receiving system was there and got the resource. Each case checks the type with
// castTo, since the extension that chose the receiver does not prove the class.
bool aStageBase::handToNeighbour(const Route& route, cResource* resource) {
  switch (route.mReceiver) {
    case Receiver::kNavMesh: {
      sAI* ai = sAI::get();
      cAIPathFinding* pathFinding = ai ? ai->findPathFinding(nullptr) : nullptr;
      if (!pathFinding || !resource->castTo<rNavigationMesh>()) return false;
      pathFinding->setNavigationMesh(resource);
      // Refreshed after the mesh is set, so the costs are worked out against the new one. Having
      // no cost manager is not a failure.
      if (cAINavMeshCostManager* costs = ai->findNavModule()) costs->refresh();
      return true;
    }
    case Receiver::kWayPoints: {
      // The way-point module holds them; the position pick-up takes its
      // candidates from that module.
      sAI* ai = sAI::get();
      cAIWayPoint* wayPoint = ai ? ai->findWayPoint() : nullptr;
      rAIWayPoint* points = resource->castTo<rAIWayPoint>();
      if (!wayPoint || !points) return false;
      wayPoint->setWayPoint(points);
      return true;
    }
    case Receiver::kScenario: {
      sScenario* scenario = sScenario::get();
      rScenario* list = resource->castTo<rScenario>();
      if (!scenario || !list) return false;
      // Lists of no known kind come back unregistered; the scenario system
      // keeps and frees those too.
      scenario->buildAHList(list);
      return true;
    }
    case Receiver::kCameraList: {
      // The camera controller is held through a handle and may not exist yet or any more. A camera
      // list that arrives without it is not stored for later but counted as unplaced.
      uCameraCtrl* camera = mpCameraCtrl.get();
      if (!camera || !resource->castTo<rAHCamera>()) return false;
      camera->setStageCameraList(resource);
      return true;
    }
    case Receiver::kStageEffect: {
      if (!resource->castTo<rAHEffect>()) return false;
      sNoxEffect* effects = sNoxEffect::get();
      sLightLinker* linker = sLightLinker::get();
      if (effects) effects->setStageEffectList(resource);
      if (linker) linker->setAHEffResource(resource);
      // One of the two systems is enough for the list to count as placed.
      return effects || linker;
    }
    case Receiver::kAutoEffect:
      // spawnAutoEffects returns nothing, so the conditions that would stop every effect are
      // checked here. A single unit refused later does not make the resource unplaced.
      if (!resource->castTo<rEffectList>() || !sUnit::get()) return false;
      spawnAutoEffects(resource, route.mSlot);
      return true;
    case Receiver::kSoundGenerator:
      if (!resource->castTo<rSoundSeGenerator>()) return false;
      neighbours().mSeGenerator.setGenerator(resource);
      // The sound system only borrows this pointer to a member of the stage's own block. It is
      // withdrawn in releaseNeighbours and again, if still set, when the block is destroyed.
      if (sNoxSound* sound = sNoxSound::get()) sound->mpSeGenerator = &neighbours().mSeGenerator;
      return true;
    case Receiver::kVoice: {
      sMessage* messages = sMessage::get();
      if (!messages || !resource->castTo<rSoundStreamRequest>()) return false;
      messages->setVoiceResource(resource);
      return true;
    }
    case Receiver::kCubeMapInterp: {
      sCubeMapInterp* cubeMaps = sCubeMapInterp::get();
      if (!cubeMaps || !resource->castTo<sCubeMapInterp::rCubeMapInterp>()) return false;
      cubeMaps->setResource(resource);
      return true;
    }
    case Receiver::kLightLink: {
      sLightLinker* linker = sLightLinker::get();
      if (!linker || !resource->castTo<sLightLinker::rLightLinker>()) return false;
      linker->addLinkResource(resource);
      return true;
    }
    case Receiver::kPhysics: {
      sHavok* physics = sHavok::get();
      rHkCollision* packfile = resource->castTo<rHkCollision>();
      if (!physics || !packfile) return false;
      physics->addStageCollision(resource, packfile->getPackfile());
      // addStageCollision is not asked for a result; success is read back by checking that this
      // resource is now the stage collision.
      return physics->getStageCollision() == resource;
    }
    case Receiver::kLinkUnits:
      if (!resource->castTo<rLinkUnit>()) return false;
      takeLinkUnits(resource);
      return true;
    case Receiver::kMusic: {
      sNoxSoundMan* sounds = sNoxSoundMan::get();
      if (!sounds || !resource->castTo<rNoxBgmMap>()) return false;
      sounds->setBgmMap(resource);
      return true;
    }
    case Receiver::kSoundArea: {
      sNoxSound* sound = sNoxSound::get();
      if (!sound || !resource->castTo<rSoundReverbTable>()) return false;
      sound->setAreaTable(resource);
      sound->applyReverbTable(resource->castTo<rSoundReverbTable>());
      return true;
    }
    default:
      return false;
  }
}

// The form is the kAuto value that routeAutoEffect put in the slot. Camera forms make two units,
// one for each of viewports 1 and 2, so one camera list adds up to two handles; player and plain
// forms make one.
void aStageBase::spawnAutoEffects(cResource* list, s32 form) {
  Neighbours& held = neighbours();
  // Only accepted units are remembered, as placeOwned has already deleted a refused one. Units are
  // set up completely before they reach this call, because from then on they are on a live line.
  auto keepUnit = [&held](cUnit* unit, u32 line) {
    if (placeOwned(unit, line)) held.mAutoEffect.push_back(unit);
  };
  switch (form) {
    case kAutoCamRainF:
    case kAutoCamRainL:
      for (u8 viewport : {u8(1), u8(2)}) {
        uEfCamRain* rain = new uEfCamRain;
        if (!rain) return;
        rain->setEffectList(list);
        rain->setTransView(viewport);
        rain->mViewport = viewport;
        rain->mCamMode = form == kAutoCamRainF ? 0 : 1;
        keepUnit(rain, kEffectLine);
      }
      return;
    case kAutoCamF:
    case kAutoCamL:
      for (u8 viewport : {u8(1), u8(2)}) {
        uEfCam* camera = new uEfCam;
        if (!camera) return;
        camera->setEffectList(list);
        camera->setTransView(viewport);
        camera->mCamMode = form == kAutoCamF ? 0 : 1;
        keepUnit(camera, kEffectLine);
      }
      return;
    case kAutoPlayer0:
    case kAutoPlayer1: {
      // Each list serves one player, and the slot is also stored in the effect so that it knows
      // which player it belongs to.
      const s32 slot = form == kAutoPlayer0 ? 0 : 1;
      uEfPlRain* rain = new uEfPlRain;
      if (!rain) return;
      sPlayer* players = sPlayer::get();
      // Bound to the player's root joint; with no player yet the rain stands free.
      rain->setupOnJoint(list, players ? players->getPlayer(slot) : nullptr, 0);
      rain->setForceUpdate(true);
      rain->mPlayer = slot;
      keepUnit(rain, kPlayerEffectLine);
      return;
    }
    // Takes the plain form and any value not named above.
    default: {
      uNoxEffect* effect = new uNoxEffect;
      if (!effect) return;
      effect->setEffectList(list);
      keepUnit(effect, kEffectLine);
      return;
    }
  }
}

void aStageBase::takeLinkUnits(cResource* resource) {
  Neighbours& held = neighbours();
  // Taking the same resource twice would double its copies, and dispatchUnitToFsm would then apply
  // every link two times to each unit.
  for (cResource* taken : held.mLinkUnitRes)
    if (taken == resource) return;
  // Not checked for null here: handToNeighbour has already proved the type, and any other caller
  // must do the same.
  rLinkUnit* links = resource->castTo<rLinkUnit>();
  resource->addRef();
  held.mLinkUnitRes.push_back(resource);
  // The stage keeps copies of its own: a new instance of each record's
  // class, emptied and filled from the record.
  for (u32 n = 0; n < links->getRecordNum(); ++n) {
    cLinkUnit* record = links->getLinkUnit(n);
    // Created through the record's own type information, so a derived link unit is copied as its
    // derived class and keeps its behaviour.
    ZeObject* made = record ? record->getDTI()->newInstance() : nullptr;
    cLinkUnit* copy = made ? made->castTo<cLinkUnit>() : nullptr;
    // Covers an empty record, a failed creation and an object that is no link unit. In the last
    // case the object is deleted, and the loop goes on with the next record.
    if (!copy) {
      delete made;
      continue;
    }
    copy->clearTargets();
    copy->copyFrom(record);
    held.mLinkUnits.push_back(copy);
  }
}

void aStageBase::dispatchUnitToFsm(cUnit* unit) {
  if (!unit) return;
  // Each copy is offered the unit in the order the records were taken; whether it concerns the
  // unit is left to the link.
  for (cLinkUnit* link : mNeighbours.mp->mLinkUnits) link->applyToUnit(unit);
}

bool aStageBase::isTaskCameraBusy() {
  // mLock guards the task controller in all the methods below. It is recursive, so code reached
  // from inside a guarded call may enter one of these methods again on the same thread.
  std::lock_guard<std::recursive_mutex> guard(mLock);
  const cFSMTaskCtrl& tasks = mNeighbours.mp->mTaskCtrl;
  for (u32 n = 0; n < tasks.getTaskUnitNum(); ++n) {
    const uFSMTask* task = tasks.getTaskUnit(n);
    // A task still in its init state counts as well, and one that has no order yet is passed over.
    // A single running camera order is enough for a true result.
    if (task && (task->getState() == cUnit::kStateActive || task->getState() == cUnit::kStateInit) && task->mpOrder && task->mpOrder->mCameraState == cFSMOrder::kCameraRunning)
      return true;
  }
  return false;
}

void* aStageBase::takeTaskEntry(u8 key1, u8 key2, u16 key3, u8 flag) {
  std::lock_guard<std::recursive_mutex> guard(mLock);
  return mNeighbours.mp->mTaskCtrl.takeEntry(key1, key2, key3, flag);
}

// Sets no release function for the payload, in contrast to addEffectLog. Without an owner effect
// the entry is not marked as owned.
void aStageBase::addTaskEntry(u8 key1, u8 key2, u16 key3, u8 flag, void* payload, uEffectVFR* ownerEffect) {
  std::lock_guard<std::recursive_mutex> guard(mLock);
  cFSMTaskCtrl::Entry entry;
  entry.mKey1 = key1;
  entry.mKey2 = key2;
  entry.mKey3 = key3;
  entry.mFlag = flag;
  entry.mpPayload = payload;
  if (ownerEffect) {
    entry.mOwnerEffect = ownerEffect;
    entry.mpEffectList = ownerEffect->getEffectList();
    entry.mbOwned = true;
  }
  neighbours().mTaskCtrl.addEntry(entry);
}

// Takes over the log, which must have been created with new. A null log is ignored.
void aStageBase::addEffectLog(EffectLog* log) {
  if (!log) return;
  sNoxEffect* effects = sNoxEffect::get();
  // Looked up before mLock is taken, so the effect system is not called with the lock held.
  uEffectVFR* effect = effects ? effects->findOwnerEffect(log->mEffectHandle) : nullptr;
  std::lock_guard<std::recursive_mutex> guard(mLock);
  cFSMTaskCtrl::Entry entry;
  entry.mKey1 = log->mKeyKind;
  entry.mKey2 = log->mKeySub;
  entry.mKey3 = log->mKeyNo;
  entry.mFlag = log->mKeyType;
  entry.mpPayload = log;
  // Lets the task controller free a log that it drops by itself, since it only knows the payload
  // as an untyped pointer.
  entry.mpReleasePayload = [](void* payload) { delete static_cast<EffectLog*>(payload); };
  // Dropped by a later addition once its effect has gone; an effect the
  // effect system only records, with no unit, is never seen to go.
  if (effect) {
    entry.mOwnerEffect = effect;
    entry.mpEffectList = effect->getEffectList();
    entry.mbOwned = true;
  }
  neighbours().mTaskCtrl.addEntry(entry);
}

EffectLog* aStageBase::takeEffectLog(u8 kind, u8 sub, u16 no, u8 type) {
  std::lock_guard<std::recursive_mutex> guard(mLock);
  // The keys match those set by addEffectLog: kind, sub, number and type as the flag. The cast is
  // unchecked, so these keys must not be used for payloads of another type in addTaskEntry.
  return static_cast<EffectLog*>(neighbours().mTaskCtrl.takeEntry(kind, sub, no, type));
}

void aStageBase::postTaskText(const char* text, s32 a, s32 b) {
  std::lock_guard<std::recursive_mutex> guard(mLock);
  neighbours().mTaskCtrl.postText(text, a, b);
}

void aStageBase::stepNeighbours(f32 deltaSec) {
  // The sound generator moves before the lock is taken; only the task controller needs it.
  mNeighbours.mp->mSeGenerator.move();
  std::lock_guard<std::recursive_mutex> guard(mLock);
  mNeighbours.mp->mTaskCtrl.update();
}

// Returns how many filters were reset, at most one per move line, and 0 when there is no unit
// manager.
u32 aStageBase::clearToneMapAverage() {
  sUnit* units = sUnit::get();
  if (!units) return 0;
  u32 fired = 0;
  // The first tone-map filter of each line: a line holds one frame's chain.
  for (u32 line = 0; line < sUnit::kLineNum; ++line) {
    sUnit::MoveLine* moveLine = units->getLine(line);
    cUnit* unit = moveLine ? moveLine->getTop() : nullptr;
    while (unit && !(unit->isAlive() && unit->castTo<uToneMapFilter>())) unit = unit->mpNext;
    if (!unit) continue;
    // Fired through the class's own event, as a schedule or a tool would.
    ZePropertyList list;
    // The list is temporary and serves only to find the event; it is filled afresh from the unit
    // each time.
    unit->registerProperties(&list);
    // By name, whatever kind of event the class registers it as.
    const ZeProperty* event = list.findByName(uToneMapFilter::kClearAverageEvent);
    // A property of that name that is no event is neither invoked nor counted.
    if (event && (event->mType == ZeProperty::kEvent || event->mType == ZeProperty::kEvent32)) {
      event->invokeEvent();
      ++fired;
    }
  }
  return fired;
}

cUnit* aStageBase::spawnItemLight(f32 level) {
  // The former light goes first, so there is never more than one. If the new one cannot be made or
  // placed, the stage is left with none and a cleared handle.
  killOwned(mpItemLight);
  uItemLight* light = new uItemLight;
  if (!light) return nullptr;
  // A grey level: 0.5 gives 0.5 for the first three components, while the fourth keeps the value
  // the light was constructed with.
  light->mColor = ZeVector4(level, level, level, light->mColor.w);
  light->mFlags |= kItemLightUnitFlags;
  // The light has been deleted when this fails, so neither the handle nor the caller may receive
  // it.
  if (!placeOwned(light, kItemLightLine)) return nullptr;
  mpItemLight = light;
  return light;
}

cUnit* aStageBase::spawnNavPickUp() {
  killOwned(mpNavPickUp);
  uNavMeshNodePickUp* pickUp = new uNavMeshNodePickUp;
  // placeOwned also answers false for a null unit, which covers a failed creation.
  if (!placeOwned(pickUp, kNavPickUpLine)) return nullptr;
  mpNavPickUp = pickUp;
  return pickUp;
}

// ---- Giving back

void aStageBase::releaseNeighbours() {
  Neighbours* held = mNeighbours.mp;
  // The game holds the effect lines while its stage ends: the effects go
  // at once rather than wait there for the next stage's play.
  for (cUnitHandle& effect : held->mAutoEffect) endAutoEffect(effect);
  // The handles are already cleared; emptying the list makes getAutoEffectNum return 0 and leaves
  // nothing for the destructor to end again.
  held->mAutoEffect.clear();
  for (cLinkUnit* link : held->mLinkUnits) delete link;
  held->mLinkUnits.clear();
  std::vector<cResource*> links;
  // The list is moved out before anything is released, so the member is already empty if a release
  // leads back into the stage. The copies made from these records were deleted just before.
  links.swap(held->mLinkUnitRes);
  for (cResource* resource : links) resource->release();
  {
    // The lock covers the task controller only and ends with this block, so none of the systems
    // below is called while this method holds it.
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // The tasks are killed before the controller is cleared, while it still knows them.
    held->mTaskCtrl.killAll();
    held->mTaskCtrl.clear();
  }
  // Only the resource is dropped. The generator itself stays part of the block and can be given a
  // new one through handToNeighbour.
  held->mSeGenerator.setGenerator(nullptr);
  if (uCameraCtrl* camera = mpCameraCtrl.get()) camera->releaseStageCameraList();
  if (sAI* ai = sAI::get()) {
    if (cAIPathFinding* pathFinding = ai->findPathFinding(nullptr)) pathFinding->releaseGraph();
    // The pick-up keeps its function list for the next stage; only the
    // stage's way points go.
    if (cAIWayPoint* wayPoint = ai->findWayPoint()) wayPoint->setWayPoint(nullptr);
  }
  // clearStage is called only when there is a stage collision to clear.
  if (sHavok* physics = sHavok::get(); physics && physics->getStageCollision()) physics->clearStage();
  if (sNoxEffect* effects = sNoxEffect::get()) effects->setStageEffectList(nullptr);
  if (sLightLinker* linker = sLightLinker::get()) linker->reset();
  if (sCubeMapInterp* cubeMaps = sCubeMapInterp::get()) cubeMaps->setResource(nullptr);
  if (sMessage* messages = sMessage::get()) messages->setVoiceResource(nullptr);
  // The stage's end stops its music (which drops the map) and its sounds.
  if (sNoxSoundMan* sounds = sNoxSoundMan::get()) sounds->stopBgm();
  if (sNoxSound* sound = sNoxSound::get()) {
    sound->setAreaTable(nullptr);
    // Withdrawn here already, so the check in the destructor of NeighbourHold normally finds
    // nothing left to undo.
    sound->mpSeGenerator = nullptr;
    sound->stopAllSounds();
  }
}
