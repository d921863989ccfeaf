#pragma once

namespace marqueon {

class Program;

void addMovies(Program& program);

}  // namespace marqueon
