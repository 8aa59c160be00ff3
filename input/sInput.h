// Input systems: the pad, vibration, keyboard and mouse systems, and the
// shell's input hook shared by them.
#pragma once

#include "input/sKeyboard.h"
#include "input/sMouse.h"
#include "input/sPad.h"
#include "input/sVibration.h"

// Points the shell's input hook at the input systems; each system's
// constructor calls it.
void installInputShellHook();
// Starts the input layer for the keyboard and the mouse; a layer that cannot
// start ends the program ("ERR01").
void startInputLayer();
