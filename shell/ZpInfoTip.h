#pragma once
// The file tip: a small window beside the start dialog's recent list with the project's summary
// and a "Delete File" button; it closes by itself after three seconds.
#include <functional>

#include <QString>
#include <QWidget>

class IMainContext;
class QPushButton;
class QTextEdit;
class QTimer;

class TfrmInfoTip : public QWidget {
    Q_OBJECT
public:
    explicit TfrmInfoTip(IMainContext& context, QWidget* parent = nullptr);

    void tmrShowTimer();
    void cmdDelClick();

    // The project file the tip describes.
    QString FFilePath;
    // Told whenever the tip closes, so that the next movement over the list shows it again.
    std::function<void()> OnClosed;

    QTextEdit* txt = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdFoc = nullptr;
    QTimer* tmrShow = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IMainContext& m_context;
};

extern TfrmInfoTip* frmInfoTip;
