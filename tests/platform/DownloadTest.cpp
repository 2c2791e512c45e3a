/*
 * Runs blocking downloads against an HTTP server in the same thread: the event loop that the
 * download spins also lets the server answer, so no second thread is needed. Each test registers
 * fixed answers by path, fetches them and checks the status, the data and how long it took. Time
 * limits are short where a timeout is expected and long where something else must end the
 * transfer. The last two tests need no server, since they check which addresses are accepted and
 * how they are built.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include "LoopbackServer.h"
#include "TestEnv.h"
#include "platform/Download.h"
#include "platform/DownloadProgress.h"

namespace {

// Options with a short limit on the whole transfer, so that a hanging case fails within seconds;
// the other fields keep their defaults.
Download::Options quick(int timeoutMs = 3000)
{
    Download::Options o;
    o.timeoutMs = timeoutMs;
    return o;
}

} // namespace

TEST(Download, FetchesTheWholeFileAndReportsEachKindOfFailure)
{
    LoopbackServer server;
    ASSERT_TRUE(server.listening());
    QByteArray big(200000, 'x');
    // A distinct first byte lets the comparison notice a misplaced start, which 200000 equal bytes
    // would hide.
    big[0] = 'A';
    server.serve(QStringLiteral("/ok.txt"), "2004001 1234567\r\n");
    server.serve(QStringLiteral("/big.bin"), big);
    server.set(QStringLiteral("/gone"), {500, "boom"});
    // No Content-Length is sent, so only the closing of the connection marks the end of these 5000
    // bytes.
    server.set(QStringLiteral("/nolength"), {200, QByteArray(5000, 'y'), false, false});
    server.set(QStringLiteral("/silent"), {200, {}, true});

    const auto url = [&](const char* p) { return QUrl(server.baseUrl() + QLatin1String(p)); };

    Download::Result r = Download::fetch(url("/ok.txt"), quick());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.data, QByteArray("2004001 1234567\r\n"));

    r = Download::fetch(url("/big.bin"), quick());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.data, big);

    // No answer is registered here, so the server sends 404 with the body "not found"; that text
    // must not come back as data.
    r = Download::fetch(url("/missing"), quick());
    EXPECT_EQ(r.status, Download::Result::HttpError);
    EXPECT_EQ(r.httpStatus, 404);
    EXPECT_TRUE(r.data.isEmpty());

    r = Download::fetch(url("/gone"), quick());
    EXPECT_EQ(r.status, Download::Result::HttpError);

    // Over the size limit, announced by its length and found while reading.
    Download::Options small = quick();
    // With a limit of 1000, the announced 200000 bytes can be refused from the header, while the
    // 5000 bytes of /nolength show their size only as they are counted.
    small.maxBytes = 1000;
    r = Download::fetch(url("/big.bin"), small);
    EXPECT_EQ(r.status, Download::Result::TooLarge);
    EXPECT_TRUE(r.data.isEmpty());
    r = Download::fetch(url("/nolength"), small);
    EXPECT_EQ(r.status, Download::Result::TooLarge);

    // A server that takes the request and never answers.
    QElapsedTimer t;
    t.start();
    r = Download::fetch(url("/silent"), quick(300));
    EXPECT_EQ(r.status, Download::Result::Timeout);
    // A loose bound for slow machines, yet well below the 20 seconds after which the server closes
    // itself and would end the transfer in another way.
    EXPECT_LT(t.elapsed(), 5000);

    // Nothing listening.
    r = Download::fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort())), quick());
    EXPECT_EQ(r.status, Download::Result::NetworkError);
    EXPECT_FALSE(r.error.isEmpty());
}

// A server that sends the headers and a first part, then nothing: the transfer
// ends after the stall time, not the whole-transfer time; the progress window's
// cancel button ends it at once.
TEST(Download, StallsEndSoonAndTheProgressWindowCancels)
{
    LoopbackServer server;
    ASSERT_TRUE(server.listening());
    // The header announces 50000 bytes but only 2000 follow, so the client knows the size and
    // keeps waiting for the other 48000.
    server.set(QStringLiteral("/stall"), {200, QByteArray(50000, 'x'), false, true, 2000});
    const QUrl url(server.baseUrl() + QStringLiteral("/stall"));

    // With 60 seconds for the whole transfer, only the 300 ms stall limit can explain an end
    // within 5 seconds.
    Download::Options o = quick(60000);
    o.stallTimeoutMs = 300;
    QElapsedTimer t;
    t.start();
    Download::Result r = Download::fetch(url, o);
    EXPECT_EQ(r.status, Download::Result::Timeout);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(r.error.contains(QStringLiteral("300"))) << r.error.toStdString();

    // Raised above the 5 second bound checked below, so that neither time limit can be what ends
    // the second transfer.
    o.stallTimeoutMs = 20000;
    DownloadProgress progress(nullptr, QStringLiteral("正在下载历史号码"));
    o.progress = progress.callback();
    bool wasShown = false;
    QTimer press;
    // The fetch below blocks, so the click has to come from a timer that its event loop serves.
    // The timer repeats because the window may not be there yet on the first turns.
    QObject::connect(&press, &QTimer::timeout, [&] {
        QProgressDialog* d = progress.dialog();
        if (!d || !d->isVisible())
            return;
        wasShown = true;
        EXPECT_TRUE(d->isModal());
        EXPECT_GT(d->maximum(), 0); // the size is known
        if (auto* cancel = d->findChild<QPushButton*>())
            cancel->click();
    });
    press.start(50);
    t.restart();
    r = Download::fetch(url, o);
    EXPECT_EQ(r.status, Download::Result::Cancelled);
    EXPECT_TRUE(wasShown);
    EXPECT_EQ(progress.dialog(), nullptr); // gone once the transfer is over
    EXPECT_LT(t.elapsed(), 5000);
}

TEST(Download, OnlyWebAddressesAreFetched)
{
    // In turn: a local file, another protocol, a path without scheme or host, a scheme without
    // host, and inline data. Each has to be refused for its address, not reported as a network
    // error.
    for (const char* u : {"file:///etc/passwd", "ftp://127.0.0.1/x", "/download/x", "http://", "data:text/plain,abc"}) {
        const Download::Result r = Download::fetch(QUrl(QString::fromLatin1(u)), quick());
        EXPECT_EQ(r.status, Download::Result::BadAddress) << u;
    }
}

TEST(Download, ServiceAddressJoinsBaseAndEncodedPath)
{
    TestEnv::useFreshFolders();
    QString problem;
    EXPECT_TRUE(Download::baseUrl().isEmpty());
    // Without a base address the result is an empty URL, and the reason is handed back through the
    // last argument.
    EXPECT_TRUE(Download::serviceUrl(QStringLiteral("/a"), &problem).isEmpty());
    EXPECT_TRUE(problem.contains(QStringLiteral("BaseUrl")));
    EXPECT_TRUE(problem.contains(QStringLiteral("NLMOVDX")));

    struct Case {
        const char* base;
        bool ok;
        const char* expectedPrefix;
    };
    const Case cases[] = {
        {"http://example.com", true, "http://example.com/download/"},
        {"https://example.com/", true, "https://example.com/download/"},
        {"https://example.com/mirror/", true, "https://example.com/mirror/download/"},
        {"  http://127.0.0.1:8080  ", true, "http://127.0.0.1:8080/download/"},
        {"ftp://example.com", false, ""},
        {"example.com", false, ""},
        {"http://example.com/?q=1", false, ""},
        {"file:///tmp", false, ""},
    };
    const QString path = QStringLiteral("/download/lshm/TXT/海南体育4+1历史开奖号码.Txt");
    for (const Case& c : cases) {
        // Cleared for each case, so that a message left by an earlier one cannot satisfy the
        // check.
        problem.clear();
        const QUrl u = Download::serviceUrl(QString::fromUtf8(c.base), path, &problem);
        EXPECT_EQ(!u.isEmpty(), c.ok) << c.base;
        if (!c.ok) {
            EXPECT_FALSE(problem.isEmpty()) << c.base;
            continue;
        }
        const QByteArray enc = u.toEncoded();
        EXPECT_TRUE(enc.startsWith(c.expectedPrefix)) << enc.constData();
        // Chinese characters travel percent-encoded; the name comes back whole.
        EXPECT_FALSE(enc.contains("历史")) << enc.constData();
        EXPECT_TRUE(u.path().endsWith(path)) << c.base;
    }

    // Set last, because the checks at the top need a state without a base; the call below takes no
    // base and uses this stored one.
    ASSERT_TRUE(Download::setBaseUrl(QStringLiteral("http://127.0.0.1:1")));
    EXPECT_EQ(Download::serviceUrl(QStringLiteral("/x")).toString(), QStringLiteral("http://127.0.0.1:1/x"));
}
