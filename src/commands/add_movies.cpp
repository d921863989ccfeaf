#include "commands/add_movies.h"

namespace marqueon {

// Not built yet: returns to the main menu at once.
void addMovies(Program&) {}

}  // namespace marqueon
