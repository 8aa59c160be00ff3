// The title-flow steps the demo area makes by demo step: the logo sequence,
// the two movie steps, the title screen with sign-in and profile load, and
// the sign-out wait. (The start-up menus have their own header.)
#pragma once

#include <string>

#include "core/unit/cUnitHandle.h"
#include "game/flow/startup/cDemoBase.h"

class cResource;
class uMovie;
class uImagePlaneFilter;
class uOrvLogo;
class ZeDTI;

// Logos: the rating screen of the region, the maker logo, then the partner
// logos (skipped when decide is held as the maker logo ends).
class cDemoLogo : public cDemoBase {
  ZE_DTI_DECLARE(cDemoLogo)
public:
  static constexpr s32 kKindMaker = 0;
  static constexpr s32 kKindRating = 5;
  static constexpr s32 kPartnerKinds[3] = {3, 1, 4};
  static constexpr u32 kLogoLine = 26;
  // Nation ids that see the rating screen in region 1.
  static constexpr s32 kNationCanada = 39;
  static constexpr s32 kNationUnitedStates = 244;

  cDemoLogo();
  ~cDemoLogo() override;
  void move() override;

  uOrvLogo* getLogo() const;

  // The user's nation id from a locale name ("en_US.UTF-8"): its territory,
  // 244 for US, 39 for CA, 0 for any other or none.
  static s32 nationOfLocale(const char* locale);
  // Where the locale name comes from: the user's locale unless a test sets
  // its own (null goes back).
  using LocaleSource = std::string (*)();
  static void setLocaleSource(LocaleSource source) { spLocaleSource = source; }
  static bool showsRating(u32 region, s32 nation);

private:
  // One logo of a kind, over frames: true once it is done (or could not be made).
  bool showLogo(s32 kind, bool skippable);

  cUnitRef<uOrvLogo> mpLogo;
  static LocaleSource spLocaleSource;
};

// Plays one movie of the movie table full screen through the image-plane
// filter, until it ends or is skipped.
class cDemoMovie : public cDemoBase {
  ZE_DTI_DECLARE(cDemoMovie)
public:
  static constexpr s32 kMovieNum = 3;
  static constexpr f32 kEndGuard = 1000.0f;
  static constexpr s32 kSkipFadeFrames = 8;
  static constexpr const char* kTargetPath = "movie\\fullscreen";
  static constexpr const char* kTargetClass = "rRenderTargetTexture";
  static constexpr const char* kMovieClass = "rMovieOnDisk";
  static constexpr u16 kPlanePass = 6;  // the picture's plane draws in "SCREEN"
  static constexpr u32 kMovieLine = 0;

  struct MovieRow {
    const char* mpPath;
    bool mbAudio;
  };
  static const MovieRow kMovies[kMovieNum];

  cDemoMovie() = default;
  ~cDemoMovie() override;

  // One frame of playback (r1 runs it); true once it is over.
  bool playMovie();

  uMovie* getMovie() const;
  uImagePlaneFilter* getFilter() const;
  bool isSkipped() const { return mbSkipped != 0; }
  s32 getMovieIndex() const { return mMovieIndex; }

  // How the movie and its target are fetched (the resource system's
  // load-now lookup by class name by default); tests give their own.
  using Fetch = cResource* (*)(const char* className, const char* path);
  static void setFetch(Fetch fetch) { spFetch = fetch; }

protected:
  void killUnits();
  bool makeUnits();

  cUnitRef<uMovie> mpMovie;
  cUnitRef<uImagePlaneFilter> mpFilter;
  s32 mMovieIndex = -1;
  u8 mbSkipped = 0;
  f32 mGuard = kEndGuard;

  static Fetch spFetch;
};

// The logo movie of the region, then the title.
class cDemoLogoMovie : public cDemoMovie {
  ZE_DTI_DECLARE(cDemoLogoMovie)
public:
  void move() override;
};

// The attract movie; the title when skipped, the logos again when it ran out.
class cDemoLoopMovie : public cDemoMovie {
  ZE_DTI_DECLARE(cDemoLoopMovie)
public:
  void move() override;
};

// The title: the press-start wait, the attract timer, quit, options and the
// benchmark choices, sign-in and the profile load that leads to the menus.
class cDemoTitle : public cDemoBase {
  ZE_DTI_DECLARE(cDemoTitle)
public:
  enum Sub : u8 {
    kSubRequest = 0,
    kSubTitle = 1,
    kSubAttract = 2,
    kSubSignIn = 4,
    kSubSignInCheck = 5,
    kSubSignInDialog = 6,
    kSubProfile = 7,
    kSubToMenus = 8,
    kSubOptions = 9,
    kSubBenchmark0 = 10,
    kSubBenchmark1 = 11,
  };
  static constexpr f32 kIdleSeconds = 88.0f;
  static constexpr f32 kStartSeconds = 5.0f;
  // Outside region 0 the start wait begins this far in (3 s of waiting).
  static constexpr f32 kStartHeadStart = 2.0f;
  static constexpr f32 kQuitFadeSeconds = 0.25f;
  static constexpr u8 kQuitCount = 4;
  static constexpr s32 kAlertSignIn = 1;
  static constexpr s32 kAlertQuit = 36;
  static constexpr u32 kOptionsLine = 27;
  static constexpr u32 kShowLine = 26;
  static constexpr u32 kSystemFlagTitle = 0x200 | 0x80;

  cDemoTitle();
  ~cDemoTitle() override;
  void move() override;

  u8 getNextStep() const { return mNext; }
  f32 getTimer() const { return mTimer; }
  u8 getCount() const { return mCount; }

  // How the program is closed (the main system's exit request by default).
  using CloseWindow = void (*)();
  static void setCloseWindow(CloseWindow close) { spCloseWindow = close; }

private:
  void request(u8 next);
  void runTitle();
  void runShowTitle();
  bool runHeldScreen(const ZeDTI& record, u32 line);
  void runQuit();
  void runSignIn();
  void runSignInCheck();
  void runSignInDialog();
  void runProfile();
  void runOptions();
  void answerTitleChoice();

  u8 mNext = 0;
  f32 mTimer = 0;
  u8 mCount = 0;
  cUnitHandle mpUnit[4];  // the options screen or the show's language page in slot 0

  static u8 sbRequest;
  static CloseWindow spCloseWindow;
};

// Waits until the storage system's overlay and modes are over, then resumes
// the menus or the title as the storage system asked.
class cDemoWaitSignOut : public cDemoBase {
  ZE_DTI_DECLARE(cDemoWaitSignOut)
public:
  void move() override;
};
