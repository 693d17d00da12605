// Owning handles for what the library hands out, shared by the tests, the
// memory-check driver and the fuzz targets (no test framework needed): files,
// and the library's own handles for synset records and structured webs.
#ifndef QX_TEST_RECORDS_H
#define QX_TEST_RECORDS_H

#include <cstdio>
#include <memory>
#include <string>

#include "owned.h"
#include "qx.h"

namespace qxtest {

struct FileCloser {
  void operator()(FILE *fp) const { std::fclose(fp); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The library's own owning handles (lib/owned.h), under the names the
// tests use.
using qx::free_web;
using qx::SynsetPtr;

}  // namespace qxtest

#endif  // QX_TEST_RECORDS_H
