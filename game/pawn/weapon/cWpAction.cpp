// The weapon actions: bind, the base move that reports the end of the
// motion, and the start, move and end of every weapon action row.
#include "game/pawn/weapon/cWpAction.h"

#include <cmath>

#include "core/ZeError.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/param/sParameter.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/effect/sNoxEffect.h"

// Plays a weapon's motions for the action its holder is in. The base start binds the owner as a
// weapon and clears the step and status words, then hands over to the onStart, onMove and onEnd
// hooks, which do nothing until a start has bound a weapon. Hooks share the step counter, which
// makes one-time events happen once per start, and signal completion through the weapon's status
// word. Layers 0 to 2 carry motions whose weights may be copied from the holder, while layer 3 is
// kept for the barrel.
ZE_DTI_DEFINE(cWpAction, cAction, 0, 0)
#define GW_WP_ACTION_DEFINE(Name, hasStart, hasMove, hasEnd) ZE_DTI_DEFINE(Name, cWpAction, 0, 0)
GW_WP_ACTION_CLASSES(GW_WP_ACTION_DEFINE)
#undef GW_WP_ACTION_DEFINE
ZE_DTI_DEFINE(cWpAction_wp0d_act_fire_erase, cWpAction, 0, 0)
ZE_DTI_DEFINE(cWpActionSub, ZeObject, 0, 0)

namespace weapon_action {

// Blend argument of the play calls; starts that pass 0.0f instead switch motion without it.
constexpr f32 kBlend = 10.0f;
constexpr u32 kLoop = uWeapon::kMotionLoop;
// Weapon ids with motions of their own in these actions.
constexpr u32 kBow = 0x10F, kRideGun = 0x12C, kRideGunBarrel = 0x12F;
// Motions: idle, fire, ready, reload, the second character's reload and
// fire, the halloran wait, the riding gun's closing motion.
constexpr u32 kMotionIdle = 0, kMotionFire = 2, kMotionReady = 10, kMotionReadyLoop = 14, kMotionReadyEnd = 12;
constexpr u32 kMotionReload = 4, kMotionReloadAlt = 40, kMotionFireAlt = 41, kMotionRideEnd = 44;
// In this and the two tables below the index is the layer: here layer 0 plays 47, layer 1 plays 48
// and layer 2 plays 46.
constexpr u32 kMotionBow[3] = {47, 48, 46};
constexpr u32 kMotionGunReady[3] = {41, 42, 40};
constexpr u32 kMotionGunFire[3] = {44, 45, 43};
// Layer 3 lies outside the range copyHolderWeights writes, so the barrel's weight is not
// overwritten by the holder's.
constexpr u32 kMotionBarrel = 46, kBarrelLayer = 3;
constexpr u32 kMotionLoad = 50, kMotionLoadGround = 54, kMotionCoopLoad = 52;
// The entry that plays the second character's fire motion, and the entries
// with a reload motion of their own for her.
constexpr u32 kFireAltEntry = 0x11C;
// These are ids of the item in the holder's current slot, not of the weapon unit that plays the
// motion.
constexpr u32 kReloadAltEntries[6] = {0x103, 0x10C, 0x113, 0x116, 0x11B, 0x11C};
// The state-flag bit of a player whose gun stands still.
constexpr u32 kPlayerGunHold = 0x1;

u32 weaponIdOf(const uWeapon* weapon) { return weapon->getItemId(); }

// No range check: n must be a valid layer index, 0 to 3 in this code.
uModel::Motion& layer(uWeapon* weapon, u32 n) { return weapon->mMotion[n]; }

// The holder's current weapon entry (selector 14); null without one.
cItem* currentEntry(uPlayer* player) { return player ? player->mItemManager.getSlot(cItemManager::kSelectEquip1) : nullptr; }

bool isReloadAltEntry(u32 id) {
  for (u32 e : kReloadAltEntries)
    if (e == id) return true;
  return false;
}

// A factor that cannot time a motion plays it at normal speed.
f32 reloadSpeedOf(f32 factor) { return factor > 0.0f && std::isfinite(factor) ? 1.0f / factor : 1.0f; }

// All three layers start at frame 0 with speed 1, so they run in step and only their weights
// decide the mix.
void playLayers(uWeapon* weapon, const u32 (&motions)[3], u32 attr) {
  for (u32 n = 0; n < 3; ++n) weapon->playLayerMotion(n, motions[n], 0.0f, 0.0f, 1.0f, attr);
}

void startBarrelLayer(uWeapon* weapon) {
  if (weaponIdOf(weapon) != kRideGunBarrel) return;
  weapon->playLayerMotion(kBarrelLayer, kMotionBarrel, 0.0f, 0.0f, 1.0f, 0);
  // Written after the play call, so the layer starts without influence whatever that call left in
  // the weight; followBarrel raises it on later moves.
  layer(weapon, kBarrelLayer).mBlend = 0.0f;
}

void followBarrel(uWeapon* weapon) {
  if (weaponIdOf(weapon) == kRideGunBarrel) layer(weapon, kBarrelLayer).mBlend = weapon->getBarrelSpinRatio();
}

void stopBarrelLayer(uWeapon* weapon) {
  if (weaponIdOf(weapon) != kRideGunBarrel) return;
  weapon->playLayerMotion(kBarrelLayer, uWeapon::kNoMotion, kBlend, 0.0f, 1.0f, 0);
  layer(weapon, kBarrelLayer).mBlend = 0.0f;
}

// The riding gun still closing (motion 44) defers a start until it ends.
bool deferForRideGun(cWpAction* action, uWeapon* weapon) {
  // Only layer 0's motion number is tested. On true the caller must return without playing
  // anything, and its onMove has to start the motion once layer 0 reaches its end.
  if (weaponIdOf(weapon) != kRideGun || layer(weapon, 0).mMotionNo != kMotionRideEnd) return false;
  action->step() = cWpAction::kStepDeferred;
  return true;
}

// h of the load motions: 1 for a left-handed player holder.
s32 handOffset(const uPlayer* player) { return uWeapon::getPlayerHandType(player) == 1 ? 1 : 0; }

}  // namespace weapon_action

using namespace weapon_action;

// ---- Base

void cWpAction::start() {
  // Binding comes first because it also resets the step counter that the hooks test. If it fails,
  // mpWeapon is null and the following move and end do nothing.
  if (uWeapon* weapon = bindWeapon()) onStart(weapon);
}

void cWpAction::move() {
  if (mpWeapon) onMove(mpWeapon);
}

void cWpAction::end() {
  if (mpWeapon) onEnd(mpWeapon);
}

uWeapon* cWpAction::bindWeapon() {
  cUnit* owner = getOwner();
  // An owner that is not a weapon counts as no owner; the early return then leaves the step bytes
  // as they were.
  mpWeapon = owner ? owner->castTo<uWeapon>() : nullptr;
  if (!mpWeapon) return nullptr;
  for (u8& b : mStep) b = 0;
  // Cleared so that a done flag left by the previous action cannot be taken for the end of this
  // one.
  mpWeapon->mActStatus = 0;
  return mpWeapon;
}

void cWpAction::onStart(uWeapon* weapon) { weapon->playMotion(kMotionIdle, kBlend, 0.0f, 1.0f, 0); }

void cWpAction::onMove(uWeapon* weapon) {
  // Repeats on each move while the end flag stays set, which is harmless because the status bits
  // are only OR-ed in. Actions without an onMove of their own finish through here.
  if (isLayerEnd(weapon, 0)) reportDone(weapon);
}

void cWpAction::setEntryWeights(uWeapon* weapon) {
  // Single-motion actions play on layer 0, so it gets full weight and layers 1 and 2 are silenced,
  // undoing weights an earlier action may have copied from the holder.
  layer(weapon, 0).mBlend = 1.0f;
  layer(weapon, 1).mBlend = 0.0f;
  layer(weapon, 2).mBlend = 0.0f;
}

// Returns false and leaves the weapon's weights alone when there is no holder or it is neither of
// the two accepted kinds.
bool cWpAction::copyHolderWeights(uWeapon* weapon) {
  cUnit* holder = weapon->getParentWork();
  if (!holder) return false;
  uModel* model = holder->castTo<uPlayer>();
  if (!model) model = holder->castTo<uEm10>();
  if (!model) return false;
  for (u32 n = 0; n < 3; ++n) layer(weapon, n).mBlend = model->mMotion[n].mBlend;
  return true;
}

bool cWpAction::isLayerEnd(const uWeapon* weapon, u32 n) {
  return (weapon->mMotion[n].mState & uModel::Motion::kStateReachedEnd) != 0;
}

void cWpAction::reportDone(uWeapon* weapon) {
  weapon->mActStatus |= uWeapon::kStatusMotionDone | uWeapon::kStatusStepDone;
}

// ---- Wait, ready, throw, bomb, knife hand, halloran

void cWpAction_wp_act_wait::onStart(uWeapon* weapon) {
  // Tested before the weights are touched, so the closing motion keeps its mix until it ends.
  if (deferForRideGun(this, weapon)) return;
  setEntryWeights(weapon);
  weapon->playMotion(kMotionIdle, kBlend, 0.0f, 1.0f, kLoop);
}

void cWpAction_wp_act_wait::onMove(uWeapon* weapon) {
  // Acts only for a deferred start. Clearing the step afterwards keeps the idle motion from being
  // restarted on later moves.
  if (step() != kStepDeferred || !isLayerEnd(weapon, 0)) return;
  weapon->playMotion(kMotionIdle, kBlend, 0.0f, 1.0f, kLoop);
  step() = 0;
}

void cWpAction_wp_act_ready_begin::onStart(uWeapon* weapon) {
  setEntryWeights(weapon);
  const sParameter* parameters = sParameter::get();
  // A restart enters the ready motion part-way and without blending, at the parameter's frame or
  // at 8 when no parameters are loaded; a normal begin blends in from frame 0.
  if (mArg == uWeapon::kActReadyBeginRestart)
    weapon->playMotion(kMotionReady, 0.0f, parameters ? parameters->mReadyRestartFrame : 8.0f, 1.0f, kLoop);
  else
    weapon->playMotion(kMotionReady, kBlend, 0.0f, 1.0f, kLoop);
}

void cWpAction_wp_act_ready_loop::onStart(uWeapon* weapon) {
  setEntryWeights(weapon);
  weapon->playMotion(kMotionReadyLoop, kBlend, 0.0f, 1.0f, kLoop);
}

void cWpAction_wp_act_ready_end::onStart(uWeapon* weapon) {
  setEntryWeights(weapon);
  weapon->playMotion(kMotionReadyEnd, kBlend, 0.0f, 1.0f, kLoop);
}

void cWpAction_wp_act_throw::onStart(uWeapon* weapon) { weapon->playMotion(kMotionIdle, kBlend, 0.0f, 1.0f, kLoop); }

void cWpAction_wp_act_bomb::onStart(uWeapon* weapon) { weapon->playMotion(kMotionIdle, kBlend, 0.0f, 1.0f, kLoop); }

void cWpAction_wp_act_weapon_change_ready::onStart(uWeapon* weapon) {
  // Other weapons keep whatever motion they are playing; this one jumps straight to frame 10 of
  // the ready motion.
  if (weaponIdOf(weapon) == kBow) weapon->playMotion(kMotionReady, 0.0f, 10.0f, 1.0f, kLoop);
}

void cWpAction_wp_act_wall_stick_t_ready::onStart(uWeapon* weapon) {
  if (weaponIdOf(weapon) == kBow) weapon->playMotion(kMotionReady, 0.0f, 10.0f, 1.0f, kLoop);
}

void cWpAction_act_knife_hand_rev::onStart(uWeapon* weapon) {
  // Same motion number as the halloran wait below, but without the loop attribute.
  weapon->playMotion(kMotionReloadAlt, kBlend, 0.0f, 1.0f, 0);
}

void cWpAction_wp_act_halloran_wait::onStart(uWeapon* weapon) {
  weapon->playMotion(kMotionReloadAlt, kBlend, 0.0f, 1.0f, kLoop);
}

// ---- Fire and reload

void cWpAction_wp_act_fire::onStart(uWeapon* weapon) {
  // Handled apart because it needs three layers, whose weights onMove then takes from the player.
  if (weaponIdOf(weapon) == kBow) {
    playLayers(weapon, kMotionBow, kLoop);
    return;
  }
  uPlayer* player = weapon->getHolderPlayer();
  const cItem* entry = currentEntry(player);
  // All conditions must hold together; testing player first keeps the later calls from getting a
  // null, and entry is tested before its Id is read.
  const bool alt = player && uWeapon::getPlayerSex(player) == 1 && uWeapon::getPlayerHandType(player) == 0 &&
                   entry && entry->Id == kFireAltEntry;
  weapon->playMotion(alt ? kMotionFireAlt : kMotionFire, 0.0f, 0.0f, 1.0f, kLoop);
}

void cWpAction_wp_act_fire::onMove(uWeapon* weapon) {
  // Only ids 0x100 to 0x1FF go on: 0x10F shifted gives 1 and passes, 0x20F gives 2 and stops.
  if (weapon->getItemId() >> 8 != 1) return;
  const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(weapon->getItemId());
  // Compared with >= because the frame can step over the exact value: with a cartridge frame of 3,
  // a move from 2.5 to 3.5 ejects at 3.5. The step increment then blocks a second ejection, and a
  // weapon without a row ejects none.
  if (step() == 0 && row && layer(weapon, 0).mFrame >= row->mFrameCart) {
    weapon->ejectCartridge();
    ++step();
  }
  if (weaponIdOf(weapon) == kBow && weapon->getHolderPlayer()) copyHolderWeights(weapon);
}

void cWpAction_wp_act_reload::onStart(uWeapon* weapon) {
  uPlayer* player = weapon->getHolderPlayer();
  const cItem* entry = currentEntry(player);
  u32 motion = kMotionReload;
  f32 speed = 1.0f;
  // A non-null entry implies a non-null player, since currentEntry returns null without one, so
  // player needs no test of its own here.
  if (entry) {
    // The level value is a time factor, so speed is its inverse: 0.8 gives 1.25, while 0 falls
    // back to 1.
    speed = reloadSpeedOf(uWeapon::getLevelReload(entry->Id, entry->mLevel[cItem::kLvReloadSpeed]));
    if (uWeapon::getPlayerSex(player) == 1 && uWeapon::getPlayerHandType(player) == 0 && isReloadAltEntry(entry->Id))
      motion = kMotionReloadAlt;
  }
  if (sNoxEffect* effects = sNoxEffect::get()) effects->spawnCommonEffectSet9(weapon);
  weapon->playMotion(motion, kBlend, 0.0f, speed, kLoop);
}

// ---- Mounted guns

void cWpAction_wp_act_gunemp_ready_loop::onStart(uWeapon* weapon) {
  if (deferForRideGun(this, weapon)) return;
  playLayers(weapon, kMotionGunReady, 0);
  startBarrelLayer(weapon);
  const uPlayer* player = weapon->getHolderPlayer();
  // Has to follow the play calls, which pass speed 1; zeroing the speeds earlier would risk being
  // overwritten.
  if (player && (player->mState & kPlayerGunHold))
    for (u32 n = 0; n <= kBarrelLayer; ++n) layer(weapon, n).mSpeed = 0.0f;
}

void cWpAction_wp_act_gunemp_ready_loop::onMove(uWeapon* weapon) {
  if (step() == kStepDeferred && isLayerEnd(weapon, 0)) {
    // The barrel layer is not started here because only the riding gun defers, and
    // startBarrelLayer ignores that id.
    playLayers(weapon, kMotionGunReady, 0);
    step() = 0;
  }
  copyHolderWeights(weapon);
  followBarrel(weapon);
}

void cWpAction_wp_act_gunemp_ready_loop::onEnd(uWeapon* weapon) { stopBarrelLayer(weapon); }

void cWpAction_wp_act_gunemp_fire::onStart(uWeapon* weapon) {
  playLayers(weapon, kMotionGunFire, kLoop);
  startBarrelLayer(weapon);
}

void cWpAction_wp_act_gunemp_fire::onMove(uWeapon* weapon) {
  cUnit* holder = weapon->getParentWork();
  if (!holder || !(holder->castTo<uPlayer>() || holder->castTo<uEm10>())) return;
  // Layer 0 speaks for all three: when it ends they restart together and stay in step. The weights
  // are copied after this, so they apply to the restarted motions as well.
  if (isLayerEnd(weapon, 0)) playLayers(weapon, kMotionGunFire, kLoop);
  copyHolderWeights(weapon);
  followBarrel(weapon);
}

void cWpAction_wp_act_gunemp_fire::onEnd(uWeapon* weapon) { stopBarrelLayer(weapon); }

// ---- Launcher loads

namespace weapon_action {

// The first half plays once and is cut at the load cut frame; the second
// half plays from the lead past it and reports its end once.
void startLoad(uWeapon* weapon, u32 motion, bool secondHalf) {
  const uPlayer* player = weapon->getHolderPlayer();
  if (!player) return;
  // Picks the variant by hand: 50 becomes 51 for a left-handed holder, and 54 becomes 55.
  const u32 no = motion + u32(handOffset(player));
  const sParameter* parameters = sParameter::get();
  const f32 cut = parameters ? parameters->mLoadCutFrame : 22.0f;
  const f32 lead = parameters ? parameters->mLoadLead : 2.0f;
  // Both halves are parts of one motion, so the second enters late: with the defaults, 22 + 2
  // starts it at frame 24.
  if (secondHalf)
    weapon->playMotion(no, 0.0f, cut + lead, 1.0f, kLoop);
  else
    weapon->playMotion(no, 0.0f, 0.0f, 1.0f, 0);
}

void cutFirstHalf(cWpAction* action, uWeapon* weapon) {
  // The step test lets the cut happen once per start; without a player holder nothing is reported.
  if (!weapon->getHolderPlayer() || action->step() != 0) return;
  const sParameter* parameters = sParameter::get();
  const f32 cut = parameters ? parameters->mLoadCutFrame : 22.0f;
  if (layer(weapon, 0).mFrame < cut) return;
  cWpAction::reportDone(weapon);
  // The hold attribute is set on the running motion instead of starting another, leaving layer 0
  // on the motion the second half will play.
  layer(weapon, 0).mAttr |= uWeapon::kMotionHold;
  ++action->step();
}

void reportSecondHalf(cWpAction* action, uWeapon* weapon) {
  // The second half is started with the loop attribute, so the step test is what limits the report
  // to a single one.
  if (!weapon->getHolderPlayer() || action->step() != 0 || !cWpAction::isLayerEnd(weapon, 0)) return;
  cWpAction::reportDone(weapon);
  ++action->step();
}

}  // namespace weapon_action

void cWpAction_wp0d_act_load_first::onStart(uWeapon* weapon) { startLoad(weapon, kMotionLoad, false); }
void cWpAction_wp0d_act_load_first::onMove(uWeapon* weapon) { cutFirstHalf(this, weapon); }
void cWpAction_wp0d_act_load_second::onStart(uWeapon* weapon) { startLoad(weapon, kMotionLoad, true); }
void cWpAction_wp0d_act_load_second::onMove(uWeapon* weapon) { reportSecondHalf(this, weapon); }
void cWpAction_wp0d_act_load_ground_first::onStart(uWeapon* weapon) { startLoad(weapon, kMotionLoadGround, false); }
void cWpAction_wp0d_act_load_ground_first::onMove(uWeapon* weapon) { cutFirstHalf(this, weapon); }
void cWpAction_wp0d_act_load_ground_second::onStart(uWeapon* weapon) { startLoad(weapon, kMotionLoadGround, true); }
void cWpAction_wp0d_act_load_ground_second::onMove(uWeapon* weapon) { reportSecondHalf(this, weapon); }

void cWpAction_wp0d_act_coop_load::onStart(uWeapon* weapon) {
  const uPlayer* player = weapon->getHolderPlayer();
  // Played whole as 52 or 53; the inherited base move reports its end.
  if (player) weapon->playMotion(kMotionCoopLoad + u32(handOffset(player)), 0.0f, 0.0f, 1.0f, 0);
}

// ---- Fire and erase

void cWpAction_wp0d_act_fire_erase::onStart(uWeapon* weapon) {
  weapon->setDrawEnable(false);
  mEraseTimer = kEraseTime;
}

void cWpAction_wp0d_act_fire_erase::onMove(uWeapon* weapon) {
  if (step() == 0) {
    // The first move only starts the motion and returns, so the timer begins to run on the next
    // one. With a weapon step of 1.0, the 15 units run out on the sixteenth move.
    weapon->playMotion(kMotionIdle, kBlend, 0.0f, 1.0f, 0);
    step() = 1;
    return;
  }
  if (step() != 1) return;
  if (mEraseTimer > 0.0f) mEraseTimer -= weapon->getWeaponStep();
  if (mEraseTimer > 0.0f) return;
  weapon->requestErase();
  // Step 2 matches neither branch above, so later moves do not repeat the request.
  step() = 2;
}

// Requested whatever the step, so an action ended before its timer runs out still erases the
// hidden weapon.
void cWpAction_wp0d_act_fire_erase::onEnd(uWeapon* weapon) { weapon->requestErase(); }
