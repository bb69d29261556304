/*
 * Turns the process arguments into a plan and then carries it out on the main window. PlanStart
 * only reads its arguments and touches no window; RunStart makes the calls, with dialer mode
 * first, the start dialog second and otherwise the open followed by at most one action.
 */
#include "shell/ZpStartup.h"

#include <QFileInfo>

#include "comms/ZpPanelCommands.h"
#include "comms/ZpYorv.h"
#include "editors/ZpNumberText.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ApplicationObject.h"
#include "platform/Dialogs.h"
#include "shell/ZpMain.h"

bool IsDialerExecutable(const QString& programPath)
{
    const QString name = QFileInfo(programPath).fileName().toLower();
    return name == u"dialer" || name == u"dialer.exe";
}

TStartPlan PlanStart(const QStringList& arguments)
{
    TStartPlan plan;
    plan.dialer = !arguments.isEmpty() && IsDialerExecutable(arguments.first());
    if (plan.dialer)
        return plan;
    // mid(1) skips the program's name and is empty for an empty list too, so both cases lead to
    // the start dialog.
    const QStringList args = arguments.mid(1);
    if (args.isEmpty()) {
        plan.startDialog = true;
        return plan;
    }
    // Against the folder the program started in: the recent lists keep it for later runs, which
    // start elsewhere.
    plan.projectPath = args.at(0).isEmpty() ? QString() : QFileInfo(args.at(0)).absoluteFilePath();
    // The verbs are compared exactly: "p" is not "P".
    const QString verb = args.value(1);
    if (verb == u"P") {
        plan.action = TStartAction::Print;
    } else if (verb == u"S") {
        plan.action = TStartAction::PCConnect;
    } else if (verb == u"A") {
        plan.action = TStartAction::SingleLoop;
        plan.portText = args.value(2);
    }
    return plan;
}

void RunStart(TfrmMain& main, const TStartPlan& plan)
{
    gDialerMode = plan.dialer;
    if (plan.dialer) {
        main.SetConnectToPanel(true);
        PrepareFormsForDialer();
        main.actDialUpExecute();
        return;
    }
    if (plan.startDialog) {
        main.mnuNewConfigClick();
        return;
    }
    // The open comes before the switch because the actions work on the project it loads.
    main.OpenProject(plan.projectPath, true);
    switch (plan.action) {
    case TStartAction::None: break;
    case TStartAction::Print: main.actPrintExecute(); break;
    case TStartAction::PCConnect: main.actPCConnectExecute(); break;
    case TStartAction::SingleLoop: {
        int32_t port = 0;
        // A start that sent nothing ends with a failing status, so a script can tell.
        int status = 1;
        // A port that is not a number sends nothing: the message is shown and the status stays 1.
        if (TryStrToInt32(plan.portText, port))
            status = RunSingleLoopTransfer(main.Network(), port);
        else
            MessageDlg(NotAnIntegerMessage(plan.portText), TMsgDlgType::mtError, mbOK, &main);
        TerminateApplication(status);
        break;
    }
    }
}
