#pragma once
// The start-up scene's camera table: the motion that flies the camera from
// one page's view to the next page's (-1: the camera stays). The scene plays
// it, and the demo kit writes its camera flights from it, so each flight
// ends on the view of the page it leads to.
#include "core/ZeTypes.h"

namespace topMenuCameras {

struct Row {
  s8 from, to, motion;
};
constexpr s8 kTopMenuPage = 0;

// Searched in order; the first row of a pair holds.
inline constexpr Row kTable[] = {
    {0, 1, 1},     {1, 0, 7},     {1, 2, 8},     {2, 1, 12},    {2, 3, 13},    {3, 2, 14},    {2, 27, -1},
    {27, 2, -1},   {27, 3, 13},   {3, 27, 14},   {1, 4, 8},     {4, 1, 12},    {4, 3, 13},    {3, 4, 14},
    {3, 99, 15},   {1, 5, 8},     {5, 1, 12},    {5, 2, -1},    {2, 5, -1},    {1, 6, 9},     {6, 1, 16},
    {6, 7, 17},    {7, 6, 18},    {7, 99, 19},   {6, 8, 17},    {8, 6, 18},    {8, 9, 19},    {9, 8, 20},
    {9, 99, 21},   {1, 10, 10},   {10, 1, 22},   {10, 11, 23},  {11, 10, 24},  {10, 12, 23},  {12, 10, 24},
    {10, 13, 23},  {13, 10, 24},  {1, 98, 10},   {98, 1, 22},   {0, 14, 2},    {14, 0, 25},   {0, 15, 3},
    {15, 0, 26},   {0, 16, 4},    {16, 0, 27},   {16, 17, 28},  {17, 16, 29},  {0, 20, 5},    {20, 0, 30},
    {20, 21, 31},  {21, 20, 32},  {20, 22, 31},  {22, 20, 32},  {20, 23, 31},  {23, 20, 32},  {20, 24, 31},
    {24, 20, 32},  {20, 30, 31},  {30, 20, 32},  {20, 31, 31},  {31, 20, 32},  {0, 98, 4},    {98, 0, 27},
    {0, 28, 1},    {28, 0, 7},    {28, 98, 8},   {98, 28, 12},  {28, 29, 9},   {29, 28, 16},  {29, 98, 17},
    {98, 29, 18},
};
static_assert(sizeof(kTable) / sizeof(kTable[0]) == 71);

}  // namespace topMenuCameras
