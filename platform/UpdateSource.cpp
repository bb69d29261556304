/*
 * Fetches a short text over the network, checks its shape and hands the outcome to a callback.
 * Check cancels the previous run, stores the callback and starts the request and the timer; reply,
 * timeout and missing address all end in finish, which clears the state before calling back.
 * m_reply marks the current request, so a reply that is no longer current is ignored.
 */
#include "platform/UpdateSource.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace {
// A version text is a few short lines; anything longer is not one.
constexpr qint64 kMaxVersionText = 4096;
}  // namespace

bool ParseVersionText(const QByteArray& text, TUpdateResult& result)
{
    const QStringList lines = QString::fromUtf8(text.left(kMaxVersionText)).split(u'\n');
    const QString version = lines.value(0).trimmed();
    // One to four dot-separated numbers of up to six digits: "6.0090" passes, "6." and an empty
    // first line do not.
    static const QRegularExpression shape(QStringLiteral("^\\d{1,6}(\\.\\d{1,6}){0,3}$"));
    if (!shape.match(version).hasMatch())
        return false;
    result.Version = version;
    result.ReleaseDate = lines.value(1).trimmed().left(40);
    return true;
}

int CompareVersions(const QString& a, const QString& b)
{
    const QStringList x = a.split(u'.');
    const QStringList y = b.split(u'.');
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        // A missing part reads as 0, so "6.1" equals "6.1.0"; "6.0090" against "6.0082" compares
        // 90 with 82 and gives 1.
        const long long p = x.value(i).toLongLong();
        const long long q = y.value(i).toLongLong();
        if (p != q)
            return p < q ? -1 : 1;
    }
    return 0;
}

TWebUpdateSource::TWebUpdateSource(const QUrl& address) : m_address(address), m_timer(new QTimer)
{
    m_timer->setSingleShot(true);
    QObject::connect(m_timer, &QTimer::timeout, [this] {
        finish({false, {}, {}, QStringLiteral("The update server did not answer in time.")});
    });
}

TWebUpdateSource::~TWebUpdateSource()
{
    Cancel();
    delete m_timer;
    delete m_network;
}

void TWebUpdateSource::Check(std::function<void(const TUpdateResult&)> done)
{
    Cancel();
    m_done = std::move(done);
    if (!m_address.isValid() || m_address.isEmpty()) {
        // Answered later all the same, as every check is.
        QTimer::singleShot(0, m_timer, [this] { finish({false, {}, {}, QStringLiteral("No update address is set.")}); });
        return;
    }
    if (!m_network)
        m_network = new QNetworkAccessManager;
    QNetworkRequest request(m_address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_network->get(request);
    QNetworkReply* reply = m_reply;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // Aborting ends the reply with an error, so an oversized answer is reported as a failure.
        if (received > kMaxVersionText)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
        if (reply != m_reply)
            return;
        TUpdateResult result;
        if (reply->error() != QNetworkReply::NoError)
            result.Reason = reply->errorString();
        else if (!ParseVersionText(reply->read(kMaxVersionText), result))
            result.Reason = QStringLiteral("The update server's answer holds no version.");
        else
            result.Ok = true;
        finish(result);
    });
    m_timer->start(FTimeoutMs);
}

void TWebUpdateSource::Cancel()
{
    m_timer->stop();
    m_done = nullptr;
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        // Cleared before the abort, which emits finished at once; the handler then sees a reply
        // that is not current and returns.
        m_reply = nullptr;
        reply->abort();
        reply->deleteLater();
    }
}

void TWebUpdateSource::finish(const TUpdateResult& result)
{
    // Moved out first so that the callback may start another Check without its new state being
    // cleared here.
    auto done = std::move(m_done);
    m_done = nullptr;
    m_timer->stop();
    if (m_reply) {
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (done)
        done(result);
}
