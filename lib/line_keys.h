// The keys of a sorted file's lines, read from the file's bytes in memory
// (a map): where a line ends, its key, and its key's first eight bytes as
// an integer. Shared by the mapped search (binsrch_map.cpp) and the tables
// derived from a map (binsrch_order.cpp, key_filter.cpp). Line format: see
// docs/database-format.md.
#ifndef QX_LINE_KEYS_H
#define QX_LINE_KEYS_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qx {

// The first eight bytes of a key, as an integer that orders like the key.
inline uint64_t key_prefix(std::string_view key) {
  unsigned char bytes[8] = {};
  if (key.size() >= sizeof bytes)
    std::memcpy(bytes, key.data(), sizeof bytes);
  else if (!key.empty())
    std::memcpy(bytes, key.data(), key.size());
  uint64_t v;
  std::memcpy(&v, bytes, sizeof v);
  if constexpr (std::endian::native == std::endian::little)
    v = __builtin_bswap64(v);
  return v;
}

// The length of the key at text: the bytes before the first blank or
// newline among the first n, or n. Eight bytes at a time: a byte equal to
// c makes (w ^ c) zero there, and a zero byte is found by the borrow it
// causes; the lowest such byte is always a true one.
inline std::size_t key_length(const char *text, std::size_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHighs = 0x8080808080808080ULL;
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, text + i, sizeof w);
      const uint64_t blank = w ^ (kOnes * ' ');
      const uint64_t newline = w ^ (kOnes * '\n');
      const uint64_t hit =
          ((blank - kOnes) & ~blank) | ((newline - kOnes) & ~newline);
      if ((hit & kHighs) != 0)
        return i + static_cast<std::size_t>(__builtin_ctzll(hit & kHighs)) / 8;
    }
  }
  while (i < n && text[i] != ' ' && text[i] != '\n') ++i;
  return i;
}

// The end of the line at `at`: after its newline, or the file's end.
inline std::size_t line_end(std::string_view file, std::size_t at) {
  const void *nl = std::memchr(file.data() + at, '\n', file.size() - at);
  return nl == nullptr ? file.size()
                       : static_cast<std::size_t>(
                             static_cast<const char *>(nl) - file.data()) +
                             1;
}

// The key of the line at `at`: the text before its first blank or newline.
inline std::string_view key_of(std::string_view file, std::size_t at) {
  return file.substr(at, key_length(file.data() + at, file.size() - at));
}

}  // namespace qx

#endif  // QX_LINE_KEYS_H
