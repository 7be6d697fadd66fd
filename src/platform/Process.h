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

// A write to a pipe whose reader is gone fails with EPIPE instead of killing the process, so that
// the program decides what a reader that stopped early means.
void ignoreBrokenPipeSignal();

} // namespace qle
