// The program's HTML text appended to a string, for tests that compare
// what scrivi_html writes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "html.h"

inline void aggiungi_html(std::string& out, std::string_view s) {
  const std::size_t prima = out.size();
  out.resize(prima + kMassimoHtmlPerByte * s.size());
  char* fine = scrivi_html(out.data() + prima, s);
  out.resize(static_cast<std::size_t>(fine - out.data()));
}
