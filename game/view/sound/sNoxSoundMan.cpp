// The game sound manager's choice of music and its switches.
#include "game/view/sound/sNoxSoundMan.h"

#include <cstdint>

#include "core/object/ZePropertyList.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/resource/rNoxBgmMap.h"
#include "game/flow/system/cNoxMainState.h"
#include "sound/sSoundN.h"

// Chooses which music should play and hands the change to the sound engine. Each move ranks the
// candidates: silence while loading or in an event, then the map's action entry, its battle entry,
// and last the standard music. A change first posts an ending request on the current stream, then
// records the new choice and arms a countdown, and a later move posts the start. The choice lives
// in static members, so it outlasts the object and has to be released by hand through cleanup.
ZE_DTI_DEFINE(sNoxSoundMan, cSystem, 0, 0)

sNoxSoundMan* sNoxSoundMan::spInstance = nullptr;
u16 sNoxSoundMan::smOldSceno = 0;
// Asks for a fresh map lookup; set by a new map, a scenario change or a silenced stretch, and
// cleared once a choice is made.
bool sNoxSoundMan::smbReload = false;
cResourceRef sNoxSoundMan::smStdBgmRes;
s32 sNoxSoundMan::smStdBgmNo = 0;
u32 sNoxSoundMan::smBattleBgm = 0;
u32 sNoxSoundMan::smTrigger = 0;
sNoxSoundMan::BgmEntry sNoxSoundMan::smCurrentBgm;
// -1 is idle, a positive value waits, and 0 means the start is due on this move.
s32 sNoxSoundMan::smBgmCountdown = -1;

namespace nox_sound_man {

constexpr u32 kStatusLoading = 0x1;
constexpr u32 kStatusEvent = 0x2;
constexpr u32 kStatusAction = 0x4;
constexpr u32 kStatusBattle = 0x8;
// Set while action or battle music is the choice, clear for silence and standard music.
constexpr u32 kStatusChosen = 0x4000000;

u32 status() {
  const cNoxMainState* main = cNoxMainState::get();
  return main ? main->getStatusFlag() : 0;
}

void setStatus(u32 bit, bool on) {
  cNoxMainState* main = cNoxMainState::get();
  if (!main) return;
  if (on)
    main->setStatusFlag(bit);
  else
    main->clearStatusFlag(bit);
}

s32 liveScenario() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mProgress : 0;
}

}  // namespace nox_sound_man

using namespace nox_sound_man;

sNoxSoundMan::sNoxSoundMan() {
  spInstance = this;
  smBattleBgm = kBattleAuto;
}

// The static references would survive the object, so cleanup drops them first. The instance
// pointer is cleared only if no newer object has taken it.
sNoxSoundMan::~sNoxSoundMan() {
  cleanup();
  if (spInstance == this) spInstance = nullptr;
}

// The members listed by address are static, so an edit changes the shared state; setting mbReload,
// for one, forces a new lookup. Each group marker needs its matching end marker.
void sNoxSoundMan::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "TEST");
  list->addCustomAccessor<&sNoxSoundMan::getBgmMap>(this, "mpNoxBgmMap", cResource::kPropertyTypeName);
  list->addMember(this, "old_sceno", ZeProperty::kU16, &smOldSceno);
  list->addMember(this, "mbReload", ZeProperty::kBool, &smbReload);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "STATUS_TRIGGER");
  list->addAccessor<&sNoxSoundMan::getTriggerNoBgm, &sNoxSoundMan::setTriggerNoBgm>(
      this, "STATUS_TRIGGER_NOBGM", ZeProperty::kBool);
  list->addAccessor<&sNoxSoundMan::getTriggerAction, &sNoxSoundMan::setTriggerAction>(
      this, "STATUS_TRIGGER_ACTION", ZeProperty::kBool);
  list->addAccessor<&sNoxSoundMan::getTriggerBattle, &sNoxSoundMan::setTriggerBattle>(
      this, "STATUS_TRIGGER_BATTLE", ZeProperty::kBool);
  list->addAccessor<&sNoxSoundMan::getTriggerStd, &sNoxSoundMan::setTriggerStd>(this, "STATUS_TRIGGER_STD",
                                                                                ZeProperty::kBool);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "STD BGM");
  list->addCustomAccessor<&sNoxSoundMan::getStdBgmResOfList>(this, "mpStdBgmRes",
                                                             cResource::kPropertyTypeName);
  list->addMember(this, "mStdBgmNo", ZeProperty::kS32, &smStdBgmNo);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMember(this, "mBattleBgm", ZeProperty::kU32, &smBattleBgm);
}

void sNoxSoundMan::cleanup() {
  smBattleBgm = kBattleAuto;
  stopBgm();
  // Posted after stopBgm, whose ending request would otherwise come behind this stop in the queue.
  if (sSoundN* engine = sSoundN::get()) engine->postStop(nullptr, sSoundN::kAny, sSoundN::kAnyOwner, false);
  mpNoxBgmMap.release();
}

// Only records the standard music. It is heard once move gets down to checkStdBgm, so silence,
// action or battle music can hold it back. Resetting the trigger drops the memory of what was last
// chosen.
void sNoxSoundMan::requestBgm(cResource* stream, s32 number) {
  smStdBgmRes.set(stream);
  smStdBgmNo = stream ? number : -1;
  smTrigger = 0;
}

void sNoxSoundMan::setBgmMap(cResource* resource) {
  if (rNoxBgmMap* map = resource ? resource->castTo<rNoxBgmMap>() : nullptr) {
    smbReload = true;
    // A map without standard music of its own leaves the earlier standard choice in place.
    if (map->mpStdBgmRes && map->mStdBgmReqNo >= 0) requestBgm(map->mpStdBgmRes, map->mStdBgmReqNo);
  } else {
    smStdBgmRes.release();
    smStdBgmNo = -1;
    smTrigger = 0;
  }
  mpNoxBgmMap.set(resource);
}

bool sNoxSoundMan::setStatusTrigger(u32 word) {
  const bool changed = smTrigger != word;
  smTrigger = word;
  return changed;
}

// With a switch made in one move, the next takes the countdown from 1 to 0, the second posts the
// start and sets -1, and the third chooses again. No new choice is made in between, so the ending
// and the start stay in order.
void sNoxSoundMan::move() {
  if (smBgmCountdown > 0) {
    --smBgmCountdown;
    return;
  }
  if (smBgmCountdown == 0) {
    // After a stop there is no stream, and the countdown simply runs out.
    if (smCurrentBgm.mpStream && smCurrentBgm.mReqNo >= 0)
      if (sSoundN* engine = sSoundN::get())
        engine->postStart(smCurrentBgm.mpStream, smCurrentBgm.mReqNo, reinterpret_cast<std::uintptr_t>(this));
    smBgmCountdown = -1;
    return;
  }
  // Scenario changes seen during a halt are picked up afterwards, because the old number is not
  // updated either.
  if (!(status() & cNoxMainState::kStatusHalt)) {
    const s32 scenario = liveScenario();
    if (s32(smOldSceno) != scenario) {
      smbReload = true;
      smOldSceno = u16(scenario);
    }
  }
  setStatus(kStatusChosen, false);
  if (checkNoBgm()) return;
  if (checkActionBgm() || checkBattleBgm()) {
    setStatus(kStatusChosen, true);
    return;
  }
  checkStdBgm();
}

// Works during a halt too, unlike the other three checks. The switch is made once on entry, but
// the reload flag is set on each pass so that the map is consulted again when the silence ends.
bool sNoxSoundMan::checkNoBgm() {
  if (!(status() & (kStatusLoading | kStatusEvent))) return false;
  if (smTrigger != kTriggerNoBgm) {
    smTrigger = kTriggerNoBgm;
    switchBgm(BgmEntry{}, true);
  }
  smbReload = true;
  return true;
}

// Between reloads the answer is the remembered status bit. On a miss the reload flag stays set, so
// checkBattleBgm, which runs next, also looks its entry up afresh.
bool sNoxSoundMan::checkActionBgm() {
  if (status() & cNoxMainState::kStatusHalt) return false;
  if (smbReload) {
    BgmEntry entry;
    if (lookupBgm(&entry, liveScenario(), false)) {
      switchBgm(entry, false);
      setStatus(kStatusAction, true);
      smTrigger = kTriggerAction;
      smbReload = false;
    } else {
      setStatus(kStatusAction, false);
    }
  }
  return (status() & kStatusAction) != 0;
}

// The battle setting can force battle music on or off; otherwise the status bit decides. Without a
// battle entry in the map the standard music plays, and the answer is still true.
bool sNoxSoundMan::checkBattleBgm() {
  if (status() & cNoxMainState::kStatusHalt) return false;
  const bool battle = smBattleBgm == kBattleOn    ? true
                      : smBattleBgm == kBattleOff ? false
                                                  : (status() & kStatusBattle) != 0;
  if (!battle) return false;
  if (!smbReload) {
    if (smTrigger == kTriggerBattle) return true;
    smTrigger = kTriggerBattle;
  }
  BgmEntry entry;
  if (lookupBgm(&entry, liveScenario(), true))
    switchBgm(entry, false);
  else
    playStdBgm();
  smbReload = false;
  return true;
}

// Acts only when the trigger changes to standard, so music already chosen this way is not compared
// again on each move.
bool sNoxSoundMan::checkStdBgm() {
  if (status() & cNoxMainState::kStatusHalt) return false;
  const bool was = smTrigger == kTriggerStd;
  smTrigger = kTriggerStd;
  if (!was) {
    playStdBgm();
    smbReload = false;
  }
  return true;
}

// The stream pointer is copied without a reference; makeCurrent takes one when the entry is
// adopted.
bool sNoxSoundMan::lookupBgm(BgmEntry* out, s32 scenario, bool battle) const {
  const rNoxBgmMap* map = mpNoxBgmMap.getAs<rNoxBgmMap>();
  rNoxBgmMap::Result result;
  if (!map || !map->findEntry(scenario, battle, &result)) return false;
  // An entry that names no stream, or a negative request, is no entry.
  if (!result.mpStream || result.mReqNo < 0) return false;
  *out = BgmEntry{result.mpStream, result.mReqNo, result.mWord, result.mByte, result.mDelay};
  return true;
}

// An ending is itself a request of the current stream, posted under the same owner as its start.
// It must go out before makeCurrent replaces that stream.
void sNoxSoundMan::endCurrentBgm(s32 request) {
  // No music has no ending to start.
  if (!smCurrentBgm.mpStream) return;
  if (sSoundN* engine = sSoundN::get())
    engine->postStart(smCurrentBgm.mpStream, request, reinterpret_cast<std::uintptr_t>(this));
}

void sNoxSoundMan::makeCurrent(cResource* stream, s32 number, const BgmEntry* from) {
  // The new reference is taken before the old one is dropped, so passing the stream already held,
  // say with another number, can't free it in between.
  if (stream) stream->addRef();
  if (smCurrentBgm.mpStream) smCurrentBgm.mpStream->release();
  smCurrentBgm = from ? *from : BgmEntry{};
  smCurrentBgm.mpStream = stream;
  smCurrentBgm.mReqNo = number;
}

// Only stream and request number decide whether the music differs; an entry that differs just in
// its other fields is not adopted.
bool sNoxSoundMan::switchBgm(const BgmEntry& entry, bool endWithZero) {
  if (entry.mpStream == smCurrentBgm.mpStream && entry.mReqNo == smCurrentBgm.mReqNo) return false;
  endCurrentBgm(endWithZero ? 0 : 1);
  makeCurrent(entry.mpStream, entry.mReqNo, &entry);
  smBgmCountdown = 1;
  return true;
}

bool sNoxSoundMan::playStdBgm() {
  cResource* stream = smStdBgmRes.get();
  s32 number = smStdBgmNo;
  // A missing half voids the pair, so a stream without a number compares equal to no music.
  if (!stream || number == -1) stream = nullptr, number = -1;
  if (stream != smCurrentBgm.mpStream || number != smCurrentBgm.mReqNo) {
    endCurrentBgm(1);
    makeCurrent(stream, number, nullptr);
    smBgmCountdown = 1;
  }
  return true;
}

// Forgets the standard music and the map as well, so the music does not come back by itself;
// requestBgm or setBgmMap has to supply a new choice.
void sNoxSoundMan::stopBgm() {
  if (smCurrentBgm.mpStream || smCurrentBgm.mReqNo != -1) {
    endCurrentBgm(1);
    makeCurrent(nullptr, -1, nullptr);
    smBgmCountdown = 1;
  }
  smStdBgmRes.release();
  smStdBgmNo = -1;
  smTrigger = 0;
  mpNoxBgmMap.release();
}

void sNoxSoundMan::stopAllBgm() {
  stopBgm();
  if (sSoundN* engine = sSoundN::get()) engine->postStop(nullptr, sSoundN::kAny, sSoundN::kAnyOwner, false);
}
