// The home screen: the title header and the main menu box with its five
// choices and "Select One:".
#pragma once

namespace marqueon {

class Session;

// The 11 characters under the title.
inline constexpr const char* kCreditLine = "Reelwise Co";

void showTitleScreen(Session& session);
// The colours of the title screen, which the screen keeps between its boxes.
void setScreenColours(Session& session);
// The 2000 Hz tone that ends a command, then the title screen.
void returnToTitleScreen(Session& session);

}  // namespace marqueon
