// The SIGBUS guard of the library's memory maps (map_guard.h). A fault at
// an address inside a guarded map means its file was shortened by another
// process: the page is replaced by a zero page, so the interrupted read
// sees zero bytes, and the fault is counted so that each map checks its
// file before its next use. Any other SIGBUS goes to the handler that was
// installed before ours, or ends the process as it would have.
#include "map_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace qx {

namespace {

constexpr std::size_t kSlots = 4096;  // 11 maps per session, many sessions

struct Slot {
  std::atomic<std::uintptr_t> start{0};
  std::atomic<std::size_t> length{0};
};

Slot slots[kSlots];
std::atomic<unsigned> faults{0};
struct sigaction previous;
std::once_flag installed;

void pass_on(int sig, siginfo_t *info, void *uctx) {
  if (previous.sa_flags & SA_SIGINFO) {
    if (previous.sa_sigaction) {
      previous.sa_sigaction(sig, info, uctx);
      return;
    }
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(sig);
    return;
  }
  // Default action: end the process with the signal, as without the guard.
  signal(sig, SIG_DFL);
  raise(sig);
}

void on_sigbus(int sig, siginfo_t *info, void *uctx) {
  const auto addr = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Slot &s : slots) {
    const std::uintptr_t start = s.start.load(std::memory_order_acquire);
    const std::size_t length = s.length.load(std::memory_order_acquire);
    if (start == 0 || addr < start || addr - start >= length) continue;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    void *at = reinterpret_cast<void *>(addr & ~(page - 1));
    if (mmap(at, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
             0) == MAP_FAILED)
      break;
    faults.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  pass_on(sig, info, uctx);
}

void install() {
  struct sigaction sa = {};
  sa.sa_sigaction = on_sigbus;
  sa.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGBUS, &sa, &previous);
}

}  // namespace

bool guard_map(const void *start, std::size_t length) {
  std::call_once(installed, install);
  const auto p = reinterpret_cast<std::uintptr_t>(start);
  for (Slot &s : slots) {
    std::uintptr_t expected = 0;
    if (s.start.load(std::memory_order_relaxed) != 0) continue;
    // The handler ignores a slot of length 0, so the slot is taken first
    // and given its length after.
    if (!s.start.compare_exchange_strong(expected, p,
                                         std::memory_order_acq_rel))
      continue;
    s.length.store(length, std::memory_order_release);
    return true;
  }
  return false;
}

void unguard_map(const void *start) {
  const auto p = reinterpret_cast<std::uintptr_t>(start);
  for (Slot &s : slots) {
    if (s.start.load(std::memory_order_acquire) != p) continue;
    s.length.store(0, std::memory_order_release);
    s.start.store(0, std::memory_order_release);
    return;
  }
}

unsigned map_faults() { return faults.load(std::memory_order_relaxed); }

}  // namespace qx
