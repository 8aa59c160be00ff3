// The stage routines of the partner stage object, one function per stage
// number, reached through one sorted table (cPlIntelNpcStageRoutines.cpp).
// Included only by the stage object's own sources.
#pragma once

#include "game/ai/partner/cPlIntelNpcStage.h"
#include "game/ai/partner/cPlIntelNpcStageUnits.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"

namespace npcstage {

using Goal = cPlIntelNpcStage::Goal;
using Keep = cPlIntelNpcStage::Keep;
using Step = cPlIntelNpcStage::Step;
using Candidate = cPlIntelNpcStage::Candidate;

constexpr f32 kPi = 3.14159265358979f;
inline ZeVector3 yaw(f32 y) { return ZeVector3(0, y, 0); }

// What every routine reads first: the owner, its leader and think, and
// area-hit list 2 (null when the scenario has none).
struct Scene {
  cPlIntelNpcStage& stage;
  uPlayer* owner;
  uPlayer* leader;
  cPlIntelNpcThink* think;
  SCE_AH_LIST* list;
  explicit Scene(cPlIntelNpcStage& s)
      : stage(s), owner(s.getOwner()), leader(s.mpLeader), think(s.getThink()), list(areaList()) {}
  bool ownerIn(s32 n) const { return inArea(list, n, owner); }
  bool leaderIn(s32 n) const { return inArea(list, n, leader); }
  // The owner's pending partner request has that kind.
  bool request(s32 kind) const { return owner->mPartnerRequestKind == kind; }
  // The candidate is evaluated: the frame is free (counted).
  bool free() const { return stage.countIfFree(); }
  // The owner's character reports its current target area reached.
  bool targetAreaReached() const { return owner->getRefState(uCharacter::kNewestRecord) != 0; }
  // The owner's or the leader's raised offset height.
  static f32 heightOf(uPawn* p) {
    ZeVector3 v(0, 0, 0);
    if (p) p->getOffsetPosRaised(&v);
    return v.y;
  }
};

// The player's hand item (selector 14), null for none; whether it is item id.
inline const cItem* handItem(uPlayer* player) {
  return player ? player->mItemManager.getSlot(cItemManager::kSelectEquip1) : nullptr;
}
inline bool holds(uPlayer* player, u32 id) {
  const cItem* item = handItem(player);
  return item && item->Id == id;
}

// The item search of the routines: kind `kind` (any variant) over the
// items' live list [first, last), with the search flags; `index` is the
// k of an index search.
uItem* searchItem(u32 kind, u32 flags, s32 index = 0, s32 first = 0, s32 last = 250);
// An item counts while its routine is the live one (not being set up,
// dying or dead).
inline bool isItemLive(const uItem* item) { return item && item->getRoutine() == uItem::kRoutineAlive; }
// The think's forced weapon choice (query 8) finds no weapon.
inline bool hasNoForcedWeapon(cPlIntelNpcThink* think) {
  return think->chooseWeaponSlot(8) == s32(cPlIntelNpcThink::kNoSlot);
}
// A point of the unit's joint, in the world.
inline ZeVector3 jointOf(const uPawn* unit, s32 joint) {
  ZeVector3 at(0, 0, 0);
  unit->getJointPos(&at, joint, 0.0f);
  return at;
}

// Binds entry n of the list to an object: the zone follows the object's
// joint `joint` every update.
void bindArea(SCE_AH_LIST* list, s32 n, cUnit* object, u32 joint);

// The routine table's rows, by stage number.
void stage102(cPlIntelNpcStage&);
void stage103(cPlIntelNpcStage&);
void stage104(cPlIntelNpcStage&);
void stage105(cPlIntelNpcStage&);
void stage107(cPlIntelNpcStage&);
void stage108(cPlIntelNpcStage&);
void stage109(cPlIntelNpcStage&);
void stage111(cPlIntelNpcStage&);
void stage114(cPlIntelNpcStage&);
void stage115(cPlIntelNpcStage&);
void stage200(cPlIntelNpcStage&);
void stage201(cPlIntelNpcStage&);
void stage202(cPlIntelNpcStage&);
void stage204(cPlIntelNpcStage&);
void stage205(cPlIntelNpcStage&);
void stage207(cPlIntelNpcStage&);
void stage300(cPlIntelNpcStage&);
void stage301(cPlIntelNpcStage&);
void stage302(cPlIntelNpcStage&);
void stage304(cPlIntelNpcStage&);
void stage307(cPlIntelNpcStage&);
void stage308(cPlIntelNpcStage&);
void stage309(cPlIntelNpcStage&);
void stage311(cPlIntelNpcStage&);
void stage314(cPlIntelNpcStage&);
void stage315(cPlIntelNpcStage&);
void stage316(cPlIntelNpcStage&);
void stage500(cPlIntelNpcStage&);
void stage505(cPlIntelNpcStage&);
void stage506(cPlIntelNpcStage&);
void stage508(cPlIntelNpcStage&);
void stage511(cPlIntelNpcStage&);
// The two one-seat switches (2, 0) #a and #b, while #a is off.
void switchPair(cPlIntelNpcStage& stage, s16 noA, s16 noB);

}  // namespace npcstage
