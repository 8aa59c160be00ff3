// One start-up logo or notice screen of the title flow: waits, fades in, holds
// for its screen's time, fades out and sets its done byte, drawing its
// texture centred on the 1280 x 720 layout with the fade's alpha.
#pragma once

#include "game/interface/base/uIdBase.h"
#include "resource/cResourceRef.h"

class cResource;
class rTexture;

class uOrvLogo : public uIdBase {
  ZE_DTI_DECLARE(uOrvLogo)
public:
  static constexpr u32 kLogoNum = 10;
  static constexpr u32 kLanguageNum = 10;
  // Screens of the table: 0 the maker's logo, 1-4 the partner logos, 5 the
  // rating logo, 6 the disclaimer, 7-9 the health notices.
  static constexpr u32 kLogoMaker = 0;
  static constexpr u32 kLogoRating = 5;
  static constexpr u32 kLogoDisclaimer = 6;
  static constexpr f32 kWaitSeconds = 0.5f;
  static constexpr f32 kFadeSeconds = 0.5f;
  static constexpr f32 kLayoutWidth = 1280.0f;
  static constexpr f32 kLayoutHeight = 720.0f;
  static constexpr s32 kDrawPriority = 0x7fff;
  static constexpr u32 kDrawPhase = 13;  // the batcher's screen phase, after the tone map
  // The rating logo's variant for the main system's flag word.
  static constexpr u32 kSystemFlagRatingT = 0x1;

  enum Rno : u32 { kRnoStart, kRnoWait, kRnoFadeIn, kRnoHold, kRnoFadeOut, kRnoDone };

  uOrvLogo();
  ~uOrvLogo() override;
  // A screen with every field 0; the caller sets the logo index and adds it
  // to a line.
  static uOrvLogo* create();

  void init() override;
  void move() override;
  void draw(cTrans* context) override;

  // The texture path of a screen: null for an index outside the table.
  // A language outside the table reads as language 0.
  static const char* logoPath(u32 index, u32 language, u32 region, u32 systemFlag);
  // Seconds a screen is held fully shown (2 s for an index outside the table).
  static f32 holdSeconds(u32 index);
  rTexture* getTexture() const;

  // How the texture is fetched (the resource manager: one already held, else
  // loaded now when its file is there); tests give their own.
  using Fetch = cResource* (*)(const char* path);
  static void setFetch(Fetch fetch) { spFetch = fetch; }

  u32 mLogoIndex = 0;
  cResourceRef mTexture;
  f32 mTimer = 0.0f;
  u8 mAlpha = 0;

private:
  static Fetch spFetch;
};
