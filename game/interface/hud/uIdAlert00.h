// The system alert window: a centred message over a dimmed screen with none,
// one or two answers. The information manager makes the one window, keeps it
// on move line 0 and carries its request and answer words; requesters post
// to the manager and read the answer back from it.
#pragma once

#include "game/interface/base/uIdBase.h"
#include "game/interface/hud/uIdTextLines.h"

class uIdAlert00 : public uIdBase {
  ZE_DTI_DECLARE(uIdAlert00)
public:
  static constexpr s32 kKindMax = 38;
  // The kinds a lost co-op session tells its reason with: the network
  // failed, the partner left, the session closed.
  static constexpr s32 kKindOnlineLost = 11, kKindPartnerLeft = 37, kKindSessionClosed = 38;
  enum Type : u8 { kTypeNone = 0, kTypeTwoAnswers = 1, kTypeOneAnswer = 2, kTypeMessage = 3 };
  static constexpr s16 kDimMax = 192;
  static constexpr s32 kTextLayer = 33, kDimLayer = 35;

  uIdAlert00();
  ~uIdAlert00() override;

  void move() override;
  void draw(cTrans* context) override;

  void setKind(s32 kind);
  void setFade(s32 fadeKind);
  // Width of the answer mark at a glyph size: message 668 and two pixels.
  s32 layoutAnswers(s32 size);
  void drawAnswers(cTrans* context, s32 y);

  // The kind's type (0 outside 1-kKindMax) and message (-1 for none).
  static u8 getType(s32 kind);
  static s32 getMessage(s32 kind);
  // What the last draw placed.
  const uIdTextLines& getLines() const { return mLines; }

  s16 mFade = 0;
  s32 mKind = 0;
  s32 mFadeKind = 0;
  f32 mAnswerX[2] = {};
  u8 mCursor = 0;
  f32 mAnswerTimer = 0;
  s32 mActivePad = -1;
  s32 mViewIndex = 0;

private:
  u8 getFadeStep() const { return u8(mRno >> 8); }
  void setFadeStep(u8 step) { mRno = (mRno & ~0xFF00u) | u32(step) << 8; }
  void takeRequests();
  void updateView();
  void updateInput();
  u32 readTrigger() const;
  void updateFade();

  uIdTextLines mLines;
  s32 mSize = 36;
};
