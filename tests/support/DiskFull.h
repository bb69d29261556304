#pragma once
// Disks that refuse writes, for as long as the object lives, and what an operation whose write
// was refused tells the user.
#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QString>

#include "model/FileWrite.h"

// What the user is told when an operation's write was refused.
inline const QString kMemoryDataError = QStringLiteral(
    "Memory / Data Error\n\rPellorin may be low on memory which can be increased using the options menu, or the "
    "disk may be full or write protected.");

// A disk that fills up under the files of one name: such a file cannot grow past byte `room` (a
// write within its present length goes through, as it needs no new space), and a write that would
// fails there, as on a full disk, or with `silent` loses what lies past it while reporting success,
// as a cache that never reached the disk would.
class TDiskFull {
public:
    TDiskFull(const QString& fileName, qint64 room, bool silent = false)
    {
        SetFileWriteHook([fileName, room, silent](const QString& path, qint64 length, qint64 offset,
                                                  qint64) -> std::optional<TWriteLimit> {
            if (QFileInfo(path).fileName() != fileName)
                return std::nullopt;
            return TWriteLimit{qMax(room, length) - offset, silent};
        });
    }
    ~TDiskFull() { SetFileWriteHook({}); }
    TDiskFull(const TDiskFull&) = delete;
    TDiskFull& operator=(const TDiskFull&) = delete;
};

// A disk that fills up under a whole folder: its files may grow by `room` bytes in all, taken
// by the writes in their order (as a partly written record takes it), and no further, so that a
// file is then neither made nor written whole there; a write within a file's present length goes
// through, as it needs no new space.
class TFolderFull {
public:
    explicit TFolderFull(const QString& folder, qint64 room = 0)
    {
        auto left = std::make_shared<qint64>(room);
        SetFileWriteHook([folder = QDir::cleanPath(folder), left](const QString& path, qint64 length, qint64 offset,
                                                                  qint64 size) -> std::optional<TWriteLimit> {
            if (QFileInfo(path).absolutePath() != folder)
                return std::nullopt;
            const qint64 within = qMax(qint64(0), length - offset);
            const qint64 granted = qMin(qMax(qint64(0), size - within), *left);
            *left -= granted;
            return TWriteLimit{within + granted, false};
        });
    }
    ~TFolderFull() { SetFileWriteHook({}); }
    TFolderFull(const TFolderFull&) = delete;
    TFolderFull& operator=(const TFolderFull&) = delete;
};

// A disk that refuses one write into the file of that name, the one after the first `skip`,
// part-way after `reaching` bytes, as a disk may refuse a write over bytes it holds (a copy-on-write
// file system that is full, a failing sector); the writes after it go through.
class TOneWriteRefused {
public:
    TOneWriteRefused(const QString& fileName, qint64 reaching, int skip = 0)
    {
        auto seen = std::make_shared<int>(0);
        SetFileWriteHook([fileName, reaching, skip, seen](const QString& path, qint64, qint64,
                                                          qint64) -> std::optional<TWriteLimit> {
            if (QFileInfo(path).fileName() != fileName || (*seen)++ != skip)
                return std::nullopt;
            return TWriteLimit{reaching, false};
        });
    }
    ~TOneWriteRefused() { SetFileWriteHook({}); }
    TOneWriteRefused(const TOneWriteRefused&) = delete;
    TOneWriteRefused& operator=(const TOneWriteRefused&) = delete;
};
