// The in-game area's session notice: a line at the foot of the screen that
// tells the host who asks to join, who gave up joining and who left, and how
// to let a joining player in, while the area's notice number says so; and,
// for a few seconds, that the lobby went away while co-op plays on. The
// in-game area makes it with its stage screens and keeps it to the end.
#pragma once

#include "game/interface/base/uIdBase.h"

class uIdSessionNotice : public uIdBase {
  ZE_DTI_DECLARE(uIdSessionNotice)
public:
  static constexpr s32 kNoticeNum = 5;
  // The line that tells a co-op game the lobby went away (play goes on
  // over the players' own link), and how long it shows.
  static constexpr s32 kLobbyLostMessage = 1891;
  static constexpr f32 kLobbyLostSeconds = 6.0f;

  void move() override;
  void draw(cTrans* context) override;
  // The lobby watch of move: a co-op game whose lobby sign-in is lost is
  // told once, when it goes; a lobby that returns and goes again is told
  // again. `seconds` is the frame's time.
  void watchLobby(f32 seconds);
  bool isLobbyLostShown() const { return mLobbyLostTimer > 0.0f; }

  // The notice the area shows now (0 none) and the name before it ("" when
  // the notice has none).
  static s32 shownNotice();
  static const char* shownName(char (&out)[32]);
  // The message notice n (1-5) reads, and whether the player's name goes
  // before it.
  static s32 messageOf(s32 notice);
  static bool isNamed(s32 notice);

private:
  bool mbLobbyUp = false;
  f32 mLobbyLostTimer = 0.0f;
};
