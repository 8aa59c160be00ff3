// The run of one machine for one owner: records per level, reset and step.
#include "game/ai/fsm/cAIFSMAgent.h"

#include <new>

#include "core/ZeError.h"

// Keeps one agent's position in a machine as an array of level records. setMachine sizes the array
// and must succeed before anything runs, then reset puts the levels at their initial states and
// collects the owner's properties. After that, each step updates the top machine, with mCoreNo as
// the level cursor.
ZE_DTI_DEFINE(cAIFSMAgent, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIFSMAgent::Core, ZeObject, 0, 0)

namespace {
constexpr u16 kViewerAttr = 10;
}  // namespace

cAIFSMAgent::~cAIFSMAgent() { freeCores(); }

void cAIFSMAgent::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addEvent<&cAIFSMAgent::viewer>(this, "Viewer", kViewerAttr);
}

void cAIFSMAgent::freeCores() {
  // The built-in record is a member of the agent and must not reach delete[].
  if (mpCoreList != &mRootCore) delete[] mpCoreList;
  mpCoreList = nullptr;
  mCoreNum = 0;
  mCoreNo = 0;
}

bool cAIFSMAgent::setMachine(cAIFSM* machine) {
  freeCores();
  const u32 depth = machine ? machine->getDepth() : 1;
  if (depth > kMaxDepth) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "cAIFSMAgent: machine \"%s\" nests %u levels (at most %u)\n",
                          machine->mFSMName.getText(), depth, kMaxDepth);
    return false;
  }
  // The built-in record may hold values from an earlier machine, so it is cleared by hand; a new
  // block starts from the member defaults. A null machine also lands here, and step then does
  // nothing.
  if (depth == 1) {
    mRootCore.mpState = nullptr;
    mRootCore.mbFirst = mRootCore.mbEntered = mRootCore.mbChanged = false;
    mRootCore.mpParam = nullptr;
    mpCoreList = &mRootCore;
  } else {
    mpCoreList = new (std::nothrow) Core[depth];
    if (!mpCoreList) return false;
  }
  mpCoreList[0].mpMachine = machine;
  mCoreNum = depth;
  return true;
}

void cAIFSMAgent::reset() {
  for (u32 i = 0; i < mCoreNum; ++i) {
    Core& core = mpCoreList[i];
    // Levels that have no machine yet keep the state they had.
    if (core.mpMachine) core.mpState = core.mpMachine->mpInitialState;
    core.mbFirst = true;
    core.mbChanged = false;
  }
  mCoreNo = 0;
  mPushCount = 0;
  mPropertyList.clear();
  if (mpOwner) mpOwner->registerProperties(&mPropertyList);
}

void cAIFSMAgent::step() {
  mCoreNo = 0;
  mPushCount = 0;
  if (mCoreNum == 0 || !mpCoreList[0].mpMachine) return;
  mpCoreList[0].mpMachine->update(this);
  mpCoreList[mCoreNo].mbFirst = false;
}

bool cAIFSMAgent::pushCore() {
  // With three records a push succeeds from levels 0 and 1 and fails from 2.
  if (mCoreNo + 1 >= mCoreNum) return false;
  ++mCoreNo;
  ++mPushCount;
  return true;
}

void cAIFSMAgent::popCore() {
  if (mCoreNo > 0) --mCoreNo;
}
