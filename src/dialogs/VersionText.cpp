/*
 * Builds the "版本" caption from a dotted version string, always with three numbers.
 */
#include "VersionText.h"

#include <QCoreApplication>
#include <QStringList>

QString versionText(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    QStringList numbers;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // Non-numeric parts also become 0 and parts past the third are dropped: "2.x.1.7" gives
        // 2.0.1.
        const int n = i < parts.size() ? parts[i].trimmed().toInt(&ok) : 0;
        numbers << QString::number(ok ? n : 0);
    }
    return QStringLiteral("版本 ") + numbers.join(QLatin1Char('.'));
}

QString programVersionText()
{
    return versionText(QCoreApplication::applicationVersion());
}
