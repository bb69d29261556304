#include "reports/ZpReportCommands.h"

#include <QFile>
#include <QFileInfo>

#include "editors/ZpSelNode.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "reports/SinglePanelFile.h"
#include "reports/SinglePanelImport.h"
#include "reports/ZpPrint.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavigator.h"

namespace {
// The node picker, shown through the modal seam.
class TNodePicker : public IPanelPicker {
public:
    explicit TNodePicker(IMainContext& context) : m_context(context) {}
    bool FillPanels(TNetwork& network, bool withRepeaters) override
    {
        if (!frmSelNode)
            frmSelNode = new TfrmSelNode(m_context.DialogParent());
        return frmSelNode->FillPanels(network, withRepeaters);
    }
    int ShowModal() override { return frmSelNode ? m_context.ShowForm(frmSelNode) : mrCancel; }
    int SelectedPanel() const override { return frmSelNode ? frmSelNode->SelectedPanel() : -1; }

private:
    IMainContext& m_context;
};

// The report window's single instance, given the command's folder and help, shown through the
// modal seam.
class TPrintFormReport : public IPanelReport {
public:
    TPrintFormReport(IMainContext& context, const TReportCommands& commands)
        : m_context(context), m_form(PrintForm(context.DialogParent()))
    {
        m_form.FReportFolder = commands.FReportFolder;
        m_form.FHelpPage = commands.FHelpPage;
        m_form.FOpenHelp = commands.FOpenHelp;
        m_form.FShowForm = [this](QDialog* form) { return m_context.ShowForm(form); };
    }
    ~TPrintFormReport() override { m_form.FShowForm = nullptr; }
    void SetupForPanel(TNetwork& network, int panelRecNo) override { m_form.SetupForPanel(network, panelRecNo); }
    void TickLastOptions(int count) override { m_form.TickLastOptions(count); }
    void BuildReport() override { m_form.BuildReport(); }
    int ShowModal() override { return m_form.ShowModal(); }

private:
    IMainContext& m_context;
    TfrmPrint& m_form;
};

constexpr int kTickedOptions = 3;
// What ChoosePrintPanel gives when the command ends: no panel at all, or the picker cancelled.
constexpr int kNoReport = -2;
}  // namespace

TReportCommands::TReportCommands(IMainContext& context) : m_context(context)
{
    FPanelPickers = [this] { return std::make_unique<TNodePicker>(m_context); };
    FPanelReports = [this] { return std::make_unique<TPrintFormReport>(m_context, *this); };
}

void TReportCommands::actPrintExecute()
{
    // The list's selection, else the navigator's.
    const QString listKey = m_context.ListSelectedKey();
    PrintPanelOf(listKey.isEmpty() ? m_context.SelectedKey() : listKey);
}

int TReportCommands::ChoosePrintPanel(const QString& key)
{
    TNetwork& network = m_context.Network();
    TNetNode* nodes = network.FNodes.get();
    if (!nodes || network.NodeCount() <= 0)
        return kNoReport;
    if (GetProductMode() == 1)
        return nodes->RecNoOfNode(1);
    if (key.startsWith(u'B'))
        return int(ParseMemberKey(key));
    if (network.NodeCount() < 2)
        return nodes->First() ? nodes->FRecNo : -1;
    std::unique_ptr<IPanelPicker> picker = FPanelPickers();
    picker->FillPanels(network, true);
    if (picker->ShowModal() == mrCancel)
        return kNoReport;
    return picker->SelectedPanel();
}

void TReportCommands::PrintPanelOf(const QString& key)
{
    // No one panel (-1) still opens the report, with every panel's loops and I/O ticked.
    const int panel = ChoosePrintPanel(key);
    if (panel == kNoReport)
        return;
    std::unique_ptr<IPanelReport> report = FPanelReports();
    report->SetupForPanel(m_context.Network(), panel);
    report->TickLastOptions(kTickedOptions);
    report->BuildReport();
    report->ShowModal();
    // What the report read moved the tables: the selection positions them again.
    m_context.Navigator().TreeViewChange(m_context.SelectedNode());
}

bool TReportCommands::ImportSinglePanelFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    // The whole file is read and judged before anything of it is used: a refused file leaves no
    // project behind and no project file touched.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_context.Message(QStringLiteral("Unable to open file:\r") + path, TMsgDlgType::mtError, mbOK);
        return false;
    }
    const QByteArray bytes = file.read(TSinglePanelBounds::MaxFileBytes + 1);
    file.close();
    const TSinglePanelParse parsed = ParseSinglePanelFile(bytes);
    if (!parsed.Accepted) {
        m_context.Message(QStringLiteral("Unable to import file:\r") + path + QStringLiteral("\rLine ")
                              + QString::number(parsed.Line) + QStringLiteral(": ") + parsed.Reason,
                          TMsgDlgType::mtError, mbOK);
        return false;
    }
    const QString project = path.left(path.size() - 3) + QStringLiteral("yrv");
    if (QFileInfo::exists(project)
        && m_context.Message(QStringLiteral("The project\r") + project
                                 + QStringLiteral("\ralready exists.\r\rDo you want to replace it?"),
                             TMsgDlgType::mtConfirmation, mbYes | mbNo)
               != mrYes)
        return false;
    if (!m_context.CreateProject(project, 0))
        return false;
    if (!ApplySinglePanelFile(m_context.Network(), parsed.Config)) {
        m_context.Message(QStringLiteral("Unable to import file:\r") + path
                              + QStringLiteral("\rThe project could not take the whole configuration."),
                          TMsgDlgType::mtError, mbOK);
        return false;
    }
    // Save state, not an edit's end: a new project whose save fails stays marked unsaved.
    m_context.SetModified(true);
    if (!m_context.SaveProject())
        return false;
    if (!parsed.Skipped.isEmpty())
        m_context.Message(QStringLiteral("Some devices were not imported:\r\r") + parsed.Skipped.join(u'\r'),
                          TMsgDlgType::mtWarning, mbOK);
    return true;
}
