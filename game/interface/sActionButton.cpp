// The action-button system's request list, its frame and its queries.
#include "game/interface/sActionButton.h"

#include <algorithm>
#include <new>

#include "core/ZeError.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "resource/cResource.h"

// Keeps the list of button prompts that game objects post and drives the per-player managers that
// choose, check and fire them. An entry takes an object from a free pool or allocates one, lists
// it and fills it in; the move then sorts the list by kind and stamp, updates each request, offers
// the active ones to the managers and lets these decide. Removal while a request is locked or the
// move is walking goes through a pending list, emptied at the move's end. Nothing moves until a
// resource has been set, and the stamps tell a recycled request from the one a caller remembers.
ZE_DTI_DEFINE(sActionButton, cSystem, 0, 0)
ZE_DTI_DEFINE(sActionButton::ButtonUnit, ZeObject, 0, 0)
ZE_DTI_DEFINE(sActionButton::ButtonMgr, ZeObject, 0, 0)

const char* const sActionButton::kNoResourceText = "ERROR!!!! sActionButton::setResource : no resource";

sActionButton* sActionButton::spInstance = nullptr;
sActionButton::Link* sActionButton::spLink = nullptr;
s32 sActionButton::sNextLayoutSlot = 0;

sActionButton::Link& sActionButton::link() { return spLink ? *spLink : defaultLink(); }

sActionButton::sActionButton() {
  spInstance = this;
  // Reserved up front so that returning a request to the pool, which stops at this size, never has
  // to grow the vector.
  mFreeRequests.reserve(kFreeRequestMax);
  std::fill(std::begin(mArt), std::end(mArt), -1);
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    ButtonMgr& mgr = mMgr[slot];
    mgr.mSlotNo = slot;
    for (ButtonUnit& unit : mgr.mUnit) {
      unit.mSlotNo = slot;
      // Four managers with two units each use up the eight layout slots exactly: manager 0 gets 2
      // and 3, manager 3 gets 8 and 9. The counter is static and wraps, so a later instance starts
      // again at 2.
      unit.mLayoutSlot = kLayoutSlotFirst + sNextLayoutSlot;
      sNextLayoutSlot = (sNextLayoutSlot + 1) % kLayoutSlotNum;
    }
  }
}

// Pending requests go first because destroying them can put them into the free pool, which is
// deleted after that.
sActionButton::~sActionButton() {
  mRequest.clear();
  destroyPending();
  for (cActionButton* request : mFreeRequests) delete request;
  mFreeRequests.clear();
  releaseResource();
  // A later instance may have taken over the pointer, so it is cleared only while it still names
  // this one.
  if (spInstance == this) spInstance = nullptr;
}

f32 sActionButton::deltaFrame() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaFrame : 1.0f;
}

f32 sActionButton::deltaSec() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 1.0f / sFps::kBaseFps;
}

namespace actionbutton {
}  // namespace actionbutton

// Without a main state the word reads 0, so no reset flag is seen and the move runs normally.
u32 sActionButton::statusFlags() {
  const cNoxMainState* main = cNoxMainState::get();
  return main ? main->mStatusFlag : 0;
}

u32 sActionButton::mixFlags() {
  const cNoxMainState* main = cNoxMainState::get();
  return main ? main->mStopFlag[cNoxMainState::kStopMix] : 0;
}

// ---- Requests.

cActionButton* sActionButton::entry(cUnit* owner, u8 enable, s32 player, s32 kindNo, s32 mode, s32 checkCode,
                                    s32 message, f32 value, ZeObject* flagSource, const ZeDTI* eventRecord,
                                    s32 eventArgument, cUnit* targetPawn, s32 targetAction,
                                    cActionButton::Callback callback, s32 first, s32 second, f32 third,
                                    cActionButton::Test test, s32 testArgument) {
  cActionButton* request = listNewRequest();
  if (!request) return nullptr;
  request->request(owner, enable, player, kindNo, mode, checkCode, message, value, flagSource, eventRecord,
                   eventArgument, targetPawn, targetAction, callback, first, second, third, test,
                   testArgument);
  return request;
}

cActionButton* sActionButton::entryForObject(ZeObject* owner, u8 enable, s32 player, s32 kindNo, s32 mode,
                                             s32 checkCode, s32 message, f32 value, ZeObject* flagSource,
                                             cActionButton::ObjectCallback callback, s32 first, s32 second,
                                             f32 third, cActionButton::ObjectTest test, s32 testArgument) {
  cActionButton* request = listNewRequest();
  if (!request) return nullptr;
  request->requestForObject(owner, enable, player, kindNo, mode, checkCode, message, value, flagSource, callback,
                            first, second, third, test, testArgument);
  return request;
}

// A kept request made anew, else a new one; listed at once.
cActionButton* sActionButton::listNewRequest() {
  cActionButton* request = nullptr;
  {
    // The lock covers the pool access and is dropped before a possible allocation, then taken
    // again for the listing.
    Lock guard = lock();
    if (!mFreeRequests.empty()) {
      request = mFreeRequests.back();
      mFreeRequests.pop_back();
    }
  }
  if (!request) request = new cActionButton;
  if (!request) return nullptr;
  Lock guard = lock();
  mRequest.push_back(request);
  return request;
}

cActionButton* sActionButton::entryFromDesc(cUnit* owner, const cActionButton::Desc& d) {
  return entry(owner, d.mEnable, d.mPlayer, d.mKindNo, d.mMode, d.mCheckCode, d.mMessage, d.mValue,
               d.mpFlagSource, d.mpEventRecord, d.mEventArgument, d.mpTargetPawn, d.mTargetAction,
               d.mpCallback, d.mFirst, d.mSecond, d.mThird, d.mpTest, d.mTestArgument);
}

// Matches on the message number across all players' requests. Entries can be null here, since a
// removal during the move blanks its place.
void sActionButton::setHide(bool hide, s32 message) {
  Lock guard = lock();
  for (cActionButton* request : mRequest)
    if (request && request->mMessage == message) request->mHold = hide ? 1 : 0;
}

// The pointer is compared against the list before it is dereferenced, so a stale one is harmless
// to ask about. The stamp catches reuse: if a caller remembers stamp 7 and the pool has handed the
// same address out again under stamp 12, the answer is false.
bool sActionButton::isListed(const cActionButton* request, u32 stamp) {
  if (!request) return false;
  Lock guard = lock();
  return std::find(mRequest.begin(), mRequest.end(), request) != mRequest.end() && request->mStamp == stamp;
}

bool sActionButton::remove(cActionButton* request) {
  if (!request) return false;
  Lock guard = lock();
  // Already waiting for destruction: a second removal must not queue it twice, as it would then
  // enter the free pool twice.
  if (std::find(mPendingDestroy.begin(), mPendingDestroy.end(), request) != mPendingDestroy.end())
    return false;
  auto it = std::find(mRequest.begin(), mRequest.end(), request);
  const bool listed = it != mRequest.end();
  request->clear();
  if (listed && (request->mLock || mbMoving)) {
    // A locked request stays listed (and alive) until the end of the move; so
    // does one removed while the move walks the list, which may still be
    // reading it. Neither is shown or answered any more.
    forgetEverywhere(request);
    // The return value differs by case: a locked request gives false although it is queued, one
    // removed during the walk gives true.
    mPendingDestroy.push_back(request);
    // Blanking the entry instead of erasing it keeps the indexes of the running walk valid; the
    // move erases the nulls afterwards.
    if (request->mLock) return false;
    *it = nullptr;
    return true;
  }
  if (listed) mRequest.erase(it);
  destroyRequest(request);
  return listed;
}

// The managers drop their pointers first, because the storage may soon serve a different prompt.
// Beyond 1024 kept objects the request is really deleted.
void sActionButton::destroyRequest(cActionButton* request) {
  forgetEverywhere(request);
  if (mFreeRequests.size() >= kFreeRequestMax) {
    delete request;
    return;
  }
  // Kept made anew: nothing of the old prompt survives into the next one.
  request->~cActionButton();
  ::new (request) cActionButton;
  mFreeRequests.push_back(request);
}

void sActionButton::forgetEverywhere(const cActionButton* request) {
  for (ButtonMgr& mgr : mMgr) mgr.forget(request);
}

void sActionButton::destroyPending() {
  if (mPendingDestroy.empty()) return;
  std::vector<cActionButton*> pending;
  // Swapping into a local empties the member before any destruction starts, so the loop does not
  // depend on a list that could change under it.
  pending.swap(mPendingDestroy);
  for (cActionButton* request : pending) {
    // Locked requests are still in the list at this point; their places are blanked here and
    // erased together after the loop.
    std::replace(mRequest.begin(), mRequest.end(), request, static_cast<cActionButton*>(nullptr));
    destroyRequest(request);
  }
  std::erase(mRequest, nullptr);
}

void sActionButton::clearAll() {
  Lock guard = lock();
  mRequest.clear();
  // No longer listed: nothing holds them back any more (inside the move they
  // go at its end).
  if (!mbMoving) destroyPending();
}

// Stamps rise by one from 1, so they double as the posting order within a kind. Taking one also
// marks the list for sorting at the next move.
u32 sActionButton::newStamp() {
  Lock guard = lock();
  ++mStamp;
  mbListChanged = true;
  return mStamp;
}

// Insertion sort by kind, then stamp. Kind/stamp pairs 2/5, 1/6, 2/4 become 1/6, 2/4, 2/5. The
// comparison dereferences both entries, so nulls must have been erased beforehand, as the move
// does.
void sActionButton::sortRequests() {
  // Stable, and in place: the list of a few prompts is sorted again in most
  // frames of play, and std::stable_sort takes its buffer from the heap.
  const auto before = [](const cActionButton* a, const cActionButton* b) {
    if (a->mKindNo != b->mKindNo) return a->mKindNo < b->mKindNo;
    return a->mStamp < b->mStamp;
  };
  for (size_t i = 1; i < mRequest.size(); ++i) {
    cActionButton* request = mRequest[i];
    size_t at = i;
    for (; at > 0 && before(request, mRequest[at - 1]); --at) mRequest[at] = mRequest[at - 1];
    mRequest[at] = request;
  }
}

// ---- Frame.

void sActionButton::move() {
  if (!mbResource) return;
  // A prompt's art shows only in the frames its manager draws it.
  if (sLayoutSpr* layouts = sLayoutSpr::get())
    for (s32 slot = kLayoutSlotFirst; slot < kLayoutSlotFirst + kLayoutSlotNum; ++slot) layouts->setSlotDraw(0, slot);
  // Plans are emptied before the early returns below, so a frame without requests or with a reset
  // leaves no old prompt to draw.
  for (ButtonMgr& mgr : mMgr) mgr.mDraw = DrawPlan();
  std::erase(mRequest, nullptr);
  if (mRequest.empty()) {
    destroyPending();
    return;
  }
  if (mbListChanged) {
    sortRequests();
    mbListChanged = false;
  }
  // On a reset flag the managers start over and no request is updated or offered this frame, but
  // the requests stay listed.
  if (statusFlags() & (kStatusResetA | kStatusResetB)) {
    resetManagers();
    destroyPending();
    return;
  }
  // From here until it is cleared, removals blank entries instead of erasing them and clearAll
  // leaves the pending requests alone.
  mbMoving = true;
  for (ButtonMgr& mgr : mMgr) mgr.beginFrame(*this);
  // Entries added by callbacks during the walk wait for the next frame.
  const size_t count = mRequest.size();
  // Walked by index because a callback's entry may reallocate the vector. The second bound ends
  // the walk if the list is cleared meanwhile.
  for (size_t i = 0; i < count && i < mRequest.size(); ++i) {
    cActionButton* request = mRequest[i];
    if (!request) continue;
    request->update();
    if (!request->mActive) continue;
    for (s32 slot = 0; slot < kSlotNum; ++slot) {
      // One bit per player slot: a mask of 5 offers the request to slots 0 and 2.
      if (request->mPlayerMask >> slot & 1) mMgr[slot].offer(*this, request);
    }
  }
  // Choosing waits until every request has been offered, so a manager compares all its candidates
  // of the frame.
  for (ButtonMgr& mgr : mMgr) mgr.chooseCheckAndFire(*this);
  mbMoving = false;
  destroyPending();
  std::erase(mRequest, nullptr);
}

void sActionButton::resetManagers() {
  for (ButtonMgr& mgr : mMgr) mgr.reset();
}

// Returns to an empty start but keeps the resource. Stamps restart at 0, so stamps remembered from
// before no longer identify anything.
void sActionButton::cleanup() {
  resetManagers();
  clearAll();
  std::fill(std::begin(mViewLock), std::end(mViewLock), u8(0));
  mStamp = 0;
}

void sActionButton::shutdown() {
  resetManagers();
  clearAll();
  releaseResource();
}

// ---- Queries.

u32 sActionButton::getPlayerResult(s32 slot) const {
  return slot >= 0 && slot < kSlotNum ? mMgr[slot].getResult() : 0;
}

// An out-of-range slot answers false, and a unit counts only while it is shown and still holds a
// request.
bool sActionButton::getPlayerButton(s32 slot, s32 message) const {
  if (slot < 0 || slot >= kSlotNum) return false;
  for (const ButtonUnit& unit : mMgr[slot].mUnit) {
    if (unit.mbShown && unit.mpRequest && unit.mpRequest->mMessage == message) return true;
  }
  return false;
}

bool sActionButton::isShowingMessageOf(s32 slot, s32 message, const cUnit* owner) const {
  if (slot < 0 || slot >= kSlotNum) return false;
  for (const ButtonUnit& unit : mMgr[slot].mUnit) {
    if (unit.mbShown && unit.mpRequest && unit.mpRequest->mMessage == message &&
        unit.mpRequest->mOwner.get() == owner) {
      return true;
    }
  }
  return false;
}

bool sActionButton::isShowingKind(s32 slot, s32 kindNo) const {
  if (slot < 0 || slot >= kSlotNum) return false;
  for (const ButtonUnit& unit : mMgr[slot].mUnit) {
    if (unit.mbShown && unit.mpRequest && unit.mpRequest->mKindNo == kindNo) return true;
  }
  return false;
}

// Locks nest: two calls with on need two with off. The count stays within 0 to 255, and views
// other than 0 are ignored.
void sActionButton::lockView(bool on, s32 view) {
  if (view != 0) return;
  Lock guard = lock();
  if (on) {
    if (mViewLock[0] < 255) ++mViewLock[0];
  } else if (mViewLock[0] > 0) {
    --mViewLock[0];
  }
}

// A held lock counts for every slot. Otherwise an open message window does: the slot's own for 0
// to 3, anybody's for a slot above 3, none for a negative slot.
bool sActionButton::isViewLocked(s32 view, s32 slot) const {
  if (view != 0) return false;
  if (mViewLock[0] > 0) return true;
  if (slot > 3) {
    for (s32 s = 0; s < kSlotNum; ++s) {
      if (link().isMessageWindowOpen(s)) return true;
    }
    return false;
  }
  return slot >= 0 && link().isMessageWindowOpen(slot);
}

// ---- Layout.

void sActionButton::setResource(cResource* resource) {
  // The new reference is taken before the old one is dropped, so setting the same resource again
  // cannot free it in between.
  if (resource) resource->addRef();
  releaseResource();
  if (!resource) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s\n", kNoResourceText);
    return;
  }
  mResource = resource;
  mbResource = true;
  // Every display slot draws into a layout slot of its own (2-9), each a copy
  // of the layout; the art elements are the sprites of the names, -1 for a
  // name the layout lacks.
  std::fill(std::begin(mArt), std::end(mArt), -1);
  sLayoutSpr* layouts = sLayoutSpr::get();
  rLayoutSpr* layout = resource->castTo<rLayoutSpr>();
  // A resource that is not a layout still counts as set: the move runs, with every art index left
  // at -1.
  if (!layouts || !layout) return;
  for (s32 slot = kLayoutSlotFirst; slot < kLayoutSlotFirst + kLayoutSlotNum; ++slot) {
    layouts->bindSlot(layout, slot, this);
    layouts->setSlotPause(true, slot);
    layouts->setSlotStop(true, slot);
    layouts->setSlotDraw(0, slot);
  }
  // Indexes are looked up in the first slot alone, since the other slots hold copies of the same
  // layout.
  for (u32 n = 0; n < kArtNum; ++n) mArt[n] = layouts->findSlotNodeIndex(ZeString(getArtName(n)), kLayoutSlotFirst);
}

// The layout slots are let go while the resource is still referenced, and the draw plans are
// emptied as the move no longer does it once the flag is off.
void sActionButton::releaseResource() {
  if (sLayoutSpr* layouts = sLayoutSpr::get(); layouts && mResource && mResource->castTo<rLayoutSpr>())
    for (s32 slot = kLayoutSlotFirst; slot < kLayoutSlotFirst + kLayoutSlotNum; ++slot) layouts->releaseSlot(slot);
  if (mResource) mResource->release();
  mResource = nullptr;
  mbResource = false;
  for (ButtonMgr& mgr : mMgr) mgr.mDraw = DrawPlan();
}
