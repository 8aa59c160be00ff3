// The prompt request's own steps: filling with the per-character button
// remap, the per-frame player bits and the answer.
#include "game/pawn/work/cActionButton.h"

#include "core/unit/cUnit.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/cEventAct.h"

// Fills a prompt record, works out at an update which player slots may answer, and carries out an
// answer. All filling goes through request, which leaves the prompt inactive. update then asks
// isOwnerShown and findPlayers, and their verdict lands in mActive and mPlayerMask. execute obeys
// mActive, so a freshly filled prompt cannot be answered before its first update.
ZE_DTI_DEFINE(cActionButton, ZeObject, 0, 0)
ZE_DTI_DEFINE(cActionButton::FlagSource, ZeObject, 0, 0)

namespace {
constexpr s32 kSlotNum = 4;
constexpr u32 kAnyBits = 0xF;
constexpr u32 kFlagAny = 1u << 4;

// Button kind, then the kind shown for characters 1, 2 and 3.
struct KindRemap {
  s32 mKind;
  s32 mFor[3];
};
constexpr KindRemap kKindRemap[] = {
    {11, {80, 151, 162}},   {12, {20, 150, 161}},   {73, {19, 152, 163}},   {74, {81, 154, 165}},
    {75, {83, 157, 167}},   {76, {82, 156, 168}},   {77, {84, 155, 168}},   {78, {85, 158, 169}},
    {79, {86, 153, 164}},   {129, {134, 134, 129}}, {130, {135, 135, 130}}, {131, {136, 136, 131}},
    {132, {137, 137, 132}}, {133, {138, 138, 133}}, {179, {80, 159, 170}},  {106, {107, 160, 171}},
    {172, {83, 157, 168}},  {185, {186, 187, 188}},
};

// Null for a slot outside 0-3 as well as when the player system is absent, so callers need only
// one check.
uPlayer* playerOf(s32 slot) {
  const sPlayer* players = sPlayer::get();
  return players && slot >= 0 && slot < kSlotNum ? players->getPlayer(slot) : nullptr;
}

// Slot 2 gives 0b0100 and kPlayerAny gives 0b1111; other values, such as -1 or 5, give no bits.
u32 playerBitsOf(s32 player) {
  if (player >= 0 && player < kSlotNum) return 1u << player;
  return player == cActionButton::kPlayerAny ? kAnyBits : 0;
}
}  // namespace

s32 cActionButton::remapKind(s32 kind, u32 character) {
  if (character < 1 || character > 3) return kind;
  // Kind 11 for character 2 finds the row {80, 151, 162} and returns its entry 1, which is 151.
  for (const KindRemap& row : kKindRemap)
    if (row.mKind == kind) return row.mFor[character - 1];
  return kind;
}

void cActionButton::request(cUnit* owner, u8 enable, s32 player, s32 kindNo, s32 mode, s32 checkCode,
                            s32 message, f32 value, ZeObject* flagSource, const ZeDTI* eventRecord,
                            s32 eventArgument, cUnit* targetPawn, s32 targetAction, Callback callback,
                            s32 first, s32 second, f32 third, Test test, s32 testArgument) {
  // Only a request for one slot with a player in it is remapped. For kPlayerAny there is no single
  // character to go by, so the kind stays as given.
  const uPlayer* character = playerOf(player);
  mMessage = character ? remapKind(message, character->getKindGroup()) : message;
  mOwner = owner;
  mbHadOwner = owner != nullptr;
  mEnable = enable;
  mPlayer = player;
  mKindNo = kindNo;
  // Player values from 7 up would have no slot bits to test, so whatever mode was passed is
  // replaced by kModeSlots.
  mMode = player < kModePlayerLimit ? mode : kModeSlots;
  mCheckCode = checkCode;
  mValue = value;
  mpFlagSource = flagSource;
  mpEventRecord = eventRecord;
  mEventArgument = eventArgument;
  mTargetPawn = targetPawn;
  mTargetAction = targetAction;
  mpCallback = callback;
  mFirst = first;
  mSecond = second;
  mThird = third;
  mpTest = test;
  mTestArgument = testArgument;
  mpObjectOwner = nullptr;
  mpObjectCallback = nullptr;
  mpObjectTest = nullptr;
  mActive = 0;
  mPressed = 0;
  mPressedAgain = 0;
  mPlayerMask = 0;
  mUpdateCount = 0;
  mShownTime = 0;
  // Starting with the enable byte lets a prompt requested as enabled show at its first update. One
  // enabled later through mEnable has to wait one update more.
  mArmed = enable;
  sActionButton* system = sActionButton::get();
  mStamp = system ? system->newStamp() : 0;
}

void cActionButton::setFromDesc(cUnit* owner, const Desc& d) {
  request(owner, d.mEnable, d.mPlayer, d.mKindNo, d.mMode, d.mCheckCode, d.mMessage, d.mValue, d.mpFlagSource,
          d.mpEventRecord, d.mEventArgument, d.mpTargetPawn, d.mTargetAction, d.mpCallback, d.mFirst,
          d.mSecond, d.mThird, d.mpTest, d.mTestArgument);
}

void cActionButton::requestForObject(ZeObject* owner, u8 enable, s32 player, s32 kindNo, s32 mode, s32 checkCode,
                                     s32 message, f32 value, ZeObject* flagSource, ObjectCallback callback,
                                     s32 first, s32 second, f32 third, ObjectTest test, s32 testArgument) {
  // The null owner leaves mbHadOwner false, so isOwnerShown does not wait for a unit. request also
  // nulls the three object fields, so they must be set after this call.
  request(nullptr, enable, player, kindNo, mode, checkCode, message, value, flagSource, nullptr, 0, nullptr, -1,
          nullptr, first, second, third, nullptr, testArgument);
  mpObjectOwner = owner;
  mpObjectCallback = callback;
  mpObjectTest = test;
}

// A computer-controlled player takes a prompt only when its partner logic does.
bool cActionButton::isSlotAllowed(s32 slot) {
  uPlayer* player = playerOf(slot);
  // A slot without a player passes here; only a computer-controlled player can refuse.
  return !player || !player->isComputerControlled() || player->acceptsPrompt(this);
}

// The players the flag source allows (modes 1 and 3).
// A trigger zone serves as a flag source too: its result word holds the
// players inside the same way (bit n for slot n, bit 4 for any).
u32 cActionButton::flagBits() const {
  if (!mpFlagSource) return 0;
  u32 flags = 0;
  if (const FlagSource* source = mpFlagSource->castTo<FlagSource>())
    flags = source->mPlayerFlags;
  else if (const cAreaHit* zone = mpFlagSource->castTo<cAreaHit>())
    flags = zone->mResult;
  else
    return 0;
  // For any player, flags 0x15 give slots 0 and 2 (0x5), while 0x05 without bit 4 gives none. A
  // single slot needs only its own bit.
  if (mPlayer == kPlayerAny) return flags & kFlagAny ? flags & kAnyBits : 0;
  return flags & playerBitsOf(mPlayer);
}

// The slots among `bits` whose test answers 1 and that are allowed.
u32 cActionButton::testBits(cUnit* owner, u32 bits) {
  u32 passed = 0;
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    if (!(bits >> slot & 1)) continue;
    // The object test wins when both are set. Callers check hasTest first, so one of the two
    // pointers is valid on entry.
    const s32 answer =
        mpObjectTest ? mpObjectTest(mpObjectOwner, slot, mTestArgument) : mpTest(owner, slot, mTestArgument);
    if (answer == 1 && isSlotAllowed(slot)) passed |= 1u << slot;
    // The test may have taken the request back.
    if (!hasTest()) return 0;
  }
  return passed;
}

bool cActionButton::isOwnerShown() {
  cUnit* owner = mOwner.get();
  // mbHadOwner tells a prompt that never had an owner from one whose owner is gone; the handle is
  // null in both cases.
  if (!mbHadOwner) return true;  // the system's own prompts have no owner unit
  if (!owner || !owner->isAlive()) {
    mOwner.clear();  // dropped for good
    return false;
  }
  // The owner must be alive for any player value, but from 5 up it need not be active or drawn.
  if (mPlayer >= kOwnerCheckLimit) return true;
  return (owner->getState() == cUnit::kStateActive && (owner->mFlags & cUnit::kFlagMove)) || owner->isDraw();
}

void cActionButton::update() {
  ++mUpdateCount;
  // The answer marks are cleared here and not in execute, so they stay readable from the answer
  // until the next update.
  mPressed = 0;
  mPressedAgain = 0;
  mPlayerMask = 0;
  // The prompt counts as inactive while the tests run, so an execute called from inside a test
  // does nothing.
  mActive = 0;
  mActive = isOwnerShown() && findPlayers();
  const sFps* fps = sFps::get();
  // One inactive update sets the time back to 0, so it measures only the current unbroken showing.
  mShownTime = mActive ? mShownTime + (fps ? fps->mDeltaSec : 0.0f) : 0.0f;
}

bool cActionButton::findPlayers() {
  // Shown at the earliest one update after it was enabled; disabled, it
  // hides at the next update.
  const u8 previous = mArmed;
  mArmed = mEnable;
  if (!previous || !mArmed) return false;
  cUnit* owner = mOwner.get();
  switch (mMode) {
    case kModeSlots:
      // Player values from 5 up leave the mask 0 here, yet the prompt is active.
      mPlayerMask = playerBitsOf(mPlayer);
      return true;
    case kModeFlags:
      mPlayerMask = flagBits();
      return mPlayerMask != 0;
    case kModeTest:
      // With no test set the prompt is active with an empty mask, unlike a test that refuses all
      // slots, which hides it.
      if (!hasTest()) return true;
      mPlayerMask = testBits(owner, playerBitsOf(mPlayer));
      return mPlayerMask != 0;
    case kModeFlagsTest:
      mPlayerMask = flagBits();
      // Without a test the flag source alone decides.
      if (mPlayerMask && hasTest()) mPlayerMask = testBits(owner, mPlayerMask);
      return mPlayerMask != 0;
    default:
      return true;
  }
}

void cActionButton::execute(s32 slot) {
  if (!mActive) return;
  mPressed = 1;
  mPressedAgain = 1;
  // Resolved once before the actions below, so the event action and the callback receive the same
  // owner.
  cUnit* owner = mOwner.get();
  // A slot with no player skips the event action and the target's request, but the callbacks still
  // run.
  if (uPlayer* player = playerOf(slot)) {
    if (mpEventRecord && mpEventRecord->isKindOf(&cEventAct::DTI))
      player->startEventAction(const_cast<ZeDTI*>(mpEventRecord), owner, mEventArgument, 0);
    uPawn* target = mTargetPawn.get() ? mTargetPawn.get()->castTo<uPawn>() : nullptr;
    if (target && mTargetAction != -1) target->requestAction(mTargetAction, 0, player, -1, 0);
  }
  // The system's own prompts have no owner unit; their callbacks run too.
  if ((owner || !mbHadOwner) && mpCallback) mpCallback(owner, slot, mFirst, mSecond, mThird);
  // Read only after the unit callback has returned, so if that callback cleared the request, this
  // pointer is already null.
  if (mpObjectCallback) mpObjectCallback(mpObjectOwner, slot, mFirst, mSecond, mThird);
}

void cActionButton::clear() {
  mOwner.clear();
  // With this false isOwnerShown answers true, so it is the zeroed mEnable and mArmed that keep a
  // cleared prompt inactive.
  mbHadOwner = false;
  mEnable = 0;
  mArmed = 0;
  mActive = 0;
  mPressed = 0;
  mPressedAgain = 0;
  mPlayerMask = 0;
  mpCallback = nullptr;
  // Nulling both tests is also how testBits notices that a test has cleared the request it was
  // running for.
  mpTest = nullptr;
  mpObjectOwner = nullptr;
  mpObjectCallback = nullptr;
  mpObjectTest = nullptr;
  mpFlagSource = nullptr;
  mpEventRecord = nullptr;
  mTargetPawn.clear();
}
