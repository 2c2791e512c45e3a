// Mutated history files and workbooks fed through the readers: nothing may
// crash, and a read that fails leaves the history exactly as it was.
#include "HistoryFixture.h"

#include <random>

#include <QFileInfo>
#include <QTemporaryDir>

#include <quazip.h>
#include <quazipfile.h>

#include "../platform/XlsFixture.h"
#include "history/HistoryText.h"
#include "platform/Workbook.h"

namespace {

using Rng = std::mt19937;

// One random change of a file: bytes flipped, inserted, removed or repeated,
// lines cut or doubled; now and then something else entirely.
QByteArray mutate(QByteArray b, Rng& rng)
{
    const auto pick = [&](int n) { return n <= 0 ? 0 : int(rng() % unsigned(n)); };
    static const QByteArray alphabet = QByteArray("0123456789 ,\r\n\t-+.x\xff\xfe\x00\xe5\x8f\xb7", 25);
    const int changes = 1 + pick(4);
    for (int k = 0; k < changes; ++k) {
        switch (pick(9)) {
        case 0: // flip one byte
            if (!b.isEmpty())
                b[pick(int(b.size()))] = char(rng());
            break;
        case 1: // insert a character that readers care about
            b.insert(pick(int(b.size()) + 1), alphabet[pick(int(alphabet.size()))]);
            break;
        case 2: { // remove a run
            const int at = pick(int(b.size()) + 1);
            b.remove(at, pick(16));
            break;
        }
        case 3: { // repeat a run
            const int at = pick(int(b.size()) + 1);
            b.insert(at, b.mid(at, pick(64)));
            break;
        }
        case 4: // cut the end
            b.truncate(pick(int(b.size()) + 1));
            break;
        case 5: // a digit where a separator was, or the other way round
            for (qsizetype i = 0; i < b.size(); ++i)
                if (b[i] == ' ' && pick(3) == 0)
                    b[i] = char('0' + pick(10));
            break;
        case 6: // a byte of all bits set, as in UTF-16 marks and binary files
            b.insert(pick(int(b.size()) + 1), QByteArray(1 + pick(3), '\xff'));
            break;
        case 7: { // a run of random bytes
            QByteArray r;
            for (int i = pick(64); i > 0; --i)
                r += char(rng());
            b.insert(pick(int(b.size()) + 1), r);
            break;
        }
        default:
            if (pick(40) == 0)
                b = QByteArray(pick(200), char(rng())); // nothing of the file left
            break;
        }
    }
    return b;
}

// A file turned into one that the readers should find nothing in, most of the time.
QByteArray spoil(const QByteArray& file, Rng& rng)
{
    QByteArray out;
    switch (rng() % 4) {
    case 0: // written as UTF-16
        out = "\xff\xfe";
        for (char c : file)
            out += QByteArray(1, c) + '\0';
        return out;
    case 1: // every line one digit short of a seven-digit game
        for (const QByteArray& l : file.split('\n'))
            out += l.left(std::max<qsizetype>(0, l.trimmed().size() - 1)) + '\n';
        return out;
    case 2: // periods of eight digits
        return QByteArray(file).replace("2004", "20040");
    default: { // mutated beyond recognition
        QByteArray b = file;
        for (int k = 0; k < 40; ++k)
            b = mutate(b, rng);
        return b;
    }
    }
}

QByteArray historySeed()
{
    QByteArray s;
    for (int i = 0; i < 24; ++i) {
        const QByteArray period = QByteArray::number(2004001 + i);
        QByteArray digits;
        for (int p = 0; p < 7; ++p)
            digits += char('0' + (i * 7 + p * 3) % 10);
        s += (i % 5 == 3 ? digits : period + (i % 4 == 1 ? "," : " ") + digits) + "\r\n";
        if (i == 10)
            s += "\r\n";
    }
    return s;
}

std::vector<DrawDigits> heldDraws(const HistoryStore& s)
{
    std::vector<DrawDigits> out;
    for (int r = 1; r <= s.drawCount(); ++r)
        out.push_back(s.draw(r));
    return out;
}

} // namespace

using ReaderFuzz = HistoryFixture;

TEST_F(ReaderFuzz, MutatedHistoryFilesNeverCrashAndFailedReadsChangeNothing)
{
    Rng rng(20261217);
    HistoryStore s;
    loadStore(s);
    ASSERT_EQ(s.appendDraws(someDraws(12, 2003001)), HistoryStore::AppendResult::Appended);
    const QByteArray seed = historySeed();
    const QString chosen = HistoryText::folder() + QStringLiteral("/变异.txt");
    int reads = 0, stored = 0, refused = 0;
    for (int i = 0; i < 3000; ++i) {
        const bool full = i % 50 == 0;
        const QByteArray bytes = full && (i / 50) % 3 != 0 ? spoil(mutate(seed, rng), rng) : mutate(seed, rng);
        TestEnv::writeFile(chosen, bytes);
        QStringList lines;
        ASSERT_TRUE(HistoryText::readFileLines(chosen, &lines));
        for (const int n : {3, 7}) {
            const HistoryText::FileDraws f = HistoryText::drawsOfFile(lines, n);
            ASSERT_LE(f.draws.size(), size_t(f.found));
            ASSERT_LE(f.found + f.unreadable, lines.size());
            for (const DrawDigits& d : f.draws)
                for (int p = 1; p <= n; ++p)
                    ASSERT_TRUE(d[p] >= 0 && d[p] <= 9) << "iteration " << i;
        }
        if (!full)
            continue;

        // The whole command, through the store and its databases.
        ++reads;
        rules.positionCount = (i / 50) % 4 ? 7 : 3;
        s.setRules(rules);
        const std::vector<DrawDigits> before = heldDraws(s);
        const int rowsBefore = count(hist(), QStringLiteral("fig"));
        QFile::remove(HistoryText::filePath(QStringLiteral("新用户1"))); // no name conflict in the way
        prompter.clear();
        prompter.queueAnswer(Prompter::Answer::Ok);
        prompter.queueFile(chosen);
        const auto read = (i / 50) % 2 ? &HistoryText::readAppending : &HistoryText::readReplacing;
        const HistoryText::ReadResult r = read(s, QStringLiteral("新用户1"));
        if (r.status != HistoryText::ReadResult::Read) {
            ++refused;
            ASSERT_EQ(heldDraws(s), before) << "iteration " << i << " status " << r.status;
            ASSERT_EQ(count(hist(), QStringLiteral("fig")), rowsBefore) << "iteration " << i;
            if (r.status == HistoryText::ReadResult::NoReadableDraw) {
                ASSERT_EQ(TestEnv::readFile(chosen), bytes) << "iteration " << i;
            }
        } else {
            ++stored;
            ASSERT_EQ(count(hist(), QStringLiteral("fig")), s.drawCount()) << "iteration " << i;
            ASSERT_GE(s.drawCount(), 1);
        }
    }
    EXPECT_EQ(reads, 60);
    EXPECT_GT(stored, 10);
    EXPECT_GT(refused, 10);
    expectAgreement(s);
}

namespace {

// Reads every column the readers would be asked for; true when the workbook opened.
bool readAll(const QString& path)
{
    const std::optional<Workbook> wb = Workbook::open(path);
    if (!wb)
        return false;
    for (int sheet = 0; sheet < std::min<int>(3, int(wb->sheetNames().size())); ++sheet)
        for (int col = 1; col <= 3; ++col)
            if (const auto c = wb->readColumn(sheet, col)) {
                EXPECT_LE(c->lastRow, Workbook::kMaxRow);
                EXPECT_LE(c->cells.size(), size_t(c->lastRow));
            }
    return true;
}

// The parts of a package, read back for mutating.
std::vector<std::pair<QString, QByteArray>> partsOf(const QString& path)
{
    std::vector<std::pair<QString, QByteArray>> out;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return out;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile f(&zip);
        if (f.open(QIODevice::ReadOnly))
            out.push_back({zip.getCurrentFileName(), f.readAll()});
    }
    return out;
}

void writeParts(const QString& path, const std::vector<std::pair<QString, QByteArray>>& parts)
{
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto& [name, data] : parts) {
        QuaZipFile f(&zip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, 0, 0)); // stored
        f.write(data);
        f.close();
    }
    zip.close();
}

} // namespace

TEST(WorkbookFuzz, MutatedWorkbooksNeverCrashTheReader)
{
    QTemporaryDir dir;
    Rng rng(1217);
    const QString seedPath = dir.filePath(QStringLiteral("seed.xlsx"));
    std::vector<Workbook::SheetData> sheets(2);
    sheets[0].name = QStringLiteral("Sheet1");
    sheets[0].rows = {{QStringLiteral("序号"), QStringLiteral("号码")}, {1, 1234567}, {2, QStringLiteral("0123456")},
                      {3, 7654321.0}, {4, QStringLiteral("备注")}};
    sheets[1].name = QStringLiteral("第二表");
    sheets[1].rows = {{QStringLiteral("a"), 1}, {}, {QStringLiteral("c"), 2.5}};
    ASSERT_TRUE(Workbook::writeXlsx(seedPath, sheets));
    const QByteArray xlsx = TestEnv::readFile(seedPath);
    const auto parts = partsOf(seedPath);
    ASSERT_GE(parts.size(), 4u);
    const QByteArray xls = XlsFixture::build({{QStringLiteral("Sheet1"), {{0, 1, QStringLiteral("号码")}, {1, 1, 1234567.0},
                                                                         {2, 1, QStringLiteral("0123456")}}},
                                              {QStringLiteral("二"), {{0, 0, 2.5}}}});
    const QString path = dir.filePath(QStringLiteral("m"));
    int opened = 0;
    for (int i = 0; i < 2400; ++i) {
        switch (i % 3) {
        case 0: // the package's bytes
            TestEnv::writeFile(path, mutate(xlsx, rng));
            break;
        case 1: { // one part's text, in a sound package
            auto p = parts;
            auto& part = p[rng() % p.size()].second;
            part = mutate(part, rng);
            writeParts(path, p);
            break;
        }
        default: // the older format
            TestEnv::writeFile(path, mutate(xls, rng));
            break;
        }
        opened += readAll(path) ? 1 : 0;
    }
    EXPECT_GT(opened, 250);
}
