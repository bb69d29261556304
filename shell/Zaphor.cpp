// The program's entry.
#include <QApplication>

#include "model/unWTGeneralUtils.h"
#include "shell/ZpMain.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellorin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pellorin"));
    TfrmMain main;
    frmMain = &main;
    main.show();
    const int rc = app.exec();
    frmMain = nullptr;
    return rc;
}
