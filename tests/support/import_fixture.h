// The import on a collection as the screens leave it, with backups a second
// apart, and files written beside the drives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/library_records.h"
#include "support/scenario.h"
#include "support/tool_runner.h"

namespace marqueon::testing {

class ImportTest : public ToolsTest {
 protected:
  void SetUp() override {
    backups =
        CollectionBackups(settings.stateFolder, [this] { return now += std::chrono::seconds(1); });
    // As the screens leave them: an edited run time keeps its "-:--" fill,
    // an edited loan its dots.
    std::string edited = recordOf("042", "Alien", "R", "", "SF", "");
    edited.replace(47, 4, "1:--");
    edited.replace(64, 14, "Ann...........");
    records = {recordOf("007", "Jaws", "PG", "2:04", "Horror", "Mary"), edited,
               recordOf("113", "Am\x82lie", "", "2:02",
                        "Com\x82"
                        "die",
                        ""),
               recordOf("200", "Jaws 2"), recordOf("200", "Jaws 3")};
    givenCollection(100, records);
  }
  std::string path(const std::string& name) const { return (temporary.path() / name).string(); }
  std::string exported(const std::string& format) {
    EXPECT_EQ(run({"--export", format}), kToolDone) << err.str();
    return out.str();
  }

  std::vector<std::string> records;
};

}  // namespace marqueon::testing
