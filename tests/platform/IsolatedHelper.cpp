// Holds a lock file as the program's single-instance lock does, then has the
// .xls reader read a named pipe nobody writes to, so that the reader waits for
// ever. Killed from outside, it shows whether the reader outlives it.
#include <QCoreApplication>
#include <QLockFile>

#include "platform/Isolated.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    QLockFile lock(QString::fromLocal8Bit(argv[1]));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return 3;
    Isolated::Limits limits;
    limits.seconds = 600;
    Isolated::run(QString::fromLocal8Bit(argv[2]),
                  {QStringLiteral("sheets"), QStringLiteral("1"), QStringLiteral("1"), QString::fromLocal8Bit(argv[3])},
                  limits);
    return 0;
}
