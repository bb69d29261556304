#pragma once
// The help and the add bar's Web page: the local help page (F1), the online help, the browser's
// commands, the maker's site, the problem-report mail, and the Help and Tools windows (about,
// what's new, update wizard).
#include <functional>
#include <memory>

#include <QString>

class IMainContext;
class IUpdateSource;
class QTabWidget;
class QWidget;
class THtmlView;

// What the help needs of the window besides the context.
struct THelpHost {
    QTabWidget* pgcMain = nullptr;
    QWidget* tabweb = nullptr;
    THtmlView* WebBrowser = nullptr;
    std::function<void()> FullSize;        // the add bar enlarged
    std::function<void()> RestoreAddBar;   // the add bar at its working height
    std::function<int(const QString&)> ShellOpen;  // a file or address opened by the desktop
};

class THelpCommands {
public:
    THelpCommands(IMainContext& context, THelpHost host);
    virtual ~THelpCommands() = default;

    void actHelpExecute();
    void ShowOnlineHelp();
    void AboutHelp1Click();
    void mnuwebstopClick();
    void mnuwebbackClick();
    void mnuwebforwardClick();
    void mnuwebrefreshClick();
    void cmdConnectWebClick();
    void btnCloseHelpClick();
    void mnuSubmitCommentBugReportClick();
    void mnuWhatsNewClick();
    void mnuAboutClick();
    void actUpdateExecute();

    // The local help page beside the program.
    static QString HelpFilePath();
    // The problem-report mail: address, and the subject naming this version.
    static QString ProblemReportLink();

    // Where the update wizard asks; tests give their own.
    std::function<std::unique_ptr<IUpdateSource>()> FUpdateSources;

private:
    void showWebPage();

    IMainContext& m_context;
    THelpHost m_host;
};
