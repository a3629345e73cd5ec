// HTML text: entities, UTF-8 kept, other bytes shown as windows-1252.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "aggiungi_html.h"
#include "html_modello.h"
#include "utf8_valido.h"

struct CasoHtml {
  std::string dentro;
  std::string fuori;
};

TEST(ScriviHtml, EscapesMarkupAndRepairsEncoding) {
  const CasoHtml casi[] = {
      {"gatto", "gatto"},
      {"<script>&\"'>", "&lt;script&gt;&amp;&quot;&#39;&gt;"},
      {"&amp;", "&amp;amp;"},
      {"caff\xC3\xA8", "caff\xC3\xA8"},  // valid UTF-8 is copied
      {"caff\xE8", "caff\xC3\xA8"},      // Latin-1 è
      {"\x80", "\xE2\x82\xAC"},          // windows-1252 €
      {"\x81\x8D\x8F\x90\x9D",           // undefined in windows-1252
       "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      {"\x9F", "\xC5\xB8"},  // Ÿ
      {"\xFF", "\xC3\xBF"},  // ÿ
      {std::string("a\0b", 3),
       "a\xEF\xBF\xBD"
       "b"},                                 // NUL as U+FFFD
      {"\xE2\x82", "\xC3\xA2\xE2\x80\x9A"},  // cut sequence: â and ‚
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\t\r", "\t\r"},
  };
  for (const auto& caso : casi) {
    std::string fuori;
    aggiungi_html(fuori, caso.dentro);
    EXPECT_EQ(fuori, caso.fuori) << caso.dentro;
  }
}

// Every byte value, in every position, gives valid UTF-8 with no raw markup
// and no NUL.
TEST(ScriviHtml, AlwaysValidUtf8WithoutMarkup) {
  std::string tutti;
  for (int b = 0; b < 256; ++b) tutti += static_cast<char>(b);
  for (std::size_t inizio = 0; inizio < tutti.size(); ++inizio) {
    std::string fuori;
    aggiungi_html(fuori, std::string_view(tutti).substr(inizio, 5));
    ASSERT_TRUE(controllo::utf8_valido(fuori)) << "byte " << inizio;
    ASSERT_EQ(fuori.find_first_of(std::string("<>\"'\0", 5)), std::string::npos)
        << "byte " << inizio;
  }
}

// A byte that is not UTF-8 stands for its windows-1252 character: every one
// of 0x80..0x9F by its code point (the five that windows-1252 leaves
// undefined as the C1 control of the same number), and 0xA0..0xFF as in
// Latin-1.
TEST(ScriviHtml, EveryByteAloneIsItsWindows1252Character) {
  using html_modello::k1252;
  using html_modello::utf8;
  for (std::uint32_t b = 0x80; b <= 0xFF; ++b) {
    const std::uint32_t cp = b < 0xA0 ? k1252[b - 0x80] : b;
    std::string fuori;
    aggiungi_html(fuori, std::string(1, static_cast<char>(b)));
    EXPECT_EQ(fuori, utf8(cp)) << "byte 0x" << std::hex << b;
  }
}

// The program's escaping and the tests' own agree on every string of up to
// three bytes drawn from the bytes that matter.
TEST(ScriviHtml, AgreesWithTheTestsOwnModel) {
  const std::string byte(
      "a&<>\"'\0\x80\x9F\xA0\xC3\xA8\xE2\x82\xAC\xF0\x9F"
      "\xBF\xED\xA0\xC0\xFF",
      23);
  for (char x : byte)
    for (char y : byte)
      for (char z : byte) {
        const std::string dentro{x, y, z};
        std::string fuori;
        aggiungi_html(fuori, dentro);
        ASSERT_EQ(fuori, html_modello::html(dentro))
            << testing::PrintToString(dentro);
      }
}
