// The event action that an order pushes onto a pawn to play something over
// time: it owns its own copy of the order's parameter record, so the order's
// state may end and its record change while the action runs. The stage acts
// of the stage areas derive from it too.
#pragma once

#include "game/pawn/work/cEventAct.h"

class cAIFSMFuncParam;

class cFSMAct : public cEventAct {
  ZE_DTI_DECLARE(cFSMAct)
public:
  cFSMAct() = default;
  ~cFSMAct() override;
  cFSMAct(const cFSMAct&) = delete;
  cFSMAct& operator=(const cFSMAct&) = delete;

  void move() override;
  void end() override { cEventAct::end(); }
  s32 eventMove() override { return kStateFinished; }

  // Drops the copy held; with a record, holds a new record of its class with
  // every stored, editable value copied (run-time values start afresh).
  void setParam(const cAIFSMFuncParam* record);
  cAIFSMFuncParam* getParam() const { return mpParam; }
  // The copy when it is of class T, else null; its class was read when it
  // was made, so a per-frame step pays no class lookup.
  template <class T>
  T* getParamOf() const {
    return mpParamClass && (mpParamClass == &T::DTI || mpParamClass->isKindOf(&T::DTI)) ? static_cast<T*>(mpParam)
                                                                                          : nullptr;
  }

private:
  cAIFSMFuncParam* mpParam = nullptr;  // owned
  const ZeDTI* mpParamClass = nullptr;  // the copy's class
};
