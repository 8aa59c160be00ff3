// What the in-game area asks of the systems around it, answered by the
// systems themselves: the area system's stage slot, the loading manager's
// game phase and the stage scheduler. The co-op wait points and handshake
// answer as an offline session.
#pragma once

#include "game/flow/aGame.h"

class aGamePort : public aGame::Port {
public:
  void requestStageLoad(s32 stage) override;
  void buildScheduler() override;
  void dropStageArea() override;
  bool isStageAreaReady() override;
};
