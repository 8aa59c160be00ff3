// The program's main system on the GL backend plays stage 601's opening
// event from the demo tree: the first player's actor, stood where the
// opening's camera closes in on a face, shows its face model (brows, eyes
// and mouth) on its head. The head is taken with the face ("face.png") and
// with the face unit hidden ("face_hidden.png"); the pictures differ on the
// head. The pictures stay in the build folder.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "game/flow/area/aGame.h"
#include "game/view/model/uNoxActorModel.h"
#include "game/view/screen/uAfterimage.h"
#include "game/view/screen/uZoneFilter.h"
#include "render/camera/sCamera.h"
#include "render/filter/uDOFFilter.h"
#include "render/filter/uRadialBlurFilter.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/FaceModels.h"
#include "tools/model/FigureBuilder.h"
#include "tools/stage/StageUnits.h"
#include "tools/stage/StageWriter.h"

namespace {

// How far ahead of the eye the head stands, and the head's middle above
// the feet.
constexpr f32 kFaceGlDistance = 45.0f, kFaceGlHeadHeight = 161.0f;
constexpr u32 kFaceGlModelLine = 3;  // the stage model line, where the event places its actors

class FaceGl : public demogl::DemoStagePlayGl {
protected:
  static void faceGlFiltersOff() {
    for (u32 line = 0; line < sUnit::kLineNum; ++line)
      for (cUnit* unit = sUnit::get()->getLine(line)->getTop(); unit; unit = unit->mpNext) {
        if (auto* zone = unit->castTo<uZoneFilter>()) zone->setDraw(false);
        if (auto* afterimage = unit->castTo<uAfterimage>()) afterimage->setDraw(false);
        // The opening's lens filters: its depth of field blurs a head this
        // near the eye, and its radial blur plays in these frames.
        if (unit->castTo<uDOFFilter>() || unit->castTo<uRadialBlurFilter>()) unit->setDraw(false);
      }
  }
  static cUnit* faceGlUnitOf(const ZeDTI& dti) {
    for (u32 line = 0; line < sUnit::kLineNum; ++line)
      for (cUnit* unit = sUnit::get()->getLine(line)->getTop(); unit; unit = unit->mpNext)
        if (unit->getDTI() == &dti && unit->isAlive()) return unit;
    return nullptr;
  }
};

TEST_F(FaceGl, TheOpeningsPlayerActorShowsItsFaceOnItsHead) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kNewGameStage, 1100, &mClock));
  sEventPlayer* events = sEventPlayer::get();
  const s32 row = sEventPlayer::findEventEntry(stagetool::kNewGameStage, 0);
  ASSERT_GE(row, 0);
  sNoxArea::get()->isGameArea()->setEventMode(true);
  if (events->getState() != sEventPlayer::kPlay) {
    ASSERT_TRUE(events->requestEvent(row));
  }
  framesUntil(600, [&] { return events->getState() == sEventPlayer::kPlay && events->getFrame() > 10; });
  ASSERT_EQ(events->getState(), sEventPlayer::kPlay);
  auto* placed = static_cast<uNoxActorPLFace*>(faceGlUnitOf(uNoxActorPL00Face::DTI));
  ASSERT_NE(placed, nullptr);
  ASSERT_NE(placed->mpModel, nullptr) << "the placed face has no model";
  // Drawn, each: the opening's afterimage captures one of these frames and
  // lays it over the later ones.
  while (events->getState() == sEventPlayer::kPlay && events->getFrame() < stagetool::kEventFrames - 60) frame(true);
  ASSERT_EQ(events->getState(), sEventPlayer::kPlay);
  // The scheduler holds its units' places, so the picture is taken of a
  // second pair made as the event makes them, stood facing the opening's
  // camera with its head just ahead of the eye; the filters are off.
  const ZeMatrix& view = sCamera::get()->getViewport(0)->mView;
  const ZeVector3 t(view[3].x, view[3].y, view[3].z);
  // The eye: minus the view's translation turned back; ahead: the world
  // direction of the view's depth axis, level.
  const ZeVector3 eye(-(t.x * view[0].x + t.y * view[0].y + t.z * view[0].z),
                      -(t.x * view[1].x + t.y * view[1].y + t.z * view[1].z),
                      -(t.x * view[2].x + t.y * view[2].y + t.z * view[2].z));
  ZeVector3 ahead(view[0].z, 0.0f, view[2].z);
  ahead = ahead * (1.0f / ahead.length());
  // (A view looking down its negative depth axis sees the other way.)
  u32 px = 0, py = 0;
  if (!demogl::pixelOfPoint(eye + ahead * 100.0f, 640, 360, &px, &py)) ahead = ahead * -1.0f;
  const ZeVector3 headAt = eye + ahead * kFaceGlDistance;
  auto* actor = new uNoxActorPL00;
  actor->mOffsetPos = ZeVector3(headAt.x, eye.y - kFaceGlHeadHeight, headAt.z);
  actor->setAngle(ZeVector3(0, std::atan2(-ahead.x, -ahead.z), 0));
  ASSERT_TRUE(sUnit::get()->addUnit(kFaceGlModelLine, actor));
  auto* face = new uNoxActorPL00Face;
  face->setParent(actor, figureBuild::kHeadNumber);
  face->setModelPath(faceModels::kFacePathFormat[0]);
  ASSERT_TRUE(sUnit::get()->addUnit(kFaceGlModelLine, face));
  ASSERT_NE(face->mpModel, nullptr) << "the face has no model";
  for (u32 i = 0; i < 3; ++i) {
    faceGlFiltersOff();
    frame(true);
  }
  const std::vector<u8> shown = demogl::capturePresented("face", &mW, &mH);
  ASSERT_FALSE(shown.empty());
  const ZeMatrix& head = actor->getJointMatrix(figureBuild::kHeadNumber);
  // The face's middle: between the eyes, in front of the head.
  const ZeVector3 middle = head.transformPoint(ZeVector3(0, 9, 10));
  face->setDraw(false);
  for (u32 i = 0; i < 3; ++i) {
    faceGlFiltersOff();
    frame(true);
  }
  const std::vector<u8> bare = demogl::capturePresented("face_hidden", &mW, &mH);
  ASSERT_FALSE(bare.empty());
  const f64 change = demogl::meanChangeAround(shown, bare, middle, mH / 20, mW, mH);
  ASSERT_GE(change, 0.0) << "the head is off the screen";
  // (The camera's own move over the frames between changes about 6.)
  EXPECT_GT(change, 10.0) << "the face changes nothing on the head";
  demogl::pixelOfPoint(middle, mW, mH, &px, &py);
  std::cout << "face: the head's middle at (" << px << ", " << py << ") changes by " << change
            << " without the face\n";
}

}  // namespace
