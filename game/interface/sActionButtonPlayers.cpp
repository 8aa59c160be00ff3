// The prompts' view of the players as the player manager holds them, and of
// the message windows as the message system holds them: used when nobody
// installs another link. A computer partner's presses are its think's. The
// keys are the game pad system's.
#include "core/unit/cUnit.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/sActionButton.h"
#include "game/object/laser/uOmLaserMirror.h"
#include "game/object/s508/uOm095e_Kick.h"
#include "game/object/uOm08e3_RuinTrap.h"
#include "game/object/uOmClutch.h"
#include "game/object/uOmCrank.h"
#include "game/object/uOmJeep.h"
#include "game/object/uOmSwitch3.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/pad/sNoxPad.h"

namespace actionbuttonplayers {

uPlayer* playerOf(s32 slot) {
  const sPlayer* players = sPlayer::get();
  return players && slot >= 0 && slot < sActionButton::kSlotNum ? players->getPlayer(slot) : nullptr;
}

// The partner of the player's running event action when it holds him: an
// enemy (a grab, a hold), a grabbing object, a crank he winds, a lever or a
// laser mirror he holds (their turn, direction and leave prompts are his
// only way on and off them), the jeep he rides (its scenes' button prompts
// are answered from his seat), the kick whose phases he mashes through and
// the trap floor he hangs from (their phase and climb prompts come while he
// is in their event). A door's, a box's or a jump's event action has its
// object as partner too, and holds nobody.
const cUnit* holderOf(const uPlayer& player) {
  if (!player.isEventActionRunning()) return nullptr;
  const cAction* running = player.getRunningAction();
  cUnit* partner = running ? running->getPartner() : nullptr;
  if (!partner) return nullptr;
  const bool holds = partner->castTo<uEnemy>() || partner->castTo<uOmClutch>() || partner->castTo<uOmCrank>() ||
                     partner->castTo<uOmSwitch3>() || partner->castTo<uOmLaserMirror>() ||
                     partner->castTo<uOmJeep>() || partner->castTo<uOm095e_Kick>() ||
                     partner->castTo<uOm08e3_RuinTrap>();
  return holds ? partner : nullptr;
}

class PlayerManagerLink final : public sActionButton::Link {
public:
  bool getPlayerState(s32 slot, sActionButton::PlayerState* out) override {
    const uPlayer* player = playerOf(slot);
    if (!player) return false;
    out->mbExists = true;
    out->mbAlive = !player->isDead();
    out->mbMoving = player->isMove();
    out->mControlKind = player->mControlKind;
    out->mPadNo = player->mUserNo;
    out->mbPartnerThink = player->mControlKind == 1;
    // What the prompts refuse a player for: its first status word (dead,
    // held, stopped, a firearm, knife or weapon-change action running) as it
    // stood at the start of the frame, and its object-state word (locked to
    // an object, seated). The start-of-frame copy is what a computer
    // partner's think decided on this frame: the status its action changed
    // since (a cover entry's stop bit cleared) reaches the prompts with the
    // think's next decision, not before it.
    out->mPromptState = player->mStatusOld;
    out->mSecondState = player->mState;
    out->mbEventAction = player->isEventActionRunning();
    out->mpHolder = holderOf(*player);
    // The free-hands test, the four action-blocking tests, the prompt-block
    // bit, the carry flag and the player sequence are not kept by the player
    // unit: they keep their resting answers (nothing blocks).
    return true;
  }
  bool isPlayerUnit(s32 slot, const cUnit* unit) override { return unit && playerOf(slot) == unit; }
  // The computer partner presses what its think allows; nobody else is asked.
  bool decidePrompt(s32 slot, cActionButton* request) override {
    uPlayer* player = playerOf(slot);
    cPlIntelNpcThink* think = player && player->isComputerControlled() ? player->getPartnerThink() : nullptr;
    return think && think->mayPressButton(player, request);
  }
  // The keyboard and mouse are in use: prompts show the keys of the live
  // user's assignments and read them.
  bool isKeyboardMode() override {
    const sNoxPad* pads = sNoxPad::get();
    return pads && pads->getInputKind() != sNoxPad::kInputPad;
  }
  s32 lookupKeyArt(s32 option) override {
    const sNoxPad* pads = sNoxPad::get();
    const u16 art = pads ? pads->getActionKeyArtGlyph(option) : 0;
    return art ? s32(art) : -1;
  }
  // The key of an assignment this frame (the pad system answers no key
  // while the pad is in use).
  sActionButton::KeyState readKeyOption(s32 option) override {
    sActionButton::KeyState key;
    if (const sNoxPad* pads = sNoxPad::get()) {
      key.mbHeld = pads->isActionKeyTrg(option);
      key.mbPressed = pads->isActionKeyOn(option);
      key.mbReleased = pads->isActionKeyRel(option);
    }
    return key;
  }
  // The slot's message window, as the message system holds it.
  bool isMessageWindowOpen(s32 slot) override {
    const sMessage* messages = sMessage::get();
    return messages && slot >= 0 && messages->isMessageShown(u32(slot));
  }
  // A prompt's words measured at the text size, as the draw places them.
  f32 getTextWidth(s32 message, s32 size) override {
    sMessage* messages = sMessage::get();
    if (!messages || message < 0 || message >= sActionButton::kHiddenMessage) return 0;
    sMessage::MessageBox box;
    messages->drawMessage(sActionButton::kPromptTextTable, sActionButton::kPromptTextFirst + u32(message), &box, 0,
                          size, size, -1);
    return box.mWidth;
  }
};

}  // namespace actionbuttonplayers

sActionButton::Link& sActionButton::defaultLink() {
  static actionbuttonplayers::PlayerManagerLink link;
  return link;
}
