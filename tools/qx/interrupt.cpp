// The SIGINT handler only records the request; the library's event hook,
// called at fixed points of every text search, turns it into abortsearch.
// SA_RESETHAND gives the second Ctrl-C the default action: the program ends.
#include "interrupt.h"

#include "qx.h"

namespace qxtool {
namespace {

volatile std::sig_atomic_t requested = 0;

extern "C" void on_sigint(int) { requested = 1; }

extern "C" int event_hook(void) {
  if (requested) abortsearch = 1;
  return 0;
}

}  // namespace

InterruptGuard::InterruptGuard(Mode mode)
    : previous_hook_(interface_doevents_func) {
  requested = 0;
  interface_doevents_func = event_hook;
  sigaction(SIGINT, nullptr, &previous_action_);
  // A program started with SIGINT ignored (in the background, say) keeps
  // ignoring it.
  if (previous_action_.sa_handler == SIG_IGN) return;
  struct sigaction action = {};
  action.sa_handler = on_sigint;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read of standard input that Ctrl-C interrupts fails,
  // which ends the word loop (or, at the prompt, cancels the line).
  action.sa_flags = mode == kSecondEnds ? SA_RESETHAND : 0;
  sigaction(SIGINT, &action, nullptr);
}

InterruptGuard::~InterruptGuard() {
  interface_doevents_func = previous_hook_;
  sigaction(SIGINT, &previous_action_, nullptr);
}

bool interrupt_requested() { return requested != 0; }

void clear_interrupt() {
  requested = 0;
  abortsearch = 0;
}

}  // namespace qxtool
