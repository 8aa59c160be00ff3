// The system alert window: takes the information manager's requests, reads
// the decide and cancel input of whoever may answer, runs the dim fade and
// writes the answer back to the manager.
#include "game/interface/hud/uIdAlert00.h"

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sStorage.h"
#include "game/interface/base/sId.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/pad/sNoxPad.h"
#include "render/device/sRender.h"

// Runs one alert from request to answer through the words it shares with sInfoMan. Each move takes
// a pending request, picks the view and the pad that may answer, reads input and steps the
// dimming. A decision first puts the alert state to answered and holds it for a moment, while draw
// blinks the chosen answer; only when the hold runs out does mAnswer get 1 or 2 and the state
// return to done. Draw rebuilds its text lines from the kind's table row each time, so a new kind
// shows at the next draw.
ZE_DTI_DEFINE(uIdAlert00, uIdBase, 0, 0)

namespace {

// The full-screen pass of a window that draws over the whole screen: opaque
// white and the default blend word.
constexpr u32 kScreenPassColour = 0xFFFFFFFFu;
constexpr u32 kScreenPassMode = cTrans::kDefaultBlendWord;

struct AlertKindRow {
  s32 message;
  u8 type;
  s32 answer[2];
};
// Indexed by kind, with row 0 for no alert: kind 1 shows message 600 and offers answers 601 and
// 602. -1 stands for no message, and a one-answer row uses only its first answer. kKindMax sizes
// the table and bounds the index, so it must grow with the rows.
constexpr AlertKindRow kAlerts[uIdAlert00::kKindMax + 1] = {
    {-1, 0, {-1, -1}},     {600, 1, {601, 602}}, {610, 1, {664, 665}}, {603, 1, {605, 606}},
    {609, 1, {616, 606}},  {615, 2, {666, -1}},  {613, 1, {616, 606}}, {614, 2, {666, -1}},
    {621, 2, {666, -1}},   {622, 2, {666, -1}},  {649, 2, {666, -1}},  {650, 2, {666, -1}},
    {651, 2, {666, -1}},   {618, 1, {619, 606}}, {624, 2, {666, -1}},  {623, 1, {664, 665}},
    {625, 1, {601, 617}},  {626, 2, {666, -1}},  {627, 3, {-1, -1}},   {628, 3, {-1, -1}},
    {629, 1, {619, 606}},  {630, 2, {666, -1}},  {631, 2, {666, -1}},  {632, 2, {666, -1}},
    {633, 2, {666, -1}},   {634, 2, {666, -1}},  {635, 2, {666, -1}},  {636, 2, {666, -1}},
    {637, 2, {666, -1}},   {638, 1, {639, 640}}, {614, 3, {-1, -1}},   {635, 3, {-1, -1}},
    {1863, 3, {-1, -1}},   {652, 2, {666, -1}},  {643, 1, {641, 646}}, {611, 1, {664, 665}},
    {1894, 1, {664, 665}}, {1864, 2, {666, -1}},  {662, 2, {666, -1}},
};
// Fade kinds: start, target and step per frame; 1 and 3 dim in, 2 and 4 out.
struct AlertFadeRow {
  s16 start, target, step;
};
// 192 in steps of 96 is two steps; the steps carry no sign, as updateFade takes the direction from
// start and target.
constexpr AlertFadeRow kFades[] = {{0, 0, 0}, {0, 192, 96}, {192, 0, 96}, {0, 192, 96}, {192, 0, 96}};
constexpr s32 kFadeKindNum = 5;

constexpr s32 kAlertDone = 0, kAlertWaiting = 2, kAlertAnswered = 3;
constexpr s32 kAlertFadeRunning = 2, kAlertFadeStanding = 0;
constexpr s32 kMapTwoAnswers = 54, kMapOneAnswer = 3;
constexpr u32 kSystemPadsBoth = 0x400;
constexpr f32 kAnswerHold = 0.25f;
constexpr s32 kMarkMessage = 668, kFirstMark = 706, kSecondMark = 707;
constexpr s32 kAlertAnswerY = 468, kAlertMessageY = 310, kAlertCentreY = 360;
constexpr f32 kTwoAnswerX[2] = {448.0f, 832.0f};
constexpr f32 kOneAnswerX = 640.0f;

// Each read of kAlerts by kind asks this first; kind 0 counts as no alert though it has a row.
bool isAlertKind(s32 kind) { return kind >= 1 && kind <= uIdAlert00::kKindMax; }

}  // namespace

u8 uIdAlert00::getType(s32 kind) { return isAlertKind(kind) ? kAlerts[kind].type : u8(kTypeNone); }

s32 uIdAlert00::getMessage(s32 kind) { return isAlertKind(kind) ? kAlerts[kind].message : -1; }

uIdAlert00::uIdAlert00() {
  sInfoMan* info = sInfoMan::get();
  if (info) {
    info->setAlertState(0);
    info->setSubRequestState(0);
    info->mbAlertScreen = 0;
    info->requestAlert(0, 0);
    info->requestAlertSub(0);
    info->mbRequestPending = 0;
    info->mbSubRequestPending = 0;
  }
  setKind(0);
  setFade(0);
  setFix(true);
  setTransMode(1);
  setTransView(1);
  mCursor = info ? info->mAlertData.mIsYes : 0;
}

// Reports only while the manager still refers to this window, so the end of any other instance
// goes unannounced.
uIdAlert00::~uIdAlert00() {
  if (sInfoMan* info = sInfoMan::get(); info && info->mpAlert00.get() == this) info->onAlertGone();
}

// Kinds with answers open the wait and clear the last answer, kind 0 closes it, and a message
// without answers leaves both the alert state and mAnswer as they were.
void uIdAlert00::setKind(s32 kind) {
  mKind = kind;
  sInfoMan* info = sInfoMan::get();
  if (!info) return;
  const u8 type = getType(kind);
  if (kind == 0) {
    info->setAlertState(kAlertDone);
    info->mAlertData.mIsYes = 0;
  } else if (type == kTypeTwoAnswers || type == kTypeOneAnswer) {
    info->setAlertState(kAlertWaiting);
  }
  if (type == kTypeTwoAnswers || type == kTypeOneAnswer) info->mAnswer = 0;
}

void uIdAlert00::setFade(s32 fadeKind) {
  sInfoMan* info = sInfoMan::get();
  // Asking for the current kind again restarts nothing: mFade keeps its value and the fade counts
  // as standing.
  if (fadeKind == mFadeKind) {
    if (info) info->setSubRequestState(kAlertFadeStanding);
    return;
  }
  mFadeKind = fadeKind;
  setFadeStep(0);
  mFade = fadeKind >= 0 && fadeKind < kFadeKindNum ? kFades[fadeKind].start : 0;
  if (info) info->setSubRequestState(kAlertFadeRunning);
}

void uIdAlert00::move() {
  // Requests come first so that a new kind can be answered and dimmed in the same frame, and the
  // view step must precede the input, which needs mActivePad.
  takeRequests();
  updateView();
  updateInput();
  updateFade();
}

void uIdAlert00::takeRequests() {
  sInfoMan* info = sInfoMan::get();
  if (!info) return;
  if (info->mbRequestPending) {
    info->mbRequestPending = 0;
    setKind(info->mType);
    // Read after setKind, which sets mIsYes to 0 for kind 0; a value of 1 puts the cursor on the
    // first answer.
    mCursor = info->mAlertData.mIsYes;
  }
  if (info->mbSubRequestPending) {
    info->mbSubRequestPending = 0;
    setFade(info->mSubType);
  }
}

// The window shows in the view of the active user's player, else view 0.
void uIdAlert00::updateView() {
  const sStorage* storage = sStorage::getBase();
  const cGameSys* game = sInfoMan::env().mpGameSys;
  const sNoxCamera* camera = sNoxCamera::get();
  mActivePad = storage ? storage->getActiveUser() : -1;
  mViewIndex = 0;
  for (s32 slot = 0; slot < cGameSys::kSlotNum && game && camera && mActivePad >= 0; ++slot) {
    if (game->getUserIndex(slot) != mActivePad) continue;
    const s32 view = camera->getViewOfPlayer(slot);
    mViewIndex = view < 0 ? 0 : view;
    break;
  }
  setTransView(1u << mViewIndex);
}

// The active user answers; with none (or while the system asks for both)
// pads 0 and 1 may, and the keyboard always.
u32 uIdAlert00::readTrigger() const {
  const sNoxPad* pad = sNoxPad::get();
  if (!pad) return 0;
  const cNoxMainState* main = cNoxMainState::get();
  // A negative mActivePad must take this branch, as it is no pad number for the single read.
  const bool both = mActivePad < 0 || (main && (main->mSystemFlag & kSystemPadsBoth));
  const u32 trg = both ? pad->getTrg(0) | pad->getTrg(1) : pad->getTrg(mActivePad);
  return trg | pad->getKeyboardMenuBits(true);
}

void uIdAlert00::updateInput() {
  sInfoMan* info = sInfoMan::get();
  if (!info) return;
  const u8 type = getType(mKind);
  if (info->mAlertState == kAlertAnswered) {
    const sFps* fps = sFps::get();
    mAnswerTimer -= fps ? fps->mDeltaSec : 0.0f;
    if (mAnswerTimer > 0.0f) return;
    // A one-answer alert always reports 1; with two, mIsYes 1 gives 1 and 0 gives 2, so that 0
    // stays free for no answer yet.
    const bool first = type == kTypeOneAnswer || info->mAlertData.mIsYes == 1;
    info->mAnswer = first ? 1 : 2;
    info->setAlertState(kAlertDone);
    return;
  }
  if (info->mAlertState != kAlertWaiting || (type != kTypeTwoAnswers && type != kTypeOneAnswer)) return;
  const sNoxPad* pad = sNoxPad::get();
  sId* id = sId::get();
  const u32 trg = readTrigger();
  if (id) id->setMap(type == kTypeTwoAnswers ? kMapTwoAnswers : kMapOneAnswer, 0);
  const bool decide = (pad && (trg & pad->getDecideMask())) || (id && id->isIdHitUpTo(0, 0, 0));
  // Cancel exists only where there is a second answer; a one-answer alert ignores it.
  const bool cancel = type == kTypeTwoAnswers &&
                      ((pad && (trg & pad->getCancelMask())) || (id && id->isIdHitSecondLast(1, 0, 0)));
  if (!decide && !cancel) {
    info->mAnswer = 0;
    return;
  }
  // Decide wins when both come in one frame. mIsYes keeps the choice through the hold, as mAnswer
  // is written only at its end.
  if (type == kTypeTwoAnswers) info->mAlertData.mIsYes = decide ? 1 : 0;
  mCursor = info->mAlertData.mIsYes;
  if (id) id->resetSlots(1, 0);
  playSe69();
  mAnswerTimer = kAnswerHold;
  info->setAlertState(kAlertAnswered);
}

void uIdAlert00::updateFade() {
  sInfoMan* info = sInfoMan::get();
  if (!info || info->mSubState != kAlertFadeRunning) return;
  if (mFadeKind <= 0 || mFadeKind >= kFadeKindNum) {
    mFade = 0;
    info->setSubRequestState(kAlertFadeStanding);
    return;
  }
  const AlertFadeRow& row = kFades[mFadeKind];
  const bool first = getFadeStep() == 0;
  if (first) {
    setFadeStep(1);
    mFade = row.start;
  }
  if (row.target > row.start) {
    // A dim-in shows its start for one frame, then grows to the target.
    if (first) return;
    mFade = s16(mFade + row.step);
    if (mFade < row.target) return;
  } else if (first || mFade - row.step >= row.target) {
    // A dim-out moves in its first frame already: 192 falls to 96, then to 0, and the third frame
    // finds no step left and ends the fade. A dim-in gives 0, 96 and 192 and ends on reaching the
    // target.
    mFade = s16(mFade - row.step);
    return;
  }
  mFade = row.target;
  info->setSubRequestState(kAlertFadeStanding);
}

void uIdAlert00::draw(cTrans* context) {
  uIdBase::draw(context);
  const sInfoMan* info = sInfoMan::get();
  if (info && info->mbAlertScreen && context && context->getState()) {
    // The message texts draw straight into an ordinary (screen-space) pass.
    cTrans::PassState& pass = *context->getState();
    pass.mPassFlags = (pass.mPassFlags & ~cTrans::kPassKindMask) | cTrans::kPassOrdinary;
    if (sRender* render = sRender::get()) render->setFullScreenPass(context, kScreenPassColour, kScreenPassMode);
  }
  mLines.clear();
  if (isAlertKind(mKind)) {
    const sNoxCamera* camera = sNoxCamera::get();
    const s32 viewNo = camera ? sNoxCamera::getViewNoForPlayer(mViewIndex) : 0;
    mSize = viewNo == 0 ? 36 : 30;
    const AlertKindRow& row = kAlerts[mKind];
    const s32 h = getMessageHeight(mSize, row.message);
    const bool answers = row.type == kTypeTwoAnswers || row.type == kTypeOneAnswer;
    // The message is centred in height: 72 high, it starts at 274 above answers, or at 324 without
    // them.
    const s32 y = (answers ? kAlertMessageY : kAlertCentreY) - h / 2;
    mLines.add({row.message, nullptr, 640, y, mSize, 0xFFFFFFFFu, kTextLayer, uIdTextLines::kCentre});
    if (answers) drawAnswers(context, kAlertAnswerY - mSize / 2);
    mLines.draw(*this);
  }
  if (mFadeKind != 0 && mFade > 0) dimScreen(u8(mFade), kDimLayer);
}

s32 uIdAlert00::layoutAnswers(s32 size) {
  const AlertKindRow& row = kAlerts[isAlertKind(mKind) ? mKind : 0];
  const s32 m = getMessageWidth(size, kMarkMessage, -1) + 2;
  const bool two = row.type == kTypeTwoAnswers;
  for (s32 i = 0; i < (two ? 2 : 1); ++i) {
    const f32 centre = two ? kTwoAnswerX[i] : kOneAnswerX;
    // Mark and text are centred as one: a 100 wide answer with m = 36 at centre 448 starts at 380.
    mAnswerX[i] = centre - f32(getMessageWidth(size, row.answer[i], -1) + m) / 2.0f;
  }
  return m;
}

// The chosen answer blinks while the answer is held.
void uIdAlert00::drawAnswers(cTrans*, s32 y) {
  const AlertKindRow& row = kAlerts[isAlertKind(mKind) ? mKind : 0];
  // Fills mAnswerX for the loop below and returns the text's offset from its mark, measured on
  // message 668 for both drawn marks.
  const s32 m = layoutAnswers(mSize);
  const sInfoMan* info = sInfoMan::get();
  const bool held = info && info->mAlertState == kAlertAnswered;
  const s32 chosen = row.type == kTypeOneAnswer || mCursor == 1 ? 0 : 1;
  for (s32 i = 0; i < (row.type == kTypeTwoAnswers ? 2 : 1); ++i) {
    const u32 alpha = held && i == chosen ? calcBlinkAlpha(mAnswerTimer) : 255u;
    const u32 colour = alpha << 24 | 0xFFFFFFu;
    const s32 x = s32(mAnswerX[i]);
    mLines.add(
        {i == 0 ? kFirstMark : kSecondMark, nullptr, x, y, mSize, colour, kTextLayer, uIdTextLines::kLeft});
    mLines.add({row.answer[i], nullptr, x + m, y, mSize, colour, kTextLayer, uIdTextLines::kLeft});
  }
}
