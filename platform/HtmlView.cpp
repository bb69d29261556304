/*
 * Sends web addresses to the desktop and loads local files into the text browser. Navigate records
 * its target in m_last before acting, while links clicked inside a page go through QTextBrowser
 * and leave m_last as it was.
 */
#include "platform/HtmlView.h"

#include <QDesktopServices>
#include <QFileInfo>

#include "platform/ShellLaunch.h"

bool IsWebAddress(const QString& target)
{
    const QUrl url(target);
    // A one-letter scheme counts as a drive: "C:/help.htm" parses with the scheme "c" and stays a
    // local file.
    return url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1 && !url.isLocalFile();
}

THtmlView::THtmlView(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(true);
    // Links to the web leave the view for the desktop's browser.
    setOpenExternalLinks(true);
}

void THtmlView::Navigate(const QString& target)
{
    if (IsWebAddress(target)) {
        m_last = QUrl(target);
        ShellExecuteOpen(target, QString(), QString());
        return;
    }
    m_last = QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
    setSource(m_last);
}

void THtmlView::GoBack()
{
    if (isBackwardAvailable())
        backward();
}

void THtmlView::GoForward()
{
    if (isForwardAvailable())
        forward();
}

void THtmlView::Refresh()
{
    if (!source().isEmpty())
        reload();
}

QVariant THtmlView::loadResource(int type, const QUrl& name)
{
    if (type == QTextDocument::HtmlResource && name.isLocalFile() && !QFileInfo::exists(name.toLocalFile()))
        return QStringLiteral("<html><body><p>The page \"%1\" could not be found.</p></body></html>")
            .arg(name.toLocalFile().toHtmlEscaped());
    return QTextBrowser::loadResource(type, name);
}
