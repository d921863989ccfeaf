#include "library/number_text.h"

namespace marqueon {

std::string numberText(int value) {
  long long wide = value;
  std::string text = wide < 0 ? "-" : " ";
  text += std::to_string(wide < 0 ? -wide : wide);
  text += ' ';
  return text;
}

}  // namespace marqueon
