// Where two long texts first differ, for test messages.
#pragma once

#include <string>

// Where two long texts first differ, for a message that fits on a screen.
inline std::string primo_divario(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "lunghezze " + std::to_string(a.size()) + " e " +
         std::to_string(b.size()) + ", primo byte diverso a " +
         std::to_string(i);
}
