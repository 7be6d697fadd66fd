#pragma once

#include <QStringList>

namespace qle {

// The program's arguments as the user gave them, the program's name first. On POSIX they are
// bytes, and names that are not UTF-8 come through decodePath; Windows hands the narrow argv over
// in the ANSI code page, which loses every character outside it, so the wide command line is read.
QStringList programArguments(int argc, char *argv[]);

// A standard descriptor (0 to 2) that was closed at start would be taken by the next file opened,
// and output meant for it would go into that file. This holds each closed one's place with a
// descriptor that fails every read or write, and remembers which they were.
void holdClosedStandardStreams();
bool standardStreamClosedAtStart(int fd);

// Whether text written to standard output reaches anyone: always on POSIX. A Windows window
// program has no console, so only when it was started from one that it shares, or with its
// output redirected (a pipe, a file), as Qt's command-line parser decides it too.
bool standardOutputSeen();

// Whether the program was started in a console window of its own that closes when it ends, as a
// double-click starts a console program, rather than from a console someone types in or with its
// input or output going elsewhere.
bool startedInOwnConsoleWindow();
// The languages the user wants programs to speak, the most wanted first, as the system names them
// ("pl_PL.UTF-8", "pl-PL"): on POSIX GNU's LANGUAGE list, then the locale of messages (LC_ALL,
// else LC_MESSAGES, else LANG), whose C heeds no LANGUAGE; on Windows the user's display languages.
// Empty where nothing is set.
QStringList userLanguages();
// Waits for a key to be pressed in the program's console.
void waitForKeyPress();
// A write to a pipe whose reader is gone fails with EPIPE instead of killing the process, so that
// the program decides what a reader that stopped early means.
void ignoreBrokenPipeSignal();
// Asks the system to back a large block not yet written with large pages: a whole text or list in
// memory then costs one page fault each 2 MiB instead of each 4 KiB, which more than halves the
// time of a command over a million records. Nothing where the system has no such advice.
void preferLargePages(void *data, qint64 size);

} // namespace qle
