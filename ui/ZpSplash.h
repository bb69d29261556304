#pragma once
// The splash window: shown while the program starts, and modally as the preview of a custom
// splash picture, where a click on the picture closes it.
#include <QDialog>
#include <QImage>

class QAction;
class QLabel;
class QMenu;

class TfrmSplash : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    // The user's own picture: the window takes its size, the version and date labels go, and the
    // picture is drawn opaque.
    void SetCustomPicture(const QImage& picture);
    QImage Picture() const { return m_picture; }

    void FormActivate();
    void dxfSplash1Click();

    QLabel* dxfSplash = nullptr;
    QMenu* popmnuSplash = nullptr;
    QAction* popmnuClose = nullptr;
    QLabel* lblVer = nullptr;
    QLabel* lblversion = nullptr;
    QLabel* lbldate = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage m_picture;
};

extern TfrmSplash* frmSplash;
