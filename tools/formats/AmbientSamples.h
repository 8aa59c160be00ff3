// Stage 100's ambient light data, written for the demo tree: the warm bounce
// cube over the back building's doorway (a cube texture with the SH
// coefficients of its own texels) and the courtyard's probe grid (warm at -x,
// cool at +x).
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace ambientSamples {

// Edge of each face of the bounce cube, in texels.
constexpr u32 kBounceEdge = 8;

// The warm gradient's radiance towards direction d (unit length): brighter
// from below, where the paving throws the light back.
void bounceRadiance(const f32 d[3], f32 out[3]);
// Nine coefficients per channel (red, then green, then blue) of the cube's
// texels, each weighted by the solid angle it covers, in the basis the
// light units evaluate (band 1 as -y, z, -x).
void bounceCoefficients(f32 out[27]);
// The cube texture ("tex", kind 3, 8 x 8 RGBA faces) with its coefficients.
std::vector<u8> bounceCube();

// The probe grid's volume: the courtyard from the paving up to the back
// building's roof, 2 x 2 x 2 probes of a constant radiance each.
constexpr f32 kGridCentre[3] = {0.0f, 300.0f, 0.0f};
constexpr f32 kGridHalf[3] = {2000.0f, 350.0f, 1500.0f};
constexpr f32 kGridWarm[3] = {0.22f, 0.13f, 0.05f};  // the probes at -x
constexpr f32 kGridCool[3] = {0.05f, 0.09f, 0.2f};   // the probes at +x
// The "lge" grid (EGTL version 6).
std::vector<u8> courtyardGrid();

}  // namespace ambientSamples
