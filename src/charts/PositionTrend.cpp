/*
 * Turns rows of drawn digits into line charts, labels and animation data.
 * EnlargedTrend::shownDraws() decides which rows appear, and its row(k) maps a horizontal position
 * k back to a history row, which keeps lines and labels aligned. overview() and positionChart()
 * add their labels last, while animation() reuses the overview's labels for a single position. No
 * results are kept between calls.
 */
#include "PositionTrend.h"

#include "SumChart.h"

using EnlargedTrend::ShownDraws;
using EnlargedTrend::ValueLabel;

namespace PositionTrend {

namespace {

// Row 0 is a placeholder, so three stored rows mean two draws; an empty vector counts as none
// rather than -1.
int drawCountOf(const std::vector<DrawDigits>& draws)
{
    return draws.empty() ? 0 : int(draws.size()) - 1;
}

int digit(const std::vector<DrawDigits>& draws, int row, int position)
{
    return draws[size_t(row)][size_t(position)];
}

double height(int value)
{
    return EnlargedTrend::kScaleHeight - value;
}

const QString kCaptionOrdinals[] = {
    QStringLiteral("第一位"), QStringLiteral("第二位"), QStringLiteral("第三位"), QStringLiteral("第四位"),
    QStringLiteral("第五位"), QStringLiteral("第六位"), QStringLiteral("第七位"),
};

} // namespace

QRgb positionColor(int position)
{
    static constexpr QRgb colors[] = {Chart::kWhite, Chart::kWhite, Chart::kBlue, EnlargedTrend::kCyan, Chart::kGreen,
                                      EnlargedTrend::kYellow, EnlargedTrend::kMagenta, Chart::kRed};
    return colors[position];
}

std::array<double, 8> sampleMeans(const std::vector<DrawDigits>& draws)
{
    std::array<double, 8> means{};
    const int n = drawCountOf(draws);
    // Each digit is divided before it is added: 3 and 6 over two draws give 1.5 + 3 = 4.5. With no
    // draws the inner loop does not run, so nothing is divided by zero.
    for (int p = 1; p <= 7; ++p)
        for (int r = 1; r <= n; ++r)
            means[size_t(p)] += double(digit(draws, r, p)) / n;
    return means;
}

std::vector<ValueLabel> overviewLabels(const std::vector<DrawDigits>& draws, int positions)
{
    const int n = drawCountOf(draws);
    const ShownDraws shown = EnlargedTrend::shownDraws(n);
    std::vector<ValueLabel> out;
    for (int k = 0; k < shown.count; ++k) {
        const int r = shown.row(k);
        const int index = EnlargedTrend::labelIndex(n, k);
        for (int p = 1; p <= positions; ++p) {
            const int d = digit(draws, r, p);
            const double y = height(d);
            double top = y - 0.2; // a single draw has no neighbour to decide: above its point
            // For digit 5 (y = 4) followed by 3 the top is 3.8, and followed by 7 it is 4. As the
            // newest digit, 5 gets 4.5 after a 6 and 4 after a 3.
            if (r < n)
                top = d >= digit(draws, r + 1, p) ? y - 0.2 : y;
            else if (n >= 2)
                top = digit(draws, n - 1, p) >= d ? y + 0.5 : y;
            const double left = n > 40 && index == 40 ? 39 : k;
            out.push_back({p, index, QString::number(d), left, EnlargedTrend::labelTopInside(top), positionColor(p),
                           EnlargedTrend::kLabelPoints});
        }
    }
    return out;
}

Chart::Drawing overview(const std::vector<DrawDigits>& draws, int positions)
{
    Chart::Drawing d(EnlargedTrend::kScaleWidth, EnlargedTrend::kScaleHeight);
    const ShownDraws shown = EnlargedTrend::shownDraws(drawCountOf(draws));
    for (int k = 0; k < shown.segments(); ++k) {
        const int a = shown.row(k);
        const int b = a + 1;
        // The width stays in force until changed, so each segment sets it back to 1 for its lines
        // after the 3 of the previous dots. The first shown draw gets no dot, because dots go only
        // to right ends.
        d.setLineWidth(1);
        for (int p = 1; p <= positions; ++p)
            d.line(k, height(digit(draws, a, p)), k + 1, height(digit(draws, b, p)), positionColor(p));
        d.setLineWidth(3);
        for (int p = 1; p <= positions; ++p)
            d.dot(k + 1, height(digit(draws, b, p)), positionColor(p));
    }
    EnlargedTrend::drawLabels(d, overviewLabels(draws, positions));
    return d;
}

std::vector<int> weightedAverageLine(const std::vector<DrawDigits>& draws, int position)
{
    // The column keeps the row numbering of the history, with entry 0 unused, as SumChart's
    // average expects. Newer digits weigh more: 2 then 5 give (1*2 + 2*5) / 3 = 4 at row 2.
    std::vector<int> column(draws.size(), 0);
    for (size_t r = 1; r < draws.size(); ++r)
        column[r] = draws[r][size_t(position)];
    return SumChart::weightedAverageLine(column);
}

std::vector<ValueLabel> positionLabels(const std::vector<DrawDigits>& draws, int position)
{
    const int n = drawCountOf(draws);
    const ShownDraws shown = EnlargedTrend::shownDraws(n);
    std::vector<ValueLabel> out;
    for (int k = 0; k < shown.count; ++k) {
        const int r = shown.row(k);
        const int d = digit(draws, r, position);
        // The row test comes first so that the newest draw does not read past the history.
        const bool nextHigher = r < n && digit(draws, r + 1, position) > d;
        out.push_back({1, EnlargedTrend::labelIndex(n, k), QString::number(d), double(k),
                       EnlargedTrend::labelTopInside(nextHigher ? height(d) : height(d) - 0.2), Chart::kBlue,
                       EnlargedTrend::kLabelPoints});
    }
    // From 40 draws on the newest label stands at x = 39, on the side away from
    // the line that arrives at its point.
    if (n >= 40) {
        // Replaces the placement the loop gave the newest draw. For digit 6 (y = 3) the top passed
        // on is 3 after a 4, and 3.5 after a 6 or higher.
        ValueLabel& last = out.back();
        const int d = digit(draws, n, position);
        last.left = 39;
        last.top = EnlargedTrend::labelTopInside(digit(draws, n - 1, position) < d ? height(d) : height(d) + 0.5);
    }
    return out;
}

Chart::Drawing positionChart(const std::vector<DrawDigits>& draws, int position, double sampleMean, double idealMean)
{
    Chart::Drawing d(EnlargedTrend::kScaleWidth, EnlargedTrend::kScaleHeight);
    // The mean lines go in first, so the digit line, its average and the labels are drawn over
    // them.
    d.setLineWidth(1);
    const double meanY = EnlargedTrend::single(EnlargedTrend::kScaleHeight - sampleMean);
    d.line(0, meanY, 40, meanY, Chart::kRed);
    const double idealY = EnlargedTrend::single(EnlargedTrend::kScaleHeight - idealMean);
    d.line(0, idealY, 40, idealY, EnlargedTrend::kYellow);
    const std::vector<int> k = weightedAverageLine(draws, position);
    const ShownDraws shown = EnlargedTrend::shownDraws(drawCountOf(draws));
    // The average k is indexed by history row, not by x, so both callbacks go through
    // shown.row(x).
    Chart::dataWithAverageLine(
        d, shown.segments(), [&](int x) { return height(digit(draws, shown.row(x), position)); },
        [&](int x) { return height(k[size_t(shown.row(x))]); }, 3);
    EnlargedTrend::drawLabels(d, positionLabels(draws, position));
    return d;
}

QString positionCaption(int position, bool specialNumber)
{
    return QStringLiteral("历史号码") + (specialNumber ? QStringLiteral("特别号") : kCaptionOrdinals[position - 1])
        + QStringLiteral("走势观察放大图(黄线为理想均值,红线为样本均值,绿线为加权平均K线走势)");
}

EnlargedTrend::TraceAnimation animation(const std::vector<DrawDigits>& draws, int position)
{
    const ShownDraws shown = EnlargedTrend::shownDraws(drawCountOf(draws));
    std::vector<double> heights;
    for (int k = 0; k < shown.count; ++k)
        heights.push_back(height(digit(draws, shown.row(k), position)));
    // The position's own labels, as the overview places them, in blue.
    std::vector<ValueLabel> labels;
    // Asks for the default seven positions, so every row needs all seven digits although one
    // position is kept.
    for (ValueLabel l : overviewLabels(draws)) {
        if (l.array != position)
            continue;
        l.color = Chart::kBlue;
        labels.push_back(l);
    }
    return EnlargedTrend::TraceAnimation(std::move(heights), std::move(labels));
}

} // namespace PositionTrend
