// The home screen: the title header and the main menu box with its five
// choices and "Select One:".
#pragma once

namespace marqueon {

class Program;

void showTitleScreen(Program& program);

}  // namespace marqueon
