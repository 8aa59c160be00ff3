// The game sound system's material sounds and positioned system sounds.
#include "game/flow/system/sNoxSound.h"

namespace nox_sound_material {

// Three requests (hard, medium, soft contact) per surface or unit number; a
// 0 row has no sound.
constexpr s32 kMaterialSe[sNoxSound::kMaterialNum][3] = {
    {100, 105, 110}, {155, 160, 165}, {170, 175, 180}, {185, 190, 195}, {200, 205, 210}, {215, 220, 225},
    {230, 235, 240}, {245, 250, 255}, {260, 265, 270}, {275, 280, 285}, {0, 0, 0},       {0, 0, 0},
    {0, 0, 0},       {335, 340, 345}, {350, 355, 360}, {365, 370, 375}, {0, 0, 0},       {395, 400, 405},
    {140, 145, 150}, {410, 415, 420}, {425, 430, 435}, {440, 445, 450}, {455, 460, 465}, {470, 475, 480},
    {485, 490, 495}, {0, 0, 0},       {515, 520, 525}, {530, 535, 540}, {0, 0, 0},       {560, 565, 570},
    {575, 580, 585}, {590, 595, 600}, {605, 610, 615}, {620, 625, 630}, {635, 640, 645}, {200, 205, 210},
    {215, 220, 225}, {335, 340, 345}, {515, 520, 525},
};

}  // namespace nox_sound_material

s32 sNoxSound::getMaterialSe(s32 number, s32 variant) {
  // Both indices are checked before the table is read. Number 13 with variant 2 answers 345,
  // number 10 answers 0 from a silent row, and number 39 answers -1.
  if (number < 0 || number >= kMaterialNum || variant < 0 || variant > 2) return -1;
  return nox_sound_material::kMaterialSe[number][variant];
}

void sNoxSound::playMaterialSe(const void* holder, s32 number, s32 variant, const f32 pos[3]) {
  const s32 request = getMaterialSe(number, variant);
  if (request < 0) return;
  // noteSe takes the lock itself, so it is not held here. The holder is kept as the request's
  // owner.
  noteSe(request, 0, holder, pos);
}

// Shares the counter and last request with playSystemSe, but records the sound without posting it
// to the engine.
void sNoxSound::playSystemSeAt(s32 request, const f32 pos[3]) {
  Lock guard = lock();
  ++mSystemSeNum;
  mLastSystemSe = request;
  // No screen asks for a positioned sound; clearing this keeps an earlier call's target from being
  // paired with the new request.
  mpLastSystemSeTarget = nullptr;
  for (s32 i = 0; i < 3; ++i) mLastSystemSePos[i] = pos ? pos[i] : 0.0f;
}
