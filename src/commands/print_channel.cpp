#include "commands/print_channel.h"

#include "platform/code_page_437.h"
#include "platform/runtime_error.h"
#include "screen/console.h"

namespace marqueon {
namespace {

bool countsOnTheLine(char c, PrinterForm form) {
  return form == PrinterForm::text || static_cast<unsigned char>(c) >= 32;
}

// A byte that is the same character in code page 437 and in UTF-8.
bool isPlainText(char c) {
  return c >= 32 && c < 127;
}

}  // namespace

void PrinterChannel::finishCharacter() {
  if (owed_.empty()) return;
  std::size_t accepted = 0;
  try {
    printer_.write(owed_, accepted);
  } catch (const RuntimeError&) {
    owed_.erase(0, accepted);
    throw;
  }
  owed_.clear();
}

// Each character that takes more than one byte in UTF-8 goes in a write of its
// own (a pipe takes a write that short whole or not at all); a printer that
// took part of one gets the rest before anything else, so the paper never
// holds half a character.
void PrinterChannel::sendText(std::string_view bytes) {
  finishCharacter();
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = start + 1;
    std::string piece;
    if (isPlainText(bytes[start])) {
      while (end < bytes.size() && isPlainText(bytes[end])) ++end;
      piece = bytes.substr(start, end - start);
    } else {
      piece = utf8(cp437ToUnicode(static_cast<std::uint8_t>(bytes[start])));
    }
    std::size_t accepted = 0;
    try {
      printer_.write(piece, accepted);
    } catch (const RuntimeError&) {
      if (isPlainText(bytes[start])) {
        lineLength_ += static_cast<int>(accepted);
      } else if (accepted > 0) {
        // The character is on its way: it takes its column now.
        owed_ = piece.substr(accepted);
        ++lineLength_;
      }
      throw;
    }
    lineLength_ += static_cast<int>(end - start);
    start = end;
  }
}

void PrinterChannel::send(std::string_view bytes) {
  if (form_ == PrinterForm::text) {
    sendText(bytes);
    return;
  }
  std::size_t accepted = 0;
  auto count = [&] {
    for (char c : bytes.substr(0, accepted)) {
      if (countsOnTheLine(c, form_)) ++lineLength_;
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
      if (countsOnTheLine(text[part], form_)) ++length;
      ++part;
    }
    if (part > 0) send(text.substr(0, part));
    text.remove_prefix(part);
    if (lineLength_ >= kLineWidth) lineEnd();
  }
}

void PrinterChannel::lineEnd() {
  finishCharacter();
  std::size_t accepted = 0;
  const std::string_view bytes = form_ == PrinterForm::text || carriageReturned_ ? "\n" : "\r\n";
  try {
    printer_.write(bytes, accepted);
  } catch (const RuntimeError&) {
    if (accepted > 0) carriageReturned_ = true;
    throw;
  }
  carriageReturned_ = false;
  lineLength_ = 0;
}

void PrinterChannel::pageEnd() {
  if (form_ != PrinterForm::text) return;
  finishCharacter();
  std::size_t accepted = 0;
  printer_.write("\f", accepted);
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
