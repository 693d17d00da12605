// The bundled database directory, found at run time from where the library
// itself lives: next to an installed tree (any prefix, also after the tree
// was moved, also when linked statically into a program), or the build
// tree's copy for objects inside the build tree. See lib/CMakeLists.txt.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "qxinternal.h"

// Paths compiled in by lib/CMakeLists.txt: the database relative to the
// installed library directory and to the installed program directory, the
// build tree and its database.
#ifndef QX_DICT_FROM_LIBDIR
#define QX_DICT_FROM_LIBDIR "../share/qx/dict"
#endif
#ifndef QX_DICT_FROM_BINDIR
#define QX_DICT_FROM_BINDIR "../share/qx/dict"
#endif
#ifndef QX_BUILD_TREE
#define QX_BUILD_TREE ""
#endif
#ifndef QX_BUILD_DICT
#define QX_BUILD_DICT "dict"
#endif

namespace {

std::string canonical(const char *path) {
  char buf[PATH_MAX];
  if (path == nullptr || *path == '\0' || realpath(path, buf) == nullptr)
    return "";
  return buf;
}

// The file that holds this code: libqx.so when the library is shared, the
// program when it is linked statically (dladdr names the main program by
// an empty or unresolved name; /proc/self/exe names it exactly).
std::string own_object() {
  Dl_info info{};
  static const int anchor = 0;
  if (dladdr(&anchor, &info) != 0) {
    std::string object = canonical(info.dli_fname);
    if (!object.empty()) return object;
  }
  return canonical("/proc/self/exe");
}

std::string parent_of(const std::string &path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool is_directory(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string joined(const std::string &dir, const char *rel) {
  if (rel[0] == '/') return rel;  // an absolute install directory
  return dir + "/" + rel;
}

bool inside(const std::string &path, const std::string &tree) {
  return !tree.empty() && path.size() > tree.size() &&
         path.compare(0, tree.size(), tree) == 0 && path[tree.size()] == '/';
}

// The first existing of the installed locations; else, inside the build
// tree, its database; else the library-relative location, so that the
// start-up messages name where the database was looked for.
std::string resolve() {
#ifdef QX_DICT_DIR
  // A build that fixes one directory (the fuzz targets) gets it.
  if (QX_DICT_DIR[0] != '\0') return QX_DICT_DIR;
#endif
  std::string object = own_object();
  if (object.empty()) return QX_BUILD_DICT;
  std::string dir = parent_of(object);
  std::string from_lib = joined(dir, QX_DICT_FROM_LIBDIR);
  std::string from_bin = joined(dir, QX_DICT_FROM_BINDIR);
  for (const std::string &candidate : {from_lib, from_bin}) {
    std::string found = canonical(candidate.c_str());
    if (!found.empty() && is_directory(found)) return found;
  }
  if (inside(object, canonical(QX_BUILD_TREE))) return QX_BUILD_DICT;
  return from_lib;
}

}  // namespace

const char *qx::default_dict_dir() {
  static const std::string dir = resolve();
  return dir.c_str();
}
