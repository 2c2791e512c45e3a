// Printing a million kept candidates: both print files written, the preview's
// first page shown, and the memory the print takes beside the candidates.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "BenchSupport.h"
#include "filter/PrintOutput.h"
#include "filter/PrintText.h"
#include "filter/frmPrint.h"
#include "platform/Prompter.h"

namespace {

// The list is built first, then the peak is restarted, the resident size read, the print run and
// the peak read again. That order keeps the list in the starting size, so the difference is what
// the print adds. The same list then feeds the preview, which has a clock of its own.
constexpr size_t kCandidates = 1'000'000;

std::shared_ptr<PrintList> millionCandidates()
{
    auto list = std::make_shared<PrintList>(7, 6, printHeading(2026001), printTimeLine(QDateTime::currentDateTime()));
    list->reserve(kCandidates);
    for (size_t i = 0; i < kCandidates; ++i) {
        std::array<uint8_t, 7> digits{};
        size_t rest = i;
        // Fills the places from last to first: 1234 becomes 0 0 0 1 2 3 4. Testing p before
        // lowering it ends the loop after place 0, though p is unsigned.
        for (size_t p = 7; p-- > 0; rest /= 10)
            digits[p] = uint8_t(rest % 10);
        list->append(digits);
    }
    return list;
}

long long residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The kernel states kB, so 2048 comes back as 2,097,152 bytes; no match gives -1.
    const auto m = QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() * 1024 : -1;
}

// The peak resident memory counts from here on (the system forgets the earlier peak).
void restartPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace

ORVANE_BENCH_CASE(print)
{
    ScriptedPrompter prompter; // goes on past the question (its one message); the word processor "opens"
    const QString folder = dir.path() + QStringLiteral("/print");
    auto list = millionCandidates();

    // Without this, a higher peak from an earlier case would count as the print's.
    restartPeak();
    const long long before = residentBytes();
    const auto start = Bench::Clock::now();
    if (!printCandidateList(list, folder, nullptr))
        Bench::fail(QStringLiteral("the print of a million candidates"));
    const double seconds = Bench::secondsSince(start);
    const long long peak = Bench::peakResidentBytes();
    // Twenty bytes a candidate asks for at least 20,000,000 bytes of text, so a file cut short
    // fails the case.
    if (QFileInfo(folder + QStringLiteral("/Print.txt")).size() < qint64(kCandidates) * 20
        || QFileInfo(folder + QStringLiteral("/Print.odt")).size() < 100000 || prompter.messages().size() != 1)
        Bench::fail(QStringLiteral("the print files of a million candidates"));
    Bench::print("print_1M_s", seconds);
    Bench::print("print_rss_bytes_per_candidate_1M", double(peak - before) / double(kCandidates));

    const auto shown = Bench::Clock::now();
    {
        frmPrint preview(list);
        preview.show();
        // Handles the pending show and paint events before the clock is read.
        QApplication::processEvents();
        Bench::print("print_preview_1M_s", Bench::secondsSince(shown));
        if (preview.pageCount() < 1000)
            Bench::fail(QStringLiteral("the preview of a million candidates"));
    }
}
