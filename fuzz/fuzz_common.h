// Helpers shared by the fuzz targets: a scratch directory for database files
// written from the fuzzer's bytes, the split of one input into several
// files, and the rewriting of part-of-speech letters that the library would
// otherwise answer by ending the process (its one documented exit).
#ifndef QX_FUZZ_COMMON_H
#define QX_FUZZ_COMMON_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qx.h"

namespace qxfuzz {

// A directory created once per process under $TMPDIR (or /dev/shm, /tmp),
// removed with its files when the process exits normally.
const std::string &scratch_dir();

// Writes text to scratch_dir()/name, replacing the file.
std::string write_scratch(const std::string &name, std::string_view text);

// Splits data into sections closed by lines "%%": the pieces in order, at
// most max_parts (the last piece keeps any further "%%" lines).
std::vector<std::string> split_sections(const uint8_t *data, std::size_t size,
                                        std::size_t max_parts);

// Rewrites, in a data file's bytes, the first character of every synset-type
// and pointer part-of-speech token that a parse from a valid synset start
// would reach, when it is not one of n, v, a, s, r. A start is valid when
// the first token read from it is its own offset, so lines entered in their
// middle are covered too. Token arithmetic follows the library's reader.
void sanitize_data_letters(std::string &data);

// The same for index files: the part-of-speech field of every line.
void sanitize_index_letters(std::string &index);

}  // namespace qxfuzz

#endif  // QX_FUZZ_COMMON_H
