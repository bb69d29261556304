#include "shell/ZpRecentProjects.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QTreeWidget>

#include "comms/ZpPanelCommands.h"
#include "model/TimeStamp.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Registry.h"
#include "reports/ZpReportCommands.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ui/ZpRuzurodaList.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpMainSettings.h"
#include "ui/ZpNavigator.h"
#include "shell/ZpAddBarPanel.h"
#include "shell/ZpNew.h"
#include "shell/ZpProjectFiles.h"
#include "shell/ZpTask.h"

namespace {
// More than this many paths after the newest are kept as empty values, which readers drop.
constexpr int kOlderPathsKept = 10;
constexpr int kRecentImage = 63;

// The user's short date and long time, the time without its zone as the summaries have always
// shown it.
QString dateTimeText(const QDateTime& when)
{
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\(?t+\\)?")));
    return locale.toString(when.date(), QLocale::ShortFormat) + u' ' + locale.toString(when.time(), timeFormat.trimmed());
}

bool listedInReopen(const QString& path)
{
    const QString ext = LowerFileExt(path);
    return ext == u".avl" || ext == u".yrv";
}

// The two keys of the recent lists. Summaries are named by their paths, which differ by case
// alone on this system.
struct TRecentKeys {
    TRegistry Recent;
    TRegistry Data;
    bool Open()
    {
        if (!Recent.OpenKey(RecentKeyPath(), true) || !Data.OpenKey(RecentDataKeyPath(), true))
            return false;
        Data.SetExactValueNames(true);
        return true;
    }
};

// A menu shows "&" as the mark of the next letter; doubled, it shows itself.
QString menuCaption(const QString& path)
{
    return QString(path).replace(u'&', QStringLiteral("&&"));
}
}  // namespace

// ---- The New command ----

void TRecentProjects::mnuNewConfigClick()
{
    if (!frmNew)
        return;
    if (m_context.IsModified() && !m_context.ProjectFiles().QuerySaveProject())
        return;
    PrepareStartDialog();
    if (m_context.ShowForm(frmNew) == mrOk) {
        const QString file = frmNew->FFileName;
        TProjectFiles& files = m_context.ProjectFiles();
        if (files.FProjectOpen)
            files.CloseProject();
        if (gProtocolUEnabled) {
            gProtocolAEnabled = false;
            gProtocolHEnabled = false;
        }
        const QString ext = LowerFileExt(file);
        if (ext == u".avl" || ext == u".mvq")
            SetProductMode(0);
        else if (ext == u".drq" || ext == u".yrv")
            SetProductMode(1);
        if (ext == u".drq") {
            // Nothing of a refused file is kept, nor a project a failed write left half made.
            if (m_context.Reports().ImportSinglePanelFile(file))
                m_context.RefreshTree();
            else
                files.CloseProject();
        } else if (frmNew->FNewProject == 1) {
            // A new project's loop protocols follow its own file, whatever a 'U' panel read into
            // an earlier one turned on.
            gProtocolUEnabled = ext == u".avw";
            gProtocolAEnabled = gProtocolHEnabled = !gProtocolUEnabled;
            // Only a project that exists can be filled from a panel.
            if (files.CreateProject(file, frmNew->radBlankEcon->isChecked() ? 1 : 0)) {
                // Only a project that was created is listed, with its own summary.
                AddRecentProject(file);
                if (frmNew->FConnectToPanel == 1)
                    connectToNewProject();
            }
        } else {
            QCoreApplication::processEvents();
            files.OpenProject(file, frmNew->chkQuick->isChecked());
            ShowStartPage();
        }
    }
    m_context.UpdateCommandState();
}

void TRecentProjects::connectToNewProject()
{
    TPanelCommands& panels = m_context.Panels();
    if (GetProductMode() == 1) {
        frmNew->FConnectToPanel = 0;
        panels.actPCConnectExecute();
        return;
    }
    if (m_context.Message(QStringLiteral("Do you want to use a Dial-Up connection? (Standard Panels Only)"),
                          TMsgDlgType::mtConfirmation, mbYes | mbNo)
        == mrYes)
        panels.actDialUpExecute();
    else
        panels.actPCConnectExecute();
}

// ---- Recent lists ----

QStringList TRecentProjects::existingRecentPaths()
{
    TRegistry recent;
    QStringList paths;
    if (!recent.OpenKey(RecentKeyPath(), true))
        return paths;
    for (const QString& name : recent.GetValueNames()) {
        const QString path = recent.ReadString(name);
        if (FileExistsEx(path))
            paths << path;
    }
    return paths;
}

void TRecentProjects::AddRecentProject(const QString& path)
{
    {
        TRecentKeys keys;
        TRegistry& recent = keys.Recent;
        if (keys.Open()) {
            QStringList kept;
            for (const QString& name : recent.GetValueNames()) {
                const QString p = recent.ReadString(name);
                if (FileExistsEx(p))
                    kept << p;
                recent.DeleteValue(name);
            }
            // File names differ by case alone on this system: only the same path is the same project.
            kept.removeOne(path);
            for (qsizetype i = kOlderPathsKept; i < kept.size(); ++i)
                kept[i].clear();
            recent.WriteString(QStringLiteral("0"), path);
            for (qsizetype i = 0; i < kept.size(); ++i)
                recent.WriteString(QString::number(i + 1), kept.at(i));
            // Only the open project's own figures describe it: a name given before its project
            // exists, or a file that failed to open, keeps what it had.
            TNetwork& net = m_context.Network();
            if (net.FNodes && net.FNodes->IsOpen() && net.GetProjectFileName() == path)
                keys.Data.WriteString(path, RecentSummary());
        }
    }
    RefreshRecentLists(false);
}

QString TRecentProjects::ProjectKindName() const
{
    QString kind = GetProductMode() == 1 ? QStringLiteral("Yorv") : QStringLiteral("Arvel Network");
    if (m_context.IsLiteProject())
        kind = QStringLiteral("Arvel Lite");
    return kind;
}

QString TRecentProjects::RecentSummary()
{
    TNetwork& net = m_context.Network();
    const QString end = QStringLiteral("\r");
    QString text = QStringLiteral("Type              : ") + ProjectKindName() + end
                   + QStringLiteral("Site Name      : ") + net.FSiteName + end
                   + QStringLiteral("Nodes            : ") + QString::number(net.NodeCount()) + end
                   + QStringLiteral("Actions          : ") + QString::number(net.ActionCount()) + end
                   + QStringLiteral("Disablements : ") + QString::number(net.DisablementCount()) + end;
    if (GetProductMode() == 0)
        text += QStringLiteral("Test Modes    : ") + QString::number(net.TestCount()) + end
                + QStringLiteral("Last Opened  : ") + dateTimeText(CurrentDateTime()) + end;
    return text;
}

void TRecentProjects::RefreshRecentLists(bool startPage)
{
    // The item being clicked may be the one that runs this: the old items go once it has returned.
    if (w.mnuReopen)
        for (QAction* old : w.mnuReopen->actions()) {
            w.mnuReopen->removeAction(old);
            old->deleteLater();
        }
    if (!m_context.Navigator().Model().IsEmpty() || !w.List)
        startPage = false;
    if (startPage)
        w.List->ClearRows();
    const QStringList paths = existingRecentPaths();
    std::vector<TRuzurodaRow> rows;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths.at(i);
        if (!listedInReopen(path))
            continue;
        if (w.mnuReopen) {
            // The path travels as the item's data: the caption is only for showing, and desktop
            // themes may add marks of their own to it.
            auto* item = new QAction(menuCaption(path), w.mnuReopen);
            item->setData(path);
            IMainContext* context = &m_context;
            QObject::connect(item, &QAction::triggered, w.mnuReopen,
                             [context, item] { context->Recent().mnuReopenclick(item); });
            const QList<QAction*> items = w.mnuReopen->actions();
            w.mnuReopen->insertAction(items.isEmpty() ? nullptr : items.first(), item);
        }
        if (startPage && !RecentItemListed(path))
            rows.push_back({QString(QChar(RecentProjectKeyChar)) + QString::number(i), path, {}, kRecentImage});
    }
    if (startPage)
        w.List->AddStartPageRows(rows);
    if (w.mnuReopen)
        w.mnuReopen->setEnabled(!w.mnuReopen->isEmpty());
}

bool TRecentProjects::RecentItemListed(const QString& caption) const
{
    return w.List && w.List->HasRowCaption(caption);
}

void TRecentProjects::mnuReopenclick(const QAction* item)
{
    if (item)
        OpenRecentProject(item->data().toString(), false);
}

void TRecentProjects::OpenRecentProject(const QString& path, bool quickLoad)
{
    if (!QFileInfo(path).isFile()) {
        m_context.Message(ProjectNotFoundText(path), TMsgDlgType::mtError, mbOK);
        RefreshRecentLists(true);
        return;
    }
    TProjectFiles& files = m_context.ProjectFiles();
    if (!files.QuerySaveProject())
        return;
    if (!m_context.Navigator().Model().IsEmpty())
        files.CloseProject();
    files.OpenProject(path, quickLoad);
    ShowStartPage();
}

void TRecentProjects::openSelectedRecent(bool quickLoad)
{
    if (!w.List)
        return;
    const QList<QTreeWidgetItem*> selected = w.List->List().selectedItems();
    if (!selected.isEmpty())
        OpenRecentProject(selected.first()->text(0), quickLoad);
}

void TRecentProjects::mnuLoadConfigClick()
{
    openSelectedRecent(false);
}

void TRecentProjects::mnuQuickLoadConfigClick()
{
    openSelectedRecent(true);
}

void TRecentProjects::ShowStartPage()
{
    if (!m_context.Navigator().Model().IsEmpty() || !w.List)
        return;
    w.List->SetStartPageColumns();
    RefreshRecentLists(true);
    if (w.AddBar)
        w.AddBar->ShowStartItems();
}

void TRecentProjects::PrepareStartDialog()
{
    if (!frmNew)
        return;
    QStringList paths;
    QStringList summaries;
    QStringList summaryPaths;
    {
        TRecentKeys keys;
        TRegistry& recent = keys.Recent;
        TRegistry& data = keys.Data;
        if (keys.Open()) {
            QStringList seen;
            for (const QString& name : recent.GetValueNames()) {
                const QString p = recent.ReadString(name);
                // A path listed twice keeps its newer place; the older value goes.
                if (seen.contains(p)) {
                    recent.DeleteValue(name);
                    continue;
                }
                seen << p;
                // Looked up by its path, wherever it stands among the summaries.
                const QString summary = data.ReadString(p);
                if (FileExistsEx(p)) {
                    if (LowerFileExt(p) != u".avw")
                        paths << p;
                    if (!summary.isEmpty()) {
                        summaries << summary;
                        summaryPaths << p;
                    }
                } else {
                    data.DeleteValue(p);
                }
            }
        }
    }
    frmNew->FillRecentLists(paths, summaries, summaryPaths);
    RefreshRecentLists(false);
    frmNew->SetDefaultFolder(m_context.Settings().FDefFolder);
}

// ---- The task pane ----

void TRecentProjects::ShowTaskPaneGroups(bool withAddGroup)
{
    if (w.frmTask)
        w.frmTask->ShowSections(true, withAddGroup, true, true);
}

void TRecentProjects::ShowTaskPane(bool visible)
{
    if (w.frmTask)
        w.frmTask->setVisible(visible);
    if (w.mnuTaskPane)
        w.mnuTaskPane->setChecked(visible);
}

void TRecentProjects::ExpandTaskPane()
{
    if (w.frmTask)
        w.frmTask->ExpandPane();
}

bool TRecentProjects::TaskPaneShown() const
{
    return w.frmTask && !w.frmTask->isHidden();
}

void TRecentProjects::ShowTaskPaneAtStart()
{
    if (!w.frmTask)
        return;
    const bool shown = m_context.Settings().FTaskPaneVis;
    w.frmTask->chkShow->setChecked(shown);
    // What it offers follows the project, before the window is first activated too.
    ShowTaskPaneGroups(m_context.ProjectFiles().FProjectOpen);
    w.frmTask->setVisible(shown);
    if (!shown)
        return;
    w.frmTask->ExpandPane();
    w.frmTask->MoveInClient(QPoint(w.frmTask->MainWindowSize().width() - w.frmTask->width() - 10, 1));
    w.frmTask->raise();
}

void TRecentProjects::TaskNewDevice()
{
    if (m_context.Navigator().Model().IsEmpty())
        return;
    if (KeyIs(m_context.SelectedKey(), 'C'))
        m_context.Config().actNewDeviceExecute();
    else
        m_context.Message(QStringLiteral("Please Select a Loop to Add a New Device"), TMsgDlgType::mtInformation,
                          mbOK);
}

void TRecentProjects::TaskNewIOModule()
{
    if (m_context.Navigator().Model().IsEmpty() || GetProductMode() == 1 || m_context.IsLiteProject())
        return;
    if (KeyIs(m_context.SelectedKey(), 'B'))
        m_context.Config().actNewIOModuleExecute();
    else
        m_context.Message(QStringLiteral("Please Select a Panel to add a New IO Module"), TMsgDlgType::mtInformation,
                          mbOK);
}
