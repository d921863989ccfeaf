#pragma once

namespace marqueon {

class Session;

void printMasterList(Session& session);

}  // namespace marqueon
