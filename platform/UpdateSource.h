#pragma once
// Where the update wizard learns the newest version: asked once, answering later (or failing with
// a reason), never blocking the window. The default source reads a short version text from the
// maker's server; tests give the wizard a source of their own.
#include <functional>

#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

struct TUpdateResult {
    bool Ok = false;
    QString Version;      // e.g. "6.0090"
    QString ReleaseDate;  // as the server writes it
    QString Reason;       // why it failed
};

class IUpdateSource {
public:
    virtual ~IUpdateSource() = default;
    // Starts a check; `done` is called once, later, on the GUI thread. A check already running is
    // cancelled first.
    virtual void Check(std::function<void(const TUpdateResult&)> done) = 0;
    // Stops a running check; its `done` is not called.
    virtual void Cancel() = 0;
};

// Reads the version text at `address`: its first line the version, its second the release date.
class TWebUpdateSource : public IUpdateSource {
public:
    static constexpr int kTimeoutMs = 15000;
    explicit TWebUpdateSource(const QUrl& address);
    ~TWebUpdateSource() override;
    void Check(std::function<void(const TUpdateResult&)> done) override;
    void Cancel() override;

    int FTimeoutMs = kTimeoutMs;

private:
    void finish(const TUpdateResult& result);

    QUrl m_address;
    QNetworkAccessManager* m_network = nullptr;
    QNetworkReply* m_reply = nullptr;
    QTimer* m_timer = nullptr;
    std::function<void(const TUpdateResult&)> m_done;
};

// The version text read from a server: false when it holds no version.
bool ParseVersionText(const QByteArray& text, TUpdateResult& result);
// Compares "6.0082"-style versions part by part as numbers: <0, 0, >0.
int CompareVersions(const QString& a, const QString& b);
