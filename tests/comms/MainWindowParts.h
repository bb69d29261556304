#pragma once
// What the main window lends its panel commands: the forms they show and the widgets they mark.
#include <QAction>
#include <QTimer>
#include <QToolButton>

#include "comms/ZpPanelCommands.h"
#include "platform/StatusBar.h"
#include "ui/ZpLoad.h"
#include "ui/ZpStrings.h"

struct MainWindowParts {
    TfrmStrings strings;
    TfrmLoad load;
    TStatusBar statusBar{{50, 50, 50, 50, 300}};
    QAction pcConnect;
    QToolButton button;
    QTimer balloon;

    // The forms are found where the program's code looks for them.
    void InstallForms()
    {
        frmStrings = &strings;
        frmLoad = &load;
    }
    TPanelWidgets Widgets() { return TPanelWidgets{&statusBar, &pcConnect, &button, &balloon}; }
};
