/*
 * Moves a single file to the trash once the user confirms, returning the outcome as a code, and
 * words the failure message for callers to show.
 */
#include "platform/RecycleBin.h"

#include <QFile>
#include <QFileInfo>

#include "platform/Dialogs.h"

int SendToRecycleBin(const QString& path, QWidget* parent)
{
    const QFileInfo file(path);
    // Checked before asking; a directory counts as no file.
    if (path.isEmpty() || !file.exists() || file.isDir())
        return kTrashNoFile;
    const QString question = QStringLiteral("Are you sure you want to move \"") + file.fileName()
                             + QStringLiteral("\" to the trash?");
    // Anything but Yes declines.
    if (MessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo, parent, QStringLiteral("Delete File")) != mrYes)
        return kTrashDeclined;
    return QFile::moveToTrash(path) ? kTrashDone : kTrashFailed;
}

QString TrashFailedText(const QString& path)
{
    return QStringLiteral("Unable to move the file \"") + path + QStringLiteral("\" to the trash.");
}
