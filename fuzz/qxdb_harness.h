// Shared by the fuzz targets of qxdb's compiler: a lexicon source directory
// written from the fuzzer's bytes, one file per section (sections closed by
// lines "%%", in the order of kSourceFiles).
#ifndef QX_FUZZ_QXDB_HARNESS_H
#define QX_FUZZ_QXDB_HARNESS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace qxfuzz {

// The source files of an input, in section order: the files of the test
// source tests/qxdb/small, and verb.exc.
constexpr const char *kSourceFiles[] = {
    "noun.Tops", "noun.animal", "verb.motion", "adj.all",   "adv.all",
    "noun.exc",  "verb.exc",    "cousin.tps",  "cousin.exc"};
constexpr std::size_t kSourceFileCount =
    sizeof kSourceFiles / sizeof kSourceFiles[0];

// Writes the input's sections as the files of scratch_dir()/src (an empty
// section writes no file) and returns that directory.
std::string write_source(const uint8_t *data, std::size_t size);

}  // namespace qxfuzz

#endif  // QX_FUZZ_QXDB_HARNESS_H
