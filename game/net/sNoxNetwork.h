// The co-op network layer: the session as the game sees it (offline, or host
// or guest with the members and their slots), the session tasks, the co-op
// wait points, the ready mask, and the messages to and from the other
// members. Every message goes through sendMessage's path (sendRecord) to the
// session manager; each one the session delivers is handled at once by
// receiveMessage, its record checked by its `validate` before anything
// changes. Offline every wait is over at once and nothing is sent.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/cSystem.h"
#include "network/core/sNetwork.h"
#include "network/services/NetworkRanking.h"
#include "network/session/NetworkSessionManager.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordGame.h"
#include "game/net/cNetRecordObjModel.h"

class cGameSys;
class cUnit;
class uItem;
class uWeapon;
class uWpShell;
class uPawn;
class uEnemy;
class uOmBoatAir;
class uObjModel;
class uPlayer;
class uNoxModel;
class NetworkSessionManagerLive;
class sWork;

class sNoxNetwork : public sNetwork {
  ZE_DTI_DECLARE(sNoxNetwork)
public:
  sNoxNetwork();
  ~sNoxNetwork() override;
  static sNoxNetwork* get() { return spInstance; }
  // Tests of several machines in one process point it at the one stepping.
  static void setInstance(sNoxNetwork* network) { spInstance = network; }
  void moveExtra();
  // Starts the network library with the main system (on the machine's own
  // network layer unless a factory is given). A machine without a link
  // still starts, and plays offline: the link is reported down once. A
  // library that cannot start at all ends the program.
  void startNetwork(sNetworkLibraryXbox::LayerFactory factory = nullptr, void* user = nullptr);
  // The frame step: the network library, then the community, session and
  // ranking tasks. Received messages are handled in the event that brings
  // them, not here.
  void move() override;

  // Game-flow messages (channel 2: type, argument): while a session is up
  // the record goes to every member at once (a type of 4 bytes carries the
  // argument in its target, one of 8 as a u32 after the header). False when
  // nothing was sent.
  bool sendGameFlowMessage(u32 type, s32 argument);

  // ---- Session
  // Member entries, by the session manager's member index.
  static constexpr u8 kMemberMax = 16;
  static constexpr u8 kNoMember = 255;
  static constexpr u32 kMemberRecordBytes = 32;
  enum MemberFlag : u8 {
    kMemberSlotRecord = 0x2,  // its slot record has arrived
    kMemberInGame = 0x4,      // it takes part in the game (wait points count it)
  };
  struct Member {
    u8 mbPresent = 0;
    u8 mEntry = 0;          // its entry answer (session events 26, 27)
    s32 mNotifiedState = 0; // its last state word (session events 20, 21)
    u8 mOwnState = 0;
    u8 mFlags = 0;
    u16 mSyncFlags = 0;  // bit k: the member has reached wait point k
    // Bit k: it reached the next point of kind k too while this machine still
    // waited at the one before (its two marks came in before this machine
    // passed); the pass makes it its mark for the next point.
    u16 mSyncAgain = 0;
    u8 mPlayerByte = 0;  // bit 7: holds a player slot; bits 0-1: the slot
    u8 mRecord[kMemberRecordBytes] = {};
    u8 mSetting[2] = {};  // its country and second setting byte (session type 1)
    f32 mRtt = 0.0f;  // the round trip the session manager reports, in game
  };
  // What the session task leaves behind once a session is created (own ==
  // host) or joined: the own entry present and in the game. The session
  // record of the game takes the member indices. Its messages go through
  // `manager` (not owned; a test's recording one), none without.
  bool openSession(u8 ownMember, u8 hostMember, NetworkSessionManager* manager = nullptr);
  // A member the session reports as joined, with its 32-byte member record
  // (its first byte non-zero marks it as a player). A record whose text does
  // not end at byte 31 is refused with one diagnostic.
  bool addMember(u8 member, const u8 (&record)[kMemberRecordBytes]);
  // A member the session reports as gone: its entry is cleared and its bit
  // set in the left-member mask; a guest whose host left ends co-op play.
  void onMemberLeft(u8 member);
  // The session dropped this machine / the network went down: the error
  // words the game's session check reads.
  void onSessionDropped(s32 code);
  void onNetworkDown(s32 code);
  // Resets the session state, the error words and the member tables.
  void clearSessionState();
  // Ends the session's game: the co-op flag is cleared; with no drop and
  // online the end task runs (keep: the session stays for another round)
  // and `keep` is answered, else the result is -1 and 0 answered. A session
  // opened without the session manager ends at once for keep 0.
  s32 startSessionTask(s32 keep);

  // With a session manager, a session is up while the link is active and
  // the manager has its transport; without one (openSession), as opened.
  // Inline: every received message asks it, most of them more than once.
  bool isSessionUp() const { return mpManager ? holdsLiveSession() : mbSessionUp != 0; }
  bool isOffline() const { return !isSessionUp(); }
  bool isHost() const { return isSessionUp() && mOwnMember == mHostMember; }
  bool isGuest() const { return isSessionUp() && mOwnMember != mHostMember; }
  u8 getOwnMember() const { return mOwnMember; }
  u8 getHostMember() const { return mHostMember; }
  bool isMemberPresent(s32 member) const {
    return isSessionUp() && member >= 0 && member < kMemberMax && mMember[member].mbPresent;
  }
  // The member that drives a player slot: this machine for its own pad's
  // slots, the host for computer slots, for a network slot the member that
  // holds it (getSlotMember), else the partner; kNoMember when no session
  // runs or the slot is not active.
  u8 findMemberSlot(s32 player);
  // Who drives each network slot: the sender of the slot's record in the
  // handshake. The first member to send one holds the slot (another
  // member's record for it is refused) until it leaves; kNoMember where no
  // record came. findMemberSlot answers from it first.
  u8 getSlotMember(s32 slot) const { return slot >= 0 && slot < 4 ? mSlotMember[slot] : kNoMember; }
  // findMemberSlot's answer for a slot 0-3 already known to be a network
  // slot: its holder, else the partner; kNoMember for any other slot number
  // (never another slot's holder). Inline: the record checks of every
  // message that speaks for a slot ask it.
  u8 findNetworkSlotMember(s32 slot) {
    if (!isSessionUp() || slot < 0 || slot >= 4) return kNoMember;
    if (mSlotMember[slot] != kNoMember) return mSlotMember[slot];
    const s32 partner = mPartner < kMemberMax ? s32(mPartner) : findOtherMember(nullptr);
    return partner >= 0 && partner < kMemberMax ? u8(partner) : kNoMember;
  }
  const Member* getMember(s32 member) const;
  // The partner: cached once found (the record is then not copied again);
  // -1 with no session, kNoMember when no other member plays.
  s32 findOtherMember(u8 (*outRecord)[kMemberRecordBytes]);
  s32 getJoinedCount() const { return mJoinedCount; }
  u32 getLeftMask() const { return mLeftMask; }
  void clearLeftBit(s32 member) { if (member >= 0 && member < 32) mLeftMask &= ~(1u << member); }
  // The error words: non-zero once the session or the network dropped.
  bool hasError() const { return mSessionDrop != 0 || mNetworkDrop != 0; }
  // A guest whose host has gone (or that was dropped) plays on alone.
  bool isCoopEnded() const { return mbCoopEnded != 0; }
  // Raised with co-op-ended when the host's order ended co-op play (the
  // host stays; a host that left or changed leaves it clear).
  bool isEndedByHost() const { return mbEndedByHost != 0; }
  // The in-game task gave the session up (co-op ended, or the game's
  // session-alive flag went down): it runs the end task next.
  bool isEndRequested() const { return mbEndRequested != 0; }
  void setEndRequested(bool on) { mbEndRequested = on ? 1 : 0; }
  // Why a guest's co-op play was lost, kept past the session's end (whose
  // clear-up forgets the words above) until the player has been told or a
  // new session begins: kLostNone, or the pause's failure reasons 0 (the
  // session failed or was given up), 1 (the host left), 2 (the host ended
  // co-op play or dropped this member).
  static constexpr s32 kLostNone = -1;
  s32 getLostReason() const { return mLostReason; }
  void clearLostReason() { mLostReason = kLostNone; }
  // A session task is running.
  bool isBusy() const { return mbBusy != 0; }
  // What a lobby waits on after asking for the game's start: 0 while a
  // session task runs, else the outcome word the join and start tasks
  // leave (1 joined or started, negative refused).
  s32 getTaskResult() const { return mbBusy ? 0 : mJoinResult; }
  // The start task's outcome: 1 started, negative refused, 0 while no start
  // has ended since the lobby's entry (task 5) began. A guest's lobby sees
  // the host's start here.
  s32 getStartResult() const { return mStartResult; }
  void setBusy(bool on) { mbBusy = on ? 1 : 0; }

  // ---- Wait points (kinds 0-12): a barrier over the members in the game.
  static constexpr s32 kWaitKindNum = 13;
  static constexpr f32 kWaitSeconds = 10.0f;
  static constexpr s32 kWaitKindNoTimeout = 3;
  // The stage load's point (kind 3, which never times out) comes before
  // every point of the stage it loads: the kinds 4-12 of its start, jumps,
  // events and chapter end. A member's mark of those kinds from before its
  // stage-load mark is an earlier stage's (of a point left without its
  // pass, as at a game over or an event ended at its start), never the new
  // stage's.
  static constexpr s32 kWaitKindStageLoad = kWaitKindNoTimeout;
  static constexpr u16 kStagePointKinds = 0x1FF0;  // kinds 4-12
  static constexpr u8 kGameFlowWaitPoint = 3;
  static constexpr u8 kGameFlowDropPartner = 2;
  static constexpr u8 kGameFlowShareGameInfo = 33;
  static constexpr u8 kGameFlowKill = 21;
  // Game flow 14: a value for the partner, kept on both sides; 15 (host):
  // the battle-music level 0-2; 16 (host): clears placement flag n of
  // group 0 (the target).
  static constexpr u8 kGameFlowPartnerValue = 14, kGameFlowBattleBgm = 15, kGameFlowClearSetFlag = 16;
  bool sendPartnerValue(u32 value);
  u32 getSentPartnerValue() const { return mSentPartnerValue; }
  u32 getPartnerValue() const { return mPartnerValue; }
  static constexpr u8 kPlayerNothing = 29;
  // ---- Game-flow state words (sNoxNetworkGameFlow.cpp), sent while co-op
  // play runs (isCoopOn); false otherwise. 1: a slot's
  // chapter summary (target slot); 19 (host): the session level and
  // points; 20: a slot's level and rank points; 24 (host): the round end,
  // which the sender applies first; 25: the round value; 26 (host): a slot
  // leaves the round; 27: a slot's two status bytes; 29 and 30: numbered
  // notices (29 also on the sender); 31: a slot's entry is no longer
  // active. Host request 8: a guest's round player finished.
  enum GameFlowState : u8 {
    kGameFlowSlotSummary = 1, kGameFlowGameLevel = 19, kGameFlowPlayerLevel = 20, kGameFlowRoundEnd = 24,
    kGameFlowRoundValue = 25, kGameFlowDropSlot = 26, kGameFlowSlotStatus = 27, kGameFlowNotice29 = 29,
    kGameFlowNotice30 = 30, kGameFlowSlotOff = 31,
  };

  static constexpr bool isGameFlowState(u8 type) {
    switch (type) {
      case kGameFlowSlotSummary:
      case kGameFlowGameLevel:
      case kGameFlowPlayerLevel:
      case kGameFlowRoundEnd:
      case kGameFlowRoundValue:
      case kGameFlowDropSlot:
      case kGameFlowSlotStatus:
      case kGameFlowNotice29:
      case kGameFlowNotice30:
      case kGameFlowSlotOff:
      case kGameFlowItemBox:
      case kGameFlowObjectUnit:
      case kGameFlowSplitEnemy:
        return true;
      default:
        return false;
    }
  }
  static constexpr u8 kUnitIdRoundFinished = 8;
  // Co-op play runs: the game system's co-op flag is set, the session is up
  // and co-op has not ended on this machine.
  bool isCoopOn() const;
  // The live game system; none without an info manager.
  static cGameSys* liveGameSys();
  bool sendSlotSummary(s32 slot, f32 accuracy, u32 kills, u32 deaths, f32 time, bool present);
  bool sendGameLevel(s32 level, s32 points);
  bool sendPlayerLevel(s32 slot, s32 level, s32 points);
  // Applies the round end here (with co-op on or off), then tells the
  // others.
  void endRound(bool cancel, f32 time);
  bool sendRoundValue(u32 value);
  bool sendDropSlot(s32 slot);
  bool sendSlotStatus(s32 slot);
  bool sendNotice(u8 type, s32 n);
  bool sendSlotOff(s32 slot);
  // Game flow 12 (host): a placed enemy this machine spawned got its work
  // id; the others give their copy of the placement the same id (or spawn
  // it) with the host's spawn parameter and montage. Nothing for a unit
  // without a work id or a placement; the enemy manager calls it on the
  // host alone.
  bool sendEnemySpawn(const uNoxModel* enemy);
  // Game-flow type 5: the game-over screen's choice, s32 1 continue, 2 quit
  // (0 and 3 are the in-game area's own game-over notices).
  static constexpr u8 kGameFlowGameOver = 5;
  static constexpr u8 kGameFlowProgress = 9, kGameFlowGameFlag = 10;
  // A guest's wait point goes to the host as host request 5 (u8 kind and
  // three zero bytes), which the host relays as game-flow 3.
  static constexpr u8 kUnitIdWaitPoint = 5;
  static constexpr u32 kWaitRequestBytes = 4;
  // Marks this machine at the point and tells the others (the host's relay
  // sets the mark on each of them); offline only the own mark is set. At
  // the stage load's point every mark of the stage's points goes first.
  void setWaitPoint(s32 kind);
  // Polled each frame by the waiting party: true when the wait is over (every
  // member in the game has reached the point), when offline, when the
  // session failed, or when the 10-s timer ran out (kind 3 never does). The
  // timer starts again whenever the peers' machines are heard from (their
  // link's packets came in since the last poll): a partner whose load or
  // first frames take long is waited for, one that has gone silent is not.
  // However it is heard, no point waits longer than kWaitLongestSeconds.
  static constexpr f32 kWaitLongestSeconds = 90.0f;
  bool updateWaitTimer(s32 kind);
  // What is left of the kind's timer (seconds).
  f32 getWaitSeconds(s32 kind) const { return kind >= 0 && kind < kWaitKindNum ? mWaitTimer[kind] : 0.0f; }
  // Forgets every member's marks of the kind (a next point's kept mark too).
  void clearSyncFlag(s32 kind);
  // updateWaitTimer, and once it is over the pass: the marks of the point go,
  // and a member's mark for the next point of the kind, come in before the
  // pass, stays. The form the game polls.
  bool isWaitPointDone(s32 kind);
  bool hasSyncFlag(s32 member, s32 kind) const;

  // ---- Records to and from the peer (header word first, cNetRecord).
  // A message of 420 bytes or more would make the session drop this
  // machine: none is sent, and none is taken.
  static constexpr u32 kSendBytesMax = 420;
  static constexpr u32 kRecordBytesMax = kSendBytesMax - 1;
  // A received message and what its header says: its mSize bytes, where
  // the session delivered them, alive while the handlers run (every handler
  // reads within the received length; builds with the address checker give
  // the handlers a copy whose bytes past the message are fenced off).
  struct Record {
    u8 mChannel = 0;
    u8 mType = 0;
    u8 mMember = 0;
    u16 mSize = 0;
    const u8* mBytes = nullptr;
  };
  // Sends a whole record to every member through the session manager at
  // once; false while the session is down, without a manager, or for a
  // record too long.
  bool sendRecord(const u8* data, size_t size);
  // Enemy message 4, the death, for an enemy with a network id; false when
  // the session is down or the record cannot go.
  bool sendEnemyDeath(const uPawn* enemy);
  // Enemy message 7 after a head break, and player message 28 (the head shot
  // of a live player), for an enemy with a network id; only while co-op is on.
  bool sendEnemyType7(const uEnemy* enemy);
  // An enemy's short message on the enemy channel from the enemy's own
  // fields: 6 its state flags, 9 its event, 10 its timer (the argument's
  // low 16 bits), 15 and 16 where it heads; for an enemy with a network id,
  // only while co-op is on, and only about an enemy this member drives.
  // Other types have senders of their own.
  bool sendEnemyMessage(const uEnemy* enemy, u8 type, u32 argument);
  // Enemy message 6: the state flags of an enemy this member drives.
  bool sendEnemyType6(const uEnemy* enemy);
  // Enemy message 1: the locally owned enemy's sync record after an accepted
  // action; nothing when its kind writes none.
  bool sendEnemySync(const uEnemy* enemy, u32 netFlags);
  static constexpr u32 kEnemySyncBytesMax = 508;
  // Enemy message 11, host only: the joint aim the host worked out.
  bool sendJointAim(const uEnemy* enemy, const uPawn* target, u8 value);
  // Enemy message 5: the enemy threw its weapon item (the landing point or
  // velocity and spin, the decay, the throw's flags); only while co-op is on.
  bool sendEnemyThrow(const uEnemy* enemy, const uItem* item, const ZeVector3& first, const ZeVector3& second,
                      f32 value, u8 flags);
  // The owner's enemy let its bowgun or held charge throw: value and vector
  // as the weapon's throw took them (enemy message 13).
  bool sendWeaponUse(const uEnemy* enemy, const uItem* item, f32 value, const ZeVector3& vector);
  bool sendPlayerType28(const uPlayer* player, const uEnemy* enemy);
  // Player message 17: the player's held inventory slot, as a fire end or a
  // put-down reports it; only while co-op is on.
  // Never for a network-controlled player or a slot of 12 or above.
  static constexpr s32 kPlayerType17Slots = 12;
  bool sendPlayerType17(const uPlayer* player, s32 inventorySlot);
  // Player message 15: a voice the player spoke (id, priority, flags); never
  // for a remote player, only while co-op is on.
  bool sendVoice(const uPlayer* player, s32 voice, s32 priority, s32 flags);
  // Player messages 25-27 (sNoxNetworkPlayer.cpp) while co-op is on, target
  // the player number. 25, 27: a weapon action, an action-state mark of a player
  // driven here; 26: a player another member drives uses an object with a work
  // id (+4 the id, +6 a, +7 b), that member making the request.
  static constexpr u8 kPlayerWeaponAction = 25, kPlayerObjectUse = 26, kPlayerActionMark = 27;
  static constexpr bool isPlayerAction(u8 type) {
    return (type >= kPlayerWeaponAction && type <= kPlayerActionMark) || type == kPlayerEnemyEvent;
  }
  // A player of this machine's manager that this machine drives (a local
  // pad, or on the host the computer partner).
  static bool isPlayerDrivenHere(const uPlayer* player);
  bool sendWeaponAction(const uPlayer* player);
  bool sendObjectUse(const uPlayer* player, const uObjModel* object, s32 a, s32 b);
  bool sendPlayerType27(const uPlayer* player);
  // Player message 10: an enemy's event took the player (kind 0 enemy 44's
  // entwine, 1 its rescue with the other player escaping, 2 enemy 8e's
  // tornado); sent by the enemy's owner, the enemy's work id below 256.
  static constexpr u8 kPlayerEnemyEvent = 10;
  enum PlayerEnemyEvent : u8 { kEventEntwine = 0, kEventRescue = 1, kEventTornado = 2 };
  bool sendPlayerEnemyEvent(const uPlayer* player, const uEnemy* enemy, u8 kind, s32 otherPlayer);
  // Player message 22: where the game put a player this machine drives
  // (position and yaw); only while co-op is on.
  bool sendPlayerPosition(const uPlayer* player);
  // Host request 2 (sNoxNetworkHost.cpp): a claim on the item the player is
  // about to pick up (its item-action target), which starts the player's
  // 5-s answer wait, or its release. Nothing goes for an item without a work
  // id; a claim that could not go is refused at once.
  bool requestItemClaim(uPlayer* player, bool release);
  bool sendItemRelease(u8 player, u16 workId);
  // Host request 1: the unit (an enemy, object model or item with a work
  // id) asks for exclusive use and its claim-pending byte is set until the
  // answer. On the host the claim is decided here; offline the unit claims
  // its entry at once.
  bool requestOwnership(uPawn* unit);
  // The host's decision on a member's claim: the first claim on a free
  // entry takes it (new owner sent to all, ownership 1); the answer goes to
  // the member (ownership 2), or is applied here when it is this machine.
  bool grantOwnership(u16 id, u8 member);
  // Unit-id messages (channel 3, a u32 argument): 9 progress number, 10 game
  // flag (0x8000 marks a clear), from a guest to the host. The host is its own
  // receiver and takes them at once.
  static constexpr u8 kUnitIdProgress = 9;
  static constexpr u8 kUnitIdGameFlag = 10;
  static constexpr u8 kUnitIdKill = 7;
  static constexpr u8 kUnitIdEnemyEvent = 4;
  static constexpr u32 kGameFlagSet = 0x8000;  // bit 15: set, else clear
  bool sendUnitIdMessage(u8 type, s32 argument);
  bool sendKillRecord(const u8 (&bytes)[8]);
  // The area jump to the peer (game-flow 11, target 0: an offer); the
  // host's offer goes to every member present, and only they may answer.
  bool sendJumpRecord(const cNetRecordGameJump& record);
  // The answer to an offer that found the jump already under way (target 1).
  bool sendJumpAnswer(const cNetRecordGameJump& record);
  // Pawn records (sNoxNetworkPawn.cpp): an accepted action request goes to
  // the peer unless flag bit 0 keeps it local or this machine does not drive
  // the pawn; the hit sync copies the pawn's last hit. Both on the channel of
  // the pawn's class; nothing leaves while the session is down.
  bool sendActionRequest(const uPawn* pawn, u32 netFlags);
  // A player's request goes as player type 1 with its sync record.
  bool sendPlayerSync(const uPlayer* player, u32 netFlags);
  // An owned object's request goes as object type 1 (56 bytes): its action,
  // place, angles, partner, state flags, life and parameter words.
  static constexpr u8 kObjectAction = 1;
  bool sendObjectAction(const uObjModel* object);
  // An owned boat's state as object type 10 (40 bytes): its action, place,
  // angles, seat mask, life and driving speed.
  static constexpr u8 kObjectBoat = 10;
  bool sendBoatState(const uOmBoatAir* boat);
  // One of an object's own records (sNoxNetworkObject.cpp): the object
  // channel's message or the host request, with this member and the
  // object's work id filled in; nothing without a session, and nothing on
  // the object channel for an object without a work id.
  bool sendObjModelMessage(const uObjModel* unit, cNetRecordObjModel::Message& message);
  // An item's own message on the item-event channel (sNoxNetworkItem.cpp),
  // for an item with a work id, while the session is up.
  bool sendItemMessage(const uItem* item, u8 type, u32 word);
  // The mounted guns' records (sNoxNetworkItem.cpp): a player of this
  // machine asks for a stand gun; an enemy took a gun.
  bool sendGunTake(const uItem* gun, s32 slot);
  bool sendItemToEnemy(const uItem* gun, const uEnemy* enemy);
  // The player's item operations (sNoxNetworkPlayerItem.cpp), for a player
  // driven here, while co-op is on. 11 the item is held, 12 thrown (or
  // dropped, with `drop`), 13 reset: `created` when the item is a unit made
  // from the equipped stack (the receiver makes it anew). The item's entry
  // then belongs to the host after 11, to this member after 12 and 13.
  bool sendItemOperation(const uPlayer* player, uItem* item, u8 type, bool created, bool drop = false);
  // 14: the shell the player's weapon in `equipSlot` launched; 20: a charge
  // the player placed (`target` the unit it sticks to, or null). Both then
  // belong to this member.
  bool sendPlayerShell(const uPlayer* player, uWpShell* shell, s32 equipSlot);
  bool sendPlayerCharge(const uPlayer* player, uWeapon* charge, s32 equipSlot, const cUnit* target);
  // 21: the partner-action handshake (kind 0-2, phase 0 request, 1 accept,
  // 2 refuse) with the partner's position and yaw.
  bool sendPartnerAction(const uPlayer* player, const uPlayer* partner, s32 kind, u8 phase);
  bool sendHitSync(const uPawn* pawn);
  // Whether this machine reports the latest hit on an object model or item
  // (targetLocal: this machine owns the unit's entry), by its attacker: a
  // local pad or computer player, an owned enemy or object model, a weapon
  // by its holder; no attacker or a mine: targetLocal.
  static bool isLocalHitSource(const cUnit* unit, bool targetLocal);
  // A unit's hit sync fields to whoever applies them: a remote enemy's to
  // its owner (enemy 12), an object model's or item's to the others when
  // this machine is the hit source (ownership 4); a player sends nothing.
  void sendHit(uPawn* unit, u32 argument);
  // A NUL-ended text of a payload into `out` (at most `size` bytes with its
  // NUL, cut to fit); the position after the NUL, or `end` when none ends
  // inside.
  static const u8* readString(char* out, size_t size, const u8* text, const u8* end);
  // ---- The session channel (sNoxNetworkSession.cpp). Nothing goes while
  // the session is down. Type 1 (40 bytes) announces this member to the
  // host: the target is the flags (bits 0-1 non-zero: a join request) with
  // bit 3 added; the member record, the community country of user 0 and a
  // second setting byte follow. Type 3 is slot record n (target n); type 5
  // starts co-op play with the host; types 2 and 10 are a header alone.
  enum SessionType : u8 {
    kSessionAnnounce = 1, kSessionRefuse = 2, kSessionSlotRecord = 3, kSessionGameInfo = 4, kSessionStart = 5,
    kSessionAccept = 6, kSessionSlotAssign = 7, kSessionSettings = 8, kSessionGameSettings = 9,
    kSessionEndCoop = 10,
  };
  static constexpr u32 kGameInfoBlockBytes = 272;
  // The own-state byte of a join: 0 refused, 1 asking, 2 accepted, 254 no
  // free slot, 255 lobby closed.
  static constexpr s32 kOwnStateRefused = 0, kOwnStateAsking = 1, kOwnStateAccepted = 2;
  bool sendSessionType1(s32 flags);
  static u8 keyboardPlayByte();
  bool sendSessionType3(s32 slot);
  bool sendSessionType5();
  bool sendSessionMessage(u8 type, u32 target);
  // The host accepts a member (type 6): its own record, the game mode with
  // 0x20, its country and the session context of its live user.
  bool sendSessionAccept(u8 member);
  // Type 4: the live user's game-info block to the partner.
  bool sendSessionType4();
  // Game flow 33: the live user's game-info block to every member, then
  // wait point 1; the others apply it to their live user. Game flow 34:
  // slot record n, packed here, to every member, who apply it.
  bool shareGameInfo();
  bool shareSlotRecord(s32 slot);
  // The versus lobby. Type 7 (host): the slot the host gives `member`, 255
  // while slot 0 is in play, 254 with no free slot of the member's kind,
  // with the whole slot table. Type 8: one member setting by kind; type 9
  // (host): the five game settings bytes.
  static constexpr u8 kSlotLobbyClosed = 255, kSlotNoneFree = 254;
  enum SettingsKind : u8 {
    kSettingsLobby = 0, kSettingsMemberWords = 1, kSettingsTeam = 2, kSettingsByteA = 3, kSettingsByteB = 4,
    kSettingsNotice = 10, kSettingsNoticeAsk = 11,
  };
  bool sendSlotAssignment(u8 member);
  bool sendLobbySettings();
  bool sendMemberSettings(s32 slot);
  bool sendSlotTeam(s32 slot);
  bool sendSlotByteA(s32 slot);
  bool sendSlotByteB(s32 slot);
  // A slot's entry state: the host sets it and tells the others (kind 10);
  // a guest asks the host (kind 11).
  bool sendMenuNotice(s32 slot, s32 value);
  // Kind 4: the slot's keyboard flag (its byte B on the receivers).
  bool sendMemberKeyboardFlag(s32 slot);
  bool sendGameSettings();
  // A lobby screen swaps the live user's slot preference (0 / 1); a kept
  // game-info block of the same lobby is applied to the live user first.
  void swapSlotPreference();
  // The game-info block the host sent (type 4), kept as it came.
  bool hasGameInfoBlock() const { return mbGameInfoBlock != 0; }
  const u8* getGameInfoBlock() const { return mGameInfoBlock; }
  // The partner member index (kNoMember none), as the join left it.
  u8 getPartner() const { return mPartner; }

  // The slot records of the handshake (one per slot, 172 bytes each).
  // packSlotRecord fills slot n's from the live user's game information and
  // the session record; applySlotRecord writes a received one back.
  void packSlotRecord(s32 slot, s32 from);
  bool applySlotRecord(s32 slot);
  bool hasSlotRecord(s32 slot) const { return slot >= 0 && slot < 4 && mbSlotRecord[slot]; }
  const cNetRecordGameSlot* getSlotRecord(s32 slot) const {
    return slot >= 0 && slot < 4 ? &mSlotRecord[slot] : nullptr;
  }

  // A message the session delivers (event 29), handled at once: its header
  // must name `sender`; the sender's own copy changes nothing but the ready
  // and wait-point relays. Answers whether a handler took it.
  bool receiveMessage(u32 sender, const u8* data, size_t size);
  // Messages no handler took: a channel or type nobody knows, a header not
  // naming its sender.
  u32 getRefusedReceiveNum() const { return mRefusedReceiveNum; }
  // Enemy-channel records refused for a bad length, field or sender since
  // the start, of every type (a type no handler takes counts above).
  static u32 getEnemyDroppedNum();

  // ---- Frames and traffic: frames stepped since the start, and per frame
  // the bytes sent and its time in seconds, the last 32 frames (index & 31).
  static constexpr u32 kTrafficFrames = 32;
  u32 getFrameCounter() const { return mFrameCounter; }
  u32 getTrafficIndex() const { return mTrafficIndex; }
  u32 getTrafficBytes(u32 i) const { return mTrafficBytes[i & (kTrafficFrames - 1)]; }

  // ---- The co-op trace (sNoxNetworkTrace.cpp): with a file open, the frame
  // step writes one line a second (formatTraceLine's) to it. The program
  // opens the file [NETWORK] CoopTrace names; none, no trace.
  // Room for the widest stage's line: 16 enemies, each with owner, action,
  // place and life, come to about 950 characters.
  static constexpr size_t kTraceLineMax = 2048;
  void openTrace(const char* path);
  void openTraceFromSettings();
  size_t formatTraceLine(char* out, size_t size);
  // FNV-1a over each used entry's id, state, owner and claim.
  static u32 digestWorkTable(sWork* manager);
  // The table's used entries.
  static s32 countWorkTable(sWork* manager);
  // The table's used entries driven by a member other than `member`.
  static s32 countOwnedElsewhere(sWork* manager, u8 member);
  // Co-op bytes sent since the session system was made.
  u64 getSentTotal() const { return mSentTotal; }
  f32 getTrafficSeconds(u32 i) const { return mTrafficSeconds[i & (kTrafficFrames - 1)]; }

  // ---- The session manager's events (sNoxNetworkSession.cpp). The first
  // failing event of an attempt keeps its three words and raises the main
  // status flag 0x2000; later ones change neither while it is set. Members
  // join and leave the table as the events say; a departure in the
  // campaign hands the member's slot to the computer and its units to the
  // host, in versus its player dies.
  static constexpr u32 kStatusSessionFailed = 0x2000;
  enum SessionEvent : u32 {
    kEvNetworkInit = 1, kEvNetworkFinal = 2, kEvNetworkDrop = 3, kEvCreate = 4, kEvSearch = 5, kEvJoin = 6,
    kEvJoinOther = 7, kEvDelete = 8, kEvInquire = 10, kEvSessionDrop = 12, kEvDropOther = 13, kEvHostChange = 14,
    kEvLock = 15, kEvLeave = 16, kEvLeaveOther = 17, kEvNotify = 20, kEvNotifyOther = 21, kEvKick = 22,
    kEvInvite = 23, kEvMatch = 24, kEvMatchOther = 25, kEvEntry = 26, kEvEntryOther = 27, kEvStart = 28,
    kEvMessage = 29, kEvTerminate = 30, kEvTerminateOther = 31, kEvEnd = 32, kEvP2pDrop = 35, kEvP2pDropOther = 36,
    kEvPing = 37, kEvPingDone = 38,
  };
  void onSessionEvent(u32 event, u32 member, s32 code, u32 count, const void* data);
  // The session manager's callback form (user: this system).
  static void sessionEventCallback(u32 event, u32 member, u32 code, u32 count, const void* data, void* user);
  const u32* getErrorRecord() const { return mErrorRecord; }
  s32 getRequestResult() const { return mRequestResult; }
  s32 getMatchResult() const { return mMatchResult; }
  s32 getMatchCount() const { return mMatchCount; }
  const u8* getMatchList() const { return mMatchList; }
  s32 getTerminateResult() const { return mTerminateResult; }
  s32 getSessionDropCode() const { return mSessionDrop; }
  s32 getNetworkDropCode() const { return mNetworkDrop; }
  s32 getPresentCount() const { return mPresentCount; }
  bool isSessionLocked() const { return mbSessionLocked != 0; }
  bool isPingPending() const { return mbPingPending != 0; }
  // A member's departure as the session reports it (events 3, 12, 13, 17).
  void onSessionMemberLeft(u32 member);

  // Player slots of members (n 0-15, p 0-3).
  void setMemberPlayerByte(s32 n, u8 v) { if (n >= 0 && n < kMemberMax) mMember[n].mPlayerByte = v; }
  u8 getMemberPlayerByte(s32 n) const { return n >= 0 && n < kMemberMax ? mMember[n].mPlayerByte : 0; }
  void assignPlayerSlot(s32 n, s32 p) { setMemberPlayerByte(n, u8(0x80 + (p & 3))); }
  bool isMemberPlaying(s32 n) const { return getMemberPlayerByte(n) & 0x80; }
  s32 getMemberPlayerSlot(s32 n) const { return getMemberPlayerByte(n) & 3; }
  // The member whose player byte names slot p; kNoMember when none.
  u8 findMemberOfPlayerSlot(s32 p) const;
  u8 getMemberInfoByte(s32 p) const;
  // The user id of player slot p's member, asked of the session manager into
  // the slot's id: false with no member or no session manager.
  bool checkMemberRecord(s32 p);
  const NetworkUniqueId& getSlotUserId(s32 p) const { return mSlotUserId[p & 3]; }
  // The online service shows that user's card to the mediator's current
  // user (slot p's id as checkMemberRecord left it; a listed result's host).
  void showMemberGamerCard(s32 p);
  void showResultGamerCard(s32 n);
  // The member of slot p speaks (the session manager's voice activity).
  bool isMemberTalking(s32 p) const;
  // The mediator's current user back to 0.
  void resetCurrentUser();

  // ---- Sessions a search found: at most 10, listed for search kinds 0
  // and 1. n counts listed results; any other n answers 0.
  static constexpr u32 kResultMax = 10;
  struct SearchResult {
    char mHostText[32] = {};
    u8 mAttr[8] = {};  // the context record's values 0-7 (6 is 16 bits)
    u16 mAttr6 = 0;
    // The session's player slots and those filled, as the search found them.
    u8 mSlots = 0, mFilled = 0;
    s32 mPingQuality = 1;
    f32 mPingTime = 0.0f;
  };
  // The search's rows from the manager (host name; the context values as
  // `contexts` gives them, eight per row, or none), listed by the search
  // kind; starts the ping of every row when it has one.
  using ResultContext = bool (*)(u32 row, u32 (&values)[8], void* user);
  void listResults(NetworkSessionManagerLive& manager, s32 searchKind, ResultContext contexts = nullptr,
                   void* user = nullptr);
  // One row as the listing keeps it (row below kResultMax, in order).
  void storeResult(s32 row, const char* hostText, const u32 (&values)[8], bool listed, u32 slots = 0,
                   u32 filled = 0);
  s32 getResultCount() const { return mResultCount; }
  s32 getListedCount() const { return mListedCount; }
  void copyResultText(char* out, u32 length, s32 n) const;
  u32 getResultAttr0(s32 n) const;
  u32 getResultAttr1(s32 n) const;
  u32 getResultAttr2(s32 n) const;
  u32 getResultAttr3(s32 n) const;
  u32 getResultAttr4(s32 n) const;
  u32 getResultAttr5(s32 n) const;
  u32 getResultAttr6(s32 n) const;
  // Listed result n's player slots and filled slots (0 past the list).
  u32 getResultSlots(s32 n) const;
  u32 getResultFilledSlots(s32 n) const;
  u32 getResultByte(s32 n) const;
  s32 getResultPingQuality(s32 n) const;
  f32 getResultPingTime(s32 n) const;
  // Member entries, request results, the match and the drop codes of a
  // search, create or join attempt.
  void clearSearchState();

  // Frame seconds of the wait timers (the main system's frame time unless a
  // test sets its own, > 0).
  void setFrameSeconds(f32 seconds) { mFrameSeconds = seconds; }

  // ---- What the menus' online steps read of the session tasks. Offline:
  // the link is down. The two link-failure words are the session-drop and
  // network-drop codes, the peer-left flag the co-op-ended flag. The
  // joined session's record is held once joined with a listed result (a
  // join-any's comes with the host's accept). A result word of 0 means the
  // task has not finished.
  bool isNetworkOffline() const { return !isLinkActive(); }
  bool isSessionTaskBusy() const { return mbBusy != 0; }
  u32 getErrorCode() const { return mErrorRecord[0]; }
  bool hasLinkFailure() const { return mSessionDrop != 0 || mNetworkDrop != 0; }
  bool hasPeerLeft() const { return mbCoopEnded != 0; }
  // The listed count stands for the record: a join picks a listed result,
  // and a join-any waits (join step 3) until the host's accept lists one.
  bool hasJoinedRecord() const { return mbJoined != 0 && mListedCount > 0; }
  s32 getCreateResult() const { return mCreateResult; }
  s32 getSearchResult() const { return mSearchResult; }
  s32 getJoinResult() const { return mJoinResult; }
  // Session task 6 is the match.
  void requestSessionTask6() { requestMatch(); }
  s32 getTask6Result() const { return mMatchResult; }
  // Clears the co-op flag; with the session up the members hear it
  // (session type 10, target 0).
  void endCoopPlay();
  // Keeps the reason of a guest's lost co-op play (getLostReason); once a frame.
  void latchLostReason();
  // Keeps the link answering while the frame thread is held elsewhere (it
  // waits for the GL thread behind a long frame): the library's clock and
  // socket layer, the lobby link and the session's transport step, so the
  // peers hear this machine and their data is acknowledged. Nothing is
  // handed to the game: what came in waits for the frame's own step. Does
  // nothing within kPumpIdleMs of that step, and nothing once the frame
  // thread has been held kPumpLongestMs (as long as a wait point waits for a
  // partner it hears): a copy held for good then goes silent and its
  // partners drop it at their link's time-out. The hook the render device
  // calls (registered by startNetwork for the frame thread).
  static constexpr u64 kPumpIdleMs = 250;
  static constexpr u64 kPumpLongestMs = u64(kWaitLongestSeconds * 1000.0f);
  static constexpr u32 kPumpEveryMs = 100;
  void pumpLink();
  static void pumpLinkHook(void* network) { static_cast<sNoxNetwork*>(network)->pumpLink(); }
  u32 getPumpCount() const { return mPumpCount; }
  // The bytes every peer's connection has received (this machine's own slot
  // left out): what the wait timers hear the peers by.
  u64 peerBytesReceived() const;
  // On the join path: the host's game information (stage, chapter,
  // progress; session type 4) into the live user's, the live user switched
  // to the other player number.
  void adoptHostSettings();
  // The member state this machine reports to the host: 1 asking, 2
  // accepted, 0 refused or none, 0xFE and 0xFF turned away.
  void setOwnMemberState(s32 state) { mOwnMemberState = state; }
  s32 getOwnMemberState() const { return mOwnMemberState; }
  s32 getChosenResult() const { return mChosenResult; }
  void setChosenResult(s32 index) { mChosenResult = index; }
  // Keeps a member's record (the first bytes of a session record).
  void storeMemberRecord(s32 member, const u8* record, size_t size);

  // ---- Session tasks (sNoxNetworkTask.cpp). A request accepted while
  // another task runs replaces it. No drop: the network-drop and
  // session-drop codes and the end-requested flag are all 0; a request made
  // while one is set does nothing. Online: the link is active and a session
  // manager exists. Refused requests answer -1, clear busy and, for most,
  // put kErrNoAnswer first in the error record.
  enum Task : s32 {
    kTaskIdle = 0, kTaskInitialise = 1, kTaskCreate = 2, kTaskSearch = 3, kTaskJoin = 4, kTaskEntry = 5,
    kTaskMatch = 6, kTaskStart = 7, kTaskInGame = 8, kTaskTerminate = 9, kTaskEnd = 10, kTaskLeave = 11,
    kTaskDelete = 12, kTaskClose = 13,
  };
  static constexpr u32 kErrNoAnswer = 0x80050037u;
  static constexpr u64 kStallMs = 500;
  static constexpr u64 kClockMask = (1ull << 56) - 1;
  static constexpr u32 kContextRecordWords = 17;
  static constexpr u32 kSearchRecordBytes = 104;
  // Makes the session manager of the initialise task (tests give a scripted
  // one); null: the real one.
  using ManagerFactory = NetworkSessionManagerLive* (*)(void* user);
  static void setManagerFactory(ManagerFactory factory, void* user);
  NetworkSessionManagerLive* getSessionManager() const { return mpManager; }
  void requestCreateSession(s32 a, s32 b);
  void requestSearchSessions();
  void requestJoinAny();
  // n counts listed results.
  void requestJoinSession(s32 n);
  void requestEntry(u8 flag);
  void requestSessionTask5(u8 flag) { requestEntry(flag); }
  void requestMatch();
  // Only in game (task 8); otherwise -1 with no error code while online.
  void requestTerminate();
  void requestSessionTask11();
  void requestCloseSession();
  // The host closes its session to new members (true) or opens it again.
  void forwardHostRequest(bool lock);
  // The session context record of the current game mode to the manager.
  void updateSessionByMode();
  void sessionTaskStep();
  s32 getTask() const { return mTask; }
  s32 getTaskStep() const { return mStep; }
  bool isInitialized() const { return mbInitialized != 0; }
  bool isCreated() const { return mbCreated != 0; }
  bool isJoined() const { return mbJoined != 0; }
  bool isStarted() const { return mbStarted != 0; }
  s32 getStartMemberCount() const { return mStartMemberCount; }
  // The context record (u32 count, eight {present, value}) and the search
  // record of the current game mode; the search answers its filter mask.
  void buildContextRecord(u32 (&record)[kContextRecordWords]) const;
  u32 buildSearchRecord(u8 (&record)[kSearchRecordBytes]) const;
  u32 versionAndMode(bool inGameArea) const;
  // cGameSys words the tasks read that it does not hold yet: the search
  // kind (1 filtered), the session-alive flag and the return point.
  void setSearchKind(s32 kind) { mSearchKind = kind; }
  void setSessionAlive(bool on) { mbSessionAlive = on ? 1 : 0; }
  void setReturnPoint(s32 point) { mReturnPoint = point; }
  // The main system's run-mode word of a special run (system flag 2).
  void setRunMode(s32 mode) { mRunMode = mode; }
  // The main system's millisecond clock (2^56 wrap).
  static u64 clockMs();
  bool isLinkActive() const;
  // Game flow 18: the item box's 28-byte record. sendItemBoxRecord keeps the
  // record and sends it whole to the others (any member may); a received one
  // goes to the receiver the open item-box screen registered, and is dropped
  // while none is. The screen clears its registration (nullptr) before it
  // goes; the session's end clears it too.
  static constexpr u8 kGameFlowItemBox = 18;
  static constexpr u32 kItemBoxRecordBytes = 28;
  class ItemBoxReceiver {
  public:
    // `member`: the sender's member index; `record`: the 28 bytes as sent.
    virtual void receiveItemBoxRecord(u8 member, const u8 (&record)[kItemBoxRecordBytes]) = 0;

  protected:
    ~ItemBoxReceiver() = default;
  };
  void setItemBoxReceiver(ItemBoxReceiver* screen) { mpItemBoxReceiver = screen; }
  ItemBoxReceiver* getItemBoxReceiver() const { return mpItemBoxReceiver; }
  bool sendItemBoxRecord(const u8 (&record)[kItemBoxRecordBytes]);
  // Game flow 32 (host): a boulder the stage made, argument = its side word
  // << 8 | its work id (1-255); the others make one of the same id and side.
  static constexpr u8 kGameFlowObjectUnit = 32;
  bool sendObjectUnitSpawn(s32 argument);
  // Game flow 13 (host): a slime or tentacle enemy 42 split off; the others
  // make one of the same work id where it is (a slime linked to its parent,
  // with its state). Nothing for a slime whose parent has no network id.
  static constexpr u8 kGameFlowSplitEnemy = 13;
  bool sendSplitEnemy(const uEnemy* unit);
  // Game flow 7 and 8 (host): a synced object model or an item it made
  // (placed or by class), with its work id and state; nothing for work id 0
  // or on a guest. The others make or re-key their copy.
  bool sendObjectSpawn(const uObjModel& unit);
  bool sendGameFlowType8(const uItem& item);
  // Game flow 6 (host): an enemy it made, placed or by class, with its work
  // id and state; nothing for work id 0 or on a guest. (sendEnemySpawn sends
  // game flow 12, the short form for a placed enemy.)
  bool sendGameFlowType6(const uEnemy& enemy);
  const u8* getSentItemBoxRecord() const { return mItemBoxRecord; }

  // ---- The message frame (sNoxNetworkMessage.cpp). The header word: flags
  // & 15, the local member index & 7, channel & 31, target & 0xFFF, type.
  static void makeHeader(u32& word, u32 flags, u32 channel, u32 target, u32 type);
  // A unit's network id: the kind in bits 12-15 (player by number, enemy,
  // object model, item by work id); 0 for no unit, another class or no
  // work id. An id of another kind resolves to the fallback.
  enum NetIdKind : u32 { kNetIdPlayer = 0x1000, kNetIdEnemy = 0x2000, kNetIdObjModel = 0x3000, kNetIdItem = 0x4000 };
  static u16 makeNetId(const cUnit* unit);
  static cUnit* resolveNetId(cUnit* fallback, u32 id);
  // The owner and claim bytes of an enemy's, object model's or item's
  // work-id entry (other kinds: nothing, claim 0).
  static void setEntryOwner(u32 id, u8 member);
  static void setEntryClaim(u32 id, u8 value);
  static u8 getEntryClaim(u32 id);
  // Another member drives the unit: a network player, or a shared unit whose
  // entry this machine does not own.
  static bool isRemoteUnit(const cUnit* unit);
  // The ready mask (bit n: slot or member n ready, n below 8). The own bit is
  // set at once; in co-op game-flow 17 tells the others, whose receipt sets
  // it there (the sender's own copy, when it comes back, is let go). A set
  // bit is not asked again.
  static constexpr u8 kGameFlowReady = 17;
  void setReady(s32 n);
  bool takeReady(s32 n);
  // Offline: any bit; in co-op every active local or network slot (0-3 in
  // versus, else 0-1).
  bool isEveryoneReady(bool drawPrompt) const;
  u8 getReadyMask() const { return mReadyMask; }
  void clearReadyMask() { mReadyMask = 0; }

  // ---- Community (sNoxNetworkService.cpp): the active user's country and
  // language (22 and 5 until read) and friends (at most 100 kept).
  static constexpr s32 kCountryUnread = 22, kLanguageUnread = 5;
  using CommunityFactory = NetworkCommunity* (*)(void* user);
  static void setCommunityFactory(CommunityFactory factory, void* user);
  // The main system's start-up: the community and ranking tasks make the
  // network library's services on the online service.
  static void installOnlineServices();
  void setActiveUser(s32 n);
  s32 getUserCountry(s32 n) const { return mCountry[n < 0 ? 0 : n & 3]; }
  s32 getUserLanguage(s32 n) const { return mLanguage[n < 0 ? 0 : n & 3]; }
  u32 getFriendCount(s32 n) const;
  void onCommunityEvent(u32 event, s32 code, u32 count, const void* data);
  static void communityEventCallback(u32 event, u32 code, u32 count, const void* data, void* user);
  void communityTaskStep();
  s32 getCommunityTask() const { return mCommunityTask; }
  s32 getCommunityResult() const { return mCommunityResult; }
  bool isCommunityBusy() const { return mbCommunityBusy != 0; }

  // ---- Ranking (ready: task 3). A request while not ready answers -1 and
  // clears busy, or does nothing once a drop was reported.
  static constexpr s32 kRankingReady = 3;
  static constexpr u32 kScoreColumnsKept = 8;
  void startOnlineTask();
  s32 requestScoreWrite(s32 a, s32 b);
  // The board by game mode: b + 7a (campaign), b + 8a + 44 (versus), b + 8a
  // + 28 (score attack).
  s32 selectBoard(s32 a, s32 b);
  void requestMyRank();
  void requestScoreList(s32 start, s32 count);
  void requestFriendScores();
  void cancelOnlineTask();
  void onRankingEvent(u32 event, s32 code, u32 count, const void* data);
  void rankingTaskStep();
  s32 getRankingTask() const { return mRankingTask; }
  s32 getRankingResult() const { return mRankingResult; }
  const u32* getRankingError() const { return mRankingError; }
  bool isRankingBusy() const { return mbRankingBusy != 0; }
  void setRankingTask(s32 task) { mRankingTask = task; }  // the service's start reached ready

  // The leaderboard rules. Campaign: a group's entry (board 7 x difficulty
  // + group) only when each of its chapter records is set, the total (7 x
  // difficulty + 6, group -1) only when all 16 are; the rating is the NOT
  // of the 64-bit sum, so a smaller sum ranks higher.
  static constexpr u32 kChapterRows = 16;
  struct CampaignRecords {
    u64 mValue[kChapterRows] = {};
    bool mbSet[kChapterRows] = {};
    s32 mGroup[kChapterRows] = {};
  };
  struct RankingEntry {
    s32 mBoard = 0;
    u64 mRating = 0;
    u64 mColumn[5] = {};
  };
  static u64 campaignRating(u64 sum);
  static bool campaignEntry(const CampaignRecords& records, s32 difficulty, s32 group, RankingEntry* out);
  // Versus: the team score / 100; the placements by standing, highest
  // first, equal standings sharing a place, the next standing the next
  // place, counted from 0.
  static s64 versusRating(s32 teamScore);
  static void versusPlacements(const s32 (&standing)[4], s32 (&place)[4]);
  // Score attack: the first of the highest set records, -1 with none set.
  struct ScoreRecord {
    bool mbSet = false;
    s64 mValue = 0;
  };
  static s32 bestScoreRecord(const ScoreRecord (&records)[10]);

  // What the write task takes from the game, per player slot: who plays it
  // and the results it carries. fillRankingInputs reads it from the game;
  // a test or a screen without the game's tables gives its own.
  struct RankingSlot {
    s32 mUser = -1;           // local user index, -1 none
    bool mbSignedIn = false;  // signed in to the online service
    u8 mMember = kNoMember;   // the session member holding the slot
    s32 mCountry = kCountryUnread;
    CampaignRecords mCampaign;  // this user's chapter records at the difficulty
    ScoreRecord mScore[10];     // score attack records of the kind and selection
    u32 mScoreWord[10][2] = {};
    u8 mScoreByte[10][2] = {};
    s32 mTeamScore = 0, mResult[2] = {}, mStanding = 0, mTeam = 0;  // versus
  };
  struct RankingInputs {
    s32 mMode = 0;  // the game mode (0 campaign, 1 versus, 2 score attack)
    RankingSlot mSlot[4];
    s32 mSubKind = 0, mSelection = 0;  // versus and score attack
    bool mbSkirmNormal = false, mbSkirmKind2 = false, mbGuestInMode2 = false, mbSecondRound = false;
    s32 mOwnSlot = 0;
  };
  using RankingInputHook = void (*)(RankingInputs& inputs, s32 a, s32 b, void* user);
  static void setRankingInputHook(RankingInputHook hook, void* user);
  void fillRankingInputs(RankingInputs& inputs, s32 a, s32 b);
  // The records of one write (at most 5): phase 0 the mode's entries,
  // phase 1 the versus placements (board 76, only with all four slots
  // held). Each record's user id comes from `idOf` (slot).
  static constexpr u32 kWriteMax = 5;
  static constexpr u32 kPlacementBoard = 76;
  using SlotIdFn = bool (*)(s32 slot, NetworkUniqueId* out, void* user);
  static u32 buildRankingRecords(const RankingInputs& in, s32 a, s32 b, u32 phase, SlotIdFn idOf, void* user,
                                 NetworkRankingUpdater (&out)[kWriteMax]);
  using RankingFactory = NetworkRanking* (*)(void* user);
  static void setRankingFactory(RankingFactory factory, void* user);
  NetworkRanking* getRankingService() const { return mpRanking; }
  s32 getOwnRank() const { return mOwnRank; }
  s32 getRangeStart() const { return mRangeStart; }
  s32 getRangeCount() const { return mRangeCount; }
  const NetworkRankingScoreList& getScoreList() const { return mScoreList; }
  // The online service shows the card of the first listed row of that rank.
  void showGamerCardOfRank(s32 rank);
  static void rankingEventCallback(u32 event, u32 code, u32 count, const void* data, void* user);

private:
  bool isOnline() const;
  bool hasDrop() const;
  bool holdsSession() const;
  // isSessionUp with a session manager: the link active and the transport held.
  bool holdsLiveSession() const;
  // The presence and slot-driver queries the record checks ask, installed
  // whenever this machine's session opens.
  static void installRecordQueries();
  void setTask(s32 task, s32 step);
  void refuse(s32* result, bool errorCode);
  void acceptRequest(s32 task);
  void setRankedAndMode();
  // Destroys the session manager; the session it held is down from then on
  // (forgetSession).
  void destroyManager();
  // What the co-op layer knew of a session that has closed: the session is
  // no longer up, and its members, slot holders, slot records and wait
  // points go. The words that tell why it closed (the drop codes, co-op
  // ended, the lost reason, the error record) stay for the menus and the
  // pause to tell; the next search, create or join clears them.
  void forgetSession();
  bool leaveOnDrop(bool busy);
  void handOverJoin();
  void inGameStep();
  void endStep();
  static bool resultContext(u32 row, u32 (&values)[8], void* user);
  // What every received message asks, side by side at the front, so that a
  // message touches few cache lines of this large object.
  NetworkSessionManagerLive* mpManager = nullptr;
  u8 mbSessionUp = 0;
  u8 mOwnMember = 254;
  u8 mHostMember = kNoMember;
  u8 mPartner = kNoMember;
  u8 mSlotMember[4] = {kNoMember, kNoMember, kNoMember, kNoMember};
  u8 mReadyMask = 0;
  // The members the host's last area-jump offer went to (a bit each).
  u32 mJumpOfferMask = 0;
  // A guest's last entry-state ask (member settings kind 11) until the host
  // answers it: its slot (-1 none) and value.
  s8 mNoticeAskSlot = -1;
  u8 mNoticeAskValue = 0;
  u32 mRefusedReceiveNum = 0;
  Member mMember[kMemberMax];
  NetworkSessionManager* mpOpenedManager = nullptr;  // openSession's, not owned
  s32 mTask = kTaskIdle, mPendingTask = kTaskIdle, mStep = 0;
  u8 mbInitialized = 0, mbCreated = 0, mbJoined = 0, mbStarted = 0, mbKeepSession = 0;
  s32 mJoinIndex = -1;
  u8 mEntryFlag = 0;
  u32 mCreateA = 0, mCreateB = 0;
  s32 mCreateResult = 0, mSearchResult = 0, mJoinResult = 0, mStartResult = 0;
  s32 mStartMemberCount = 0;
  s32 mSearchKind = 0;
  u8 mbSessionAlive = 0;
  s32 mReturnPoint = 0;
  s32 mRunMode = 0;
  u64 mPrevStepMs = 0;
  void* mpTrace = nullptr;  // the trace's FILE
  u64 mTraceNextMs = 0;
  void stepTrace();
  ItemBoxReceiver* mpItemBoxReceiver = nullptr;
  u8 mItemBoxRecord[kItemBoxRecordBytes] = {};
  NetworkUniqueId mSlotUserId[4];
  s32 mCountry[4] = {22, 22, 22, 22};
  s32 mLanguage[4] = {5, 5, 5, 5};
  // Community and ranking tasks.
  void destroyCommunity();
  bool acceptRanking(s32 task);
  NetworkCommunity* mpCommunity = nullptr;
  u32 mCommunityError[3] = {};
  s32 mCommunityResult = 0, mCommunityDrop = 0, mActiveUser = 0;
  s32 mCommunityTask = 0, mCommunityStep = 0;
  u8 mbCommunityBusy = 0;
  NetworkCommunity::FriendTable mFriends[4];
  u32 mRankingError[3] = {};
  s32 mRankingResult = 0, mRankingDrop = 0, mRankingTask = 0, mRankingStep = 0;
  u8 mbRankingBusy = 0;
  s32 mWriteArg[2] = {};
  s32 mRangeStart = 0, mRangeCount = 0, mBoard = 0;
  s32 mOwnRank = 0;
  NetworkRanking* mpRanking = nullptr;
  NetworkUniqueId mOwnId;
  NetworkRankingUpdater mWrite[kWriteMax];
  u32 mWriteCount = 0;
  NetworkRankingScoreList mScoreList;
  void destroyRanking();
  void mapRankingBoards();
  bool issueRankingWrite(u32 phase);

  bool takeRecord(const Record& record);
  bool takeWaitPoint(const Record& record);
  // A placed object's host request or object message (cNetRecordObjModel).
  bool takeObjectRecord(const Record& record);
  // The host's game-over choice turns into the main system's continue or
  // quit flag; from anyone else, or another value, it is refused.
  bool takeGameOverChoice(const Record& record);
  bool takeWaitRequest(const Record& record);
  void relayWaitPoint(u8 member, u8 kind);
  // Every member's (or one member's) marks of the kinds in the mask, a mark
  // kept for a next point among them; the caller holds the lock.
  void forgetMarks(u16 kinds);
  static void forgetMarks(Member& member, u16 kinds);
  bool takeSlotRecord(const Record& record);
  bool takeSessionStart(const Record& record);
  // The session channel's receive dispatch and its handlers.
  bool takeSessionMessage(const Record& record);
  bool takeAnnounce(const Record& record);
  bool takeSlotAssignment(const Record& record);
  bool takeSharedGameInfo(const Record& record);
  bool takeKillRequest(const Record& record);
  bool takeKillRelay(const Record& record);
  bool takeGameFlowWord(const Record& record);
  u32 mSentPartnerValue = 0, mPartnerValue = 0;
  bool takeSharedSlotRecord(const Record& record);
  bool takeMemberSettings(const Record& record);
  bool takeGameSettings(const Record& record);
  bool sendSettingsRecord(u8 kind, s32 slot, u8 a, u8 b, const u8* four);
  bool takeSessionAccept(const Record& record);
  u8 mGameInfoBlock[kGameInfoBlockBytes] = {};
  u8 mbGameInfoBlock = 0;
  bool takeUnitId(const Record& record);
  // The host's spawns of game flow 7 (a synced placed object), 8 (an item)
  // and 6 (an enemy by its class or placement).
  bool takeObjectSpawn(const Record& record);
  bool takeItemSpawn(const Record& record);
  bool takePlacedEnemySpawn(const Record& record);
  bool takePawnRecord(const Record& record);
  bool takePlayerSync(const Record& record);
  bool takePlayerState(const Record& record);
  bool takeObjectAction(const Record& record);
  bool takeHitReport(const Record& record);
  // The enemy's own messages (sNoxNetworkEnemy.cpp): hand-over, owner change,
  // kind request and re-parent on the enemy channel; its event to the host.
  bool takeEnemyRecord(const Record& record);
  bool takeEnemySync(const Record& record);
  bool takeEnemyEvent(const Record& record);
  // An item unit's own messages (sNoxNetworkItem.cpp): wait, erase, state
  // and network word on the item-event channel, its request to the host.
  bool takeItemState(const Record& record);
  bool takeGunEmp(const Record& record);
  bool takePlayerItemOp(const Record& record);
  bool takePlayerShell(const Record& record);
  bool takePlayerCharge(const Record& record);
  // relay: the host sends the change on (game flow 9 or 10).
  bool applyUnitId(u8 type, u32 argument, bool relay = true);
  bool takeHostGameFlow(const Record& record);
  bool takeGameFlowState(const Record& record);
  // Type 28: the host's battle state, for the current stage.
  bool takeStageSync(const Record& record);
  // Type 22: a peer's press or time-out of an event prompt, or the host's
  // result, for the event scene that plays.
  bool takePrompt(const Record& record);
  bool takePlayerAction(const Record& record);
  bool takeEnemySpawn(const Record& record);
  bool takeRoundFinished(const Record& record);
  // The round end as every machine applies it, the sender's own included.
  bool applyRoundEnd(bool cancel, f32 time, u32 word);
  bool sendGameFlowBytes(u8 type, u16 target, const u8* payload, u32 bytes);
  // Whether a message of this channel and type acts on its sender's own copy.
  bool isOwnCopyTaken(u8 channel, u8 type) const;
  f32 frameSeconds() const;
  void syncGameSys();

  static sNoxNetwork* spInstance;

  s32 mJoinedCount = 0;
  u32 mLeftMask = 0;
  s32 mSessionDrop = 0;
  s32 mNetworkDrop = 0;
  u8 mbCoopEnded = 0;
  u8 mbEndedByHost = 0;
  u8 mbEndRequested = 0;
  s32 mLostReason = kLostNone;
  u8 mbBusy = 0;
  f32 mWaitTimer[kWaitKindNum] = {};
  f32 mWaitHeld[kWaitKindNum] = {};       // seconds the point of the kind has waited
  u64 mWaitHeard[kWaitKindNum] = {};      // peerBytesReceived at the kind's last poll
  u32 mPumpCount = 0;
  // The held frame thread's pump gave up (told once a hold).
  u8 mbPumpGaveUp = 0;
  u8 mbWaitHooked = 0;
  f32 mFrameSeconds = 0.0f;
  s32 mOwnMemberState = 0;
  s32 mChosenResult = 0;

  cNetRecordGameSlot mSlotRecord[4];
  u8 mbSlotRecord[4] = {};

  const SearchResult* listedResult(s32 n) const;
  // The own entry of a create or join (present, the live user's record).
  Member& takeOwnEntry(u32 member);
  void passUnitsToHost(u32 n);
  void removeMember(u32 n);
  void removeMemberVersus(u32 n);
  void handleMatch(s32 code, u32 count, const u8* data);
  void setResult(s32 code) { mRequestResult = code >= 0 ? 1 : code; }
  u32 mFrameCounter = 0;
  u32 mSentBytes = 0;
  u64 mSentTotal = 0;
  u32 mTrafficIndex = 0;
  u32 mTrafficBytes[kTrafficFrames] = {};
  f32 mTrafficSeconds[kTrafficFrames] = {};
  s32 mPresentCount = 0;
  s32 mRequestResult = 0;
  s32 mMatchResult = 0;
  s32 mMatchCount = 0;
  u8 mMatchList[16] = {};
  s32 mTerminateResult = 0;
  u32 mErrorRecord[3] = {};
  u8 mbSessionLocked = 0;
  u8 mbPingPending = 0;
  s32 mResultCount = 0;
  SearchResult mResults[kResultMax];
  s32 mListedCount = 0;
  u8 mListed[kResultMax] = {};
  u32 mPingRows[kResultMax] = {};

};
