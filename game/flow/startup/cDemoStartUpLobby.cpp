// The start-up controller's score-attack and versus branch: the entry
// screen, its leaderboard, the local lobby (two screens) and the online
// lobby (a match path and a host path), and the completion that sets the
// session up for the game. mLobbyStep is the branch's routine.
#include <cstring>

#include "core/ZeError.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/startup/cDemoStartUp.h"
#include "game/interface/screen/uIdScreens.h"

namespace {

// Lobby steps. A return from a score-attack game comes back at the local or
// the online lobby's first step.
enum : u8 {
  kLobbySetUp = 0,
  kLobbyEntry = 1,
  kLobbyLeaderboard = 2,
  // resumeByMenuReturn writes 10 and 12 into mLobbyStep as plain numbers, so the values of
  // kLobbyLocal and kLobbyOnline must stay in step with it.
  kLobbyLocal = 10,
  kLobbyLocalType0 = 11,
  kLobbyOnline = 12,
  kLobbyOnlineEntry = 13,
  kLobbyMatch = 14,
  kLobbyMatchJoin = 15,
  kLobbyMatchWait = 16,
  kLobbyHostType0 = 17,
  kLobbyHostSetup = 18,
  kLobbyConfirm = 19,
  kLobbyLocalType1 = 30,
  kLobbyComplete = 40,
  kLobbyLeave = 41,
  // stepLobby has no case for this value, so the branch idles here until the requested hand-over
  // takes effect.
  kLobbyDone = 50,
};
enum : s32 {
  kLobbyPresenceMenu = 2,
  kLobbyPresenceEntry = 5,
  kLobbyPresenceLeaderboard = 6,
  kLobbyPresenceLocal = 7,
  kLobbyPresenceOnline = 8,
  kLobbyPresenceVariant = 9,
};
constexpr s32 kLobbySoundMenu = 152;
// The versus words of a slot: its presence, joined state and side.
enum : s32 { kVersusOut = 0, kVersusIn = 1, kVersusDone = 2 };

}  // namespace

// The set-up runs once, while mR3 is 0. A return from a game arrives with mR3 already 2, which
// skips it, so the mLobbyStep chosen by resumeByMenuReturn is not overwritten with the entry step.
void cDemoStartUp::stepScoreAttack() {
  if (mR3 == 0) {
    if (cGameSys* game = gameSys()) game->mPlayMode = cGameSys::kModeSkirm;
    resetLobbySession();
    if (sInfoMan* i = info()) i->applyUserOptionsToSlots();
    setPresence(kLobbyPresenceEntry);
    mLobbyStep = kLobbyEntry;
    mR3 = 2;
  }
  stepLobby();
}

// Goes back to the branch's entry screen, not to the play menu: mR2 and mR3 stay as they are, and
// the player gets out of the branch by cancelling that entry screen.
void cDemoStartUp::leaveLobby() {
  resetLobbySession();
  mLobbyStep = kLobbyEntry;
}

void cDemoStartUp::stepLobby() {
  cGameSys* game = gameSys();
  // The cases below use game without checking it again and rely on this return.
  if (!game) return;
  switch (mLobbyStep) {
    case kLobbyEntry: {
      const s32 r = runScreen(uIdStartUp20::DTI);
      if (r < 0) {
        game->mPlayMode = cGameSys::kModeStory;
        setPresence(kLobbyPresenceMenu);
        aDemo::playAreaSound(kLobbySoundMenu);
        // Step 0 of stepPlay shows the play menu again. mR3 is still 2 here; stepPlay zeroes it
        // when a choice is accepted, so picking score attack again repeats the set-up.
        mR2 = 0;
      } else if (r > 0) {
        // The leaderboard request wins over mPlayKind. With no request and a kind other than 0 or
        // 1, mLobbyStep does not change and the entry screen runs again.
        if (game->mLeaderboard) {
          setPresence(kLobbyPresenceLeaderboard);
          mLobbyStep = kLobbyLeaderboard;
        } else if (game->mPlayKind == 0) {
          mLobbyStep = kLobbyLocal;
        } else if (game->mPlayKind == 1) {
          mLobbyStep = kLobbyOnline;
        }
      }
      break;
    }
    case kLobbyLeaderboard:
      // Done, cancelled and could-not-be-made all lead back to the entry screen.
      if (runScreen(uIdLeaderboard20::DTI) == 0) break;
      setPresence(kLobbyPresenceEntry);
      mLobbyStep = kLobbyEntry;
      break;

    // ---- Local lobby
    case kLobbyLocal:
      // Read again at kLobbyComplete, where it decides between the online and the local way of
      // finishing.
      mbOnlineLobby = false;
      game->mStageChoice = 0;
      game->mLocalSlot = 0;
      game->mSide[0] = 0;
      game->mPresence[0] = 3;
      game->mVersusState[0] = kVersusIn;
      // Slot 1 is written as well as slot 0, so no state from an earlier lobby is left in it.
      game->mPresence[1] = 0;
      game->mVersusState[1] = kVersusOut;
      setKeyboardFlag(0);
      mLobbyStep = kLobbyLocalType0;
      break;
    case kLobbyLocalType0: {
      const s32 r = runScreen(uIdStartUp21::DTI, true);
      // On the first local screen -1 and -2 mean the same. On the second they differ: -1 steps
      // back one screen, -2 leaves the lobby.
      if (r < 0) mLobbyStep = kLobbyLeave;
      if (r > 0) mLobbyStep = kLobbyLocalType1;
      break;
    }
    case kLobbyLocalType1: {
      const s32 r = runScreen(uIdStartUp22::DTI, true);
      if (r == -1) mLobbyStep = kLobbyLocalType0;
      if (r == -2) mLobbyStep = kLobbyLeave;
      if (r > 0) mLobbyStep = kLobbyComplete;
      break;
    }

    // ---- Online lobby
    case kLobbyOnline:
      mbOnlineLobby = true;
      // The word is inverted: 0 means the user has the multiplayer privilege, 1 means not.
      game->mSessionWord[0] = hasMultiplayerPrivilege() ? 0 : 1;
      game->mSecondPadUser = -1;
      mLobbyStep = kLobbyOnlineEntry;
      break;
    case kLobbyOnlineEntry: {
      const s32 r = runScreen(uIdStartUp25::DTI, true);
      if (r < 0) mLobbyStep = kLobbyLeave;
      if (r <= 0) break;
      setKeyboardFlag(0);
      setKeyboardFlag(1);
      // A nonzero mMatchWord takes the match path, which skips the slot layout below; zero means
      // this machine hosts.
      if (game->mMatchWord) {
        mLobbyStep = kLobbyMatch;
        break;
      }
      // Hosting: this machine sits in slot 0 and waits for one guest.
      if (sInfoMan* i = info()) {
        writeMemberName(game, 0, i->getUserName());
      }
      game->mLobbyMember = hooks().mJoinMember();
      game->mStageChoice = 0;
      game->mLocalSlot = 0;
      game->mSide[0] = 0;
      game->mPresence[0] = 3;
      game->mVersusState[0] = kVersusIn;
      game->mSide[1] = 3;
      game->mPresence[1] = 1;
      game->mVersusState[1] = kVersusOut;
      mLobbyStep = kLobbyHostType0;
      break;
    }
    case kLobbyMatch: {
      const s32 r = runScreen(uIdStartUp26::DTI, true);
      if (r == -1) mLobbyStep = kLobbyOnlineEntry;
      if (r == -2) mLobbyStep = kLobbyLeave;
      // The join screen is shown only for a nonzero mJoinWord; with 0 the path goes straight on to
      // the wait screen.
      if (r > 0) mLobbyStep = game->mJoinWord == 0 ? kLobbyMatchWait : kLobbyMatchJoin;
      break;
    }
    case kLobbyMatchJoin: {
      const s32 r = runScreen(uIdStartUp27::DTI, true);
      if (r == -1) mLobbyStep = kLobbyMatch;
      if (r == -2) mLobbyStep = kLobbyLeave;
      if (r > 0) mLobbyStep = kLobbyMatchWait;
      break;
    }
    case kLobbyMatchWait: {
      const s32 r = runScreen(uIdStartUp28::DTI, true);
      // Cancel retraces the way in by reading mJoinWord again: with 0 the wait screen was entered
      // from the match screen, otherwise from the join screen.
      if (r == -1) mLobbyStep = game->mJoinWord == 0 ? kLobbyMatch : kLobbyMatchJoin;
      if (r == -2) mLobbyStep = kLobbyLeave;
      if (r > 0) mLobbyStep = kLobbyConfirm;
      break;
    }
    case kLobbyHostType0: {
      const s32 r = runScreen(uIdStartUp21::DTI, true);
      if (r == -1) mLobbyStep = kLobbyOnlineEntry;
      if (r == -2) mLobbyStep = kLobbyLeave;
      if (r > 0) mLobbyStep = kLobbyHostSetup;
      break;
    }
    case kLobbyHostSetup: {
      const s32 r = runScreen(uIdStartUp23::DTI, true);
      if (r == -1) mLobbyStep = kLobbyHostType0;
      if (r == -2) mLobbyStep = kLobbyLeave;
      if (r > 0) mLobbyStep = kLobbyConfirm;
      break;
    }
    case kLobbyConfirm: {
      const s32 r = runScreen(uIdStartUp24::DTI, true);
      // The match path and the host path meet at this step, so a cancel does not go back to either
      // of them: -1 and -2 both leave the lobby.
      if (r < 0) mLobbyStep = kLobbyLeave;
      if (r > 0) mLobbyStep = kLobbyComplete;
      break;
    }

    // ---- Completion
    case kLobbyComplete:
      // The lobby screens wrote the stage and the sides; a value outside
      // the tables is refused before anything is set up.
      if (mWaitFrames == 0 && !isScoreAttackChoiceValid()) {
        ZeMessageSink::report(ZeMessageSink::kOutputError,
                              "cDemoStartUp: lobby choice refused (stage %d, local slot %d)\n",
                              game->mStageChoice, game->mLocalSlot);
        mLobbyStep = kLobbyLeave;
        break;
      }
      if (!leaveForGame()) break;
      game->mVersusState[0] = kVersusDone;
      setUpScoreAttackSession();
      if (mbOnlineLobby) {
        hooks().mPrepareLobbyRecord();
        setPresence(kLobbyPresenceOnline);
      } else {
        // mVariant matters for the local presence only; an online game gets kLobbyPresenceOnline
        // whatever its value.
        setPresence(game->mVariant ? kLobbyPresenceVariant : kLobbyPresenceLocal);
      }
      requestStep(kStepHandOver);
      mLobbyStep = kLobbyDone;
      break;
    case kLobbyLeave:
      leaveLobby();
      break;
    default:
      break;
  }
}
