#pragma once
// Reading a whole file that a person named: only a regular file is read (links followed); a
// folder, device or pipe is refused before it is opened for reading, so that naming one can never
// block the program.
#include <QByteArray>
#include <QString>

enum class TFileRead {
    Read,        // `data` holds the whole file
    Missing,     // nothing by that name (or a link to nothing)
    NotRegular,  // a folder, device, pipe or socket
    TooLarge,    // more than the caller's limit: not read
    Failed,      // there, but could not be opened or read
};

// Reads the file at `path` into `data` with one read, when it is a regular file of at most
// `maxBytes` bytes.
TFileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& data);
