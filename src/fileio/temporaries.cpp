// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/temporaries.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace orvane::fileio::temporaries {
namespace {

// Far more than the files one process writes at once: every conversion thread of the
// converter holds at most two (a page and its ADJ file).
constexpr std::size_t kSlots = 1024;

static_assert(std::atomic<const char*>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

// The one global state of the file library: a signal handler can reach nothing else. Each slot
// holds a name copied with malloc, or null.
std::array<std::atomic<const char*>, kSlots> g_names{};
// Set by RemoveAll before it reads the table.
std::atomic<bool> g_removing{false};

}  // namespace

int Register(const std::filesystem::path& path) {
    char* copy = ::strdup(path.c_str());
    if (copy == nullptr) {
        return -1;
    }
    // The copy is complete before it is published; the handler loads the pointer and then
    // reads the name (sequentially consistent, as every access to the table).
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        const char* expected = nullptr;
        if (g_names[slot].compare_exchange_strong(expected, copy)) {
            return static_cast<int>(slot);
        }
    }
    std::free(copy);
    return -1;
}

void Unregister(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= kSlots) {
        return;
    }
    const char* name = g_names[static_cast<std::size_t>(slot)].exchange(nullptr);
    // A handler that has begun may have loaded this name before the exchange and still be
    // using it. Its store of g_removing precedes its loads of the table, and this exchange
    // follows any load that saw the name, so the flag is seen set whenever that can be.
    if (!g_removing.load()) {
        std::free(const_cast<char*>(name));
    }
}

void RemoveAll() noexcept {
    g_removing.store(true);
    for (auto& slot : g_names) {
        if (const char* name = slot.load(); name != nullptr) {
            ::unlink(name);
        }
    }
}

}  // namespace orvane::fileio::temporaries
