/*
 * Gives each test a project on disk with a panel form, and runs that form modally with a script in
 * the user's place. MakeProject comes first, as it creates both the files and the form; panels and
 * devices are added next, then Open fills the form and Show runs it. The node cursor is shared by
 * these steps, so the helpers that add something put it back on their panel.
 */
#include "tests/editors/NodeFixture.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/unWTGeneralUtils.h"

void NodeFixture::SetUp()
{
    SetProgramIdentity(QStringLiteral("Pellorin"));
    gProductMode = 0;
    gProtocolUEnabled = false;
}

void NodeFixture::TearDown()
{
    // The form is filled from the network's project, so it goes before the project closes.
    form.reset();
    net.CloseProject();
    gProductMode = 0;
    gProtocolUEnabled = false;
}

TNetNode& NodeFixture::nodes()
{
    return *net.FNodes;
}

void NodeFixture::MakeProject(uint8_t productMode, bool protocolU)
{
    gProductMode = productMode;
    gProtocolUEnabled = protocolU;
    // The counter gives p1, p2 and so on, so one test can make several projects without their
    // files meeting.
    const QString folder = dir.filePath(QStringLiteral("p%1").arg(++m_projects));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(net.CreateProjectFiles(folder + QStringLiteral("/Site.qzp"), "site.avl", 0, ""));
    form = std::make_unique<TfrmNode>(host);
}

int NodeFixture::AddPanel(char letter, int nodeNumber, const QString& name)
{
    const QString text = name.isEmpty() ? QStringLiteral("Panel %1").arg(nodeNumber) : name;
    EXPECT_TRUE(net.AddNode(text, QString(QChar::fromLatin1(letter)), GetProductMode() == 1, false));
    const int recNo = nodes().FRecNo;
    nodes().FRecord.NodeNumber = uint16_t(nodeNumber);
    // The letter is looked at first: 'L' and '0' get no loops even in a single-panel project.
    // Otherwise product mode 1 gives one loop, and other modes keep the count AddNode left in the
    // record.
    const int loops = letter == 'L' || letter == '0' ? 0 : GetProductMode() == 1 ? 1 : nodes().FRecord.LoopCount;
    nodes().FRecord.LoopCount = uint16_t(loops);
    nodes().Post();
    nodes().SetLoopCount(0, letter);
    // Uses the number saved before the loops were set up, so the cursor ends on the new panel
    // wherever that step left it.
    nodes().GotoRecord(recNo);
    return recNo;
}

void NodeFixture::EditPanel(int recNo, const std::function<void(RNodeRec&)>& edit)
{
    ASSERT_TRUE(nodes().GotoRecord(recNo));
    edit(nodes().FRecord);
    ASSERT_TRUE(nodes().Post());
}

RNodeRec NodeFixture::Panel(int recNo)
{
    RNodeRec r{};
    EXPECT_TRUE(nodes().ReadRecord(recNo, r));
    return r;
}

void NodeFixture::AddDevice(int panelRecNo, int loopNumber, int type, int address)
{
    TLoop& loops = *nodes().FLoops;
    // Positions the loop cursor, from which the next line takes the loop's record number.
    ASSERT_TRUE(loops.FindLoop(panelRecNo, loopNumber));
    ASSERT_TRUE(nodes().AddDevice({panelRecNo}, {loops.FRecNo}, {type}, address, 1, QStringLiteral("Hall")));
    // The device command counts the points it added on the panel.
    nodes().GotoRecord(panelRecNo);
}

void NodeFixture::Open(int recNo)
{
    // As the edit dispatcher fills it.
    ASSERT_TRUE(PreparePanelEditor(*form, net, recNo, false));
}

int NodeFixture::Show(const std::function<void(TfrmNode&)>& act, const std::function<void(DialogScript&)>& expect)
{
    DialogScript script;
    // The handler runs once the form is open. The expected boxes join the script before act runs,
    // because act may press the button that raises them.
    script.Form(QStringLiteral("frmNode"), [&](QDialog* d) {
        auto* f = static_cast<TfrmNode*>(d);
        if (expect)
            expect(script);
        act(*f);
    });
    return ShowModal(form.get());
}

int NodeFixture::OpenAndOK(int recNo, const std::function<void(DialogScript&)>& expect)
{
    // A failed ASSERT in Open returns only from Open, so Show would still run.
    Open(recNo);
    return Show([](TfrmNode& f) { f.cmdOK->click(); }, expect);
}

std::map<QString, QByteArray> NodeFixture::Files() const
{
    std::map<QString, QByteArray> files;
    for (const QString& path : net.RecordFileNames()) {
        QFile file(net.GetFolder() + path);
        // A file that cannot be opened keeps its key with empty bytes. Keys are the names without
        // the project folder.
        files[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return files;
}
