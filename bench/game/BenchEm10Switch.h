// The hand-written action switch of the enemy benchmarks: the owner's action
// classes made once into a std::vector<std::unique_ptr<>> and switched with
// the same calls as the pawn's own switch (a request, then end, start, move
// and the action time), none of the pawn's frame steps around it.
#pragma once

#include <memory>
#include <vector>

#include "game/pawn/work/cAction.h"
#include "game/pawn/work/uPawn.h"

template <class Owner>
struct BenchHandSwitch {
  Owner* mpOwner = nullptr;
  std::vector<std::unique_ptr<cAction>> mTable;
  cAction* mpRunning = nullptr;
  bool mbChanged = false;

  void build(Owner* owner) {
    mpOwner = owner;
    const uPawn::ActionRow* rows = owner->getActionTable();
    for (u32 n = 0; n < owner->getActionCount(); ++n) {
      ZeObject* object = rows[n].mpClass ? rows[n].mpClass->newInstance() : nullptr;
      cAction* action = object ? object->castTo<cAction>() : nullptr;
      if (action) {
        action->init(owner, rows[n].mArg);
        action->setOwner(owner);
      }
      mTable.emplace_back(action);
    }
  }
  // The request as the pawn takes it: a row with an action, not below the
  // frame's request priority.
  bool request(s32 no, cUnit* partner = nullptr, s32 priority = -1) {
    Owner& e = *mpOwner;
    if (no < 0 || u32(no) >= mTable.size() || !mTable[u32(no)] || priority < e.mRequestPriority) return false;
    cAction* action = mTable[u32(no)].get();
    cUnit* with = partner ? partner : &e;
    if (action->getPartner() != with) action->setPartner(with);
    if (!mbChanged) e.mActionPrev = e.mActionNo;
    e.mActionNo = no;
    mbChanged = true;
    e.mActionTime = 0.0f;
    return true;
  }
  void step() {
    Owner& e = *mpOwner;
    e.mRequestPriority = -1;
    if (mbChanged) {
      mbChanged = false;
      cAction* next = mTable[u32(e.mActionNo)].get();
      if (mpRunning) mpRunning->end();
      mpRunning = next;
      next->start();
    }
    if (mpRunning) {
      if (!mpRunning->isPartnerValid()) mpRunning->setPartner(nullptr);
      mpRunning->move();
    }
    e.mActionTime += e.getActionStep();
  }
};
