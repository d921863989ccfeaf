// Text from outside the program (a file's contents, a file name, an argument,
// an environment value) as a message may quote it: every character that a
// terminal would act on, and every byte that is not UTF-8 text, is written as
// an escape, so a message can neither move the cursor, set the window title
// nor print a NUL byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marqueon {

// The text with C0 controls and DEL as \xNN (\x1b, \x7f), the C1 controls
// U+0080 to U+009F as \uNNNN (\u0085), and every byte that does not start a
// well-formed UTF-8 character (RFC 3629: no overlong form, no surrogate,
// nothing past U+10FFFF) as \xNN. Everything else is unchanged, so a text
// made printable stays as it is when it is made printable again: a message
// may quote a name through it and be passed through it whole at the end.
std::string printableText(std::string_view text);

// How much of an outside text a message quotes: a key, a heading or a value
// of any length stays readable on one line.
inline constexpr std::size_t kQuotedCharacters = 60;

// The text made printable as printableText makes it, and cut after its first
// kQuotedCharacters characters (an escape counted as the characters it
// shows) with "..." in place of the rest.
std::string quotedText(std::string_view text);

// The same for a message of several lines: each line made printable, the line
// feeds between them kept.
std::string printableLines(std::string_view text);

}  // namespace marqueon
