#pragma once
// The "Please Wait..." window shown while a project is loaded, saved or refreshed. Callers set
// the two texts, show it and repaint it themselves: the work that follows pumps no messages.
#include <QDialog>

class QLabel;

class TfrmLoad : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLoad(QWidget* parent = nullptr);

    // Sets both texts, shows the window and paints it at once.
    void ShowNow(const QString& heading, const QString& status);

    QLabel* lblload = nullptr;  // heading
    QLabel* lbl = nullptr;      // status line
};

extern TfrmLoad* frmLoad;
