// The tools on a fixture collection as the screens leave it, with backups
// a second apart.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "library/library_files.h"
#include "support/scenario.h"
#include "support/tool_runner.h"

namespace marqueon::testing {

// A collection as the screens leave it: edited fields with their blank
// patterns, code page 437 letters, commas and quotes, a number title.
inline std::vector<std::string> fixtureRecords() {
  std::string edited = recordOf("042", "Alien, the \"Director's Cut\"", "R", "", "SF", "");
  edited.replace(47, 4, "1:--");             // run time edited to "1"
  edited.replace(64, 14, "Ann...........");  // loan edited to "Ann"
  return {
      recordOf("007", "Jaws", "PG", "2:04", "Horror", "Mary"),
      edited,
      recordOf("113", "Am\x82lie", "", "2:02",
               "Com\x82"
               "die",
               ""),
      recordOf("200", " 4NONAME"),
      recordOf("201", "JAWS", "", "", "", "Bob"),
  };
}

class ToolsOnAFixture : public ToolsTest {
 protected:
  void SetUp() override {
    backups =
        CollectionBackups(settings.stateFolder, [this] { return now += std::chrono::seconds(1); });
    givenCollection(100, fixtureRecords());
  }
};

}  // namespace marqueon::testing
