// The streaming tokenizer: token kinds and byte offsets for words,
// numbers, punctuation and UTF-8 text; the same tokens however the input is
// cut into chunks; long tokens cut into pieces so that what is held stays
// bounded.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tokenize.h"

namespace {

using qx::RawToken;
using qx::TokenKind;

// "W:text@offset", "N:..." or "P:..." per token, joined by blanks.
std::string show(const std::vector<RawToken> &tokens) {
  std::string out;
  for (const RawToken &t : tokens) {
    if (!out.empty()) out += ' ';
    out += t.kind == TokenKind::kWord     ? "W:"
           : t.kind == TokenKind::kNumber ? "N:"
                                          : "P:";
    out += t.text + "@" + std::to_string(t.offset);
  }
  return out;
}

// Tokens of text fed in pieces of chunk bytes (0: all at once).
std::vector<RawToken> tokens(std::string_view text, std::size_t chunk = 0,
                             std::size_t max = 255) {
  std::vector<RawToken> out;
  qx::Tokenizer tok([&](RawToken &&t) { out.push_back(std::move(t)); }, max);
  if (chunk == 0) chunk = text.size() + 1;
  for (std::size_t i = 0; i < text.size(); i += chunk)
    tok.feed(text.substr(i, chunk));
  tok.finish();
  return out;
}

TEST(Tokenizer, KindsAndOffsets) {
  const struct {
    const char *text, *expected;
  } cases[] = {
      {"Dogs, cats.", "W:Dogs@0 P:,@4 W:cats@6 P:.@10"},
      // '.' and ',' join digits only; a letter makes a number a word
      {"3.14 and 1,000 3rd 4.x",
       "N:3.14@0 W:and@5 N:1,000@9 W:3rd@15 N:4@19 "
       "P:.@20 W:x@21"},
      // apostrophes and hyphens inside a word; at its edges punctuation
      {"rock'n'roll 'quoted' don't",
       "W:rock'n'roll@0 P:'@12 W:quoted@13 "
       "P:'@19 W:don't@21"},
      {"well-known -- x- -y",
       "W:well-known@0 P:--@11 W:x@14 P:-@15 P:-@17 "
       "W:y@18"},
      // a run of one punctuation character is one token; mixed ones are not
      {"wait...?!", "W:wait@0 P:...@4 P:?@7 P:!@8"},
      // non-ASCII letters are letters; typographic quotes are punctuation
      {"caf\xc3\xa9 \xe2\x80\x9cna\xc3\xafve\xe2\x80\x9d",
       "W:caf\xc3\xa9@0 P:\xe2\x80\x9c@6 W:na\xc3\xafve@9 P:\xe2\x80\x9d@15"},
      // the typographic apostrophe and hyphen join like the ASCII ones
      {"it\xe2\x80\x99s e\xe2\x80\x91mail",
       "W:it\xe2\x80\x99s@0 W:e\xe2\x80\x91mail@7"},
      // no-break and em spaces separate; controls are blanks
      {"a\xc2\xa0"
       "b\xe2\x80\x83"
       "c\x01"
       "d",
       "W:a@0 W:b@3 W:c@7 W:d@9"},
      // a stray continuation byte passes through inside the word
      {"a\xa0z \xff", "W:a\xa0z@0 W:\xff@4"},
      // a character cut off by the end of input is kept as its bytes
      {"ab\xe2\x80", "W:ab\xe2\x80@0"},
      {"", ""},
      {" \n\t ", ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(show(tokens(c.text)), c.expected) << c.text;
  }
}

TEST(Tokenizer, ChunkingDoesNotChangeTheTokens) {
  const std::string text =
      "The caf\xc3\xa9's \xe2\x80\x9crock'n'roll\xe2\x80\x9d -- 3.14, "
      "well-known\xe2\x80\x94it\xe2\x80\x99s 1,000... x- 'y'\n";
  const std::string whole = show(tokens(text));
  for (std::size_t chunk : {1, 2, 3, 5, 7}) {
    EXPECT_EQ(show(tokens(text, chunk)), whole) << "chunk " << chunk;
  }
  for (std::size_t chunk : {1, 3})
    EXPECT_EQ(show(tokens(text, chunk, 8)), show(tokens(text, 0, 8)));
}

TEST(Tokenizer, LongTokensAreCutAndWhatIsHeldStaysBounded) {
  // 1000 ASCII letters, at most 255 bytes a token.
  const std::vector<RawToken> a = tokens(std::string(1000, 'a'));
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[1].offset, 255u);
  EXPECT_EQ(a[3].text.size(), 1000u - 3 * 255);
  // Two-byte letters: a piece ends at a character boundary (254 bytes).
  std::string e;
  for (int i = 0; i < 200; ++i) e += "\xc3\xa9";
  const std::vector<RawToken> b = tokens(e, 3);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].text.size(), 254u);
  EXPECT_EQ(b[1].offset, 254u);
  // Fed byte by byte, a 100,000-byte word never holds more than one piece.
  std::size_t most = 0, count = 0;
  qx::Tokenizer tok([&](RawToken &&) { ++count; });
  for (int i = 0; i < 100000; ++i) {
    tok.feed("x");
    most = std::max(most, tok.held());
  }
  tok.finish();
  EXPECT_LE(most, 255u);
  EXPECT_EQ(count, (100000 + 254) / 255);
  EXPECT_EQ(tok.held(), 0u);
}

// Removes the blank characters (ASCII blanks and controls, and the UTF-8
// spaces the tokenizer knows) from gap; what is left was lost.
std::string without_blanks(std::string gap) {
  std::vector<std::string> spaces = {
      "\xc2\xa0",     "\xe2\x80\xa8", "\xe2\x80\xa9", "\xe2\x80\xaf",
      "\xe2\x81\x9f", "\xe3\x80\x80", "\xef\xbb\xbf"};
  for (char last = '\x80'; last <= '\x8b'; ++last)  // U+2000 to U+200B
    spaces.push_back(std::string("\xe2\x80") + last);
  for (const std::string &space : spaces)
    for (std::size_t at; (at = gap.find(space)) != std::string::npos;)
      gap.erase(at, space.size());
  std::string rest;
  for (char c : gap)
    if (static_cast<unsigned char>(c) > ' ' && c != 0x7f) rest += c;
  return rest;
}

// Random texts from pieces that stress the rules: joiners at word edges,
// multi-byte characters, stray and truncated UTF-8, blanks of every kind.
TEST(Tokenizer, EveryByteIsInATokenOrABlankWhateverTheInput) {
  const char *pieces[] = {"a",
                          "Z",
                          "7",
                          "'",
                          "-",
                          ".",
                          ",",
                          "...",
                          " ",
                          "\n",
                          "\t",
                          "\x01",
                          "\x7f",
                          "\xc3\xa9",
                          "\xe2\x80\x99",
                          "\xe2\x80\x91",
                          "\xe2\x80\x9c",
                          "\xc2\xa0",
                          "\xe2\x80\x83",
                          "\xef\xbb\xbf",
                          "\xe2\x80",
                          "\xff",
                          "\x80",
                          "\xf0\x9f\x98\x80",
                          "!",
                          "%",
                          "\xe2\x80\xa8"};
  std::mt19937 rng(20261226);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const int n = 1 + static_cast<int>(rng() % 80);
    for (int i = 0; i < n; ++i) text += pieces[rng() % std::size(pieces)];
    const std::vector<RawToken> whole = tokens(text, 0, 6);
    std::size_t at = 0;
    for (const RawToken &t : whole) {
      ASSERT_GE(t.offset, at) << text;
      ASSERT_FALSE(t.text.empty());
      ASSERT_LE(t.text.size(), 6u);
      EXPECT_EQ(text.compare(t.offset, t.text.size(), t.text), 0) << text;
      EXPECT_EQ(without_blanks(text.substr(at, t.offset - at)), "") << text;
      at = t.offset + t.text.size();
    }
    EXPECT_EQ(without_blanks(text.substr(at)), "") << text;
    EXPECT_EQ(show(tokens(text, 1 + rng() % 4, 6)), show(whole)) << text;
  }
}

}  // namespace
