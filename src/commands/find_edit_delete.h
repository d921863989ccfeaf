#pragma once

namespace marqueon {

class Session;

void findEditDelete(Session& session);

}  // namespace marqueon
