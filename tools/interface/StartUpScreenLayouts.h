// The title's and the loading screen's demo layouts ("id\jpn\title\top_play00",
// "id\<language>\cockpit\cp_load_360") and the title's scene schedule: solid
// shapes in our own colours over the null-white texture, and the title's
// sky, name and numeral cut from its picture sheet (tools/logo/TitleArt.h),
// under every sprite name the two screens drive.
#pragma once

#include <string>
#include <vector>

#include "tools/interface/LayoutWriter.h"

namespace startUpScreenLayouts {

// The title: the full title's bars and cells, the still picture, both
// regions' logos and marks, and every language's prompt in the lower middle.
std::vector<layoutWriter::SpriteRow> title();
// The title's scene schedule: its length and a marker track of its beats.
std::vector<u8> titleSchedule();
// The loading screen: its animated letters, plates, debris and smoke, the
// history entries' places and the caption pictures.
std::vector<layoutWriter::SpriteRow> loading();
// The loading screen's show layout ("id\jpn\show_E3\e3_load"): its loops,
// its word and the place of the controller picture ("pic").
std::vector<layoutWriter::SpriteRow> show();
// The controller picture of a control type (0-3) and language (0-8): a small
// pad shape whose buttons mark the type and whose band marks the language.
std::vector<u8> padPicture(u32 controlType, u32 language);

}  // namespace startUpScreenLayouts
