// Ten parameter conditions in a row on one table of ten million candidates, each
// through the filter window's condition runner from its values to the durably
// stored result, as a person clicks them: the store copies its log back while
// the person is idle between the clicks, as it does in the program. Beside them
// the same digit-sum step as a plain loop over seven byte columns that writes the
// columns it changed over their place in a file of its own and syncs it: once on
// one core writing every changed column whole, and once on the cores the engine
// uses, writing as many bytes as the engine's step handed to the file system.
// The sequence runs again on the same rows held a byte a digit.
#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>

#include "BenchSupport.h"
#include "candidates/CandidateStore.h"
#include "candidates/RowBlocks.h"
#include "filter/ConditionRunner.h"

using namespace Bench;

namespace {

struct Click {
    ConditionId id;
    const char* low;
    const char* high;
    bool keep;
};

// Mild ranges, so that every click removes some rows and about a third stay.
const Click kClicks[] = {
    {ConditionId::DigitSum, "20", "43", true},      {ConditionId::SumUnitsDigit, "1", "8", true},
    {ConditionId::OddCount, "2", "5", true},        {ConditionId::BigCount, "2", "5", true},
    {ConditionId::Remainder0Count, "5", "7", false}, {ConditionId::Remainder1Count, "0", "4", true},
    {ConditionId::Remainder2Count, "0", "4", true}, {ConditionId::ParityAsLatest, "1", "6", true},
    {ConditionId::DigitSum, "22", "41", true},      {ConditionId::SumUnitsDigit, "3", "3", false},
};

std::vector<double> conditionSequence(const QString& path, DigitsHeld held, std::vector<double>* checkpoints,
                                      std::vector<double>* bytes)
{
    CandidateStore store;
    CandidateTable t = buildStored(store, path, held);
    QString error;
    store.checkpointIdle();

    ConditionContext ctx;
    ctx.rules.positionCount = 7;
    ctx.ticked.fill(true);
    ctx.latest = std::array<int, 8>{0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<double> times;
    for (const Click& click : kClicks) {
        ConditionRun run;
        run.caption = ConditionRegistry::descriptor(click.id).caption;
        run.lowText = QString::fromLatin1(click.low);
        run.highText = QString::fromLatin1(click.high);
        run.keep = click.keep;
        const long long written = bytesWrittenSoFar();
        const auto start = Clock::now();
        const ConditionOutcome out = ConditionRunner::run(t, click.id, ctx, run);
        if (!out.computed || !store.save(CandidateTableName::Zuhe, t, &error))
            fail(QStringLiteral("condition of the sequence ") + out.why + error);
        times.push_back(secondsSince(start));
        bytes->push_back(double(bytesWrittenSoFar() - written));
        // The person looks at the list before the next click, while the log is
        // copied into the file.
        const auto idle = Clock::now();
        store.checkpointIdle();
        checkpoints->push_back(secondsSince(idle) * 1000.0);
    }
    return times;
}

// The digit-sum step by hand, ten times on one table: the value column, the
// undo copy of the removal flags, the rows outside the range flagged with a
// reason byte, and the changed columns written over their place in the file,
// then synced. On one thread it writes the four columns whole; on every thread
// the row passes use, it writes the first `writeBytes` bytes of them.
std::vector<double> plainLoop(const QString& path, bool everyCore = false, size_t writeBytes = 0)
{
    const size_t rows = 10'000'000, words = (rows + 63) / 64;
    std::vector<std::vector<uint8_t>> fig(7, std::vector<uint8_t>(rows));
    for (size_t i = 0; i < rows; ++i) {
        size_t v = i;
        for (int p = 6; p >= 0; --p, v /= 10)
            fig[size_t(p)][i] = uint8_t(v % 10);
    }
    std::vector<int8_t> value(rows);
    std::vector<uint8_t> reason(rows, 0);
    std::vector<uint64_t> removed(words, 0), undo(words, 0);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        fail(QStringLiteral("plain loop file"));
    auto writeAll = [&](const void* data, size_t bytes, off_t at) {
        const char* p = static_cast<const char*>(data);
        while (bytes) {
            const ssize_t n = ::pwrite(fd, p, bytes, at);
            if (n <= 0)
                fail(QStringLiteral("plain loop write"));
            p += n;
            bytes -= size_t(n);
            at += n;
        }
    };
    std::vector<double> times;
    for (int round = 0; round < 10; ++round) {
        const auto start = Clock::now();
        const uint8_t *f1 = fig[0].data(), *f2 = fig[1].data(), *f3 = fig[2].data(), *f4 = fig[3].data(),
                      *f5 = fig[4].data(), *f6 = fig[5].data(), *f7 = fig[6].data();
        int8_t* val = value.data();
        const int low = 20 + round, high = 43 - round;
        // Rows [first, end) of the step, `first` on a 64-row word.
        auto step = [&](size_t first, size_t end) {
            for (size_t i = first; i < end; ++i)
                val[i] = int8_t(f1[i] + f2[i] + f3[i] + f4[i] + f5[i] + f6[i] + f7[i]);
            for (size_t w = first / 64; w * 64 < end; ++w) {
                undo[w] = removed[w];
                uint64_t out = 0;
                const size_t n = std::min<size_t>(64, rows - w * 64);
                for (size_t j = 0; j < n; ++j) {
                    const int8_t v = val[w * 64 + j];
                    out |= uint64_t((v < low) | (v > high)) << j;
                }
                out &= ~removed[w];
                removed[w] |= out;
                for (; out; out &= out - 1) {
                    const size_t row = w * 64 + size_t(__builtin_ctzll(out));
                    reason[row] = uint8_t(val[row]);
                }
            }
        };
        if (everyCore)
            RowBlocks::run(rows, 8192, step);
        else
            step(0, rows);
        if (everyCore) {
            // As many bytes as the engine wrote, taken from the changed columns in order.
            size_t left = writeBytes;
            off_t at = 0;
            const std::pair<const void*, size_t> columns[] = {
                {value.data(), rows}, {reason.data(), rows}, {removed.data(), words * 8}, {undo.data(), words * 8}};
            for (const auto& [data, size] : columns) {
                const size_t n = std::min(left, size);
                if (n)
                    writeAll(data, n, at);
                at += off_t(size);
                left -= n;
            }
        } else {
            off_t at = 0;
            writeAll(value.data(), rows, at);
            at += off_t(rows);
            writeAll(reason.data(), rows, at);
            at += off_t(rows);
            writeAll(removed.data(), words * 8, at);
            at += off_t(words * 8);
            writeAll(undo.data(), words * 8, at);
        }
        if (::fdatasync(fd) != 0)
            fail(QStringLiteral("plain loop sync"));
        times.push_back(secondsSince(start));
    }
    ::close(fd);
    return times;
}

} // namespace

ORVANE_BENCH_CASE(conditionsequence)
{
    std::vector<double> checkpoints, bytes;
    const std::vector<double> steps = conditionSequence(newCandidateFile(dir, QStringLiteral("sequence.mdb")),
                                                        DigitsHeld::AsPicks, &checkpoints, &bytes);
    const QString plainFile = QDir(dir.path()).filePath(QStringLiteral("plain.bin"));
    const std::vector<double> plain = plainLoop(plainFile);
    print("condition_seq_median_10M_s", median(steps));
    print("condition_seq_max_10M_s", *std::max_element(steps.begin(), steps.end()));
    print("plain_loop_10M_s", median(plain));
    print("plain_loop_max_10M_s", *std::max_element(plain.begin(), plain.end()));
    print("engine_over_plain_condition", median(steps) / median(plain));
    // The plain step on the engine's cores, writing what the engine wrote: like with like.
    const std::vector<double> plainCores = plainLoop(plainFile, true, size_t(median(bytes)));
    print("plain_loop_cores_10M_s", median(plainCores));
    print("engine_over_plain_condition_cores", median(steps) / median(plainCores));
    print("checkpoint_ms", median(checkpoints));
    print("checkpoint_max_ms", *std::max_element(checkpoints.begin(), checkpoints.end()));
    // What a step hands to the file system: the database's log pages of its columns.
    print("store_bytes_condition_seq_10M", median(bytes));

    std::vector<double> bytesCheckpoints, bytesWritten;
    const std::vector<double> bytesSteps = conditionSequence(
        newCandidateFile(dir, QStringLiteral("sequence-bytes.mdb")), DigitsHeld::AsBytes, &bytesCheckpoints, &bytesWritten);
    print("condition_seq_median_bytes_10M_s", median(bytesSteps));
}
