#pragma once

namespace marqueon {

class Program;

void printMasterList(Program& program);

}  // namespace marqueon
