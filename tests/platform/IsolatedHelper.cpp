// Holds a lock file as the program's single-instance lock does, then reads "a file"
// in an isolated child that writes its process id to the given file and waits
// for ever. Killed from outside, it shows whether the child outlives it.
#include <csignal>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLockFile>

#include "platform/Isolated.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QLockFile lock(QString::fromLocal8Bit(argv[1]));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return 3;
    const std::string pidFile = argv[2];
    Isolated::Limits limits;
    limits.seconds = 600;
    Isolated::run(
        [&pidFile] {
            const std::string part = pidFile + ".part";
            const std::string pid = std::to_string(::getpid());
            const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                const bool written = ::write(fd, pid.data(), pid.size()) == ssize_t(pid.size());
                ::close(fd);
                if (written)
                    std::rename(part.c_str(), pidFile.c_str());
            }
            for (;;)
                ::pause();
            return QByteArray();
        },
        limits);
    return 0;
}
