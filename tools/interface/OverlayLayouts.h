// The demo tree's layouts of the in-game overlays: the scope
// ("id\<language>\scope\cp_scope_360") and the saving notice. Their sprites draw from the cockpit
// sheet: the scope ring's cell and the white block.
#pragma once

#include <vector>

#include "tools/interface/LayoutWriter.h"

namespace overlayLayouts {

std::vector<layoutWriter::SpriteRow> scope();
// The saving notice ("id\jpn\cockpit\cp_save_360"): the root and the
// two sides' icons "save01" and "save02"; the chapter title's band
// "chapter01" and its rule "chapter02" (the layout the title shares).
std::vector<layoutWriter::SpriteRow> saving();
// The weapon-slot ring ("id\<language>\slot\cp_bukislot_360"): every name
// the ring looks up, the two panels of 3 x 3 slots at x 416 and 864, the
// command list, the cursor and the marks; digits and icons from the sheet.
std::vector<layoutWriter::SpriteRow> ring();
// The map's icon layout ("id\<language>\cockpit\cp_map_360"): 108
// sprites, row n being the sprite the map reads by number: the window
// root 42 with the window 67, its frame, compass and markers under it, and
// the window anchors 102-107 at the root.
std::vector<layoutWriter::SpriteRow> mapIcons();
// The game-over screen ("id\<language>\die\cp_die_360"): the dark back,
// smoke and blood, the bars, the "GAME OVER" title and the two choices, each
// word from the cockpit sheet.
std::vector<layoutWriter::SpriteRow> gameOver();
// The game over's second animation ("id\jpn\die\cp_die_01_360"): a red
// wash under the choices and drips running from the top bar.
std::vector<layoutWriter::SpriteRow> gameOverSecond();
// The chapter results ("id\jpn\chapter\cap_end11", chapter 0): the dark
// back and its bars, the row plates, the result frames of one player and of
// two, the name plates, the grade letters of every column, row and language
// form, the wait timer's digits and their two places, and the title's node.
std::vector<layoutWriter::SpriteRow> chapterEnd();
// The chapter's end banner ("id\jpn\chapter\cap_end01"): "CHAPTER CLEAR"
// between two gold bars, over a dark band.
std::vector<layoutWriter::SpriteRow> chapterBanner();
// The action-button prompts' art ("id\<language>\cockpit\act_btn_360"):
// the root, then one hidden sprite for every art element name the prompt
// system looks up, 64 across about its centre: a pad button a cap of its
// colour (the null-white texture tinted), a keyboard key or mouse input its
// picture on the key sheet (keyCapArt).
std::vector<layoutWriter::SpriteRow> actionButtons();

// A stage's tutorial pages ("\tuto\" in the stage archive): the root, the
// panel "null_00" at the view's centre with its title plates, each page's
// root and the text sprites the pages write their messages at, all under
// the panel.
std::vector<layoutWriter::SpriteRow> tutorial();

}  // namespace overlayLayouts
