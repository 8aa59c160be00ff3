// The movie unit's state machine and clock: which states play and stop
// leave, the clock at the movie's rate, the end at its length and after the
// closing fade.
#include <gtest/gtest.h>

#include "media/uMovie.h"
#include "resource/cResource.h"

namespace {

class MovieTest : public ::testing::Test {
protected:
  void SetUp() override { mMovie.setMovie(mpResource); }
  void TearDown() override {
    // The movie lets go of the resource before the test's own reference is released, since mMovie
    // outlives TearDown.
    mMovie.setMovie(nullptr);
    mpResource->release();
  }
  void reach(u32 state) {
    // Detaching and setting the movie again gives each case a fresh ready state, so kMovieReady
    // needs no branch of its own.
    mMovie.setMovie(nullptr);
    mMovie.setMovie(mpResource);
    switch (state) {
      case uMovie::kMoviePlaying:
        mMovie.play();
        break;
      case uMovie::kMoviePaused:
        mMovie.play();
        mMovie.pause();
        break;
      case uMovie::kMovieStopping:
        // From the ready state a fade of 1 s leaves the movie stopping, while the 0 s stop below
        // reaches kMovieStopped at once.
        mMovie.stop(1.0f);
        break;
      case uMovie::kMovieStopped:
        mMovie.stop(0.0f);
        break;
      default:
        break;
    }
    ASSERT_EQ(mMovie.getMovieState(), state);
  }
  cResource* mpResource = new cResource;
  uMovie mMovie;
};

TEST_F(MovieTest, PlayAndStopMoveOnlyFromTheirStates) {
  struct Case {
    u32 mFrom;
    u32 mAfterPlay, mAfterStop;
  } cases[] = {
      {uMovie::kMovieReady, uMovie::kMoviePlaying, uMovie::kMovieStopping},
      {uMovie::kMoviePlaying, uMovie::kMoviePlaying, uMovie::kMovieStopping},
      {uMovie::kMoviePaused, uMovie::kMoviePlaying, uMovie::kMovieStopping},
      {uMovie::kMovieStopping, uMovie::kMovieStopping, uMovie::kMovieStopping},
      {uMovie::kMovieStopped, uMovie::kMoviePlaying, uMovie::kMovieStopped},
  };
  for (const Case& c : cases) {
    reach(c.mFrom);
    mMovie.play();
    EXPECT_EQ(mMovie.getMovieState(), c.mAfterPlay) << c.mFrom;
    reach(c.mFrom);
    mMovie.stop(0.5f);
    EXPECT_EQ(mMovie.getMovieState(), c.mAfterStop) << c.mFrom;
  }
  uMovie empty;
  empty.play();
  EXPECT_EQ(empty.getMovieState(), 0u);  // nothing to play
}

TEST_F(MovieTest, ClockRunsAtTheMovieRateAndEndsAtTheLengthOrTheFade) {
  mMovie.setLength(110);
  mMovie.mFrameRate = 30.0f;
  mMovie.play();
  EXPECT_FALSE(mMovie.isSoundIdle());
  // At 30 frames a second a move adds 33.3 ms, read as 33. Three make 100, short of 110; the
  // fourth would make 133, but the clock stays at the length.
  mMovie.move();
  EXPECT_EQ(mMovie.getElapsedTime(), 33u);
  mMovie.move();
  mMovie.move();
  EXPECT_FALSE(mMovie.isEnd());
  mMovie.move();
  EXPECT_TRUE(mMovie.isEnd());
  EXPECT_EQ(mMovie.getElapsedTime(), 110u);
  EXPECT_TRUE(mMovie.isSoundIdle());

  // A length of 0 does not end the movie, so the fade alone decides: 33 ms is short of 50, 67 ms
  // is past it.
  mMovie.setLength(0);
  mMovie.play();
  mMovie.stop(0.05f);  // 50 ms: two frames
  mMovie.move();
  EXPECT_FALSE(mMovie.isEnd());
  mMovie.move();
  EXPECT_TRUE(mMovie.isEnd());
}

}  // namespace
