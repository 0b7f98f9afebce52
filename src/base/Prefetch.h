// Asking the memory for a line before it is read. A walk over a million records in an order
// that is not the order they lie in (items in display order, keys by name) otherwise waits for
// each record in turn; asking a few steps ahead lets the loads overlap.
#pragma once

namespace base {

inline void PrefetchLine(const void* address) {
#if defined(__x86_64__)
  // The compiler may drop a built-in prefetch whose address it does not otherwise use.
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
  __builtin_prefetch(address);
#endif
}

}  // namespace base
