// The in-game area's load steps (first entry of the process, entering the
// stage, the co-op handshake, the item arrangement, the stage archives), its
// start and the request for the stage's own area class.
#include <cstdio>

#include "core/ZeError.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/area/aInit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sLoadMan.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/benchmark/sNoxBenchmark.h"
#include "game/view/sound/sNoxSound.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxStorage.h"

namespace aGameLoad {
enum Step : u8 { kStepFirstEntry, kStepEnterStage, kStepPass, kStepHandshake, kStepItemBox, kStepStage, kStepDone };
constexpr u32 kItemBoxLine = 26;
constexpr s32 kWaitPointItemBox = 2;
constexpr f32 kFadeSeconds = 0.25f;
constexpr f32 kNowLoadingItemBox = 3.0f;
constexpr f32 kNowLoadingStage = 0.5f;
constexpr s32 kSoundItemBoxOpen = 64;
constexpr s32 kSoundItemBoxClose = 12;
constexpr u32 kItemBoxStatusCleared =
    aGame::kStatusMenu | aGame::kStatusSaveBusy | aGame::kStatusEvent | aGame::kStatusScreen;
// Load slots released when the stage changes (slot 3 only under the slot-3 mark).
constexpr u32 kStageSlots[] = {6, 4, 5, 7};
constexpr u32 kSlotThree = 3;
constexpr u32 kSlotItemBox = 1;
// The item-box step's sub-steps after its screen: the close, then the wait
// for a member the host lets in.
constexpr u8 kItemBoxClose = 4;
constexpr u8 kItemBoxJoinWait = 5;
constexpr s32 kBenchmarkStage = 804;

uIdItemBox00* itemBox(const aGame& game) {
  cUnit* unit = game.getScreen(aGame::kScreenItemBox);
  return unit ? unit->castTo<uIdItemBox00>() : nullptr;
}
}  // namespace aGameLoad

bool aGame::load() {
  if (isFrameHeld()) return false;
  if (isStartBlocked()) {
    // The load ends here with start skipped: the routine word must not be
    // left holding a load step, which update would later take for a state.
    mRno = 0;
    return true;
  }
  const bool done = loadStep();
  if (mLoadFail) {
    failLoad();
    return true;
  }
  if (done) mRno = 0;
  return done;
}

// A failed or cancelled arrangement: the title, with the user's record fresh.
void aGame::failLoad() {
  if (sInfoMan* info = sInfoMan::get()) info->resetLiveRecords();
  mRno = 0;
  setState(kStateTitle);
}

bool aGame::loadStep() {
  switch (u8(mRno)) {
    case aGameLoad::kStepFirstEntry:
      if (loadFirstEntry()) mRno = aGameLoad::kStepEnterStage;
      return false;
    case aGameLoad::kStepEnterStage:
      loadEnterStage();
      mRno = aGameLoad::kStepPass;
      return false;
    case aGameLoad::kStepPass:
      mRno = aGameLoad::kStepHandshake;
      return false;
    case aGameLoad::kStepHandshake:
      if (port().runHandshake(*this)) mRno = aGameLoad::kStepItemBox;
      return false;
    case aGameLoad::kStepItemBox:
      if (loadItemBox()) mRno = aGameLoad::kStepStage;
      return false;
    case aGameLoad::kStepStage:
      if (loadStage()) mRno = aGameLoad::kStepDone;
      return false;
    default:
      return true;
  }
}

// Only when the in-game area is the first area of the process (the boot area
// sets the core-loaded mark otherwise): it loads the core itself and prepares
// a benchmark run.
bool aGame::loadFirstEntry() {
  cNoxMainState* main = cNoxMainState::get();
  if (!main || main->mbCoreLoaded) return true;
  sLoadMan* loader = sLoadMan::get();
  cGameSys* game = gameSys();
  switch (getStep()) {
    case 0:
      main->mPresetMask = 0;
      main->applyPreset(main->detectPreset());
      main->fillOptionChoices();
      if (sNoxStorage* storage = sNoxStorage::get()) storage->mbInPlay = 0;
      main->setSystemFlag(kSysSaveLock | kSysCoreWait);
      if (sTransition* transition = sTransition::get()) transition->clearAll();
      if (game) game->reset();
      main->setSystemFlag(kSysBoot);
      if (loader) loader->requestMinimal();
      setStep(1);
      return false;
    case 1:
      if (loader && loader->isLoading()) return false;
      main->setNowLoading(true, 0.0f);
      main->setNowLoadingControl(0);
      if (loader) loader->requestCore();
      setStep(2);
      return false;
    default: {
      if (loader && loader->isLoading()) return false;
      aInit::takeBootResources();
      main->mbCoreLoaded = true;
      sInfoMan* info = sInfoMan::get();
      if (game) game->mSessionState = 0;
      if (info) {
        info->applyUserOptionsToSlots();
        info->setStageNo(info->getLiveGameInfo().mProgress.mStage);
      }
      main->clearSystemFlag(kSysBoot);
      if (sNoxSound* sound = sNoxSound::get()) sound->setMode(sNoxSound::kModeDefault);
      main->setStopFlagWord(0, cNoxMainState::kStopSys);
      main->setStopFlagWord(0, cNoxMainState::kStopEvent);
      if (game) {
        game->mDemoParam = currentStage() == aGameLoad::kBenchmarkStage ? 1 : 0;
        game->mDemoStep = 8;
        game->mDemoPlay = 1;
        game->mBenchmarkKind = u8(game->mDemoParam);
      }
      if (sNoxBenchmark* benchmark = sNoxBenchmark::get()) benchmark->prepareRun();
      return true;
    }
  }
}

void aGame::loadEnterStage() {
  cNoxMainState* main = cNoxMainState::get();
  cGameSys* game = gameSys();
  if (game) game->mInStage = 1;
  if (main) main->setSystemFlag(kSysStageLoad);
  if (sNoxStorage* storage = sNoxStorage::get()) storage->mbInPlay = 1;
  if (main) main->clearSystemFlag(kSysSaveLock | kSysCoreWait);
  if (main && game && (main->mSystemFlag & kSysSingleUser)) {
    const sInfoMan* info = sInfoMan::get();
    const s32 player = info ? const_cast<sInfoMan*>(info)->getLiveGameInfo().mProgress.mMainPlayer : 0;
    game->mActiveMask = game->mLocalMask = 1u << (player & 1);
    main->setSystemFlag(kSysSingleSlot);
  }
  if (main) main->setNowLoading(true, 0.0f);
}

// Load step 3: the co-op handshake. With a partner in the game (session
// state 5, or 2 for a member joining now) both sides meet at wait point 0,
// send the slot records of the slots they drive, meet at wait point 1 (the
// records travel ahead of the point) and apply the records of the slots the
// peer drives. Offline, or with no partner, there is nothing to exchange.
bool aGame::runHandshakeStep() {
  sNoxNetwork* network = sNoxNetwork::get();
  cGameSys* game = gameSys();
  if (!network || !game) return true;
  if (getSubStep() == kShakeStart && (network->isOffline() || !game->mOnlineSession)) return true;
  const auto partnerGone = [&] {
    const s32 member = network->findOtherMember(nullptr);
    return member < 0 || member >= sNoxNetwork::kMemberMax || !network->isMemberPresent(member);
  };
  switch (getSubStep()) {
    case kShakeStart:
      if (game->mSessionState == kSessionJoining) {
        // The joining member announces its start to the host.
        if (network->isGuest()) network->sendSessionType5();
        game->mSessionState = kSessionPlaying;
      } else if (game->mSessionState == kSessionJoined && network->isGuest()) {
        // A guest the host let in from its join step: its partner is the host.
        game->mSessionState = kSessionPlaying;
        game->mJoinMember = network->getHostMember();
      }
      if (game->mSessionState != kSessionPlaying) return true;
      network->setWaitPoint(kWaitPointShakeStart);
      setSubStep(kShakeStartWait);
      return false;
    case kShakeStartWait:
    case kShakeRecordsWait: {
      const bool start = getSubStep() == kShakeStartWait;
      if (partnerGone()) {
        noteMemberLeft();
        setSubStep(kShakeStart);
        return true;
      }
      if (!network->isWaitPointDone(start ? kWaitPointShakeStart : kWaitPointShakeRecords)) return false;
      setSubStep(start ? kShakeRecords : kShakeApply);
      return false;
    }
    case kShakeRecords:
      for (s32 slot = 0; slot < kSlotNum; ++slot) {
        if (!game->isActiveSlot(slot) || game->isNetworkSlot(slot)) continue;
        network->packSlotRecord(slot, -1);
        network->sendSessionType3(slot);
      }
      network->setWaitPoint(kWaitPointShakeRecords);
      setSubStep(kShakeRecordsWait);
      return false;
    case kShakeApply:
      for (s32 slot = 0; slot < kSlotNum; ++slot)
        if (game->isNetworkSlot(slot) && !network->applySlotRecord(slot))
          ZeMessageSink::report(ZeMessageSink::kOutputWarning, "aGame: no slot record for slot %d", int(slot));
      setSubStep(kShakeDone);
      return false;
    default:
      setSubStep(kShakeStart);
      return true;
  }
}

// Load step 4: the item arrangement screen, when one was requested. A
// confirmed arrangement sends the load back to the handshake.
bool aGame::loadItemBox() {
  cNoxMainState* main = cNoxMainState::get();
  cGameSys* game = gameSys();
  sLoadMan* loader = sLoadMan::get();
  sTransition* transition = sTransition::get();
  sNoxSound* sound = sNoxSound::get();
  switch (getSubStep()) {
    case 0: {
      if (!main) return true;
      // Matches and benchmark runs never arrange items.
      if ((game && game->mPlayMode != cGameSys::kModeStory) || isBenchmarkRun())
        main->clearStatusFlag(kStatusItemBox);
      if (!(main->mStatusFlag & kStatusItemBox)) return true;
      if (loader) loader->requestMenu();
      main->clearStatusFlag(aGameLoad::kItemBoxStatusCleared);
      setSubStep(1);
      return false;
    }
    case 1:
      if (loader && loader->isLoading()) return false;
      port().setWaitPoint(aGameLoad::kWaitPointItemBox);
      setSubStep(2);
      return false;
    case 2: {
      if (!port().isWaitPointDone(aGameLoad::kWaitPointItemBox)) return false;
      if (main) main->setNowLoading(false, 0.0f);
      uIdBase* screen = uIdScreens::create(uIdItemBox00::DTI);
      sUnit* units = sUnit::get();
      if (screen && (!units || !units->addUnit(aGameLoad::kItemBoxLine, screen))) {
        delete screen;
        screen = nullptr;
      }
      holdScreen(kScreenItemBox, screen);
      if (transition) transition->setFadeSec(aGameLoad::kFadeSeconds, 0.0f);
      if (sound) {
        sound->setMode(sNoxSound::kModeDefault);
        sound->playAreaSound(aGameLoad::kSoundItemBoxOpen, this);
      }
      setSubStep(3);
      return false;
    }
    case 3: {
      const uIdItemBox00* box = aGameLoad::itemBox(*this);
      if (box && !box->mDone) return false;
      if (transition) transition->setFadeSec(aGameLoad::kFadeSeconds, 1.0f);
      if (sound) sound->playAreaSound(aGameLoad::kSoundItemBoxClose, this);
      setSubStep(aGameLoad::kItemBoxClose);
      return false;
    }
    case aGameLoad::kItemBoxJoinWait:
      return waitForJoiner();
    default: {
      if (!isFadeOver()) return false;
      const uIdItemBox00* box = aGameLoad::itemBox(*this);
      const bool confirmed = box && (box->mConfirm[0] || box->mConfirm[1]);
      const s32 exitCode = box ? box->mExitCode : 0;
      killScreen(kScreenItemBox);
      if (main) main->clearStatusFlag(kStatusItemBox);
      // A member joining is let in once the arrangement is over; an
      // arrangement that failed takes nobody in.
      if (exitCode == 0 && letJoinerIn()) {
        if (main) main->setNowLoading(true, aGameLoad::kNowLoadingItemBox);
        setSubStep(aGameLoad::kItemBoxJoinWait);
        return false;
      }
      if (confirmed) {
        if (main) main->setNowLoading(true, aGameLoad::kNowLoadingItemBox);
        // Back to the handshake with the new arrangement.
        mRno = aGameLoad::kStepHandshake;
        return false;
      }
      // The byte keeps any non-zero exit code non-zero.
      mLoadFail = exitCode == 0 ? 0 : (u8(exitCode) ? u8(exitCode) : 1);
      if (loader) loader->clearList(aGameLoad::kSlotItemBox);
      return true;
    }
  }
}

bool aGame::letJoinerIn() {
  sNoxNetwork* network = sNoxNetwork::get();
  const cGameSys* game = gameSys();
  if (!network || !game || !isStory() || !isHost() || game->mSessionState != kSessionJoining) return false;
  const s32 member = game->mJoinMember;
  if (member < 0 || member >= sNoxNetwork::kMemberMax || !network->isMemberPresent(member)) return false;
  // Only the slots played here: the computer partner's slot is the
  // joiner's to fill, and its record comes from the joiner.
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    if (!game->isLocalSlot(slot)) continue;
    network->packSlotRecord(slot, -1);
    network->sendSessionType3(slot);
  }
  // The records go ahead of the game information that lets the joiner on.
  return network->sendSessionType4();
}

bool aGame::waitForJoiner() {
  sNoxNetwork* network = sNoxNetwork::get();
  cGameSys* game = gameSys();
  const s32 member = game ? game->mJoinMember : -1;
  if (!network || member < 0 || member >= sNoxNetwork::kMemberMax || !network->isMemberPresent(member)) {
    // Gone before it started: the stage goes on without it.
    noteMemberLeft();
    if (sLoadMan* loader = sLoadMan::get()) loader->clearList(aGameLoad::kSlotItemBox);
    return true;
  }
  const sNoxNetwork::Member* entry = network->getMember(member);
  if (!entry || !(entry->mFlags & sNoxNetwork::kMemberInGame)) return false;
  // Its start came (its slot is the network's now): both meet in the
  // handshake, then arrange together: the joiner's start-up asks for the
  // arrangement, and its box speaks to this one (with none open here its
  // records had nowhere to go and it waited out the partner's finish).
  game->mSessionState = kSessionPlaying;
  if (cNoxMainState* main = cNoxMainState::get()) main->setStatusFlag(kStatusItemBox);
  mRno = aGameLoad::kStepHandshake;
  return false;
}

// Load step 5: the stage's archives, then the stage scheduler and the
// action-button art.
bool aGame::loadStage() {
  cNoxMainState* main = cNoxMainState::get();
  sLoadMan* loader = sLoadMan::get();
  if (getSubStep() == 0) {
    if (main) main->setNowLoading(true, aGameLoad::kNowLoadingStage);
    if (sTransition* transition = sTransition::get()) transition->clearAll();
    port().requestStageLoad(currentStage());
    setSubStep(1);
    return false;
  }
  if (port().isStageLoading() || (loader && loader->isLoading())) return false;
  port().buildScheduler();
  sInfoMan* info = sInfoMan::get();
  const char* path = info ? info->makeLanguagePath(kActionButtonArt) : kActionButtonArt;
  if (path) port().loadActionButtonArt(path);
  return true;
}

void aGame::start() {
  if (isFrameHeld() || isStartBlocked()) return;
  if (mLoadFail) return;
  cNoxMainState* main = cNoxMainState::get();
  if (main) {
    main->setStatusFlag(kStatusPause);
    main->setStopFlag(kStopGroups, cNoxMainState::kStopSys);
  }
  chooseDamageTables();
  if (!isStory()) runHook(kHookStartMatch);
  const cGameSys* game = gameSys();
  // The entry kind is read unsigned: a negative word is a large kind.
  if (game && u32(game->mStageEntryKind) <= 2) requestStageArea(currentStage());
}

bool aGame::requestStageArea(s32 stage) {
  cGameSys* game = gameSys();
  mNoItemBox = 0;
  if (game) {
    game->mSessionByte[0] = 1;  // full-save mark
    game->mSessionByte[1] = 0;  // checkpoint mark
  }
  if (stage != currentStage()) {
    if (sLoadMan* loader = sLoadMan::get()) {
      if (game && game->mSessionByte[2]) {
        loader->clearList(aGameLoad::kSlotThree);
        game->mSessionByte[2] = 0;
      }
      for (u32 slot : aGameLoad::kStageSlots) loader->clearList(slot);
    }
  }
  if (isBenchmarkRun()) {
    port().startBenchmark(stage);
    return true;
  }
  char name[16];
  const s32 n = std::snprintf(name, sizeof(name), kStageAreaFormat, stage);
  ZeDTI* record = n > 0 && u32(n) < sizeof(name) ? ZeDTI::findByName(name, &cArea::DTI) : nullptr;
  sNoxArea* areas = sNoxArea::get();
  if (!record || !areas) {
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "aGame::requestStageArea: no stage area class %s", name);
    return false;
  }
  areas->requestArea(record->getName());
  return true;
}
