// The area tree and the running stack: loading, starting, updating, jumps and reloads.
#include "core/unit/sArea.h"

#include <cstdio>
#include <cstring>

#include "core/ZeError.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/cArea.h"

// Builds the tree of area classes once, in the constructor, and from then on uses it to check
// jumps and to find their paths. A jump is only stored when requested; move carries it out after
// the areas have updated, keeping the hosts shared by the old and new paths. Running areas fill
// the slots from 0 without gaps, and mAreaPt counts them, whereas an area's own mAreaPt is its
// slot.
ZE_DTI_DEFINE(sArea, cSystem, 0, 0)
ZE_DTI_DEFINE(sArea::AreaInfo, ZeObject, 0, 0)

sArea* sArea::spInstance = nullptr;
const char* const sArea::kRootName = "AreaRoot";

void sArea::AreaInfo::setName(const char* name) {
  std::snprintf(mName, sizeof(mName), "%s", name ? name : "");
}

// The limit is clamped to 1..kNodeMax, so the first findInfo below cannot fail and the root takes
// node 0, which the rest of the code relies on.
sArea::sArea(u32 nodeLimit) : mNodeLimit(nodeLimit < 1 ? 1 : (nodeLimit > kNodeMax ? kNodeMax : nodeLimit)) {
  spInstance = this;
  findInfo(&cArea::DTI)->setName(kRootName);
  buildTree(&cArea::DTI);
  // Reachable nodes deeper than the stack are cut off; what is not below the
  // root after that (hosts that form a cycle or never appear) is reported.
  checkDepth(&mNodes[0], 0);
  // Taken before the loop adds its own messages, so a class refused earlier for its depth or a
  // cycle is not reported twice.
  const size_t reported = mErrors.size();
  for (u32 i = 1; i < mNodeNum; ++i) {
    const char* name = mNodes[i].mpDTI->getName();
    if (isInTree(mNodes[i].mpDTI) || isReported(name, reported)) continue;
    addError("sArea: area class %s refused: its host chain does not reach the area root", name);
  }
}

bool sArea::isReported(const char* name, size_t count) const {
  // The space before the name keeps a class from matching a longer name that merely ends in it.
  const std::string needle = std::string(" ") + name + " refused";
  for (size_t i = 0; i < count; ++i)
    if (mErrors[i].find(needle) != std::string::npos) return true;
  return false;
}

sArea::~sArea() {
  // Runs while spInstance is still set, so an area's end can still reach the system through get().
  endAreasFrom(0);
  if (spInstance == this) spInstance = nullptr;
}

void sArea::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  list->addArray(this, "mpArea", ZeProperty::kClassRef, mpArea,
                 u16(ZeProperty::kAttrReadOnly | ZeProperty::kAttrArray));
  list->addMember(this, "mAreaPt", ZeProperty::kU32, &mAreaPt, ZeProperty::kAttrReadOnly);
}

void sArea::addError(const char* format, const char* name, u32 value) {
  char text[256];
  std::snprintf(text, sizeof(text), format, name ? name : "", value);
  mErrors.emplace_back(text);
  const ZeMessageSink& sink = ZeMessageSink::global();
  if (sink.mOutput[ZeMessageSink::kOutputError])
    sink.mOutput[ZeMessageSink::kOutputError]((mErrors.back() + "\n").c_str(),
                                              sink.mpUser[ZeMessageSink::kOutputError]);
}

// ---------------------------------------------------------------------------
// The area tree

sArea::AreaInfo* sArea::getInfo(const ZeDTI* classRecord) {
  for (u32 i = 0; i < mNodeNum; ++i)
    if (mNodes[i].mpDTI == classRecord) return &mNodes[i];
  return nullptr;
}

sArea::AreaInfo* sArea::findInfo(ZeDTI* classRecord) {
  if (AreaInfo* node = getInfo(classRecord)) return node;
  if (mNodeNum >= mNodeLimit) {
    addError("sArea: area class %s refused: the area tree holds at most %u nodes", classRecord->getName(),
             mNodeLimit);
    return nullptr;
  }
  // Nodes sit in a fixed array and are never given back, so pointers to them stay valid for the
  // system's life.
  AreaInfo* node = &mNodes[mNodeNum++];
  node->mpDTI = classRecord;
  return node;
}

// An abstract class gets no node from this walk, but its subclasses are still visited. Each other
// class is instantiated briefly, only to ask its name and host; setName copies the name before the
// object is deleted. A host may get its node here before the walk reaches its own class, which
// then finds that same node.
void sArea::buildTree(ZeDTI* record) {
  for (ZeDTI* child = record->getChild(); child; child = child->getNext()) {
    if (!child->isAbstract()) {
      AreaInfo* node = findInfo(child);
      ZeObject* object = node ? child->newInstance() : nullptr;
      if (cArea* area = object ? object->castTo<cArea>() : nullptr) {
        node->setName(area->getName());
        ZeDTI* host = area->getHostArea();
        AreaInfo* hostNode = findInfo(host ? host : &cArea::DTI);
        if (hostNode) linkNode(node, hostNode);
      }
      delete object;
    }
    buildTree(child);
  }
}

// Appends the node as the last child of its host, unless the host lies below
// the node (a cycle of hosts), which is refused.
void sArea::linkNode(AreaInfo* node, AreaInfo* host) {
  // Also catches an area that names itself as host. If A already hangs below B and B now names A,
  // the walk from A meets B and the link is refused.
  for (AreaInfo* n = host; n; n = n->mpParent)
    if (n == node) {
      addError("sArea: area class %s refused: its hosts form a cycle", node->mpDTI->getName());
      return;
    }
  node->mpParent = host;
  node->mpNext = nullptr;
  node->mpPrev = nullptr;
  if (!host->mpChild) {
    host->mpChild = node;
    return;
  }
  AreaInfo* last = host->mpChild;
  while (last->mpNext) last = last->mpNext;
  last->mpNext = node;
  node->mpPrev = last;
}

void sArea::unlinkNode(AreaInfo* node) {
  if (node->mpPrev)
    node->mpPrev->mpNext = node->mpNext;
  else if (node->mpParent)
    node->mpParent->mpChild = node->mpNext;
  if (node->mpNext) node->mpNext->mpPrev = node->mpPrev;
  // mpChild is kept: the nodes below stay attached to this one but no longer reach the root, so
  // isInTree rejects them as well.
  node->mpParent = node->mpNext = node->mpPrev = nullptr;
}

void sArea::checkDepth(AreaInfo* node, u32 depth) {
  AreaInfo* next;
  for (AreaInfo* child = node->mpChild; child; child = next) {
    // Read before the child may be unlinked, since unlinkNode clears its mpNext.
    next = child->mpNext;
    if (depth + 1 > kAreaMax) {
      addError("sArea: area class %s refused: it would run at depth %u, above the 8 running areas",
               child->mpDTI->getName(), depth + 1);
      unlinkNode(child);
      continue;
    }
    checkDepth(child, depth + 1);
  }
}

bool sArea::isInTree(const ZeDTI* classRecord) {
  AreaInfo* node = classRecord ? getInfo(classRecord) : nullptr;
  // The root is no jump target: it stands for no running area.
  if (!node || node == &mNodes[0]) return false;
  u32 depth = 0;
  for (; node && node != &mNodes[0]; node = node->mpParent)
    if (++depth > kAreaMax) return false;
  return node == &mNodes[0];
}

// ---------------------------------------------------------------------------
// The running stack

void sArea::requestJump(ZeDTI* classRecord) { mpJump = classRecord; }

void sArea::returnToHost() {
  // The deepest area is in slot mAreaPt - 1 and its host one above: with 3 running, the jump goes
  // to the class in slot 1. A top area has no running host, so nothing happens.
  if (mAreaPt >= 2 && mpArea[mAreaPt - 2]) requestJump(mpArea[mAreaPt - 2]->getDTI());
}

void sArea::move() {
  for (u32 slot = 0; slot < kAreaMax && mpArea[slot]; ++slot) {
    cArea* area = mpArea[slot];
    if (!area->mInit) {
      // An area that finishes loading is started and updated in the same call.
      if (!area->load()) break;  // deeper areas wait for this one
      area->start();
      area->mInit = true;
    }
    area->update();
  }
  // The jump waits until the deepest area has started. Areas created by it begin loading at the
  // next call.
  if (mpJump && (mAreaPt == 0 || (mpArea[mAreaPt - 1] && mpArea[mAreaPt - 1]->mInit))) {
    // Cleared first: an area ending in this jump may request the next one.
    ZeDTI* target = mpJump;
    mpJump = nullptr;
    performJump(target);
  }
}

void sArea::performJump(ZeDTI* target) {
  if (!isInTree(target)) {
    addError("sArea: jump to %s refused: the class is not in the area tree",
             target ? target->getName() : "(null)");
    return;
  }
  // The isInTree check above guarantees that the walk ends at the root within kAreaMax steps, so
  // the path fits. It is filled backwards to put the topmost host in slot 0.
  AreaInfo* path[kAreaMax];
  u32 depth = 0;
  for (AreaInfo* n = getInfo(target); n != &mNodes[0]; n = n->mpParent) ++depth;
  u32 i = depth;
  for (AreaInfo* n = getInfo(target); n != &mNodes[0]; n = n->mpParent) path[--i] = n;

  // Counts the leading areas that go on running untouched. With A, B, C running, a jump to D below
  // B keeps 2, ends C and creates D in slot 2; a jump to B just ends C; a jump to C lowers the
  // count from 3 to 2, so C is recreated.
  u32 kept = 0;
  while (kept < depth && kept < mAreaPt && mpArea[kept]->getDTI()->isKindOf(path[kept]->mpDTI)) ++kept;
  // A jump to the current deepest area restarts it.
  if (depth == mAreaPt && kept == mAreaPt && kept > 0) --kept;

  endAreasFrom(kept);
  u32 filled = kept;
  for (; filled < depth; ++filled) {
    ZeObject* object = path[filled]->mpDTI->newInstance();
    cArea* area = object ? object->castTo<cArea>() : nullptr;
    if (!area) {
      delete object;
      addError("sArea: jump stopped: area class %s could not be created", path[filled]->mpDTI->getName());
      break;
    }
    area->mAreaPt = filled;
    mpArea[filled] = area;
  }
  // After a failed creation this counts only the areas that exist, so the stack stays without
  // gaps.
  mAreaPt = filled;
}

// Ends and destroys the running areas from the deepest one up to `slot`.
void sArea::endAreasFrom(u32 slot) {
  // Going deepest first, each area ends while its hosts still exist. mInit is not consulted, so
  // end also runs on an area that is still loading.
  for (u32 s = kAreaMax; s-- > slot;) {
    if (!mpArea[s]) continue;
    mpArea[s]->end();
    delete mpArea[s];
    mpArea[s] = nullptr;
  }
  if (mAreaPt > slot) mAreaPt = slot;
}

void sArea::cleanup() {
  endAreasFrom(0);
  mAreaPt = 0;
  // Cleared last, so a jump requested by an area's end is dropped too.
  mpJump = nullptr;
}

void sArea::reload() {
  // The classes are noted first because ending the areas destroys the objects that know them. The
  // new areas have mInit false, so move loads and starts them again from the top; a pending jump
  // is kept.
  ZeDTI* classes[kAreaMax] = {};
  const u32 count = mAreaPt;
  for (u32 s = 0; s < count; ++s) classes[s] = mpArea[s] ? mpArea[s]->getDTI() : nullptr;
  endAreasFrom(0);
  u32 filled = 0;
  for (; filled < count && classes[filled]; ++filled) {
    ZeObject* object = classes[filled]->newInstance();
    cArea* area = object ? object->castTo<cArea>() : nullptr;
    if (!area) {
      delete object;
      break;
    }
    area->mAreaPt = filled;
    mpArea[filled] = area;
  }
  mAreaPt = filled;
}
