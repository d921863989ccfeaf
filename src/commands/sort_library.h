#pragma once

namespace marqueon {

class Session;

void sortLibrary(Session& session);

}  // namespace marqueon
