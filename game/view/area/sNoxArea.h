// The game's area system: the engine's running stack of areas plus what the
// game asks of it by name: the area request, the main slot's in-game or demo
// area, and the stage slot (the stage area running under the in-game area).
#pragma once

#include "core/unit/sArea.h"

class aDemo;
class aGame;
class aStageBase;

class sNoxArea : public sArea {
  ZE_DTI_DECLARE(sNoxArea)
public:
  sNoxArea();
  ~sNoxArea() override;
  static sNoxArea* get() { return spInstance; }

  void endAll() { cleanup(); }

  // Asks for an area by its class name (an area class below the area root);
  // it becomes the main area, or the stage area under its host, once the
  // deepest running area has started. Null withdraws a pending request; an
  // unknown name requests nothing and is reported.
  void requestArea(const char* name);
  // A jump to another area also clears the players' message windows.
  void requestJump(ZeDTI* classRecord) override;
  // The class name of the request not yet taken up, or null.
  const char* getRequest() const;

  // The area in the main slot when it is an in-game (or demo) area, else null.
  aGame* getGameArea() const;
  aDemo* getDemoArea() const;
  // The stage slot: the deepest running area that is a stage area, or null.
  aStageBase* getStageArea() const;
  // Ends the stage area: a request for the stage area's host. False when no
  // stage area runs.
  bool dropStageArea();
  // A stage area runs and has finished loading and starting.
  bool isStageAreaReady() const;

  // The user's current area number as the flow sets it, and the per-area word
  // that holds event subtitles back.
  s32 mAreaNo = 0;
  u32 mSubtitleOff = 0;

private:
  static sNoxArea* spInstance;
};
