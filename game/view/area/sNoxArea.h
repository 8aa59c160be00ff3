// The game's area system: the engine's running stack of areas plus what the
// game asks of it: the area request, the kind of the main area (boot, demo,
// in-game, conversion), the stage slot (the stage area running under the
// in-game area), the stage jump and the stage names. It starts in the boot
// area, at creation and after every cleanup.
#pragma once

#include "core/unit/sArea.h"

class aConvertBase;
class aDemo;
class aGame;
class aInit;
class aStageBase;

class sNoxArea : public sArea {
  ZE_DTI_DECLARE(sNoxArea)
public:
  sNoxArea();
  ~sNoxArea() override;
  static sNoxArea* get() { return spInstance; }

  // Ends every running area and starts none.
  void endAll() { sArea::cleanup(); }
  // Ends every running area, then asks for the boot area again.
  void cleanup() override;  // slot 5
  // The stage again: a jump to the second-level area's own class.
  void reload() override { restartStageArea(); }

  // Asks for an area by its class name (an area class below the area root);
  // it becomes the main area, or the stage area under its host, once the
  // deepest running area has started. Null withdraws a pending request; an
  // unknown name requests nothing and is reported.
  void requestArea(const char* name);
  // A jump to another area also clears the players' message windows; a
  // jump to a stage area makes its number the live stage number, and
  // either marks a session started from outside the game or, from the game
  // area, resets it and shows the loading screen.
  void requestJump(ZeDTI* classRecord) override;
  // The class name of the request not yet taken up, or null.
  const char* getRequest() const;

  // The main area (the bottom of the stack) as its kind, or null when it is
  // of another kind; derived classes count.
  aInit* isInitArea() const;
  aDemo* isDemoArea() const;
  aGame* isGameArea() const;
  aConvertBase* isConvertArea() const;
  // A jump waits, or an area above the main one has not started yet.
  bool isAreaChanging() const;
  void restartStageArea();
  // "s" and the stage number as three digits, into the caller's buffer;
  // false (and an empty text) for a number outside 0-999.
  static bool makeStageName(s32 n, char (&out)[8]);
  // The three digits after the first character ("s601" and "S601" give
  // 601); -1 for a shorter text or one whose digits are not digits.
  static s32 parseStageNo(const char* text);
  // The same of an area class name ("aS100" gives 100).
  static s32 parseAreaStageNo(const char* className);
  // The session word a stage jump from outside the game area sets.
  static constexpr s32 kSessionStageJump = 4;
  static constexpr f32 kStageJumpLoading = 0.5f;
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
