#include "BenchSupport.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include <QDir>

#include "platform/Database.h"

namespace Bench {

std::map<QString, CaseFn>& registeredCases()
{
    static std::map<QString, CaseFn> cases;
    return cases;
}

Registrar::Registrar(const char* name, CaseFn run)
{
    registeredCases()[QString::fromLatin1(name)] = run;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void print(const char* name, double value)
{
    std::printf("%s %.4f\n", name, value);
    std::fflush(stdout);
}

void fail(const QString& what)
{
    std::fprintf(stderr, "orvane_bench: %s\n", qPrintable(what));
    std::exit(1);
}

Picks picksFor(int fullPositions)
{
    Picks p;
    for (int i = 0; i < 7; ++i)
        p[size_t(i)] = i < fullPositions ? std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} : std::vector<int>{0};
    return p;
}

QString newCandidateFile(const QTemporaryDir& dir, const QString& name)
{
    const QString path = QDir(dir.path()).filePath(name);
    if (!Database::create(path, {QStringLiteral("CREATE TABLE fig (idx INTEGER, fig0 INTEGER)"),
                                 QStringLiteral("CREATE TABLE Xhmb (idx INTEGER, cmd INTEGER, nmb INTEGER)")}))
        fail(QStringLiteral("cannot create ") + path);
    return path;
}

} // namespace Bench
