/*
 * Downloads a file into memory while its caller waits in a local event loop, and builds the
 * addresses to download from. During a fetch, the reply's signals and three timers run lambdas
 * that share the flags and the buffer on the function's stack. A reason to stop sets its own flag
 * and aborts the reply, whose finished signal ends the loop; the flags then decide the result.
 * Addresses are made by joining a path to the base address kept in the settings.
 */
#include "platform/Download.h"

#include <algorithm>

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include "platform/SettingsStore.h"

namespace Download {

namespace {

constexpr qint64 kReadBufferBytes = 1024 * 1024;

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool isLoopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress a(host);
    return !a.isNull() && a.isLoopback();
}

} // namespace

Result fetch(const QUrl& url, const Options& options)
{
    Result r;
    if (!isWebAddress(url)) {
        r.status = Result::BadAddress;
        r.error = QStringLiteral("not an http or https address: ") + url.toString();
        return r;
    }

    QNetworkAccessManager manager;
    // A proxy from the environment must not stand between the program and a
    // service on this machine.
    if (isLoopback(url.host()))
        manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    QNetworkRequest request(url);
    // Redirects stay on http(s) and never step down from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);

    QPointer<QNetworkReply> reply = manager.get(request);
    // What the network layer holds for us stays small: the transfer waits while
    // this much is unread.
    reply->setReadBufferSize(kReadBufferBytes);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QTimer stall;
    stall.setSingleShot(true);
    QTimer tick; // keeps the progress window answering while nothing arrives
    bool timedOut = false;
    bool stalled = false;
    bool tooLarge = false;
    bool cancelled = false;
    qint64 expected = -1;
    QByteArray data;

    // The flag is set before the abort, because abort() itself leads to finished() and leaves an
    // error on the reply; the flag is what tells our own stop from a network failure.
    const auto stop = [&](bool& why) {
        why = true;
        if (reply)
            reply->abort();
    };
    const auto report = [&] {
        if (options.progress && !cancelled && !options.progress(data.size(), expected))
            stop(cancelled);
    };
    // With the loop as context, these connections end when it is destroyed, so no lambda runs
    // later on locals that are gone.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] { stop(timedOut); });
    QObject::connect(&stall, &QTimer::timeout, &loop, [&] { stop(stalled); });
    QObject::connect(&tick, &QTimer::timeout, &loop, report);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        stall.start();
        const QVariant len = reply->header(QNetworkRequest::ContentLengthHeader);
        if (len.isValid())
            expected = len.toLongLong();
        // Refuses an announced oversize before its body is taken in. Without a length, expected
        // stays -1 and only the count in takeIn decides.
        if (expected > options.maxBytes)
            stop(tooLarge);
    });
    // Takes in what has arrived, as long as the file stays within the limit: the
    // size is checked before the bytes are added, so no more than the limit is
    // ever held, whatever the server announced.
    const auto takeIn = [&] {
        if (tooLarge || cancelled || !reply)
            return;
        const qint64 arrived = reply->bytesAvailable();
        if (arrived <= 0)
            return;
        // With a limit of 100 and 90 bytes held, 10 more are taken and 11 are refused.
        if (arrived > options.maxBytes - qint64(data.size())) {
            data.clear();
            data.squeeze();
            stop(tooLarge);
            return;
        }
        const qint64 needed = qint64(data.size()) + arrived;
        // Capacity doubles to keep copying rare, but stops at the limit: from 200 MB under a 256
        // MB limit it grows to 256, not 400.
        if (needed > qint64(data.capacity()))
            data.reserve(qsizetype(std::min(options.maxBytes, std::max(needed, 2 * qint64(data.capacity())))));
        data += reply->read(arrived);
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (tooLarge || cancelled)
            return;
        // Arriving bytes restart the stall time only; the time for the whole transfer runs on.
        stall.start();
        takeIn();
        if (!tooLarge)
            report();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    timer.start(std::max(1, options.timeoutMs));
    stall.start(std::max(1, options.stallTimeoutMs));
    if (options.progress)
        tick.start(200);
    // A quit() before exec() has no effect, so a reply that has already finished must not enter
    // the loop.
    if (!reply->isFinished())
        loop.exec(options.progress ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    // Stopped before the last progress call, so that no timer can fire if that callback handles
    // events.
    timer.stop();
    stall.stop();
    tick.stop();
    if (options.progress)
        options.progress(-1, -1);

    // Bytes may still be unread when the reply finishes. This can set tooLarge too, so it comes
    // before the result is chosen.
    if (!tooLarge && !timedOut && !stalled && !cancelled)
        takeIn();
    r.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError err = reply->error();
    const QString errText = reply->errorString();
    reply->deleteLater();

    // Our own stops come first because the abort also leaves a network error. The HTTP status
    // precedes that error because Qt reports a 404 as both. A connection lost after a 200 ends as
    // NetworkError, without the partial data.
    if (cancelled) {
        r.status = Result::Cancelled;
        r.error = QStringLiteral("cancelled");
    } else if (timedOut) {
        r.status = Result::Timeout;
        r.error = QStringLiteral("not complete within %1 ms").arg(options.timeoutMs);
    } else if (stalled) {
        r.status = Result::Timeout;
        r.error = QStringLiteral("nothing arrived for %1 ms").arg(options.stallTimeoutMs);
    } else if (tooLarge) {
        r.status = Result::TooLarge;
        r.error = QStringLiteral("file larger than %1 bytes").arg(options.maxBytes);
    } else if (r.httpStatus != 0 && (r.httpStatus < 200 || r.httpStatus > 299)) {
        r.status = Result::HttpError;
        r.error = QStringLiteral("HTTP status %1").arg(r.httpStatus);
    } else if (err != QNetworkReply::NoError) {
        r.status = Result::NetworkError;
        r.error = errText;
    } else {
        r.status = Result::Ok;
        r.data = std::move(data);
    }
    return r;
}

QString settingsApp() { return QStringLiteral("NLMOVDX"); }
QString settingsSection() { return QStringLiteral("Download"); }
QString settingsKey() { return QStringLiteral("BaseUrl"); }

QString baseUrl()
{
    return SettingsStore::get(settingsApp(), settingsSection(), settingsKey(), QString()).trimmed();
}

bool setBaseUrl(const QString& url)
{
    return SettingsStore::save(settingsApp(), settingsSection(), settingsKey(), url);
}

QUrl serviceUrl(const QString& base, const QString& path, QString* problem)
{
    const QString b = base.trimmed();
    if (b.isEmpty()) {
        if (problem)
            *problem = missingAddressMessage();
        return {};
    }
    QUrl url(b, QUrl::StrictMode);
    if (!isWebAddress(url) || url.hasQuery() || url.hasFragment()) {
        if (problem)
            *problem = badAddressMessage(b);
        return {};
    }
    // The path is joined decoded and encoded again by setPath: base path "/a%20b/" with "/x" gives
    // "/a%20b/x". A "%" in the given path is thus a literal character and becomes "%25".
    QString prefix = url.path(QUrl::FullyDecoded);
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    url.setPath(prefix + path, QUrl::DecodedMode);
    if (!url.isValid()) {
        if (problem)
            *problem = badAddressMessage(b);
        return {};
    }
    return url;
}

QUrl serviceUrl(const QString& path, QString* problem)
{
    return serviceUrl(baseUrl(), path, problem);
}

QString missingAddressMessage()
{
    return QStringLiteral("尚未设置历史号码下载服务的地址。请在设置文件“%1”的[%2]节中设置%3，例如：%3=https://下载服务器地址")
        .arg(SettingsStore::fileFor(settingsApp()), settingsSection(), settingsKey());
}

QString badAddressMessage(const QString& base)
{
    // One arg() call fills all the places in a single pass, so a "%2" inside the typed address
    // stays as it is.
    return QStringLiteral("历史号码下载服务的地址“%1”无效。请在设置文件“%2”的[%3]节中将%4设置为以http://或https://开头的网址。")
        .arg(base, SettingsStore::fileFor(settingsApp()), settingsSection(), settingsKey());
}

} // namespace Download
