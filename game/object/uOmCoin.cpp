// The coin's damage and its end.
#include "game/object/uOmCoin.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "sound/rSoundRequest.h"

// Turns hits on the coin into its end and its removal. onDamage takes the points off the life and
// picks the damage or the die action, and cActDie then plays the ending in its start and two
// moves. mKillerClass carries the attacker from onDamage to the effect spawned by the die action.
// The wait and damage actions add no code of their own.
ZE_DTI_DEFINE_NOINSTANCE(uOmCoin, uObjModel, 0, 0)
ZE_DTI_DEFINE(uOmCoin::cActWait, cAction, 0, 0)
ZE_DTI_DEFINE(uOmCoin::cActDamage, cAction, 0, 0)
ZE_DTI_DEFINE(uOmCoin::cActDie, cAction, 0, 0)
ZE_DTI_DEFINE(uOm08fa, uOmCoin, 0, uOm08fa::kKindId)

f32 uOmCoin::sOmegaY = 0.02f;
f32 uOmCoin::sOmegaZ = 0.0f;

namespace {
// Rows are indexed by action number: 0 is kActWait, 1 is kActDamage, 2 is kActDie. getActionCount
// returns a literal 3, so a new row needs that count changed too.
const uPawn::ActionRow kCoinRows[3] = {
    {&uOmCoin::cActWait::DTI, 0}, {&uOmCoin::cActDamage::DTI, 0}, {&uOmCoin::cActDie::DTI, 0}};
constexpr u8 kCoinEffectAxis = 4;
}  // namespace

uOmCoin::uOmCoin() {
  mObjAdj.setAllSkip(true);
  mLife = mLifeMax = 1;
}

uOmCoin::~uOmCoin() { clearActions(); }

void uOmCoin::registerProperties(ZePropertyList* list) {
  uObjModel::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Omega", 0);
  list->addMember(this, "mOmegaY", ZeProperty::kF32, &sOmegaY);
  list->addMember(this, "mOmegaZ", ZeProperty::kF32, &sOmegaZ);
  list->addMarker(this, ZeProperty::kGroupEnd, "", 0);
}

void uOmCoin::init() {
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  mLife = mLifeMax = 1;
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  // The coin skips the base's init, which copies the render switch into
  // the simple-culling byte: one sphere culls it always.
  mbSimpleCulling = true;
}

const uPawn::ActionRow* uOmCoin::getActionTable() { return kCoinRows; }

bool uOmCoin::onDamage() {
  const DmgInfo* record = mHit.getDmgInfo();
  // A coin already dying refuses further hits; otherwise a second hit could restart cActDie and
  // record the same coin twice.
  if (mActionNo == kActDie || !record || !record->Flag) return false;
  const u32 attacker = record->mAttackerKindId;
  damage(pointsOf(record->DmgPoint, sParameter::getDropItemOf(attacker)), record->MutekiTimer);
  requestAction(mLife > 0 ? kActDamage : kActDie, kNetFlagLocal, nullptr, -1, 0);
  mKillerClass = s32(attacker);
  return true;
}

void uOmCoin::cActDie::start() {
  // The base start is not called here, so the step bytes are cleared by hand; move needs mStep[0]
  // at 0 on its first run.
  for (u8& b : mStep) b = 0;
  cUnit* owner = getOwner();
  uOmCoin* coin = owner ? owner->castTo<uOmCoin>() : nullptr;
  if (!coin) return;
  coin->playSeAt(kDieSe, coin->mPos);
  if (sNoxEffect* effects = sNoxEffect::get())
    effects->spawnHitEffects(coin, coin->mPos, ZeVector3(0, 0, 0), u32(coin->mKillerClass), nullptr, kCoinEffectAxis);
  if (sInfoMan* info = sInfoMan::get()) info->recordCollectible(u8(coin->mSetGroup), u16(coin->mSetNo));
  sPlayer* players = sPlayer::get();
  // Empty slots and players without a display are skipped.
  for (s32 slot = 0; players && slot < 4; ++slot) {
    uPlayer* player = players->getPlayer(slot);
    uIdCockpit00* hud = player ? player->mpIdCockpit.get() : nullptr;
    if (!hud) continue;
    hud->showPickUp(0, s32(kGoldItem), 1);
    hud->showPickUp(1, s32(kGoldItem), 1);
  }
}

void uOmCoin::cActDie::move() {
  cUnit* owner = getOwner();
  uOmCoin* coin = owner ? owner->castTo<uOmCoin>() : nullptr;
  if (!coin) return;
  // The first move hides the coin and the second kills it.
  if (mStep[0] == 0) {
    coin->setDrawEnable(false);
    mStep[0] = 1;
    return;
  }
  coin->kill();
}

const uWork::ResourceRow* uOm08fa::getResourceTable() {
  // The row count is the literal 4 in the header and must follow this table.
  static const ResourceRow kRows[] = {
      {"pawn\\om\\om08fa\\model\\om08fa", &rModel::DTI},
      {"pawn\\om\\om08fa\\soft\\om08fa", &rHit::DTI},
      {"effect\\cef\\om\\om08fa", &rCommonEffect::DTI},
      {"sound\\se\\om\\se_om08fa", &rSoundRequest::DTI},
  };
  return kRows;
}
