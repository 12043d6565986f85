// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The temporary files this process has created and not yet renamed or removed, kept where a
// signal handler can reach them (internal to the file library: AtomicFile registers its
// temporaries here, the termination handler of process_guard.h removes them).
//
// A handler may only use what is async-signal-safe: no locks, no allocation. So the names are
// kept in a fixed table of lock-free atomic pointers to copies made when a temporary is
// registered; the handler reads the table and calls unlink, nothing else.

#include <filesystem>

namespace orvane::fileio::temporaries {

// Registers the temporary file `path`, before it is created. Returns its slot, or -1 when the
// table is full or the name cannot be copied; such a temporary is then not removed by a
// signal (it is still removed by its AtomicFile).
int Register(const std::filesystem::path& path);

// Forgets the temporary of `slot` (from Register; -1 is ignored), once it has been renamed or
// removed.
void Unregister(int slot);

// Removes every registered temporary file. Async-signal-safe; after it has begun, a name
// unregistered meanwhile is not freed, since the handler may still be reading it (the process
// is ending anyway).
void RemoveAll() noexcept;

}  // namespace orvane::fileio::temporaries
