// The start-up scene's demo resources: the camera flights between the page
// views, the per-language top-menu model with its entry and cursor joints,
// material groups and the texture of its entries' words, the cursor, title
// plate and logo models and the menu motion list, in the engine's model,
// texture, motion-list and camera-list formats. Output depends on nothing but
// the code and the font kit's fonts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/formats/LcmWriter.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/MotionWriter.h"
#include "tools/formats/SdlWriter.h"
#include "tools/formats/TexWriter.h"

namespace menuScene {

constexpr u32 kCameraCutNum = 33;  // motions 0 to 32 of the scene's camera table
// A cut's length. The start-up controller holds the next page back while
// more than 18 of them are left, and the page change's letters stand alone
// on the scene meanwhile: a short flight lets the page come under its
// letters.
constexpr u32 kCameraFrames = 24;
// The camera cuts that end on the top menu (those the scene's camera table
// plays on the way to its page) look at the menu's plates; every other cut
// ends kAwayViewX beside them.
constexpr f32 kAwayViewX = 1500.0f;
bool endsOnTopMenu(u32 cut);
// The camera's x (and its target's) at the end of a cut; it looks down -z
// from z 600 at y 60 with a field of view of 40 degrees.
f32 viewX(u32 cut);
constexpr u32 kEntryNum = 6;
constexpr u32 kFirstCursorJoint = 44, kLastCursorJoint = 59;
// Entry i is a plate of kEntryHalf half extents (cm) centred on x 0, y
// kEntryTop - kEntryStep x i, z 0, its words on the face toward the camera
// (+z). Its joint stands at that face's top left corner, where the page's
// mouse rectangle of the entry starts.
constexpr f32 kEntryTop = 150.0f, kEntryStep = 40.0f;
constexpr f32 kEntryHalf[3] = {112.0f, 14.0f, 6.0f};

// The words on the entries, in entry order: where each one leads (the
// campaign's main menu, records, leaderboards, extras, options, credits).
// The page draws no text for them, so no message carries them: the menu
// model's texture is their only place.
constexpr const char* kEntryWords[kEntryNum] = {"CAMPAIGN", "RECORDS", "LEADERBOARDS",
                                                "EXTRAS",   "OPTIONS", "CREDITS"};

// The words' texture, kWordTextureWidth x kWordTextureHeight texels: entry
// i's row of kWordHeight texels starts at y kWordHeight x i; its left
// kWordWidth texels are the face's band (light words on a dark plate,
// opaque), the right ones the glow's (white, its alpha the words' coverage
// spread out into a halo). The sides are powers of two, so every band's
// corner is an exact half-float coordinate.
constexpr const char* kWordTexturePath = "id\\jpn\\menu\\top01\\model\\title_01_words";
constexpr u32 kWordWidth = 512, kWordHeight = 64;
// The words are bold, kWordPixelSize pixels unless that leaves less than
// kWordMargin texels of plate around the ink.
constexpr u32 kWordPixelSize = 48, kWordMargin = 6;
constexpr u32 kWordTextureWidth = 2 * kWordWidth, kWordTextureHeight = 512;
static_assert(kEntryNum * kWordHeight <= kWordTextureHeight);
constexpr u8 kPlateGrey = 40;  // the face band's texels without ink
// Empty when the fonts cannot be read or a word does not fit its band.
std::optional<texWriter::Texture> wordTexture();

LcmWriter cameraList();
// The menu model: joints numbered 0 to 5 at the entries and 44 to 59 around
// them; entry i is material group i + 1 (its plate, the face showing its
// band of the words' texture), its glow group i + 10 (a quad just in front
// of the face showing the glow band, blended by its alpha), the frame 24.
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
// path; false when a file cannot be written or the fonts cannot be read.
bool writeAssets(const std::string& nativeFolder);

}  // namespace menuScene
