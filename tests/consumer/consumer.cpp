// A C++ consumer of the installed shared library: the version macros, the
// installed database found with no environment, and one text search.
// Exit 0 when the overview of "dog" names its first sense.
#include <cstdio>
#include <string>

#include "qx.h"
#include "qx_version.h"

static_assert(QX_VERSION_MAJOR >= 0 && QX_VERSION_MINOR >= 0 &&
              QX_VERSION_PATCH >= 0);

int main() {
  if (qxinit() != 0) {
    std::fprintf(stderr, "consumer: the database cannot be opened\n");
    return 1;
  }
  std::string word = "dog";
  std::string text = findtheinfo(word.data(), NOUN, OVERVIEWSEARCH, 0);
  if (text.find("1. dog") == std::string::npos) {
    std::fprintf(stderr, "consumer: unexpected overview:\n%s", text.c_str());
    return 1;
  }
  std::printf("overview of dog: %zu bytes\n", text.size());
  return 0;
}
