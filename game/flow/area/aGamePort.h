// What the in-game area asks of the systems around it, answered by the
// systems themselves: the area system's stage slot, the stage's archive
// through the loading manager, the stage scheduler, and the co-op layer's
// handshake, wait points and kill records.
#pragma once

#include "game/flow/area/aGame.h"

class aGamePort : public aGame::Port {
public:
  bool runHandshake(aGame& game) override;
  void setWaitPoint(s32 point) override;
  bool isWaitPointDone(s32 point) override;
  void sendKillRecord(const u8 (&bytes)[8]) override;
  void requestStageLoad(s32 stage) override;
  void buildScheduler() override;
  void loadActionButtonArt(const char* path) override;
  void startBenchmark(s32 stage) override;
  void dropStageArea() override;
  bool isStageAreaReady() override;
  bool isUserStorageFlagSet(s32 user) override;
};
