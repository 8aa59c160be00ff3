// Interlocked operations standing in for the Win32 ones: thin wrappers over
// std::atomic that return what the Win32 calls return.
#pragma once

#include <atomic>

#include "platform/os/OsTypes.h"

namespace os {

template <class T>
using Atomic = std::atomic<T>;

// The new value.
inline s32 interlockedIncrement(Atomic<s32>& value) { return value.fetch_add(1) + 1; }
inline s32 interlockedDecrement(Atomic<s32>& value) { return value.fetch_sub(1) - 1; }
// The previous value.
inline s32 interlockedExchange(Atomic<s32>& value, s32 exchange) { return value.exchange(exchange); }
inline s32 interlockedExchangeAdd(Atomic<s32>& value, s32 add) { return value.fetch_add(add); }
// The previous value; `exchange` is stored only when it equalled `comparand`.
inline s32 interlockedCompareExchange(Atomic<s32>& value, s32 exchange, s32 comparand) {
  value.compare_exchange_strong(comparand, exchange);
  return comparand;
}

}  // namespace os
