#pragma once

namespace marqueon {

class Session;

void addMovies(Session& session);

}  // namespace marqueon
