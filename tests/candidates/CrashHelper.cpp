// Runs one filter step on the stored zuhe of a candidate database and stores it.
// With "kill" as the second argument it kills itself in the middle of the store,
// after the first column of the step has been written; with "killdone" right
// after the store reported the step done, before anything else runs.
// With the single argument "threads" it prints how many threads a pass uses.
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include <QCoreApplication>

#include "candidates/CandidateStore.h"
#include "candidates/RowBlocks.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "threads") == 0) {
        std::printf("%d\n", RowBlocks::threadCount());
        return 0;
    }
    if (argc < 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const bool kill = qstrcmp(argv[2], "kill") == 0;

    CandidateStore store;
    if (!store.open(path))
        return 3;
    auto t = store.load(CandidateTableName::Zuhe);
    if (!t)
        return 4;
    // The second step: the digit sum, kept from 12 to 20.
    t->computeValues([](const RowDigits& r) { return r.digit(1) + r.digit(2) + r.digit(3); });
    t->takeUndoCopy();
    t->removeFailing(ValueTest::range(true, 12, 20), [](NullableInt v) {
        return QStringLiteral("各位数和大小:%1 保留").arg(v.value());
    });
    int written = 0;
    if (kill) {
        CandidateStore::setColumnWrittenHook([&written](const QString&) {
            if (++written == 2) {
                std::fputs("killing\n", stdout);
                std::fflush(stdout);
                ::kill(::getpid(), SIGKILL);
            }
        });
    }
    if (!store.save(CandidateTableName::Zuhe, *t))
        return 5;
    if (qstrcmp(argv[2], "killdone") == 0) {
        std::fputs("done\n", stdout);
        std::fflush(stdout);
        ::kill(::getpid(), SIGKILL);
    }
    return 0;
}
