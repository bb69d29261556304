#include "shell/ZpMain.h"

#include <QStatusBar>

TfrmMain* frmMain = nullptr;

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Pellorin"));
    resize(1024, 700);
    statusBar();
}
