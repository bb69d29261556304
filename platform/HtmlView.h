#pragma once
// The program's HTML view: local pages (the help, the configuration report) shown in the window,
// with back, forward, refresh and stop; web and mail addresses go to the desktop's own programs.
#include <QTextBrowser>
#include <QUrl>

class THtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit THtmlView(QWidget* parent = nullptr);

    // A local file is shown here; an address is handed to the desktop. A local file that is
    // missing shows a short page that says so.
    void Navigate(const QString& target);
    void GoBack();
    void GoForward();
    void Refresh();
    // Pages load at once here: there is nothing under way to stop.
    void Stop() {}

    // The local file or address last asked for.
    QUrl LastTarget() const { return m_last; }

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QUrl m_last;
};

// True for "https://…", "mailto:…" and the like: addresses the desktop opens.
bool IsWebAddress(const QString& target);
