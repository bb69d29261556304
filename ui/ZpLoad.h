#pragma once
// The "Please Wait..." window shown while a project is loaded, saved or refreshed. Callers set
// the two texts, show it and repaint it themselves: the work that follows pumps no messages.
#include <functional>

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmLoad : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLoad(QWidget* parent = nullptr);

    // Sets both texts, shows the window and paints it at once.
    void ShowNow(const QString& heading, const QString& status);

    // A Cancel button for the waits that can be stopped, until the window hides; `cancel` runs
    // when it is pressed.
    void ShowCancel(std::function<void()> cancel);

    QLabel* lblload = nullptr;  // heading
    QLabel* lbl = nullptr;      // status line
    QPushButton* cmdCancel = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    std::function<void()> m_cancel;
};

extern TfrmLoad* frmLoad;
