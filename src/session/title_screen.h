// The home screen: the title header and the main menu box with the choices of
// the Session's menu and "Select One:".
#pragma once

#include <string_view>

namespace marqueon {

class Session;

// The 11 characters under the title.
inline constexpr const char* kCreditLine = "Reelwise Co";

// The prompt on the last inside row of the menu box; start-up hides it with
// 12 blanks while the collection loads.
inline constexpr std::string_view kSelectOnePrompt = "Select One:";
inline constexpr int kSelectOneRow = 19;
inline constexpr int kSelectOneColumn = 35;

// The menu box has room for six choices, one on every other row from row 8;
// a label takes at most 30 characters after its key, ". " and a leading blank.
inline constexpr int kMenuBoxChoices = 6;
inline constexpr int kMenuLabelLength = 30;

void showTitleScreen(Session& session);
// The colours of the title screen, which the screen keeps between its boxes.
void setScreenColours(Session& session);
// The 2000 Hz tone that ends a command, then the title screen.
void returnToTitleScreen(Session& session);

}  // namespace marqueon
