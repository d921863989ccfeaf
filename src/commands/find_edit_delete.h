#pragma once

namespace marqueon {

class Program;

void findEditDelete(Program& program);

}  // namespace marqueon
