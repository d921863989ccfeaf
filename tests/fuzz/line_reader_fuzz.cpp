// Any bytes read as lines, one after another, the way the record lines of
// MOVIES.TPK are read. Every line must be the bytes of the file from where
// the last one ended up to the next CR (a lone LF stays in the line), the CR
// and one LF after it are passed over and counted, a 1Ah byte ends the file,
// and a read at the end is error 62 and nothing else.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "library/text_reader.h"
#include "platform/runtime_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marqueon;
  using namespace marqueon::fuzz;
  const std::string_view input = inputText(data, size);
  const std::string_view file = input.substr(0, std::min(input.find('\x1A'), input.size()));
  TextReader reader{std::string(input)};

  std::size_t position = 0;  // where the next line starts in the file
  int lineEnds = 0;
  while (!reader.atEnd()) {
    check(position < file.size(), "the reader ends where the file ends", input);
    const std::string line = reader.readLine();
    check(file.substr(position, line.size()) == line, "a line is the file's next bytes", input);
    check(line.find('\r') == std::string::npos, "a line holds no CR", input);
    position += line.size();
    if (position < file.size()) {
      check(file[position] == '\r', "a line stops only at a CR or at the end", input);
      ++position;
      ++lineEnds;
      if (position < file.size() && file[position] == '\n') ++position;
    }
    check(reader.linesRead() == lineEnds, "each CR passed over counts one line end", input);
  }
  check(position == file.size(), "every byte before the end belongs to a line", input);

  bool pastEnd = false;
  try {
    reader.readLine();
  } catch (const RuntimeError& error) {
    pastEnd = error.number() == 62;
  }
  check(pastEnd, "a line read at the end is error 62", input);
  check(reader.linesRead() == lineEnds, "a failed read counts nothing", input);
  return 0;
}
