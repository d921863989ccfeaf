// The movie fields as the tools give them out live in the library, where the
// history of the saves compares them too.
#pragma once

#include "library/movie_fields.h"
