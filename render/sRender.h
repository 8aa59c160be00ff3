// The renderer moved to render/device/; this name stays for its includers.
#pragma once

#include "render/device/sRender.h"
