// The demo tree's sounds: the interface's system sounds as short synthesised
// tones in the system set "sound\se\core\se_core00" (request table and its
// package), and the title music as a synthesised loop in the area stream set
// "sound\bgm\st_bgm".
#pragma once

#include <string>

namespace demoSounds {

// Writes the four files under the root's native folder; false when one
// cannot be written.
bool writeAll(const std::string& root);

}  // namespace demoSounds
