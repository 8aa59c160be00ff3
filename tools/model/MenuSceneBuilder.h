// The start-up scene's demo resources: the camera flights between the page
// views, the per-language top-menu model with its entry and cursor joints and
// material groups, the cursor, title plate and logo models and the menu
// motion list, in the engine's model, motion-list and camera-list formats.
// Output depends on nothing but the code.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/formats/LcmWriter.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/MotionWriter.h"
#include "tools/formats/SdlWriter.h"

namespace menuScene {

constexpr u32 kCameraCutNum = 33;  // motions 0 to 32 of the scene's camera table
constexpr u32 kCameraFrames = 60;
constexpr u32 kEntryNum = 6;
constexpr u32 kFirstCursorJoint = 44, kLastCursorJoint = 59;
// Where entry i's joint stands (cm): x 0, y kEntryTop - kEntryStep x i, z 0.
constexpr f32 kEntryTop = 150.0f, kEntryStep = 40.0f;

LcmWriter cameraList();
// The menu model: joints numbered 0 to 5 at the entries and 44 to 59 around
// them; entry i is material group i + 1, its glow group i + 10, the frame 24.
modelWriter::Model menuModel();
modelWriter::Model cursorModel();
modelWriter::Model plateModel();
modelWriter::Model logoModel();
// The menu list: idle 5-10 (looping), change 48-53, leave 11, chosen pose 17
// (looping), cursor start 32, return 64.
std::vector<std::optional<motionWriter::Motion>> menuMotions();
// The light schedule: a looping two-second timeline with no tracks yet (the
// scene's lights are the stage lights' defaults).
SdlWriter lightSchedule();

// Writes every file, the effect lists (opaque to the engine but for their
// bytes) among them, under the native folder ("nativePC") by its engine
// path; false when a file cannot be written.
bool writeAssets(const std::string& nativeFolder);

}  // namespace menuScene
