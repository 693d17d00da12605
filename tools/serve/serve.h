// The entry point of `qx serve`: the HTTP service over one read-only
// database, with the lexicon browser page. Options and protocol:
// docs/http-api.md.
#ifndef QX_SERVE_SERVE_H
#define QX_SERVE_SERVE_H

namespace qx::serve {

// Runs the server with argv as the words after "serve" (argv[0] is the
// first option, argc may be 0). Returns the exit status: 0 after a clean
// shutdown on SIGINT or SIGTERM, 1 when the database cannot be opened or
// the address bound, 2 for bad usage. Prints "listening on URL" to
// standard output once it accepts connections.
int run(int argc, char **argv);

}  // namespace qx::serve

#endif  // QX_SERVE_SERVE_H
