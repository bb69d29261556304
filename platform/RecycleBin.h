#pragma once
// Files go to the desktop's trash, from where the user can restore them; never deleted outright.
#include <QString>

class QWidget;

constexpr int kTrashNoFile = -1;
constexpr int kTrashDone = 0;
constexpr int kTrashDeclined = 1;
constexpr int kTrashFailed = 2;

// Asks Yes/No first, as the shell's own delete did, then moves the file to the trash. kTrashNoFile
// when no file `path` exists, kTrashDeclined when the user answered No, kTrashFailed when the move
// failed (the file is then where it was), else kTrashDone.
int SendToRecycleBin(const QString& path, QWidget* parent = nullptr);
// The error shown when a file could not be moved to the trash.
QString TrashFailedText(const QString& path);
