#pragma once

namespace marqueon {

class MovieLibrary;
class Session;
struct DataFiles;

// Adds movies with the entry form until an empty tape number, then saves.
void addMovies(Session& session, MovieLibrary& library, const DataFiles& files);

}  // namespace marqueon
