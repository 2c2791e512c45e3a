#pragma once

#include <functional>
#include <vector>

#include <QRgb>
#include <QString>

// The drawing of one picture box, kept as the list of steps that made it.
//
// A picture box has a user scale: x runs from 0 at the inner left edge to
// scaleWidth() at the inner right edge, y from 0 at the inner top edge down to
// scaleHeight() at the inner bottom edge; a value v of a chart is drawn at
// y = scaleHeight() - v so that 0 lies on the bottom edge. Line widths and dot
// sizes are in pixels, as the screen shows them.
//
// Charts record their drawing here and tests compare the steps with the
// expected geometry; the picture box renders the same list (ChartRenderer.h).
namespace Chart {

inline constexpr QRgb kBlue = 0xff0000ffu;     // data lines and their dots
inline constexpr QRgb kGreen = 0xff00ff00u;    // moving averages, major grid lines
inline constexpr QRgb kWhite = 0xffffffffu;    // minor grid lines
inline constexpr QRgb kRed = 0xffff0000u;
inline constexpr QRgb kDarkBlue = 0xff0000c0u; // value labels

struct Step {
    enum class Kind { Line, Dot, Box, Label };
    Kind kind = Kind::Line;
    // A line runs from (x1, y1) to (x2, y2); a box fills the rectangle between
    // them; a dot is centred on (x1, y1); a label's top-left corner is (x1, y1).
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QRgb color = kBlue;
    int width = 1; // line width, or a dot's diameter
    QString text;  // a label's text
    double points = 0; // a label's font size; 0 takes the picture's font

    bool operator==(const Step&) const = default;
};

class Drawing {
public:
    Drawing(double scaleWidth = 1, double scaleHeight = 1);
    // A copy is another drawing: it gets a generation of its own.
    Drawing(const Drawing& other);
    Drawing& operator=(const Drawing& other);

    void setScale(double width, double height);
    double scaleWidth() const { return m_scaleWidth; }
    double scaleHeight() const { return m_scaleHeight; }

    // Empties the picture; the scale and the line width stay.
    void clear();
    void setLineWidth(int width) { m_lineWidth = width; }
    int lineWidth() const { return m_lineWidth; }

    void line(double x1, double y1, double x2, double y2, QRgb color);
    // A round dot of the current line width.
    void dot(double x, double y, QRgb color);
    // A filled box between two corners.
    void box(double x1, double y1, double x2, double y2, QRgb color);
    // A text placed in the picture, drawn above the lines.
    void label(double x, double y, const QString& text, QRgb color, double points = 0);
    // Appends the steps of another drawing of the same scale.
    void append(const Drawing& other);

    const std::vector<Step>& steps() const { return m_steps; }
    bool isEmpty() const { return m_steps.empty(); }
    // The steps of one kind, in drawing order.
    std::vector<Step> stepsOf(Step::Kind kind) const;

    // Two drawings are equal when they have the same scale and steps.
    bool operator==(const Drawing& other) const
    {
        return m_scaleWidth == other.m_scaleWidth && m_scaleHeight == other.m_scaleHeight && m_steps == other.m_steps;
    }
    // Unique to this drawing and renewed whenever steps are taken away or the
    // scale changes; while it stays, the drawing has only grown, which lets a
    // picture paint just the new steps.
    int generation() const { return m_generation; }

private:
    double m_scaleWidth;
    double m_scaleHeight;
    int m_lineWidth = 1;
    std::vector<Step> m_steps;
    int m_generation;
};

// A data line in blue with its moving average (K line) in green through points
// 0..segments at x = point: each segment of both one pixel wide, then the dots
// `dotSize` wide at its end point. valueY and averageY give a point's y.
void dataWithAverageLine(Drawing& drawing, int segments, const std::function<double(int point)>& valueY,
                         const std::function<double(int point)>& averageY, int dotSize);

} // namespace Chart
