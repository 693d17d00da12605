// The browser page's files, embedded into the program at build time (the
// generated source comes from assets/ by embed.cmake); nothing is read
// from disk when they are served.
#ifndef QX_SERVE_ASSETS_H
#define QX_SERVE_ASSETS_H

#include <string_view>

namespace qx::serve {

struct Asset {
  std::string_view path;  // "/index.html", "/app.js", ...
  std::string_view content_type;
  std::string_view data;
};

// The embedded asset at path exactly ("/" is "/index.html"); nullptr for
// any other path.
const Asset *find_asset(std::string_view path);

}  // namespace qx::serve

#endif  // QX_SERVE_ASSETS_H
