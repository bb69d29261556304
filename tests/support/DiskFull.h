#pragma once
// A disk that fills up under the files of one name, for as long as the object lives: such a file
// cannot grow past byte `room` (a write within its present length goes through, as it needs no new
// space), and a write that would fails there, as on a full disk, or with `silent` loses what lies
// past it while reporting success, as a cache that never reached the disk would.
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
