#pragma once

namespace marqueon {

class Program;

void sortLibrary(Program& program);

}  // namespace marqueon
