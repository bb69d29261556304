#pragma once
// A disk that fills up under the files of one name, for as long as the object lives: such a file
// cannot grow past byte `room` (a write within its present length goes through, as it needs no new
// space), and a write that would fails there, as on a full disk, or with `silent` loses what lies
// past it while reporting success, as a cache that never reached the disk would.
#include <memory>

#include <QFileInfo>
#include <QString>

#include "model/FileWrite.h"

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
