// For test worlds that answer the information manager's alert requests
// themselves: while one lives, the manager makes no alert window.
#pragma once

#include "game/flow/info/sInfoMan.h"

struct AlertStandIn {
  AlertStandIn() { sInfoMan::env().mpAlertClass = &noWindow(); }
  ~AlertStandIn() { sInfoMan::env().mpAlertClass = nullptr; }
  AlertStandIn(const AlertStandIn&) = delete;
  AlertStandIn& operator=(const AlertStandIn&) = delete;
  // A window class whose record gives no instance.
  static const ZeDTI& noWindow();
};
