// The program's entry: one copy per user, the forms in their fixed order, the splash, dialer mode
// or the command line, then the event loop until the main window closes.
#include <QFile>

#include "cause_effect/ZpCEAction.h"
#include "cause_effect/ZpCEDis.h"
#include "cause_effect/ZpCEModeCh.h"
#include "cause_effect/ZpCETest.h"
#include "cause_effect/ZpCETotal.h"
#include "cause_effect/ZPCEArea.h"
#include "cause_effect/ZpGroup.h"
#include "cause_effect/ZpModeDlg.h"
#include "comms/ZPNetFnd.h"
#include "comms/ZPTrans.h"
#include "comms/ZpDialing.h"
#include "comms/ZpPC.h"
#include "comms/ZpYorv.h"
#include "comms/Zpflash.h"
#include "editors/ZpActMsg.h"
#include "editors/ZpEditDispatcher.h"
#include "editors/ZpEditLIO.h"
#include "editors/ZpEditNet.h"
#include "editors/ZpIOMod.h"
#include "editors/ZpIONAC.h"
#include "editors/ZpLoopMgr.h"
#include "editors/ZpModem.h"
#include "editors/ZpNode.h"
#include "editors/ZpNodeWizard.h"
#include "editors/ZpQConf.h"
#include "editors/ZPSelPro.h"
#include "editors/ZpSelNode.h"
#include "editors/ZpSens.h"
#include "editors/ZpUSADial.h"
#include "editors/ZpZones.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ApplicationObject.h"
#include "platform/Dialogs.h"
#include "platform/SingleInstance.h"
#include "platform/UserTempFolder.h"
#include "ui/ZpLoad.h"
#include "shell/ZpMain.h"
#include "shell/ZpAbout.h"
#include "shell/ZpInfoTip.h"
#include "shell/ZpNew.h"
#include "ui/ZpOption.h"
#include "ui/ZpProg.h"
#include "shell/ZpSearch.h"
#include "ui/ZpSplash.h"
#include "shell/ZpStartup.h"
#include "ui/ZpStrings.h"
#include "shell/ZpWhatNew.h"
#include "shell/Zpinfo.h"

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pellorin"));

    // Test hook: a test that starts this program sets PELLORIN_MESSAGE_LOG to a file; every
    // message is then written there and answered OK instead of waiting for a person.
    const QString messageLog = qEnvironmentVariable("PELLORIN_MESSAGE_LOG");
    if (!messageLog.isEmpty())
        UseMessageLog(messageLog);

    TSingleInstance instance(UserTempFolder(), QStringLiteral("ZAPHOR"));
    if (!instance.Acquire()) {
        MessageDlg(QStringLiteral("Pellorin is already running."), TMsgDlgType::mtError, mbOK);
        TerminateApplication();
        return 0;
    }

    SetApplicationTitle(QStringLiteral("Pellorin"));
    SetApplicationHelpFile(QStringLiteral("ZAPHOR.HLP"));

    // The forms in their fixed order. Each form a later unit builds is created at its place here
    // once that unit exists: the panel connection window to the mode range dialog after the
    // splash set-up; the start dialog onwards inside the guarded block.
    auto* main = new TfrmMain;
    frmMain = main;
    QObject::connect(&instance, &TSingleInstance::MessageReceived, main, &TfrmMain::MainWindowProc);
    frmSplash = new TfrmSplash;
    frmWhatNew = new TfrmWhatNew(main->Settings(), main);
    frmNode = new TfrmNode(main->Edits(), main);
    frmFlash = new TfrmFlash(main);
    main->SetupSplash();
    frmPC = new TfrmPC(main);
    frmPC->FAssignmentsFromProject = true;
    frmPC->UpgradeNetworkCode = [main] { main->UpgradeNetworkCode(); };
    // A child of the panel connection window, so that it takes input while that window is modal.
    frmDialer = new TfrmDialer(frmPC);
    QCoreApplication::processEvents();
    try {
        // Start dialog onwards: a failure here costs only the forms not yet made.
        frmNew = new TfrmNew(*main, main);
        frmSearch = new TfrmSearch(*main, *frmNew, main);
        frmInfoTip = new TfrmInfoTip(*main, frmNew);
        frmStrings = new TfrmStrings(main, main);
        frmNetFnd = new TfrmNetFnd(main);
        frmTrans = new TfrmTrans(main);
        frmProgress = new TfrmProgress(main);
        frmOptions = new TfrmOptions(main);
        frmLoad = new TfrmLoad(main);
        frmInfo = new TfrmInfo(main);
        frmYorv = new TfrmYorv(main);
        frmNAC = new TfrmNAC(main);
        frmIOModule = new TfrmIOModule(main);
        frmEditSite = new TfrmEditSite(main);
        frmEditLIO = new TfrmEditLIO(main);
        frmActMsg = new TfrmActMsg(main);
        frmCEActionWiz = new TfrmCEActionWiz(main);
        frmCETestWiz = new TfrmCETestWiz(main);
        frmCEDis = new TfrmCEDis(main);
        frmGroup = new TfrmGroup(main);
        frmArea = new TfrmArea(main);
        frmCEMode = new TfrmCEMode(main);
        frmCETotal = new TfrmCETotal(main);
        frmModeDlg = new TfrmModeDlg(main);
        frmSelNode = new TfrmSelNode(main);
        frmZone = new TfrmZone(main);
        frmSens = new TfrmSens(main);
        frmQConf = new TfrmQConf(main);
        frmNodeWizard = new TfrmNodeWizard(main);
        frmSelectProtocol = new TfrmSelectProtocol(main);
        frmModem = new TfrmModem(main);
        frmUSADialer = new TfrmUSADialer(main);
        frmAboutBox = new TfrmAboutBox(main);
        frmLoops = new TfrmLoops(main);
    } catch (...) {
        Beep();
    }

    RunStart(*main, PlanStart(QCoreApplication::arguments()));

    delete frmSplash;
    frmSplash = nullptr;

    int result = 0;
    if (!ApplicationTerminated()) {
        main->show();
        result = app.exec();
    }
    frmMain = nullptr;
    delete main;
    return ApplicationTerminated() ? TerminationStatus() : result;
}
