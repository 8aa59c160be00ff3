// The movie steps of the title flow: the logo movie of the region and the
// attract movie, both shown full screen through an image-plane filter.
#include "core/math/ZeVector.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/startup/cDemoSteps.h"
#include "game/view/sound/sNoxSound.h"
#include "media/uMovie.h"
#include "render/device/sRender.h"
#include "render/filter/uImagePlaneFilter.h"
#include "resource/cResource.h"
#include "resource/sResource.h"

// Plays one movie from the table as a state machine on mR1, called once a frame until it answers
// true. The states run from making the units (0) through waiting for the movie (1, 2), watching it
// (3), resuming it after a stop (4) and fading out on a skip (9) to killing the units (10) and
// leaving. The two derived steps pick the table row, drive playMovie from mR0 and then choose the
// next demo step. mbSkipped outlives the run, so they can tell a skip from an end.
ZE_DTI_DEFINE(cDemoMovie, cDemoBase, 0, 0)
ZE_DTI_DEFINE(cDemoLogoMovie, cDemoMovie, 0, 0)
ZE_DTI_DEFINE(cDemoLoopMovie, cDemoMovie, 0, 0)

const cDemoMovie::MovieRow cDemoMovie::kMovies[kMovieNum] = {
    {"movie\\kx7logo", false},
    {"movie\\qv3logo", false},
    {"movie\\op_a", true},
};

// Replaces movieFetch when set; what it answers must carry a reference, as makeUnits releases it.
cDemoMovie::Fetch cDemoMovie::spFetch = nullptr;

namespace {
cResource* movieFetch(const char* className, const char* path) {
  sResource* resources = sResource::get();
  return resources ? resources->getPresentResource(ZeDTI::findByName(className, &cResource::DTI), path) : nullptr;
}

void movieSoundMode(u32 mode) {
  if (sNoxSound* sound = sNoxSound::get()) sound->setMode(mode);
}

// The 16:9 picture fitted to the back buffer's width and centred.
ZeVector4 movieLetterbox() {
  const sRender* render = sRender::get();
  const f32 w = render ? f32(render->mBackBufferSize.mWidth) : 0.0f;
  const f32 h = render ? f32(render->mBackBufferSize.mHeight) : 0.0f;
  // t is the picture's height as a share of the screen's, u half the excess. At 1920x1200 t is 0.9
  // and u -0.05, so the picture spans rows 60 to 1140; at 2560x1080 it runs from -180 to 1260,
  // past both edges.
  const f32 t = h > 0.0f ? w / h * 0.5625f : 1.0f;
  const f32 u = (t - 1.0f) / 2.0f;
  return ZeVector4(0.0f, -u * h, w, (t - u) * h);
}
}  // namespace

cDemoMovie::~cDemoMovie() { killUnits(); }

uMovie* cDemoMovie::getMovie() const { return mpMovie.get(); }
uImagePlaneFilter* cDemoMovie::getFilter() const { return mpFilter.get(); }

void cDemoMovie::killUnits() {
  killHeld(mpMovie);
  killHeld(mpFilter);
}

// Needs a valid mMovieIndex, which playMovie checks first. Without both resources no unit is made,
// and playMovie finds the empty handle on its next call.
bool cDemoMovie::makeUnits() {
  const MovieRow& row = kMovies[mMovieIndex];
  const Fetch fetch = spFetch ? spFetch : movieFetch;
  cResource* target = fetch(kTargetClass, kTargetPath);
  cResource* file = fetch(kMovieClass, row.mpPath);
  if (target && file) {
    uMovie* movie = new uMovie;
    if (movie) {
      movie->setMovie(file);
      movie->setAudioEnable(row.mbAudio);
    }
    if (placeHeld(movie, kMovieLine)) mpMovie = movie;
    uImagePlaneFilter* filter = new uImagePlaneFilter;
    if (filter) {
      filter->mPass = kPlanePass;
      filter->setTexture(target);
      const ZeVector4 box = movieLetterbox();
      filter->mEnableViewRect = true;
      filter->mViewRect[0] = s32(box.x);
      filter->mViewRect[1] = s32(box.y);
      filter->mViewRect[2] = s32(box.z);
      filter->mViewRect[3] = s32(box.w);
    }
    if (placeHeld(filter, kMovieLine)) mpFilter = filter;
  }
  // The units hold their own references now.
  if (target) target->release();
  // Released outside the block above, so a lone resource whose partner is missing is given back
  // too.
  if (file) file->release();
  return mpMovie.get() != nullptr;
}

bool cDemoMovie::playMovie() {
  uMovie* movie = mpMovie.get();
  // A dying movie is treated as a missing one, which leads the states below to the clean-up.
  if (movie && !movie->isAlive()) movie = nullptr;
  const u32 state = movie ? movie->getMovieState() : 0;
  switch (mR1) {
    case 0:
      clearTransitions();
      killUnits();
      mbSkipped = 0;
      mGuard = kEndGuard;
      if (mMovieIndex < 0 || mMovieIndex >= kMovieNum) return true;
      makeUnits();
      mR1 = 1;
      break;
    case 1:
      if (!movie)
        mR1 = 10;
      else if (state == uMovie::kMovieReady) {
        movie->play();
        mR1 = 2;
      }
      break;
    case 2:
      if (!movie)
        mR1 = 10;
      else if (state == uMovie::kMoviePlaying)
        mR1 = 3;
      break;
    case 3: {
      // Nobody watches a full-screen game whose window is inactive: pass on.
      if (isSkipPressed() || isFullScreenInactive()) {
        mbSkipped = 1;
        fadeOut(kSkipFadeFrames);
        movieSoundMode(sNoxSound::kModeScreen);
        // The units stay alive through state 9, so the picture remains under the fade until black
        // is reached.
        mR1 = 9;
        break;
      }
      if (!movie || state != uMovie::kMoviePlaying) {
        // Black at once hides the removal of the units; it is kept until the last state clears the
        // transitions.
        fadeOut(0);
        mR1 = 10;
        break;
      }
      // A movie without sound has no sound to wait for.
      const bool soundIdle = movie->isAudioEnable() && movie->isSoundIdle();
      bool stop;
      if (movie->isEnd()) {
        // At the picture's end the sound may run on: the guard time limits that wait, and a silent
        // movie waits it out in full.
        mGuard -= frameSeconds();
        stop = mGuard < 0.0f || soundIdle;
      } else {
        // Refilled while the picture runs, so only an unbroken stretch at the end uses it up.
        mGuard = kEndGuard;
        stop = soundIdle;
      }
      if (stop) {
        // Scales the elapsed time by a thousandth: 12500 becomes 12.5.
        movie->stop(f32(movie->getElapsedTime()) * 0.001f);
        mR1 = 4;
      }
      break;
    }
    case 4:
      if (mbSkipped || !movie)
        mR1 = 10;
      else if (state == uMovie::kMovieStopped) {
        // A stop does not end the run by itself: the movie is played again, and state 3 ends it if
        // it is then not playing.
        movie->play();
        mR1 = 3;
      }
      break;
    case 9:
      if (!isTransitionBusy()) mR1 = 10;
      break;
    case 10:
      killUnits();
      mR1 = 11;
      break;
    case 11:
    case 12:
      // Two more frames pass after the units are killed, so the answer is true on the third call
      // after state 10.
      ++mR1;
      break;
    default:
      clearTransitions();
      movieSoundMode(sNoxSound::kModeDefault);
      return true;
  }
  return false;
}

void cDemoLogoMovie::move() {
  switch (mR0) {
    case 0:
      mMovieIndex = region() == 0 ? 0 : 1;
      mR1 = 0;
      mR0 = 1;
      break;
    case 1:
      if (playMovie()) mR0 = 2;
      break;
    default:
      setDemoStep(aDemo::kStepTitle);
      break;
  }
}

void cDemoLoopMovie::move() {
  switch (mR0) {
    case 0:
      mMovieIndex = 2;
      mR1 = 0;
      mR0 = 1;
      break;
    case 1:
      if (playMovie()) mR0 = 2;
      break;
    default:
      // Run to its end, the movie leads back to the logos; skipped, to the title.
      setDemoStep(mbSkipped ? aDemo::kStepTitle : aDemo::kStepLogo);
      break;
  }
}
