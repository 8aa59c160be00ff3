// Fixed-width names used throughout the engine: the OS layer's types, named
// at global scope.
#pragma once

#include "platform/os/OsTypes.h"

using os::u8;
using os::u16;
using os::u32;
using os::u64;
using os::s8;
using os::s16;
using os::s32;
using os::s64;
using os::f32;
using os::f64;
