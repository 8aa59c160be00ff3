// The message system's boxes: every table has one, a two-request queue shown
// page by page with typing, wait marks and choices. A page that asks for it
// holds the message stop of the whole game while it shows.
#include <algorithm>

#include "game/flow/script/rMessage.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/sMessage.h"
#include "game/view/pad/sNoxPad.h"

namespace {

using Rect = sMessage::Rect;

constexpr u32 kBoxFrozenStop = 0x2000000;
constexpr u32 kMessageStop = 0xF4000000u;
constexpr u8 kAllTables = 255;
constexpr u16 kWaitMarkIcon = 0;
constexpr u16 kSelectionIcon = 1;
constexpr f32 kWaitMarkSize = 32.0f;
constexpr f32 kWaitMarkLift = 10.0f;
constexpr f32 kWaitMarkStep = 0.5f;
constexpr f32 kWaitMarkTop = 8.0f;
constexpr u32 kUp = 0x10010, kRight = 0x20020, kDown = 0x40040, kLeft = 0x80080;

// Table 0's box areas by layout: a band across the lower part of each view.
constexpr Rect kStartUpBoxAreas[sMessage::kPresetNum] = {
    {240.0f, 480.0f, 800.0f, 160.0f}, {100.0f, 220.0f, 600.0f, 110.0f}, {100.0f, 220.0f, 600.0f, 110.0f},
    {40.0f, 480.0f, 560.0f, 160.0f},  {40.0f, 480.0f, 560.0f, 160.0f},
};

// With no pad object all three helpers give 0, so no button test in this code can pass and a box
// waits instead of turning its page.
u32 padTrg() {
  const sNoxPad* pad = sNoxPad::get();
  return pad ? pad->getTrg(pad->getActivePad()) : 0;
}

u32 decideMask() {
  const sNoxPad* pad = sNoxPad::get();
  return pad ? pad->getDecideMask() : 0;
}

u32 cancelMask() {
  const sNoxPad* pad = sNoxPad::get();
  return pad ? pad->getCancelMask() : 0;
}

// The cap keeps the cast to s16 positive: 40000 frames become 32767, where a bare cast would give
// a negative count that the "> 0" tests take as already run out.
s16 counterOf(u32 frames) { return s16(std::min<u32>(frames, 0x7FFF)); }

}  // namespace

// ---- Requests --------------------------------------------------------------------------

s32 sMessage::requestBoxMessage(u32 t, u32 m, u8 preset, u32 flags) {
  // A closed table gives 0, a refused request gives -1, and an accepted one gives the number of
  // queued requests.
  Table* table = getOpenTable(t);
  if (!table) return 0;
  const Unit* first = table->getMessage(s32(m));
  // A message whose first unit is already an end code has nothing to show, so it is refused here
  // and never reaches the page steps.
  if (m >= table->getMessageCount() || !first || table->isEndCode(*first)) return -1;
  if ((flags & kBoxOnlyIdle) && table->mQueueCount > 0) return -1;
  if (table->mQueueCount == 0) return pushBoxMessage(t, m, preset, flags);
  if (!(flags & kBoxKeepQueue)) {
    const BoxEntry& second = table->mQueue[(table->mQueueHead + 1) % kBoxQueueNum];
    if ((second.flags & kBoxEntryUsed) && second.message == m) {
      table->mBoxStep = kBoxTake;
      return -1;
    }
    // Asking again for the message at the head changes nothing, so a caller may repeat its request
    // without restarting the page.
    if (table->boxHead().message == m) return -1;
    table->mBoxStep = kBoxTake;
  }
  // The new request overwrites the head in place, so the count stays as it was. Without
  // kBoxKeepQueue the step is back at kBoxTake by now, and the next stepBox starts the new message
  // from its first page.
  table->mQueue[table->mQueueHead] = BoxEntry{u16(m), u8(flags | kBoxEntryUsed), preset, table->mBoxLayer};
  return table->mQueueCount;
}

s32 sMessage::pushBoxMessage(u32 t, u32 m, u8 preset, u32 flags) {
  Table* table = getOpenTable(t);
  if (!table || table->mQueueCount != 0) return -1;
  const Unit* first = table->getMessage(s32(m));
  if (!first || table->isEndCode(*first)) return -1;
  table->mQueue[table->mQueueTail] = BoxEntry{u16(m), u8(flags | kBoxEntryUsed), preset, table->mBoxLayer};
  table->mQueueTail = u8((table->mQueueTail + 1) % kBoxQueueNum);
  return ++table->mQueueCount;
}

// Works on mTables directly, so closed tables are cleared too. mResult is left alone and can still
// be read afterwards.
void sMessage::resetBox(u32 t) {
  for (u32 n = 0; n < kTableNum; ++n) {
    if (t != kAllTables && t != n) continue;
    Table& table = mTables[n];
    for (BoxEntry& entry : table.mQueue) entry = BoxEntry{};
    table.mQueueHead = table.mQueueTail = table.mQueueCount = 0;
    table.mBoxStep = kBoxTake;
    table.mBoxSubstep = 0;
    table.mWaitCounter = table.mTypingCounter = 0;
    table.mpPageStart = table.mpTypingPos = table.mpPageEnd = nullptr;
    table.mChoiceCount = 0;
    // mStopHeld is the holder's table number plus one. Dropping a box that holds the stop without
    // releasing it would leave the other tables suspended.
    if (mStopHeld == s32(n) + 1) releaseStop();
  }
}

s32 sMessage::getBoxSelection(u32 t) const {
  const Table* table = getOpenTable(t);
  return table ? table->mSelected : -1;
}

// Gives -1 from the moment a message is taken until a choice is decided or cancelled. popBox does
// not touch the value, so it can still be read after the box has closed, up to the next kBoxTake.
s32 sMessage::getBoxResult(u32 t) const {
  const Table* table = getOpenTable(t);
  return table ? table->mResult : -1;
}

void sMessage::setStartUpBoxAreas() {
  for (u32 k = 0; k < kPresetNum; ++k) {
    mTables[0].mBoxAreas[k] = kStartUpBoxAreas[k];
    mTables[0].mBoxBaseY[k] = 0.0f;
  }
}

void sMessage::Table::takeChoices(const DrawState& state) {
  mChoiceBranch = state.choiceGroup;
  mChoiceCount = std::min<u8>(state.choiceCount, u8(kChoiceMax));
  mStackedChoices = (state.flags & kFlagStackedChoices) ? 1 : 0;
  mCancelId = state.cancelId;
  std::copy(state.choiceRects, state.choiceRects + kChoiceMax, mChoiceRects);
  std::copy(state.choiceIds, state.choiceIds + kChoiceMax, mChoiceIds);
  mWaitKind = state.waitKind;
  mDefaultChoice = state.defaultChoice;
  mBoxAbove = (state.flags & kFlagBoxAbove) ? 1 : 0;
  // A default past the last choice falls back to the first: with 3 choices, a default of 5 selects
  // 0. A page without choices leaves mSelected as it was.
  if (mChoiceCount > 0) mSelected = mDefaultChoice < mChoiceCount ? mDefaultChoice : 0;
}

// ---- Per-frame step --------------------------------------------------------------------

// Area k of the head's preset byte: presets and areas past the five are 0 (D17).
void sMessage::boxPlace(const Table& table, f32* x, f32* y) const {
  // Only the low four bits of the preset byte pick the area; the draw calls get the whole byte as
  // their anchor.
  const u32 k = table.boxHead().preset & 0xF;
  const Preset& preset = getPreset(k);
  const Rect& area = table.getBoxArea(k);
  *x = preset.x + area.x;
  *y = table.getBoxBaseY(k) + preset.y + area.y;
}

void sMessage::updateBox(u32 t) {
  Table* table = getOpenTable(t);
  if (!table || table->mQueueCount == 0 || table->mSuspended) return;
  stepBox(*table, t);
  // The step may just have popped the request, which nulls the page pointers, so both are tested
  // again before anything is drawn.
  if (table->mQueueCount == 0 || !table->mpPageStart) return;
  drawBox(*table, t);
  // Counters tick after the step, so a count set in this frame already loses one in it. A typing
  // step of 3 goes 3, 2, 1, 0 and the next unit comes exactly three frames later.
  tickBoxCounters(*table);
  ensureDrawUnit();
}

void sMessage::tickBoxCounters(Table& table) {
  if (table.mWaitCounter > 0) --table.mWaitCounter;
  if (table.mTypingCounter > 0) --table.mTypingCounter;
}

// Run at the start of each page, so text settings changed by codes on one page do not carry over
// to the next.
void sMessage::freshBoxState(Table& table) {
  table.initDrawState(&table.mBoxState, 0xFFFFFFFFu, 0, 0, 0, -1.0f, -1.0f);
  table.mBoxState.layer = table.boxHead().layer;
}

void sMessage::stepBox(Table& table, u32 t) {
  switch (table.mBoxStep) {
    case kBoxTake:
      table.mpPageStart = table.getMessage(table.boxHead().message);
      freshBoxState(table);
      table.mSelected = kNoSelection;
      table.mResult = -1;
      table.mChoiceCount = 0;
      table.mBoxStep = kBoxLayout;
      // Laying out in the same call means the first page can be drawn in the frame the request is
      // taken.
      [[fallthrough]];
    case kBoxLayout:
      layoutPage(table, t);
      break;
    case kBoxTyping:
      stepTyping(table, t);
      break;
    // A page shown whole with a wait: the wait counts down, then the page
    // waits like any other (D20).
    case kBoxWaitShown:
      if (table.mWaitCounter == 0) table.mBoxStep = kBoxShown;
      break;
    case kBoxShown:
      table.mBoxStep = table.mChoiceCount > 0 ? kBoxChoices : kBoxWaitMark;
      if (table.mBoxStep == kBoxWaitMark) mWaitMarkTimer = 0.0f;
      break;
    case kBoxWaitMark:
      stepWaitMark(table, t);
      break;
    // This extra step keeps the last page on screen for one more frame before popBox clears it.
    case kBoxEnd:
      table.mBoxStep = kBoxPop;
      break;
    case kBoxPop:
      popBox(table);
      break;
    case kBoxChoices:
      stepChoices(table, t);
      break;
    default:
      break;
  }
}

// The page from its start: typed unit by unit when the draw state has a
// typing step, else shown whole at once.
void sMessage::layoutPage(Table& table, u32 t) {
  f32 x = 0.0f, y = 0.0f;
  boxPlace(table, &x, &y);
  const Rect in{x, y, table.mDefaultGlyphW, table.mDefaultGlyphH};
  DrawState& state = table.mBoxState;
  // A null mpPageEnd means that no page follows; stepTyping and stepWaitMark both rely on this.
  table.mpPageEnd = skipToCode(table.mpPageStart, t, state.flags, 0, true);
  if (state.typingStep != 0) {
    table.mpTypingPos = table.mpPageStart;
    table.mWaitCounter = table.mTypingCounter = 0;
    table.mBoxStep = kBoxTyping;
  } else {
    table.mpTypingPos = skipToPageEnd(table.mpPageStart, t, state.flags);
    Rect shown;
    layoutUnits(table.mpPageStart, table.mpTypingPos, t, &shown, &in, state.flags, &state, 0);
    table.mWaitCounter = counterOf(state.waitValue);
    table.mBoxStep = table.mWaitCounter > 0 ? kBoxWaitShown : kBoxShown;
  }
  // The rest of the page is laid out on a copy to find its size and choices in advance. Using
  // mBoxState itself would leave it at the end of the page before stepTyping had typed a unit.
  DrawState copy = state;
  Rect page;
  layoutUnits(table.mpTypingPos, table.mpPageEnd, t, &page, &in, copy.flags, &copy, 0);
  table.takeChoices(copy);
  table.mPageW = s32(page.w);
  table.mPageH = s32(page.h);
  // Only the first page to ask takes the stop. It is then kept across page turns until popBox
  // empties the queue or resetBox clears the table.
  if ((copy.flags & kFlagPageStop) && mStopHeld == 0) holdStop(t);
}

void sMessage::stepTyping(Table& table, u32 t) {
  if (!table.mpTypingPos) {
    table.mBoxStep = kBoxShown;
    return;
  }
  DrawState& state = table.mBoxState;
  // Either button cuts the typing short. The same press cannot also turn the page, because
  // kBoxShown takes a call of its own before the wait mark or the choices read the pad.
  if ((padTrg() & (decideMask() | cancelMask())) || (state.flags & kFlagRecording)) {
    table.mpTypingPos = skipToCode(table.mpPageStart, t, state.flags, 0, true);
    table.mpPageEnd = skipToPageEnd(table.mpPageStart, t, state.flags);
    table.mBoxStep = kBoxShown;
    return;
  }
  // Both counters run side by side, so the next unit waits for the longer of the two.
  if (table.mWaitCounter > 0 || table.mTypingCounter > 0) return;
  table.mpTypingPos = stepUnits(table.mpTypingPos, t, &state);
  table.mTypingCounter = counterOf(state.typingStep);
  table.mWaitCounter = counterOf(state.waitValue);
  // Cleared once it is in the counter; otherwise the same wait would be applied again after every
  // later unit.
  state.waitValue = 0;
  if (table.mpTypingPos != table.mpPageEnd) return;
  table.mBoxStep = kBoxShown;
  if (!table.mpPageEnd) table.mWaitKind = 3;
}

void sMessage::stepWaitMark(Table& table, u32 t) {
  f32 x = 0.0f, y = 0.0f;
  boxPlace(table, &x, &y);
  const u32 k = table.boxHead().preset & 0xF;
  if (table.mpPageEnd) {
    const Rect& area = table.getBoxArea(k);
    // Centred in the area: for x 240 and width 800 the mark starts at 240 + (800 - 32) * 0.5 =
    // 624, plus the preset's x. When the box stands above its base line, y is already the lower
    // edge, so the page height is not added.
    const Rect mark{area.x + (area.w - kWaitMarkSize) * 0.5f + getPreset(k).x,
                    y + (table.mBoxAbove ? 0.0f : f32(table.mPageH)) - kWaitMarkLift + mWaitMarkTimer,
                    kWaitMarkSize, kWaitMarkSize};
    addIconCommand(t, kWaitMarkIcon, mark, 0, table.mDefaultColour, kRenderWord1, 0, table.boxHead().layer,
                   nullptr, table.boxHead().preset);
    // The mark sinks from 0 to 8 in half steps and then jumps back, a cycle of 17 frames.
    mWaitMarkTimer += kWaitMarkStep;
    if (mWaitMarkTimer > kWaitMarkTop) mWaitMarkTimer = 0.0f;
  }
  if (table.mWaitCounter != 0) return;
  const u32 trg = padTrg();
  const bool decide = (trg & decideMask()) != 0, cancel = (trg & cancelMask()) != 0;
  // Kind 0 turns the page without a button, 1 needs decide, 2 needs cancel and 3 takes either.
  const u8 kind = table.mWaitKind;
  if (!(kind == 0 || (kind == 1 && decide) || (kind == 2 && cancel) || (kind == 3 && (decide || cancel))))
    return;
  if (!table.mpPageEnd) {
    table.mBoxStep = kBoxEnd;
    return;
  }
  table.mpPageStart = table.mpPageEnd;
  freshBoxState(table);
  layoutPage(table, t);
}

void sMessage::stepChoices(Table& table, u32 t) {
  const u32 trg = padTrg();
  const s32 count = table.mChoiceCount;
  s32 selected = table.mSelected < count ? table.mSelected : 0;
  // Cancel is tested first and wins when both buttons come in the same frame.
  if (trg & cancelMask()) {
    table.mResult = table.mCancelId;
    selected = kNoSelection;
  } else if (trg & decideMask()) {
    table.mResult = s32(table.mChoiceIds[selected]);
  } else {
    const u32 next = table.mStackedChoices ? kDown : kRight;
    const u32 previous = table.mStackedChoices ? kUp : kLeft;
    // The selection wraps at both ends: with 3 choices, next from 2 gives 0 and previous from 0
    // gives (0 + 3 - 1) % 3 = 2. Adding count first avoids a negative remainder.
    if (trg & next)
      selected = (selected + 1) % count;
    else if (trg & previous)
      selected = (selected + count - 1) % count;
    table.mSelected = u8(selected);
    return;
  }
  table.mSelected = u8(selected);
  table.mBoxStep = kBoxPop;
  // With a nonzero mChoiceBranch the result is only for the caller and the box closes. With 0 it
  // is a message number in this table, shown next under the same queue entry, and layoutPage then
  // replaces the kBoxPop set above. A result outside the table closes the box.
  if (table.mChoiceBranch != 0 || table.mResult < 0 || table.mResult >= s32(table.getMessageCount())) return;
  table.mpPageStart = table.getMessage(table.mResult);
  freshBoxState(table);
  layoutPage(table, t);
}

void sMessage::popBox(Table& table) {
  table.mQueue[table.mQueueHead] = BoxEntry{};
  table.mQueueHead = u8((table.mQueueHead + 1) % kBoxQueueNum);
  if (table.mQueueCount > 0) --table.mQueueCount;
  table.mBoxStep = kBoxTake;
  table.mpPageStart = table.mpTypingPos = table.mpPageEnd = nullptr;
  // The table number comes from the address, so the argument must be an element of mTables and not
  // a copy.
  const s32 t = s32(&table - mTables);
  if (table.mQueueCount == 0 && mStopHeld == t + 1) releaseStop();
}

// ---- Drawing ----------------------------------------------------------------------------

void sMessage::drawBox(Table& table, u32 t) {
  f32 x = 0.0f, y = 0.0f;
  boxPlace(table, &x, &y);
  const DrawState& state = table.mBoxState;
  // The base position is the lower edge here, so a taller page grows upward.
  if (state.flags & kFlagBoxAbove) y -= f32(table.mPageH);
  const u8 anchor = table.boxHead().preset;
  if (table.mBoxStep == kBoxChoices && table.mSelected < table.mChoiceCount) {
    const Rect& choice = table.mChoiceRects[table.mSelected];
    const Preset& preset = getPreset(anchor & 0xF);
    // The shift that puts the page's middle on centreX: for centreX 640, page width 400 and x 240
    // it is 640 - (200 + 240) = 200. Right-aligned text needs twice that, which brings its right
    // edge to 1040, as far from the centre as x is on the left.
    const f32 centre = preset.centreX - (f32(table.mPageW) * 0.5f + x);
    f32 markX = preset.x + choice.x - (1.0f + table.mDefaultGlyphW);
    if (state.flags & kFlagCentre)
      markX += centre;
    else if (state.flags & kFlagRight)
      markX += 2.0f * centre;
    const Rect mark{markX, choice.y - 2.0f, table.mDefaultGlyphW, choice.h + 4.0f};
    addIconCommand(t, kSelectionIcon, mark, state.flags, state.colour, state.renderWord1, state.renderWord2,
                   state.layer, nullptr, anchor);
  }
  // Nothing has been typed yet, so there is no text to draw.
  if (table.mpTypingPos == table.mpPageStart) return;
  Request request;
  request.x = x;
  request.y = y;
  request.glyphW = table.mDefaultGlyphW;
  request.glyphH = table.mDefaultGlyphH;
  request.flags = state.flags;
  request.colour = state.colour;
  request.shadowColour = state.shadowColour;
  request.gradientColour = state.gradientColour;
  request.charSpacing = state.charSpacing;
  request.lineSpacing = state.lineSpacing;
  request.renderWord1 = state.renderWord1 ? state.renderWord1 : kRenderWord1;
  request.renderWord2 = state.renderWord2;
  request.layer = state.layer;
  request.anchor = anchor;
  // Drawing ends at mpTypingPos, which is what makes the text appear unit by unit.
  drawUnits(table.mpPageStart, table.mpTypingPos, t, request, nullptr, nullptr);
}

// ---- The message stop ----------------------------------------------------------------

void sMessage::holdStop(u32 t) {
  // Without a main state the stop flag is skipped, but the other open tables are still suspended
  // and the holder is still recorded.
  if (cNoxMainState* main = cNoxMainState::get()) main->setStopFlag(kMessageStop, cNoxMainState::kStopMes);
  for (u32 n = 0; n < kTableNum; ++n)
    if (n != t && mTables[n].isOpen()) mTables[n].mSuspended = 1;
  mStopHeld = s32(t) + 1;
}

void sMessage::releaseStop() {
  if (cNoxMainState* main = cNoxMainState::get()) main->clearStopFlag(kMessageStop, cNoxMainState::kStopMes);
  // Clears the mark on every table, open or not, so none stays suspended if it was closed during
  // the stop.
  for (Table& table : mTables) table.mSuspended = 0;
  mStopHeld = 0;
}

bool sMessage::isBoxFrozen() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->getStopFlag(cNoxMainState::kStopMix) & kBoxFrozenStop);
}
