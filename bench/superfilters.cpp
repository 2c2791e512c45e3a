// The super filters on ten million candidates (seven positions, every digit
// picked): one run each on a freshly built and stored table, timed from the
// filter's start to its durably stored result.
#include <functional>
#include <random>

#include <QFile>

#include "candidates/CandidateStore.h"
#include "filter/super/SuperFilters.h"
#include "BenchSupport.h"

using namespace Bench;

namespace {

// Builds and saves a fresh table before the clock starts, so that no filter meets rows another one
// has removed and the figure holds the filter and its save alone. The filter changes the table in
// place through the reference. The figure's name also names the database file, so each call below
// needs a name of its own. Inputs made outside the lambda are not timed; work inside it is.
void timeFilter(const QTemporaryDir& dir, const char* figure, const std::function<void(CandidateTable&)>& filter)
{
    CandidateStore store;
    QString error;
    if (!store.open(newCandidateFile(dir, QString::fromLatin1(figure) + QStringLiteral(".mdb")), &error))
        fail(error);
    auto built = CandidateTable::build(picksFor(7), 7);
    if (!built)
        fail(QStringLiteral("build"));
    CandidateTable& t = *built;
    if (!store.save(CandidateTableName::Zuhe, t, &error))
        fail(error);
    const auto start = Clock::now();
    filter(t);
    if (!store.save(CandidateTableName::Zuhe, t, &error))
        fail(error);
    print(figure, secondsSince(start));
}

} // namespace

ORVANE_BENCH_CASE(superfilters)
{
    using namespace SuperFilters;
    timeFilter(dir, "superfilter_group_10M_s", [](CandidateTable& t) {
        GroupInput in;
        in.entries = {1, 3, 5, 7, 9, 0, 2, 4, 6, 8};
        // Five of the ten entries can be chosen in 10*9*8*7*6 / 120 = 252 ways.
        in.groupSize = 5; // 252 groups
        in.danDigits = {3};
        in.danCountText = QStringLiteral("1");
        in.orderFree = false;
        in.positions = 7;
        keepGroups(t, in);
    });
    timeFilter(dir, "superfilter_set_10M_s", [](CandidateTable& t) {
        SetInput in;
        in.kind = SetKind::Generation;
        in.entries = {3, 5, 7};
        in.orderFree = true;
        in.positions = 7;
        digitSet(t, in);
    });
    timeFilter(dir, "superfilter_repeat_10M_s", [](CandidateTable& t) {
        RepeatInput in;
        in.repeatCount = 2;
        in.digits = {3, 5};
        repeatedDigits(t, in);
    });
    const QString patternFile = dir.filePath(QStringLiteral("patterns.txt"));
    {
        // The file lives in this block so that it is flushed and closed before the filter reads
        // it.
        QFile f(patternFile);
        if (!f.open(QIODevice::WriteOnly))
            fail(QStringLiteral("pattern file"));
        std::mt19937 rng(7);
        // The fixed seed gives the same lines on every run. Numbers are padded to three digits, 7
        // to 007, and 2000 lines over 1000 possible values must contain repeats.
        for (int i = 0; i < 2000; ++i)
            f.write(QByteArray::number(int(rng() % 1000)).rightJustified(3, '0') + "\r\n");
    }
    timeFilter(dir, "superfilter_posfile_10M_s", [&](CandidateTable& t) {
        // Read inside the lambda, so the parsing counts in the figure.
        const auto p = readPatternFile(patternFile, 7, {1, 4, 7});
        if (!p)
            fail(QStringLiteral("pattern file"));
        positionPatterns(t, *p, true, QStringLiteral("读取定位生克滤 patterns.txt"));
    });
    CandidateTable pool(7);
    // A million random draws from ten million possible rows leave about 950,000 different ones.
    std::mt19937 rng(18);
    for (int i = 0; i < 1'000'000; ++i) {
        RowDigits r;
        for (int p = 0; p < 7; ++p)
            r.d[size_t(p)] = uint8_t(rng() % 10);
        pool.appendRow(r);
    }
    timeFilter(dir, "superfilter_poolA_10M_s", [&](CandidateTable& t) { poolExclusion(t, pool, 7); });
}
