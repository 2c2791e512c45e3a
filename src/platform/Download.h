#pragma once

#include <functional>

#include <QByteArray>
#include <QString>
#include <QUrl>

// One blocking transfer of a whole file over http or https. The call returns when
// the file has arrived, the transfer has failed, the time is up, nothing has
// arrived for the stall time, the file has grown beyond the size limit or the
// progress callback asked to stop. Without a progress callback user input is held
// back meanwhile, so the windows do not react during the transfer; with one, the
// caller shows a modal progress window whose cancel button must keep working.
namespace Download {

struct Options {
    int timeoutMs = 600000;               // the whole transfer, from the request to the last byte
    int stallTimeoutMs = 20000;           // the longest wait for the answer or the next bytes
    qint64 maxBytes = 256LL * 1024 * 1024; // larger files are refused
    // Told the bytes received and the expected total (-1 when unknown) as they
    // arrive, and a few times a second meanwhile; false stops the transfer. Told
    // (-1, -1) once when the transfer is over, however it ended.
    std::function<bool(qint64 received, qint64 total)> progress;
};

struct Result {
    enum Status { Ok, BadAddress, NetworkError, HttpError, Timeout, TooLarge, Cancelled };
    Status status = NetworkError;
    QByteArray data;  // the file's bytes (only when ok())
    int httpStatus = 0;
    QString error;    // what failed, for logs and tests
    bool ok() const { return status == Ok; }
};

// Fetches `url`. Only http and https addresses with a host are taken.
Result fetch(const QUrl& url, const Options& options = {});

// The settings place of the download service's base address (scheme and host,
// optionally a leading path): application "NLMOVDX", section "Download", key "BaseUrl".
QString settingsApp();
QString settingsSection();
QString settingsKey();
// The base address as set (trimmed); empty when none is set.
QString baseUrl();
bool setBaseUrl(const QString& url);

// The service address of `path` (which starts with "/"), placed after the base
// address's own path; characters outside the URL alphabet are percent-encoded.
// Empty (with a reason in *problem) when the base address is missing or is not
// an http or https address with a host.
QUrl serviceUrl(const QString& base, const QString& path, QString* problem = nullptr);
// The same with the base address from the settings.
QUrl serviceUrl(const QString& path, QString* problem = nullptr);
// The text that tells the person where to set the base address.
QString missingAddressMessage();
QString badAddressMessage(const QString& base);

} // namespace Download
