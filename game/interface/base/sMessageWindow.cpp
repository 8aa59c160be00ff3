// The message system's windows: timed messages for the four player slots,
// the paged file window of table 5, the voice a message speaks with, and the
// window drawers.
#include <algorithm>

#include "core/unit/cUnit.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/rMessage.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/base/sId.h"
#include "game/interface/base/sMessage.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/pad/sNoxPad.h"
#include "sound/sSoundN.h"

namespace {

using Rect = sMessage::Rect;

// Set in the summed stop flags, this holds window timers and the file window's input in
// updateWindows. The windows are still drawn.
constexpr u32 kFrozenStop = 0x2000000;
// Set in the summed stop flags, this stops both window drawers. Timers and voice tracking run on.
constexpr u32 kHiddenStop = 0x8000;
constexpr u32 kWindowsOffFlags = 0x500;
constexpr u32 kFilePadOffStatus = 0x1000;
// Set in a player's mStatus2 while the file window shows its back button; cleared on the first
// page and on closing.
constexpr u32 kFileButtonStatus = 0x10;
// Added to the message number to get the second voice cue: message 12 has cue 12 and second cue
// 112.
constexpr u32 kSecondVoiceCue = 100;
constexpr s32 kWindowLayer = 224;
constexpr s32 kKeyboardTable = 9;
constexpr u32 kKeyboardMessage = 17;
// Speakers 0-3 are player slots, 4 plays without a place, 5 and 6 use kSpeakerPositions, and 7 is
// looked up through kSpeakerPlacements.
constexpr u32 kNarratorSpeaker = 4;
constexpr s32 kLastWorldSpeaker = 7;
constexpr s32 kSpeakerJoint = 4;
constexpr s32 kRaisedSceneState = 7;
constexpr f32 kRaisedWindow = 120.0f;

// Sizes and places by layout k = 0-2. Layouts 3 and 4 (the side-by-side
// views) take the split size centred on their anchor position.
constexpr u32 kTableLayouts = 3;
// In the two-entry size and x tables, entry 0 is for layout 0 and entry 1 for the other layouts.
constexpr f32 kFileSize[2] = {35.0f, 28.0f};
constexpr f32 kSizeFirstLanguage[2] = {40.0f, 33.0f};
constexpr f32 kSizeOtherLanguage[2] = {36.0f, 24.0f};
constexpr f32 kFileX[2] = {220.0f, 64.0f};
constexpr f32 kFileHeight[kTableLayouts] = {720.0f, 360.0f, 360.0f};
constexpr f32 kFileLowered = 36.0f;
// Entries 0 and 1 are both for layout 0, chosen by the player's mSecondPosition; entries 2 and 3
// are for layouts 1 and 2.
constexpr f32 kColumnX[4] = {620.0f, 661.0f, 380.0f, 424.0f};
constexpr f32 kWindowY[kTableLayouts] = {577.0f, 290.0f, 248.0f};
constexpr f32 kPlainY[kTableLayouts] = {562.0f, 280.0f, 232.0f};
constexpr f32 kButtonY[kTableLayouts] = {605.0f, 322.0f, 278.0f};
constexpr f32 kLayoutWidth[kTableLayouts] = {1280.0f, 800.0f, 800.0f};
constexpr f32 kPlainAboveAnchor = 15.0f;
constexpr f32 kButtonsBelowAnchor = 28.0f;
constexpr f32 kPlainSize = 35.0f;

// The file window's buttons (table 0) and their mouse map.
constexpr u32 kButtonTable = 0;
constexpr u32 kNextPageMessage = 683;
constexpr u32 kCloseMessage = 684;
constexpr u32 kPreviousPageMessage = 687;
constexpr s32 kFileMap = 206;
constexpr s32 kButtonEntryTop = 609, kButtonEntryW = 180, kButtonEntryH = 30;
constexpr s32 kFirstPageButtonX = 550, kOtherPageButtonX = 450, kBackButtonX = 650;
constexpr s32 kCloseSound = 29;
constexpr s32 kPageSound = 17;
constexpr s32 kVoicedPageSound = 27;

// The co-op wait prompt.
constexpr u32 kReadyPadMessage = 1683;
constexpr u32 kReadyKeyMessage = 2416;
constexpr f32 kReadyRight = 1152.0f;
constexpr f32 kReadyY = 8.0f;
constexpr f32 kReadySize = 36.0f;

// The player message.
constexpr f32 kPlayerMessageSize = 35.0f;
constexpr f32 kSplitScale = 0.8f;

struct StagePlacement {
  s32 stage;
  u8 group;
  s16 no;
};
// Where a stage's speaker 7 stands: the first placed unit found speaks.
constexpr StagePlacement kSpeakerPlacements[] = {
    {309, 2, 0}, {309, 2, 1}, {309, 2, 2}, {506, 0, 0}, {508, 0, 0}, {508, 1, 0},
};
constexpr f32 kSpeakerPositions[2][3] = {{5701.0f, 173.0f, 1078.0f}, {5054.0f, 164.0f, 1550.0f}};

cGameSys* gameSys() { return sInfoMan::env().mpGameSys; }

// With no main state the result is 0, so windows count as neither frozen nor hidden.
u32 summedStop() {
  const cNoxMainState* main = cNoxMainState::get();
  return main ? main->getStopFlag(cNoxMainState::kStopMix) : 0;
}

bool keyboardActive() {
  const sNoxPad* pad = sNoxPad::get();
  return pad && pad->getInputKind() == sNoxPad::kInputKeyboardMouse;
}

// Null unless the player system both returns a player for the slot and confirms it with isPlayer,
// so callers need only one null test.
uPlayer* slotPlayer(s32 slot) {
  sPlayer* players = sPlayer::get();
  uPlayer* player = players ? players->getPlayer(slot) : nullptr;
  return player && players->isPlayer(player) ? player : nullptr;
}

s32 currentStage() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mStage : 0;
}

}  // namespace

// Table order decides, and at each placement an enemy wins over an object. On stage 508, group 0
// number 0 is tried as both before group 1 is looked at. Null makes the caller play the stream
// without a place.
cUnit* sMessage::findPlacedSpeaker() {
  const s32 stage = currentStage();
  for (const StagePlacement& p : kSpeakerPlacements) {
    if (p.stage != stage) continue;
    if (sEnemy* enemies = sEnemy::get())
      if (uNoxModel* unit = enemies->findBySetNo(p.group, p.no)) return unit;
    if (sObjModel* objects = sObjModel::get())
      if (uNoxModel* unit = objects->findBySetNo(p.group, p.no)) return unit;
  }
  return nullptr;
}

// ---- Opening and closing ------------------------------------------------------

// A single window past the four slots is refused (D18).
u32 sMessage::selectWindows(u32 selector) const {
  // All-local opens one window for each local player in the low four bits of the mask, or window 0
  // alone when there is no game system.
  if (selector & kWindowAllLocal) {
    const cGameSys* game = gameSys();
    return game ? game->mLocalMask & 0xFu : 1u;
  }
  // The low five bits are a window number, which keeps the shift below 32. Selector 2 gives mask
  // 4.
  const u32 n = selector & 0x1F;
  return n < kWindowNum ? 1u << n : 0u;
}

// Finds the speaker, starts the voice, then fills each selected window. Returns -1 for a refused
// call, for the file table and for a message without a speaker. Speakers 0-3 come back with the
// voice result in the bits above: speaker 2 with result 3 gives 2 + 48 = 50. Speakers 4-7 come
// back as they are.
s32 sMessage::openMessage(u32 t, u32 list, u32 message, f32 time, u32 selector, s32 voiceArgument) {
  Table* table = getOpenTable(t);
  const u32 windows = selectWindows(selector);
  if (!table || windows == 0) return -1;
  // Message 17 becomes 18 for keyboard and mouse. This must come before the lookup, because the
  // speaker, the voice cue and the window all use the changed number.
  if (keyboardActive() && t == kKeyboardTable && list == 0 && message == kKeyboardMessage) ++message;
  const Unit* first = table->getListMessage(list << 16 | message);
  // Cleared first, so a message that does not begin with a control unit has no speaker left over
  // from an earlier one. Otherwise the leading control is applied to a throwaway draw state, just
  // for the speaker it leaves in mSpeaker.
  mSpeaker = -1;
  if (const cGameSys* game = gameSys(); game && game->mSessionMode != 0) {
    mSpeaker = s32(kNarratorSpeaker);
  } else if (first && rMessage::isControl(*first)) {
    DrawState scratch;
    table->initDrawState(&scratch, 0xFFFFFFFFu, 0, 0, 0, -1.0f, -1.0f);
    applyControl(first, &scratch, t);
  }
  const s32 speaker = mSpeaker;
  // Runs before the windows are filled, since it stops the voices they still hold and needs
  // mSpeaker. The file table plays no voice here.
  const s32 voiceResult = t == kFileTable ? 0 : playMessageVoice(message, windows, voiceArgument);
  {
    auto guard = lock();
    for (u32 w = 0; w < kWindowNum; ++w) {
      if (!(windows >> w & 1)) continue;
      Window& window = mWindows[w];
      window.window = u8(w);
      window.table = u8(t);
      window.list = u16(list);
      window.message = u16(message);
      window.time = time;
      // Speakers 4 and up tie the window to the voice however it is opened; speakers 0-3 do so
      // only with the all-local selector. Speaker 2 opened for a single slot therefore closes on
      // time alone.
      window.waitsForVoice = speaker >= 0 && ((selector & kWindowAllLocal) || speaker > 3) ? 1 : 0;
      if (t != kFileTable) continue;
      countPages(window, *table);
      // File windows are not counted down, so the caller's time has no effect on them.
      window.time = 1.0f;
      // For a file window the owner serves as a mark: when it is not null, updateFileWindow picks
      // the voiced page sound.
      window.voiceOwner = speaker >= 0 ? this : nullptr;
    }
    if (t == kFileTable) mSpeaker = -1;
    mOpenWindows |= windows;
    // The count restarts for all windows, and updateFileWindow ignores a change of input kind
    // while it is 0.
    mWindowFrames = 0;
  }
  if (t == kFileTable || speaker < 0) return -1;
  return speaker <= 3 ? speaker + voiceResult * 16 : speaker <= kLastWorldSpeaker ? speaker : -1;
}

// The pages of a file-window list run from its base to the next list's base
// and end early at an empty or missing message.
void sMessage::countPages(Window& window, const Table& table) const {
  // Without list bases the span is the whole table. With bases 0, 3, 7, list 1 covers messages 3
  // to 6, at most four pages; the last list runs to the message count.
  u32 base = 0, end = table.getMessageCount();
  if (table.mpListBases && window.list < table.mListBaseNum) {
    base = table.mpListBases[window.list];
    if (window.list + 1u < table.mListBaseNum) end = table.mpListBases[window.list + 1];
  }
  s32 pages = 0;
  for (u32 n = base; n < end; ++n, ++pages) {
    const Unit* page = table.getMessage(s32(n));
    if (!page || (!rMessage::isControl(*page) && rMessage::unitValue(*page) == kGlyphEmpty)) break;
  }
  window.pages = pages;
}

void sMessage::closeMessage(s32 n) {
  // -1 closes every window; any other number outside the slots does nothing.
  if (n != -1 && (n < 0 || n >= s32(kWindowNum))) return;
  for (u32 w = 0; w < kWindowNum; ++w) {
    if (n != -1 && u32(n) != w) continue;
    stopWindowVoice(w);
    mOpenWindows &= ~(1u << w);
  }
}

// For a file window the message is the page now shown, because turning a page rewrites
// window.message.
bool sMessage::isShowingMessage(u32 t, u32 list, u32 message, u32 n) const {
  if (!isMessageShown(n)) return false;
  const Window& window = mWindows[n];
  return window.table == t && window.list == list && window.message == message;
}

// Forgets the voice records without stopping any stream; closeMessage(-1) is the call that stops
// them.
void sMessage::clearWindows() {
  for (Window& window : mWindows) window = Window{};
  mOpenWindows = 0;
  mWindowFrames = 0;
}

// ---- Voice ---------------------------------------------------------------------

void sMessage::setVoiceResource(cResource* resource) {
  // Requests on the held resource are stopped while mVoice still refers to it, before the new one
  // replaces it.
  if (cResource* held = mVoice.get())
    if (sSoundN* sound = sSoundN::get()) sound->postStop(held, sSoundN::kAny, sSoundN::kAnyOwner, false);
  mVoice.set(resource);
}

// Acts only on a voice that was requested and needs the cue and owner stored with it, so it must
// run before recordVoice overwrites them.
void sMessage::stopWindowVoice(u32 w) {
  Window& window = mWindows[w];
  cResource* voice = mVoice.get();
  if (window.voiceState < kVoiceRequested || !voice) return;
  if (sNoxSound* sound = sNoxSound::get()) {
    sound->fadeStream(voice, window.voiceCue, window.voiceOwner);
    sound->stopStream(voice, window.voiceCue, window.voiceOwner, sNoxSound::kMatchExact);
  }
  window.voiceState = kVoiceEnded;
}

// Only windows 0 and 1 track a voice, and only those the message opens.
void sMessage::recordVoice(u32 windowMask, u32 w, s32 cue, const void* owner) {
  if (w > 1 || !(windowMask >> w & 1)) return;
  mWindows[w].voiceCue = cue;
  mWindows[w].voiceOwner = owner;
  mWindows[w].voiceState = kVoiceRequested;
}

// Returns the player's own result for speakers 0-3 and 0 in all other cases. Result 1 gives both
// windows the main cue, 2 gives both the second cue, and 3 gives window 0 the main and window 1
// the second. Result 0 records nothing.
s32 sMessage::playMessageVoice(u32 m, u32 windowMask, s32 argument) {
  cResource* voice = mVoice.get();
  if (mSpeaker < 0 || !voice) return 0;
  for (u32 w = 0; w < 2; ++w)
    if (windowMask >> w & 1) stopWindowVoice(w);
  const s32 cue = s32(m);
  const s32 second = cue + s32(kSecondVoiceCue);
  if (mSpeaker <= 3) {
    if (uPlayer* player = slotPlayer(mSpeaker)) {
      const s32 result = player->speakMessage(voice, cue, argument, 3);
      const void* other = player->getSecondVoiceOwner();
      if (result == 1 || result == 3) recordVoice(windowMask, 0, cue, player);
      if (result == 1) recordVoice(windowMask, 1, cue, player);
      if (result == 2) recordVoice(windowMask, 0, second, other);
      if (result == 2 || result == 3) recordVoice(windowMask, 1, second, other);
      return result;
    }
    // The speaking player is absent, so the message system plays the second cue itself and is
    // recorded as its owner, which lets stopWindowVoice match the stream later.
    for (u32 w = 0; w < 2; ++w) recordVoice(windowMask, w, second, this);
    if (sNoxSound* sound = sNoxSound::get()) sound->playStream(voice, second, this);
    return 0;
  }
  for (u32 w = 0; w < 2; ++w) recordVoice(windowMask, w, cue, this);
  playSpeakerStream(cue);
  return 0;
}

void sMessage::playSpeakerStream(s32 cue) {
  sNoxSound* sound = sNoxSound::get();
  cResource* voice = mVoice.get();
  if (!sound || !voice) return;
  // Speaker 5 takes position 0 and speaker 6 position 1. Speaker 7 without a placed unit falls
  // through to the plain stream at the end.
  if (mSpeaker == 5 || mSpeaker == 6) {
    sound->playStreamAt(voice, cue, this, kSpeakerPositions[mSpeaker - 5]);
    return;
  }
  if (mSpeaker == kLastWorldSpeaker)
    if (cUnit* unit = findPlacedSpeaker()) {
      sound->playStreamOnJoint(voice, cue, this, unit, kSpeakerJoint);
      return;
    }
  sound->playStream(voice, cue, this);
}

// ---- Per-frame update ------------------------------------------------------------

void sMessage::updateWindows() {
  const cNoxMainState* main = cNoxMainState::get();
  // Either bit skips the whole update: voice polling, timers, input, drawing and the frame count.
  if (main && (main->mSystemFlag & kWindowsOffFlags)) return;
  const sNoxSound* sound = sNoxSound::get();
  // Voices are polled before the windows are handled, so the closing test below sees this frame's
  // state. Request states other than 0 and 1 leave the window's state unchanged.
  for (Window& window : mWindows) {
    if (window.voiceState < kVoiceRequested || !mVoice.get() || !sound) continue;
    const s32 state = sound->getRequestState(mVoice.get(), window.voiceCue);
    if (state == 1)
      window.voiceState = kVoicePlaying;
    else if (state == 0)
      window.voiceState = kVoiceEnded;
  }
  const cGameSys* game = gameSys();
  const bool frozen = (summedStop() & kFrozenStop) != 0;
  const sFps* fps = sFps::get();
  for (u32 w = 0; w < kWindowNum; ++w) {
    if (!isMessageShown(w)) continue;
    Window& window = mWindows[w];
    // Without a game system only window 0 has a pad. A window with pad -1 still counts down but is
    // not drawn.
    const s32 pad = game ? game->mPadNo[w] : (w == 0 ? 0 : -1);
    if (!frozen && window.table == kFileTable) {
      updateFileWindow(w, pad);
      // Input may just have closed the window, and a closed window must not be drawn.
      if (!isMessageShown(w)) continue;
    } else if (!frozen) {
      if (window.time > 0.0f) window.time = std::max(0.0f, window.time - (fps ? fps->mDeltaSec : 0.0f));
      const bool voiced = window.waitsForVoice && window.voiceState >= kVoiceRequested;
      // The voice has been requested but is not yet playing, so the text waits for it. The time
      // above has already been counted.
      if (voiced && window.voiceState == kVoiceRequested) continue;
      // A window tied to a voice stays until both the voice and the time are over. With 2 seconds
      // of time, a 5-second voice keeps it for 5 seconds and a 1-second voice for 2.
      if (!voiced && window.time <= 0.0f) {
        mOpenWindows &= ~(1u << w);
        continue;
      }
    }
    if (pad >= 0) drawWindow(w, s32(w));
  }
  ++mWindowFrames;
}

void sMessage::updateFileWindow(u32 w, s32 pad) {
  sId* ids = sId::get();
  if (ids) ids->setMap(kFileMap, 0);
  // A slot without a pad could neither turn pages nor close the window, so it is closed here
  // without the closing sound.
  if (pad < 0) {
    closeMessage(s32(w));
    return;
  }
  const cNoxMainState* main = cNoxMainState::get();
  const sNoxPad* pads = sNoxPad::get();
  // The status bit silences pad buttons only; the mouse map and keyboard tests below still count.
  const u32 trg = !pads || (main && (main->mStatusFlag & kFilePadOffStatus)) ? 0 : pads->getTrg(pad);
  const u32 decideMask = pads ? pads->getDecideMask() : 0, cancelMask = pads ? pads->getCancelMask() : 0;
  const bool decide = (trg & decideMask) ||
                      (ids && (ids->isIdHitSecondLast(0, 0, 0) || ids->isIdHitSecondLast(2, 0, 0))) ||
                      (pads && pads->isKeyboardDecideTrg());
  Window& window = mWindows[w];
  const s32 page = window.message;
  // With no pages, page 0 also counts as the last (0 >= -1), so decide closes the window.
  const bool lastPage = page >= window.pages - 1;
  // Changing between input kinds also closes the window, except in the first update after opening.
  if ((decide && lastPage) || (pads && pads->isInputKindChanged() && mWindowFrames != 0)) {
    closeFileWindow(w, s32(w));
    return;
  }
  const bool padCancel = (trg & cancelMask) != 0;
  const bool cancel = padCancel || (ids && ids->isIdHit(1, 0, 0)) || (pads && pads->isKeyboardCancelTrg());
  s32 next = page;
  if (decide)
    next = std::min(page + 1, window.pages - 1);
  else if (cancel)
    next = std::max(page - 1, 0);
  // Cancel on the first page clamps to page 0 and ends here, with no sound.
  if (next == page) return;
  if (sNoxSound* sound = sNoxSound::get())
    sound->playSystemSe((window.voiceOwner ? kVoicedPageSound : kPageSound) + (padCancel ? 1 : 0), this);
  // updateWindows draws after this returns, so the new page shows in the same frame.
  window.message = u16(next);
  if (ids) ids->resetSlots(1, 0);
}

void sMessage::closeFileWindow(u32 w, s32 slot) {
  if (sNoxSound* sound = sNoxSound::get()) sound->playSystemSe(kCloseSound, this);
  if (uPlayer* player = slotPlayer(slot)) player->mStatus2 &= ~kFileButtonStatus;
  if (sId* ids = sId::get()) ids->resetSlots(1, 0);
  mOpenWindows &= ~(1u << w);
}

// ---- Drawing ------------------------------------------------------------------------

// The layout of the view that shows the slot; kPresetNum when it has none.
u32 sMessage::windowLayout(s32 slot, s32* view) const {
  const sNoxCamera* camera = sNoxCamera::get();
  *view = camera ? camera->getViewOfPlayer(slot) : -1;
  // The caller's view is -1 here, so callers must test the layout before packing the view into an
  // anchor.
  if (*view < 0) return kPresetNum;
  const s32 k = sNoxCamera::getViewNoForPlayer(*view);
  return k >= 0 && k < s32(kPresetNum) ? u32(k) : 0;
}

void sMessage::drawWindow(u32 w, s32 slot) {
  if (w >= kWindowNum || (summedStop() & kHiddenStop)) return;
  const Window& window = mWindows[w];
  const sInfoMan* info = sInfoMan::get();
  // This subtitle setting hides only windows tied to a voice; windows on plain time are still
  // drawn.
  if (window.waitsForVoice && info && info->mSubtitleWord == 1) return;
  s32 view = -1;
  const u32 k = windowLayout(slot, &view);
  if (k >= kPresetNum) return;
  const bool file = window.table == kFileTable;
  const u32 size = k == 0 ? 0 : 1;
  const f32 s = file                    ? kFileSize[size]
                : mCurrentLanguage == 0 ? kSizeFirstLanguage[size]
                                        : kSizeOtherLanguage[size];
  const u32 key = u32(window.list) << 16 | window.message;
  Rect box;
  // The box must be measured before placing, since every layout centres the text by its width or
  // height.
  measureMessage(window.table, key, &box, 0, s, s, -1);
  f32 x = 0.0f, y = 0.0f;
  if (k >= kTableLayouts) {
    getAnchorPosition(k, &x, &y);
    x -= box.w * 0.5f;
    y = file ? (getPreset(k).h - box.h) * 0.5f : y - s * 0.5f;
  } else if (file) {
    x = kFileX[size];
    // A 200-high box sits at (720 - 200) / 2 = 260 in layout 0, and at 80 - 36 = 44 in layout 2.
    y = (kFileHeight[k] - box.h) * 0.5f - (k == 2 ? kFileLowered : 0.0f);
  } else {
    const uPlayer* player = slotPlayer(slot);
    // Layout 1 reads column 2 and layout 2 column 3. Layout 0 uses column 0 when the slot has no
    // player.
    const u32 column = k > 0 ? k + 1 : (player && player->mSecondPosition ? 1 : 0);
    x = kColumnX[column] - box.w * 0.5f;
    y = kWindowY[k] - s * 0.5f;
  }
  const cGameSys* game = gameSys();
  if (!file && game && game->getSceneState() == kRaisedSceneState) y -= kRaisedWindow;
  // The view goes in the high four bits and the layout in the low four: view 1 with layout 2 gives
  // 18.
  const u8 anchor = u8(view * 16 + s32(k));
  drawMessageParam(window.table, key, x, y, 0, 0, s, s, anchor, -1.0f, -1.0f, kWindowLayer, -1);
  if (file) drawFileButtons(window, slot, s, anchor, k);
}

// The decide button (next page, or close on the last) and, past the first
// page, the cancel button, centred as one row; the mouse map follows them.
void sMessage::drawFileButtons(const Window& window, s32 slot, f32 size, u8 anchor, u32 k) {
  const bool last = window.message + 1 >= window.pages;
  const bool back = window.message != 0;
  const u32 a = last ? kCloseMessage : kNextPageMessage;
  Rect boxA, boxB;
  measureMessage(kButtonTable, a, &boxA, 0, size, size, -1);
  if (back) measureMessage(kButtonTable, kPreviousPageMessage, &boxB, 0, size, size, -1);
  // The gap between the buttons is one glyph size. Widths 100 and 80 at size 35 make a row of 215,
  // which starts at 532.5 in layout 0.
  const f32 row = back ? boxA.w + size + boxB.w : boxA.w;
  f32 x = 0.0f, y = 0.0f;
  if (k >= kTableLayouts) {
    getAnchorPosition(k, &x, &y);
    x -= row * 0.5f;
    y += kButtonsBelowAnchor;
  } else {
    x = (kLayoutWidth[k] - row) * 0.5f;
    y = kButtonY[k];
  }
  drawMessageParam(kButtonTable, a, x, y, 0, 0, size, size, anchor, -1.0f, -1.0f, kWindowLayer, -1);
  if (back)
    drawMessageParam(kButtonTable, kPreviousPageMessage, x + boxA.w + size, y, 0, 0, size, size, anchor,
                     -1.0f, -1.0f, kWindowLayer, -1);
  if (sId* ids = sId::get()) {
    ZeRect entry;
    // The mouse rectangles are fixed, not taken from the measured text. The first button's moves
    // left when there is a back button to make room for it.
    entry.setPointSize(back ? kOtherPageButtonX : kFirstPageButtonX, kButtonEntryTop, kButtonEntryW,
                       kButtonEntryH);
    ids->setEntryRect(kFileMap, 0, entry);
    // Left at its default on the first page, so entry 1 does not keep the back button's rectangle
    // from an earlier page.
    ZeRect backEntry;
    if (back) backEntry.setPointSize(kBackButtonX, kButtonEntryTop, kButtonEntryW, kButtonEntryH);
    ids->setEntryRect(kFileMap, 1, backEntry);
  }
  uPlayer* player = slotPlayer(slot);
  if (!player) return;
  if (!back)
    player->mStatus2 &= ~kFileButtonStatus;
  else
    player->setStatusFlags2(kFileButtonStatus);
}

// Draws whatever message the window holds, without testing that it is open, waiting for a voice or
// hidden by the subtitle setting.
void sMessage::drawWindowPlain(u32 w, s32 slot) {
  if (w >= kWindowNum || (summedStop() & kHiddenStop)) return;
  s32 view = -1;
  const u32 k = windowLayout(slot, &view);
  if (k >= kPresetNum) return;
  f32 y = 0.0f;
  if (k >= kTableLayouts) {
    // Only the height is needed, because the text is drawn at x 0 with the centring flag.
    getAnchorPosition(k, nullptr, &y);
    y -= kPlainAboveAnchor;
  } else {
    y = kPlainY[k];
  }
  const Window& window = mWindows[w];
  drawMessageParam(window.table, u32(window.list) << 16 | window.message, 0.0f, y, kFlagCentre, 0, kPlainSize,
                   kPlainSize, u8(view * 16 + s32(k)), -1.0f, -1.0f, kWindowLayer, -1);
}

void sMessage::drawReadyPrompt(u32 readyMask, s32 playerNo) {
  const cGameSys* game = gameSys();
  if (!game || !game->mOnline || game->mSessionMode == 1 || playerNo < 0 || playerNo > 3) return;
  // playerNo ^ 1 pairs 0 with 1 and 2 with 3. The prompt shows only to a player who is not ready
  // while the partner is: mask 2 shows it to player 0 but not to player 1.
  if (!(readyMask >> (playerNo ^ 1) & 1) || (readyMask >> playerNo & 1)) return;
  const sNoxPad* pad = sNoxPad::get();
  const u32 message = pad && pad->getInputKind() == sNoxPad::kInputPad ? kReadyPadMessage : kReadyKeyMessage;
  Rect box;
  measureMessage(0, message, &box, 0, kReadySize, kReadySize, -1);
  // Right-aligned, with the width cut to a whole number: a width of 200.7 starts at 952.
  const f32 x = kReadyRight - f32(s32(box.w));
  drawMessageParam(0, message, x, kReadyY, 0, 0, kReadySize, kReadySize, 0, -1.0f, -1.0f, kWindowLayer, -1);
}

// Shown in the first local player's view, or not at all without one. The split factor changes the
// glyph size alone: scale 1 gives 35 in layout 0 and 28 elsewhere, while x and y are passed on
// unchanged.
void sMessage::drawPlayerMessage(u32 key, f32 x, f32 y, f32 scale, s32 layer) {
  const sPlayer* players = sPlayer::get();
  const uPlayer* player = players ? players->getFirstLocalPlayer() : nullptr;
  if (!player) return;
  s32 view = -1;
  const u32 k = windowLayout(player->mPlayerNo, &view);
  if (k >= kPresetNum) return;
  const f32 size = kPlayerMessageSize * scale * (k != 0 ? kSplitScale : 1.0f);
  drawMessageParam(0, key, x, y, 0, 0, size, size, u8(view * 16 + s32(k)), -1.0f, -1.0f, layer, -1);
}
