/*
 * Gives the benchmark cases their timing arithmetic, output, fixtures and process figures. Cases
 * enter a shared map through static Registrar objects; a running case then turns picks into a
 * table, stores it in a new candidate file and times its own work on it. A fixture step that goes
 * wrong ends the process through fail, so callers get only finished fixtures back. Memory and
 * write figures come from Linux's /proc, and peak memory per row is taken from a child process,
 * since a process's high-water mark does not fall when memory is freed.
 */
#include "BenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include "platform/Database.h"

namespace Bench {

namespace {

// The number a line of a /proc file of this process gives (`pattern` captures it).
long long procNumber(const QString& file, const QString& pattern)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Multiline mode lets ^ match at the start of each line; without it only the first line of the
    // file could match.
    const QRegularExpression line(pattern, QRegularExpression::MultilineOption);
    const auto m = line.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

} // namespace

long long peakResidentBytes()
{
    // The kernel gives this figure in kB, so 2048 becomes 2097152 bytes. The -1 is tested before
    // scaling, or "unknown" would come out as -1024.
    const long long kb = procNumber(QStringLiteral("/proc/self/status"), QStringLiteral("^VmHWM:\\s+(\\d+) kB"));
    return kb < 0 ? -1 : kb * 1024;
}

long long bytesWrittenSoFar()
{
    return procNumber(QStringLiteral("/proc/self/io"), QStringLiteral("^wchar:\\s+(\\d+)"));
}

double childPeakBytesPerRow(const char* flag, const QString& folder)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(flag), folder});
    // The wait has no time limit, as a child may build a large table. A crash, a non-zero exit
    // code and a failed start all end the benchmark.
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        fail(QStringLiteral("the %1 child failed: %2").arg(QString::fromLatin1(flag)).arg(child.exitCode()));
    const QString out = QString::fromLatin1(child.readAllStandardOutput());
    const auto m = QRegularExpression(QStringLiteral("rows (\\d+) peak (\\d+)")).match(out);
    // Requiring a positive row count also keeps the division below from dividing by zero. "rows
    // 1000 peak 25000" gives 25 bytes per row.
    if (!m.hasMatch() || m.captured(1).toDouble() <= 0 || m.captured(2).toDouble() <= 0)
        fail(QStringLiteral("no peak memory from the %1 child: %2").arg(QString::fromLatin1(flag), out));
    return m.captured(2).toDouble() / m.captured(1).toDouble();
}

std::map<QString, CaseFn>& registeredCases()
{
    // Built on the first call, so registrars in other source files can use the map whatever order
    // their static objects are initialised in.
    static std::map<QString, CaseFn> cases;
    return cases;
}

Registrar::Registrar(const char* name, CaseFn run)
{
    // A second case under the same name replaces the first.
    registeredCases()[QString::fromLatin1(name)] = run;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    // The vector was passed by value, so sorting leaves the caller's order alone. An even count
    // averages the two middle values: 1, 2, 4, 9 gives 3.
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void print(const char* name, double value)
{
    std::printf("%s %.4f\n", name, value);
    // Flushed at once, so that a figure shows while later cases still run, even when the output is
    // a pipe.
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
    // The table has 10 to the power of fullPositions rows: 3 gives 1000, 7 gives ten million, and
    // 0 leaves the single row of zeros.
    for (int i = 0; i < 7; ++i)
        p[size_t(i)] = i < fullPositions ? std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} : std::vector<int>{0};
    return p;
}

std::vector<DrawDigits> randomDraws(int count, unsigned seed)
{
    std::vector<DrawDigits> draws;
    unsigned x = seed;
    for (int i = 0; i < count; ++i) {
        DrawDigits d{};
        d[0] = 2000001 + i;
        for (int p = 1; p <= 7; ++p) {
            // Unsigned overflow wraps by definition, which this generator relies on. The digit
            // comes from bits 16 and up because the low bits repeat after short cycles.
            x = x * 1103515245u + 12345u;
            d[size_t(p)] = int((x >> 16) % 10);
        }
        draws.push_back(d);
    }
    return draws;
}

BlockValues digitSumValues()
{
    BlockValues v;
    v.low = 0;
    // Seven digits of at most 9 sum to 63 at most.
    v.high = 63;
    v.compute = [](const DigitBlock& b, int16_t* out) {
        for (const uint8_t* f : b.fig) {
            // With a column missing there is nothing to add, so every row of the block is marked
            // empty before a digit is read.
            if (!f) {
                std::fill(out, out + b.count, kEmptyValue);
                return;
            }
        }
        const uint8_t *f1 = b.fig[0], *f2 = b.fig[1], *f3 = b.fig[2], *f4 = b.fig[3], *f5 = b.fig[4],
                      *f6 = b.fig[5], *f7 = b.fig[6];
        // Digits are at most 9, so a sum above 63 holds an empty digit.
        for (size_t j = 0; j < b.count; ++j) {
            // The bytes are promoted to int before adding, so a sum with empty digits cannot wrap
            // back into the valid range.
            const int s = f1[j] + f2[j] + f3[j] + f4[j] + f5[j] + f6[j] + f7[j];
            out[j] = s > 63 ? kEmptyValue : int16_t(s);
        }
    };
    return v;
}

QString newCandidateFile(const QTemporaryDir& dir, const QString& name)
{
    const QString path = QDir(dir.path()).filePath(name);
    if (!Database::create(path, {QStringLiteral("CREATE TABLE fig (idx INTEGER, fig0 INTEGER)"),
                                 QStringLiteral("CREATE TABLE Xhmb (idx INTEGER, cmd INTEGER, nmb INTEGER)")}))
        fail(QStringLiteral("cannot create ") + path);
    return path;
}

CandidateTable heldAsBytes(const CandidateTable& built)
{
    CandidateTable bytes(built.digitColumnCount());
    // Only the digits are carried over, in row order; removals in the source table are not copied
    // here.
    for (size_t i = 0; i < built.rowCount(); ++i)
        bytes.appendRow(built.rowDigits(i));
    return bytes;
}

CandidateTable buildStored(CandidateStore& store, const QString& path, DigitsHeld held)
{
    QString error;
    if (!store.open(path, &error))
        fail(error);
    std::optional<CandidateTable> built = CandidateTable::build(picksFor(7), 7);
    // Converted before the save, so the stored table and the returned one hold their digits the
    // same way.
    if (built && held == DigitsHeld::AsBytes)
        built = heldAsBytes(*built);
    if (!built || !store.save(CandidateTableName::Zuhe, *built, &error))
        fail(QStringLiteral("ten million candidates not built and stored: ") + error);
    // The move is needed because *built is not a plain local name; without it the whole table
    // would be copied.
    return std::move(*built);
}

} // namespace Bench
