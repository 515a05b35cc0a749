// The game's message form (show_message, show_question, show_message_ext,
// get_string, get_integer), its look (message_...), the pop-up menu and the
// choosers. Every one of these clears the keyboard and mouse state when it
// returns, so that the keys used in a dialog do not reach the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Platform_Dialogs.h"

namespace qr {

/// "#" becomes a line break (CR LF) except "\#", which becomes "#".
std::string MessageText(std::string_view text);

/// The look the message_... functions set; the backends that draw the form read it.
struct RMessageLook {
    int32_t background = -1;    ///< a background resource; -1 the runner's own picture
    int32_t buttonSprite = -1;  ///< a sprite whose subimages 0..2 are the buttons
    RMessageStyle style;        ///< everything else; its pictures are filled when shown
};
RMessageLook& MessageLook();

void ShowMessageBox(std::string_view text);
/// True for Yes.
bool AskQuestionBox(std::string_view text);
/// The chosen button 1..3, 0 when closed without a choice.
int32_t ShowMessageExt(std::string_view text, std::string_view b1, std::string_view b2,
                       std::string_view b3);
/// The input box's final text.
std::string AskString(std::string_view text, std::string_view initial);
/// The typed text as an integer; round(initial) when it is not one.
int32_t AskInteger(std::string_view text, int32_t initial);
/// An integer in the text as typed: blanks around it, an optional sign and
/// decimal digits, within 32 bits.
std::optional<int32_t> TypedInteger(std::string_view text);

/// The pop-up menu of the items separated by "|" ("-" a separator): the chosen
/// command's number among the non-separator items, or `fallback` when none.
int32_t ShowMenu(int32_t x, int32_t y, std::string_view items, int32_t fallback);

/// The choosers; the empty text when cancelled (get_color: the starting colour).
std::string ChooseOpenFile(std::string_view filter, std::string_view name);
std::string ChooseSaveFile(std::string_view filter, std::string_view name);
std::string ChooseDirectory(std::string_view caption, std::string_view folder);
int32_t ChooseColor(int32_t initial);

}  // namespace qr
