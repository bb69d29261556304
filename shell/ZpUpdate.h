#pragma once
// The update wizard: asks an update source for the newest version and says whether this one is
// the latest, a later one is available, or the check failed (and why), with Next to try again.
#include <QDialog>

class IUpdateSource;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QLineEdit;
struct TUpdateResult;

class TfrmUpdate : public QDialog {
    Q_OBJECT
public:
    // Pages of `pgcUpdate`, by index.
    enum Page {
        tabStart = 0,
        tabSearch = 1,
        tabFail = 2,
        tabCurrentVersion = 3,
        tabUpdateAvail = 4,
        tabDownload = 5,
        tabComplete = 6,
        tabRequest = 7,
        tabPostFinished = 8
    };

    TfrmUpdate(IUpdateSource& source, QWidget* parent = nullptr);
    ~TfrmUpdate() override;

    void FormActivate();
    void cmdNextClick();
    void cmdCancelClick();
    int ActivePage() const;

    QStackedWidget* pgcUpdate = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblSearchProgress = nullptr;
    QLabel* lblFailReason = nullptr;
    QLabel* lblAvailVersion = nullptr;
    QLabel* lblAvailDate = nullptr;
    QProgressBar* pgbDownload = nullptr;
    QLineEdit* txtRequestName = nullptr;
    QLineEdit* txtRequestCompany = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void buildPages();
    void startSearch();
    void searchDone(const TUpdateResult& result);
    void setPage(int page);

    IUpdateSource& m_source;
};

extern TfrmUpdate* frmUpdate;
