// The printer on LPT1: a file, a device or a print command (settings.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace marqueon {

// What a printer takes. A PC printer (a file, a port, a command given
// "-o raw") takes the listing's own bytes: code page 437, CR LF line ends, no
// form feed. A print system (lp, lpr) takes text: UTF-8 with every byte as
// its glyph, LF line ends, a form feed ending each page.
enum class PrinterForm { pcBytes, text };

class Printer {
 public:
  virtual ~Printer() = default;
  virtual PrinterForm form() const { return PrinterForm::pcBytes; }
  // The readiness test before a listing (the not-busy line of the port).
  virtual bool isReady() = 0;
  // Sends the bytes unchanged. On failure raises a RuntimeError (24 not
  // accepting output, 25 device fault, 27 out of paper, 57 any other failure,
  // 68 no printer) after setting `accepted` to the number of leading bytes that
  // reached the printer; on success `accepted` is bytes.size().
  virtual void write(std::string_view bytes, std::size_t& accepted) = 0;
  // The listing is complete: a print command gets its end of input and runs.
  virtual void endListing() = 0;
  // The listing was given up at a failure that persisted: nothing of it is
  // sent again, and the next listing starts afresh. A print command's run is
  // stopped rather than handed the part it received.
  virtual void abandonListing() {}
  // What the printer said about its failures in this run, each line once in
  // the order they came (a print command's own reasons), told when the
  // program ends.
  virtual std::vector<std::string> failureNotes() const { return {}; }
};

}  // namespace marqueon
