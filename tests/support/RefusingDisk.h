#pragma once
// The ways a disk refuses to take a file whole, as a table for tests of every writer that replaces a
// file: each kind, made for the file at `path`, refuses its next writes for as long as what it
// returns lives; nothing is returned when the kind cannot be made here.
#include <functional>
#include <memory>
#include <vector>

#include <QFileInfo>
#include <QString>

#include "tests/support/DiskFull.h"
#include "tests/support/ReadOnlyFolder.h"

struct TRefusingDisk {
    const char* Name;
    std::function<std::shared_ptr<void>(const QString& path)> Refuse;
};

// What a full disk has room for: far less than any file written whole.
inline constexpr qint64 kFullDiskRoom = 64;

inline const std::vector<TRefusingDisk>& RefusingDisks()
{
    static const std::vector<TRefusingDisk> kinds = {
        {"a full disk",
         [](const QString& path) { return std::make_shared<TDiskFull>(QFileInfo(path).fileName(), kFullDiskRoom); }},
        {"bytes lost while the write reports success",
         [](const QString& path) { return std::make_shared<TDiskFull>(QFileInfo(path).fileName(), kFullDiskRoom, true); }},
        {"a read-only folder",
         [](const QString& path) -> std::shared_ptr<void> {
             auto folder = std::make_shared<TReadOnlyFolder>(QFileInfo(path).absolutePath());
             return folder->Refuses() ? folder : nullptr;
         }},
    };
    return kinds;
}
