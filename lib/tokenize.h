// A streaming tokenizer for running text: words (letters and digits, with
// apostrophes and hyphens inside), numbers and punctuation, each with its
// byte offset in the input. Bytes arrive in chunks of any size; UTF-8
// characters are never split. Token rules: see docs/similarity.md,
// "Lemmatising text".
#ifndef QX_TOKENIZE_H
#define QX_TOKENIZE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qx {

enum class TokenKind {
  kWord,         // letters (any non-ASCII character counts as one), digits
  kNumber,       // digits only, with '.' or ',' between digits: 3.14 1,000
  kPunctuation,  // one punctuation character, or a run of the same one
};

struct RawToken {
  TokenKind kind = TokenKind::kWord;
  std::string text;          // the bytes as written
  std::uint64_t offset = 0;  // of the first byte, from the start of input
};

class Tokenizer {
 public:
  using Sink = std::function<void(RawToken &&)>;

  // Tokens longer than max_token_bytes are cut into pieces of at most that
  // many bytes (at character boundaries), which bounds the bytes held.
  explicit Tokenizer(Sink sink, std::size_t max_token_bytes = 255);

  // Tokenizes the next bytes of the input; a token that may go on in the
  // next chunk is held back. The tokens are the same however the input is
  // cut into chunks.
  void feed(std::string_view bytes);
  // Ends the input: emits what is held. Offsets then start again at 0.
  void finish();
  // Bytes held back between calls (at most max_token_bytes + 8).
  std::size_t held() const { return buf_.size(); }

 private:
  void scan(bool at_end);

  Sink sink_;
  std::size_t max_bytes_;
  std::string buf_;
  std::uint64_t buf_offset_ = 0;  // input offset of buf_[0]
};

}  // namespace qx

#endif  // QX_TOKENIZE_H
