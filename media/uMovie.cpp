// Movie unit.
#include "media/uMovie.h"

#include "resource/cResource.h"

ZE_DTI_DEFINE(uMovie, cUnit, 0, 0)

uMovie::~uMovie() { setMovie(nullptr); }

// Passing the movie already held changes nothing, so its clock and state carry on. Otherwise the
// new reference is taken before the old one is released, and the clock restarts.
void uMovie::setMovie(cResource* movie) {
  if (movie == mpMovie) return;
  if (movie) movie->addRef();
  if (mpMovie) mpMovie->release();
  mpMovie = movie;
  mElapsed = 0.0;
  mMovieState = movie ? u32(kMovieReady) : 0u;
}

void uMovie::play() {
  switch (mMovieState) {
    case kMovieReady:
    case kMovieRewound:
    case kMovieStopped:
      mElapsed = 0.0;
      mMovieState = kMoviePlaying;
      break;
    case kMoviePaused:
      mMovieState = kMoviePlaying;
      break;
    default:
      break;
  }
}

void uMovie::pause() {
  if (mMovieState == kMoviePlaying) mMovieState = kMoviePaused;
}

void uMovie::stop(f32 seconds) {
  switch (mMovieState) {
    case kMovieReady:
    case kMoviePlaying:
    case kMoviePaused:
    case kMovieRewound:
      // The closing time is kept in milliseconds: 1.5 seconds gives 1500. Zero or negative seconds
      // skip the stopping state.
      mStopLeft = seconds > 0.0f ? f64(seconds) * 1000.0 : 0.0;
      mMovieState = mStopLeft > 0.0 ? kMovieStopping : kMovieStopped;
      break;
    default:
      break;
  }
}

void uMovie::move() {
  if (mFrameRate <= 0.0f) return;
  // A delta of 1 at 30 frames per second advances the clock by about 33.3 ms. The check above
  // prevents a division by zero.
  const f64 step = f64(mDeltaTime) * 1000.0 / f64(mFrameRate);
  if (mMovieState == kMoviePlaying) {
    mElapsed += step;
    if (mLength && mElapsed >= f64(mLength)) {
      mElapsed = f64(mLength);
      mMovieState = kMovieStopped;
    }
  } else if (mMovieState == kMovieStopping) {
    mElapsed += step;
    mStopLeft -= step;
    if (mStopLeft <= 0.0) mMovieState = kMovieStopped;
  }
}
