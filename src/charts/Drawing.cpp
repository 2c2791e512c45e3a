/*
 * Records drawing calls as an ordered list of steps and marks each list with a generation number.
 * Adding steps keeps the number, while clearing, rescaling, copying or assigning takes a new one,
 * so a reader that remembers it knows whether its earlier steps still stand.
 */
#include "Drawing.h"

#include <atomic>

namespace Chart {

namespace {
int nextGeneration()
{
    // One atomic counter serves all drawings, so two of them do not share a number even when made
    // on different threads.
    static std::atomic<int> counter{0};
    return ++counter;
}
}

Drawing::Drawing(double scaleWidth, double scaleHeight)
    : m_scaleWidth(scaleWidth)
    , m_scaleHeight(scaleHeight)
    , m_generation(nextGeneration())
{
}

// Declaring this copy suppresses the implicit move, so moving a drawing also copies its steps and
// takes a new number.
Drawing::Drawing(const Drawing& other)
    : m_scaleWidth(other.m_scaleWidth)
    , m_scaleHeight(other.m_scaleHeight)
    , m_lineWidth(other.m_lineWidth)
    , m_steps(other.m_steps)
    , m_generation(nextGeneration())
{
}

Drawing& Drawing::operator=(const Drawing& other)
{
    m_scaleWidth = other.m_scaleWidth;
    m_scaleHeight = other.m_scaleHeight;
    m_lineWidth = other.m_lineWidth;
    m_steps = other.m_steps;
    m_generation = nextGeneration();
    return *this;
}

void Drawing::clear()
{
    m_steps.clear();
    m_generation = nextGeneration();
}

void Drawing::setScale(double width, double height)
{
    m_scaleWidth = width;
    m_scaleHeight = height;
    m_generation = nextGeneration();
}

void Drawing::line(double x1, double y1, double x2, double y2, QRgb color)
{
    // The step stores the line width of this moment; a later setLineWidth() leaves it unchanged.
    m_steps.push_back(Step{Step::Kind::Line, x1, y1, x2, y2, color, m_lineWidth, {}, 0});
}

void Drawing::dot(double x, double y, QRgb color)
{
    m_steps.push_back(Step{Step::Kind::Dot, x, y, x, y, color, m_lineWidth, {}, 0});
}

void Drawing::box(double x1, double y1, double x2, double y2, QRgb color)
{
    m_steps.push_back(Step{Step::Kind::Box, x1, y1, x2, y2, color, 1, {}, 0});
}

void Drawing::label(double x, double y, const QString& text, QRgb color, double points)
{
    m_steps.push_back(Step{Step::Kind::Label, x, y, x, y, color, 1, text, points});
}

void Drawing::append(const Drawing& other)
{
    // Appended steps keep their own widths, and the other drawing's scale and current line width
    // are not taken over.
    m_steps.insert(m_steps.end(), other.m_steps.begin(), other.m_steps.end());
}

std::vector<Step> Drawing::stepsOf(Step::Kind kind) const
{
    std::vector<Step> out;
    for (const Step& s : m_steps)
        if (s.kind == kind)
            out.push_back(s);
    return out;
}

void dataWithAverageLine(Drawing& drawing, int segments, const std::function<double(int point)>& valueY,
                         const std::function<double(int point)>& averageY, int dotSize)
{
    // Point 0 gets no dot, as dots stand only at segment ends. Green comes last and covers blue
    // where both meet. After at least one segment the line width stays at dotSize.
    for (int x = 0; x < segments; ++x) {
        drawing.setLineWidth(1);
        drawing.line(x, valueY(x), x + 1, valueY(x + 1), kBlue);
        drawing.line(x, averageY(x), x + 1, averageY(x + 1), kGreen);
        drawing.setLineWidth(dotSize);
        drawing.dot(x + 1, valueY(x + 1), kBlue);
        drawing.dot(x + 1, averageY(x + 1), kGreen);
    }
}

} // namespace Chart
