// Movie unit: plays one movie resource (its pictures into a texture, its
// sound through the movie channel) and reports where it is. The decoder is
// not here yet: the unit keeps the movie's clock and its state machine, so the
// title flow can run its steps on it.
#pragma once

#include "core/unit/cUnit.h"

class cResource;

class uMovie : public cUnit {
  ZE_DTI_DECLARE(uMovie)
public:
  enum MovieState : u32 {
    kMovieReady = 3,
    kMoviePlaying = 4,
    kMoviePaused = 6,
    kMovieRewound = 8,
    kMovieStopping = 10,
    kMovieStopped = 11,
  };

  uMovie() = default;
  ~uMovie() override;

  // Holds one reference to the movie; the unit is ready once it has one.
  void setMovie(cResource* movie);
  cResource* getMovie() const { return mpMovie; }
  void setAudioEnable(bool on) { mbAudio = on; }
  bool isAudioEnable() const { return mbAudio; }
  // Length of the movie in milliseconds (0: unknown, it never ends by itself).
  void setLength(u32 milliseconds) { mLength = milliseconds; }

  u32 getMovieState() const { return mMovieState; }
  // Starts from ready, rewound and stopped; resumes a paused movie.
  void play();
  void pause();
  // Ends over `seconds` (0 at once); from ready, playing, paused and rewound.
  void stop(f32 seconds);
  bool isEnd() const { return mMovieState == kMovieStopped; }
  // True while no movie sound is playing.
  bool isSoundIdle() const { return !mbAudio || mMovieState != kMoviePlaying; }
  u32 getElapsedTime() const { return u32(mElapsed); }

  void move() override;

  f32 mFrameRate = 30.0f;  // frames per second of the movie's clock

private:
  cResource* mpMovie = nullptr;
  u32 mMovieState = 0;
  bool mbAudio = true;
  u32 mLength = 0;
  f64 mElapsed = 0.0;   // milliseconds
  f64 mStopLeft = 0.0;  // milliseconds of the closing fade
};
