#include <QBuffer>

#include "model/RecordFile.h"
#include "platform/Dialogs.h"
#include "reports/ZpConversionExport.h"
#include "reports/ZpReportCommands.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpMainSettings.h"

bool TReportCommands::ExportToFile(const QString& caption, const QString& filter, const QString& suffix,
                                   const std::function<bool(QIODevice&)>& write, const QString& waitHeading)
{
    const QString path = ChooseSaveFile(m_context.DialogParent(), caption, m_context.Settings().FDefFolder, filter, suffix);
    if (path.isEmpty())
        return false;
    if (!waitHeading.isEmpty())
        m_context.ShowWait(waitHeading);
    // The whole text is made first and then replaces the file in one step: a failure on the way
    // leaves any file of that name as it was, and never half a file for an importer to take.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    bool written = buffer.open(QIODevice::WriteOnly) && write(buffer);
    buffer.close();
    written = written && ReplaceFileContents(path, bytes);
    if (!waitHeading.isEmpty())
        m_context.CloseWait();
    if (!written)
        m_context.Message(QStringLiteral("Unable to write the file \"") + path + QStringLiteral("\"."),
                          TMsgDlgType::mtError, mbOK);
    return written;
}

void TReportCommands::ExportConversionXML()
{
    ExportToFile(QStringLiteral("Save As"), QStringLiteral("PN1 to PN2 (*.pn9)"), QStringLiteral("pn9"),
                 [this](QIODevice& out) { return WriteConversionXML(m_context.Network(), out); });
}
