// A scripted-event task: a small unit on move line 0 that holds one order set
// and steps it every frame. A pawn's order set is held by such a task too; the
// task lets it go once its pawn is gone.
#pragma once

#include "core/unit/cUnit.h"

class cFSMOrder;

class uFSMTask : public cUnit {
  ZE_DTI_DECLARE(uFSMTask)
public:
  uFSMTask() = default;
  ~uFSMTask() override;

  void registerProperties(ZePropertyList* list) override;
  void move() override;
  void moveAfter() override;
  // The order's machine name, or "_NO ORDER_" without an order.
  const char* getName() override;

  // Lets go of the order without deleting it (its pawn is deleting it).
  void dropOrder(const cFSMOrder* order);

  cFSMOrder* mpOrder = nullptr;  // owned

private:
  // The shared step of both passes; false once the order has been let go.
  bool keepOrder();
};
