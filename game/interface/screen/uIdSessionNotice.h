// The in-game area's session notice: a line at the foot of the screen that
// tells the host who asks to join, who gave up joining and who left, and how
// to let a joining player in, while the area's notice number says so. The
// in-game area makes it with its stage screens and keeps it to the end.
#pragma once

#include "game/interface/base/uIdBase.h"

class uIdSessionNotice : public uIdBase {
  ZE_DTI_DECLARE(uIdSessionNotice)
public:
  static constexpr s32 kNoticeNum = 5;

  void move() override {}
  void draw(cTrans* context) override;

  // The notice the area shows now (0 none) and the name before it ("" when
  // the notice has none).
  static s32 shownNotice();
  static const char* shownName(char (&out)[32]);
  // The message notice n (1-5) reads, and whether the player's name goes
  // before it.
  static s32 messageOf(s32 notice);
  static bool isNamed(s32 notice);
};
