// The trigger areas: the zone from the placement's box, the co-op area's
// gathering and the player-touch area's report.
#include "game/object/uOmArea.h"

#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/pawn/player/uPlayer.h"

// Two kinds of trigger area share a base that turns a rotated box into a zone and starts the first
// action of the derived kind's table. Each kind's wait action then reads the zone's hit word
// against the four player slots. The answer leaves through the action number: the co-op area goes
// from action 0 to 1, the touch area to the number of the slot found inside. Until setShape has
// filled the zone, both wait steps return early.
ZE_DTI_DEFINE_NOINSTANCE(uOmArea, uObjModel, 0, 0)
ZE_DTI_DEFINE(uOmArea::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmAreaCoop, uOmArea, 0, uOmAreaCoop::kKindId)
ZE_DTI_DEFINE(uOmAreaCoop::cActWait, uOmArea::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmAreaCoop::cActCoop, uOmArea::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmAreaPlHit, uOmArea, 0, uOmAreaPlHit::kKindId)
ZE_DTI_DEFINE(uOmAreaPlHit::cActWait, uOmArea::cActBase, 0, 0)

namespace {

const uPawn::ActionRow kAreaCoopRows[2] = {{&uOmAreaCoop::cActWait::DTI, 0}, {&uOmAreaCoop::cActCoop::DTI, 0}};
// Rows 0-3 share the empty action because only the row number matters: it is the slot that
// getTouchingPlayer hands out. Row 4 is the waiting action.
const uPawn::ActionRow kAreaPlHitRows[5] = {{&uOmArea::cActBase::DTI, 0},
                                            {&uOmArea::cActBase::DTI, 0},
                                            {&uOmArea::cActBase::DTI, 0},
                                            {&uOmArea::cActBase::DTI, 0},
                                            {&uOmAreaPlHit::cActWait::DTI, 0}};

uOmArea* areaOf(const cAction& action) {
  cUnit* owner = action.getOwner();
  return owner ? owner->castTo<uOmArea>() : nullptr;
}

// Bits 0-3 of the zone's hit word: the player slots inside.
bool isSlotInside(const cAreaHit* zone, s32 slot) { return zone && (zone->mResult >> slot & 1); }

}  // namespace

uOmArea::~uOmArea() {
  removeZone(mpZone);
  // A waiting co-op area's prompt goes with its action.
  clearActions();
}

void uOmArea::cActBase::start() {
  for (u8& b : mStep) b = 0;
}

void uOmArea::init() {
  uObjModel::init();
  mbGroundContact = getGroundContact();
  buildActionTable(getActionTable(), getActionCount());
  requestAction(getFirstAction(), kNetFlagLocal, nullptr, -1, 0);
}

void uOmArea::setShape(AreaHitShape* shape) {
  // A missing or differently shaped record leaves the current zone as it was.
  if (!shape || !shape->castTo<AHShapeBoxRotate>()) return;
  mpZone = setZoneFromShape(mpZone, shape, kZoneAngle, kZonePlain);
}

// ---- The co-op area

const uPawn::ActionRow* uOmAreaCoop::getActionTable() { return kAreaCoopRows; }

// Nothing is counted here. The press only puts the player into action 103, and the wait action's
// move finds waiting players by that number.
void uOmAreaCoop::onPrompt(cUnit*, s32 slot, s32, s32, f32) {
  if (uPlayer* player = coopobject::playerOf(slot)) player->requestAction(kPlayerReadyWait, 0, nullptr, -1, 0);
}

void uOmAreaCoop::cActWait::start() {
  cActBase::start();
  uOmArea* area = areaOf(*this);
  sActionButton* buttons = sActionButton::get();
  if (!area || !buttons) return;
  mpButton = buttons->entry(area, 1, kPromptPlayer, kPromptCategory, kPromptMode, kPromptButton, kPromptCaption, 0.0f,
                            area->mpZone, nullptr, 0, nullptr, -1, &uOmAreaCoop::onPrompt, 0, 0, 0.0f, nullptr, 0);
}

void uOmAreaCoop::cActWait::move() {
  uOmArea* area = areaOf(*this);
  if (!area || !area->mpZone) return;
  // With slots 0 and 2 inside (bits 0101) and both in action 103, waiting becomes 2 and the area
  // fires. A player who steps out of the zone drops from the count.
  s32 waiting = 0;
  for (s32 slot = 0; slot < 4; ++slot) {
    const uPlayer* player = coopobject::playerOf(slot);
    if (player && isSlotInside(area->mpZone, slot) && player->mActionNo == kPlayerReadyWait) ++waiting;
  }
  if (waiting < 2) return;
  // Present players who were not waiting are sent to action 0 as well.
  for (s32 slot = 0; slot < 4; ++slot)
    if (uPlayer* player = coopobject::playerOf(slot)) player->requestAction(0, 0, nullptr, -1, 0);
  area->requestAction(kActCoop, 0, nullptr, -1, 0);
}

void uOmAreaCoop::cActWait::end() {
  if (sActionButton* buttons = sActionButton::get(); buttons && mpButton) buttons->remove(mpButton);
  // Cleared so that a second end has no prompt left to remove.
  mpButton = nullptr;
}

// ---- The player-touch area

const uPawn::ActionRow* uOmAreaPlHit::getActionTable() { return kAreaPlHitRows; }

void uOmAreaPlHit::cActWait::move() {
  // In a session only the host reports a touch.
  if (const sNoxNetwork* network = sNoxNetwork::get(); network && network->isGuest()) return;
  uOmArea* area = areaOf(*this);
  if (!area || !area->mpZone || !(area->mpZone->mResult & cAreaHit::kFlagPlayer)) return;
  // The lowest slot wins: with slots 1 and 3 inside, action 1 is requested. The empty actions have
  // no move of their own, so that first answer stands until the wait action is requested again.
  for (s32 slot = 0; slot < 4; ++slot)
    if (coopobject::playerOf(slot) && isSlotInside(area->mpZone, slot)) {
      area->requestAction(slot, 0, nullptr, -1, 0);
      return;
    }
}
