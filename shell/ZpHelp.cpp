/*
 * Carries out the window's help commands. Help pages open in the embedded browser, whose tab
 * showWebPage brings forward before Navigate is called, and btnCloseHelpClick leads back to the
 * first tab. The other commands go to the desktop, a message box or a window shown through
 * IMainContext. The function hooks of THelpHost may be left empty, but its three widgets are used
 * unchecked and must be set.
 */
#include "shell/ZpHelp.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QUrl>

#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "platform/HtmlView.h"
#include "platform/UpdateSource.h"
#include "shell/ZpAbout.h"
#include "ui/ZpMainContext.h"
#include "shell/ZpUpdate.h"
#include "shell/ZpWebAddresses.h"
#include "shell/ZpWhatNew.h"

THelpCommands::THelpCommands(IMainContext& context, THelpHost host) : m_context(context), m_host(std::move(host))
{
    // A factory, not a source: each run of the update command asks for a new one, and replacing
    // the member changes where the next run looks.
    FUpdateSources = [] { return std::make_unique<TWebUpdateSource>(QUrl(kUpdateVersionText)); };
}

QString THelpCommands::HelpFilePath()
{
    // Built from the program's own directory, so the current working directory has no influence.
    return QCoreApplication::applicationDirPath() + u'/' + kHelpFileName;
}

QString THelpCommands::ProblemReportLink()
{
    // The subject is percent-encoded because it holds spaces: it begins "Pellorin%20Report%20",
    // followed by the version.
    return QStringLiteral("mailto:") + kSupportEmail + QStringLiteral("?subject=")
           + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Pellorin Report ") + gProgramVersion));
}

void THelpCommands::showWebPage()
{
    if (m_host.FullSize)
        m_host.FullSize();
    m_host.pgcMain->setCurrentWidget(m_host.tabweb);
}

void THelpCommands::actHelpExecute()
{
    showWebPage();
    m_host.WebBrowser->Navigate(HelpFilePath());
}

void THelpCommands::ShowOnlineHelp()
{
    showWebPage();
    m_host.WebBrowser->Navigate(kOnlineHelpPage);
}

void THelpCommands::AboutHelp1Click()
{
    m_context.Message(QStringLiteral("Pellorin Help\r\r"
                                     "The help for Pellorin lives on the Dorvant web site. It explains the new features "
                                     "of each release and how to use the program.\r\r"
                                     "Open it with the program's Help menu, or with any web browser at:\r")
                          + kOnlineHelpPage
                          + QStringLiteral("\r\rPages you have read once can be read again from your browser's "
                                           "cache while you work offline."),
                      TMsgDlgType::mtInformation, mbOK);
}

// The view raises nothing: back with no history simply does nothing.
void THelpCommands::mnuwebstopClick() { m_host.WebBrowser->Stop(); }
void THelpCommands::mnuwebbackClick() { m_host.WebBrowser->GoBack(); }
void THelpCommands::mnuwebforwardClick() { m_host.WebBrowser->GoForward(); }
void THelpCommands::mnuwebrefreshClick() { m_host.WebBrowser->Refresh(); }

void THelpCommands::cmdConnectWebClick()
{
    // Unlike the help commands, this does not call showWebPage, so the current tab stays as it is.
    m_host.WebBrowser->Navigate(kMakerSite);
}

void THelpCommands::btnCloseHelpClick()
{
    m_host.pgcMain->setCurrentIndex(0);
    if (m_host.RestoreAddBar)
        m_host.RestoreAddBar();
}

void THelpCommands::mnuSubmitCommentBugReportClick()
{
    if (m_host.ShellOpen)
        m_host.ShellOpen(ProblemReportLink());
}

void THelpCommands::mnuWhatsNewClick()
{
    // Without the window object the command does nothing.
    if (frmWhatNew)
        m_context.ShowForm(frmWhatNew);
}

void THelpCommands::mnuAboutClick()
{
    // Two short tones before the box, as the desktop's beep gives them.
    Beep();
    Beep();
    if (frmAboutBox)
        m_context.ShowForm(frmAboutBox);
}

void THelpCommands::actUpdateExecute()
{
    std::unique_ptr<IUpdateSource> source = FUpdateSources();
    if (!source) {
        m_context.Message(QStringLiteral("Unable to connect to the internet. The Internet update feature is unavailable."),
                          TMsgDlgType::mtError, mbOK);
        return;
    }
    // The form lives on the stack and refers to the source, which is declared first and so
    // outlives it. ShowForm must therefore not return while the window is still in use.
    TfrmUpdate form(*source, m_context.DialogParent());
    frmUpdate = &form;
    m_context.ShowForm(&form);
    // Cleared before the form is destroyed, so the global never points to a dead window.
    frmUpdate = nullptr;
}
