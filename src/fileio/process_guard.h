// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a program does first, so that its files stay apart from its standard streams and no
// temporary file outlives it.

namespace orvane::fileio {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, as the standard tools
// do. A program started with one of them closed would otherwise give that number to the next
// file it opens, and what it writes to standard error (progress, warnings) would land in that
// file. To be called at the very start of main, before anything is opened. Returns false when
// /dev/null cannot be opened; the program must then stop before it writes any file.
bool ReserveStandardDescriptors();

// Installs a handler for SIGINT, SIGTERM and SIGHUP that removes the temporary files of every
// AtomicFile still being written (their targets stay as they were) and then ends the process
// by the same signal, with its default action, so that the caller sees the usual status
// (128 + the signal's number in a shell). A signal that was ignored when the program started
// (SIGHUP under nohup, SIGINT for a background job) stays ignored.
//
// SIGXFSZ is ignored as well: a write past the file-size limit (ulimit -f) then fails with
// EFBIG ("File too large"), so that the file being written fails with that reason and its
// temporary goes, instead of the signal ending the process and leaving the temporary behind.
void RemoveTemporariesOnTermination();

}  // namespace orvane::fileio
