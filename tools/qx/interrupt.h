// Ctrl-C handling of qx: the first SIGINT asks the running search to stop
// (through the library's event hook, which sets abortsearch); a second one
// ends the program with the default action of the signal. At the prompt
// every Ctrl-C only cancels (the request is cleared after each line).
#ifndef QX_TOOL_INTERRUPT_H
#define QX_TOOL_INTERRUPT_H

#include <csignal>

namespace qxtool {

// Installs the SIGINT handler and the event hook for its lifetime and puts
// the previous ones back afterwards. Clears any earlier request.
class InterruptGuard {
 public:
  enum Mode { kSecondEnds, kEachCancels };
  explicit InterruptGuard(Mode mode = kSecondEnds);
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard &) = delete;
  InterruptGuard &operator=(const InterruptGuard &) = delete;

 private:
  struct sigaction previous_action_;
  int (*previous_hook_)(void);
};

// True once Ctrl-C was pressed while a guard was installed.
bool interrupt_requested();
// Forgets the request (and the library's abortsearch) after a cancelled
// line or search.
void clear_interrupt();

}  // namespace qxtool

#endif  // QX_TOOL_INTERRUPT_H
