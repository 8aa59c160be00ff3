// A process-wide watch on the memory the engine's own allocators hand out and
// take: every block a heap, virtual or block allocator gives from memory it
// manages, and every reserve, commit or mapping they take from the system.
// Benchmarks install a watcher to count them beside the C library's heap
// calls ("Default" hands out C library blocks, which are counted there). With
// no watcher installed, as in the game, a report costs a load and a branch.
#pragma once

#include <atomic>
#include <cstddef>

class ZeAllocatorWatch {
public:
  enum Kind {
    kBlock,   // a block handed out from memory the allocator manages
    kSystem,  // address space reserved or pages committed or mapped for an allocator
  };
  using Watcher = void (*)(Kind kind, size_t bytes);

  // Null removes the watcher. Install it before the allocators are used from several threads.
  static void set(Watcher watcher) { sWatcher.store(watcher, std::memory_order_release); }
  static void report(Kind kind, size_t bytes) {
    if (Watcher watcher = sWatcher.load(std::memory_order_acquire)) watcher(kind, bytes);
  }

private:
  static inline std::atomic<Watcher> sWatcher{nullptr};
};
