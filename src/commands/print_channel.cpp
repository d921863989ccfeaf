/*
 * Cuts text for the printer into pieces that end where the line fills, so that no piece runs past
 * a line end. printText measures a piece, send writes it and counts what was accepted, and lineEnd
 * sets the count back once its bytes are out. Each printTab turns a target column into blanks,
 * going by that count for the printer and by the cursor for the screen.
 */
#include "commands/print_channel.h"

#include "platform/runtime_error.h"
#include "screen/console.h"

namespace marqueon {
namespace {

bool countsOnTheLine(char c) {
  return static_cast<unsigned char>(c) >= 32;
}

}  // namespace

void PrinterChannel::send(std::string_view bytes) {
  std::size_t accepted = 0;
  auto count = [&] {
    for (char c : bytes.substr(0, accepted)) {
      if (countsOnTheLine(c)) ++lineLength_;
    }
  };
  try {
    printer_.write(bytes, accepted);
  } catch (const RuntimeError&) {
    count();
    throw;
  }
  count();
}

void PrinterChannel::printText(std::string_view text) {
  while (!text.empty()) {
    // The part of the text that fits on the line (the text stops at the
    // character that fills column 80).
    std::size_t part = 0;
    int length = lineLength_;
    while (part < text.size() && length < kLineWidth) {
      if (countsOnTheLine(text[part])) ++length;
      ++part;
    }
    if (part > 0) send(text.substr(0, part));
    text.remove_prefix(part);
    // Also reached with part at 0: a line left full by a failed line end gets that line end before
    // more text goes out.
    if (lineLength_ >= kLineWidth) lineEnd();
  }
}

void PrinterChannel::lineEnd() {
  std::size_t accepted = 0;
  const std::string_view bytes = carriageReturned_ ? "\n" : "\r\n";
  try {
    printer_.write(bytes, accepted);
  } catch (const RuntimeError&) {
    if (accepted > 0) carriageReturned_ = true;
    throw;
  }
  carriageReturned_ = false;
  lineLength_ = 0;
}

void printTab(Console& console, int n) {
  // A pending wrap counts as column 81, past any n up to 80, so the line is ended first.
  const int column =
      console.pendingWrap() ? PrinterChannel::kLineWidth + 1 : console.cursorColumn();
  if (column <= n) {
    console.printText(std::string(static_cast<std::size_t>(n - column), ' '), false);
  } else {
    console.lineEnd();
    console.printText(std::string(static_cast<std::size_t>(n - 1), ' '), false);
  }
}

void printTab(PrinterChannel& channel, int n) {
  if (channel.column() <= n) {
    channel.printText(std::string(static_cast<std::size_t>(n - channel.column()), ' '));
  } else {
    channel.lineEnd();
    channel.printText(std::string(static_cast<std::size_t>(n - 1), ' '));
  }
}

}  // namespace marqueon
