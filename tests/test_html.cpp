// HTML text: entities, UTF-8 kept, other bytes shown as windows-1252.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "html.h"
#include "testo.h"

struct CasoHtml {
  std::string dentro;
  std::string fuori;
};

TEST(AggiungiHtml, EscapesMarkupAndRepairsEncoding) {
  const CasoHtml casi[] = {
      {"gatto", "gatto"},
      {"<script>&\"'>", "&lt;script&gt;&amp;&quot;&#39;&gt;"},
      {"&amp;", "&amp;amp;"},
      {"caff\xC3\xA8", "caff\xC3\xA8"},        // valid UTF-8 is copied
      {"caff\xE8", "caff\xC3\xA8"},            // Latin-1 è
      {"\x80", "\xE2\x82\xAC"},                // windows-1252 €
      {"\x81\x8D\x8F\x90\x9D",                 // undefined in windows-1252
       "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      {"\x9F", "\xC5\xB8"},                    // Ÿ
      {"\xFF", "\xC3\xBF"},                    // ÿ
      {std::string("a\0b", 3), "a\xEF\xBF\xBD" "b"},  // NUL as U+FFFD
      {"\xE2\x82", "\xC3\xA2\xE2\x80\x9A"},    // cut sequence: â and ‚
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\t\r", "\t\r"},
  };
  for (const auto& caso : casi) {
    std::string fuori;
    aggiungi_html(fuori, caso.dentro);
    EXPECT_EQ(fuori, caso.fuori) << caso.dentro;
  }
}

// Every byte value, in every position, gives valid UTF-8 with no raw markup.
TEST(AggiungiHtml, AlwaysValidUtf8WithoutMarkup) {
  std::string tutti;
  for (int b = 0; b < 256; ++b) tutti += static_cast<char>(b);
  for (std::size_t inizio = 0; inizio < tutti.size(); ++inizio) {
    std::string fuori;
    aggiungi_html(fuori, std::string_view(tutti).substr(inizio, 5));
    auto p = reinterpret_cast<const unsigned char*>(fuori.data());
    for (std::size_t i = 0; i < fuori.size();) {
      std::size_t l = sequenza_utf8(p + i, fuori.size() - i);
      ASSERT_NE(l, 0u) << "byte " << inizio;
      ASSERT_NE(fuori[i], '<');
      ASSERT_NE(fuori[i], '\0');
      i += l;
    }
  }
}
