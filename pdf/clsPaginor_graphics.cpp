// Graphics state and path construction: colours, dash, line style, lines, curves,
// rectangles (also rounded), circles and elliptic arcs.

#include "PdfFormat.h"
#include "clsPaginor.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace {

// Quarter circles and rounded corners: one cubic Bezier whose control points lie this
// fraction of the radius from the end points, along the tangents.
constexpr float kBezierCircle = 0.55f;

// Appends the line of a colour operator: a grey level (-255 .. 0, 0 black) or the three
// components of red + 256 * green + 65536 * blue.
void AppendColor(std::string& line, std::int32_t rgb, const char* grayOp, const char* rgbOp) {
    if (rgb >= -255 && rgb <= 0) {
        AppendPdfNumber(line, -static_cast<double>(rgb) / 255, 3);
        line += grayOp;
        return;
    }
    // Remainders keep the sign of the value: below -255 a component turns negative, which
    // no colour has (only multiples of 16777216 give three zero components: black).
    const std::int32_t components[3] = {rgb % 256, (rgb / 256) % 256, (rgb / 65536) % 256};
    for (const std::int32_t component : components) {
        if (component < 0) {
            throw std::overflow_error("valore di colore non valido: " + std::to_string(rgb));
        }
    }
    for (const std::int32_t component : components) {
        AppendPdfNumber(line, static_cast<double>(component) / 255, 3);
        line += ' ';
    }
    line += rgbOp;
}

// The writer's degree, pi being 3.141592, in single precision.
constexpr float kDegree = static_cast<float>(3.141592 / 180);

// Cosine and sine of the arcs' angles, as Arc computes them (of the single-precision product
// of kDegree and the angle, in double precision). Whole degrees from -360 to 360, the angles
// of the arcs the calendar draws, come from a table made once; any other angle is computed.
class DegreeTable {
public:
    static constexpr int kLimit = 360;

    DegreeTable() {
        for (int a = -kLimit; a <= kLimit; ++a) {
            const auto at = static_cast<std::size_t>(a + kLimit);
            Computed(static_cast<float>(a), Cosine_[at], Sine_[at]);
        }
    }

    void CosineAndSine(float angle, double& cosine, double& sine) const {
        if (angle >= -kLimit && angle <= kLimit) {
            const auto whole = static_cast<int>(angle);
            // Bit for bit, so that -0 keeps the sign of its sine.
            if (std::bit_cast<std::uint32_t>(static_cast<float>(whole)) ==
                std::bit_cast<std::uint32_t>(angle)) {
                cosine = Cosine_[static_cast<std::size_t>(whole + kLimit)];
                sine = Sine_[static_cast<std::size_t>(whole + kLimit)];
                return;
            }
        }
        Computed(angle, cosine, sine);
    }

private:
    static void Computed(float angle, double& cosine, double& sine) {
        const float t = kDegree * angle;
        cosine = std::cos(static_cast<double>(t));
        sine = std::sin(static_cast<double>(t));
    }

    std::array<double, 2 * kLimit + 1> Cosine_{};
    std::array<double, 2 * kLimit + 1> Sine_{};
};

const DegreeTable& Degrees() {
    static const DegreeTable table;
    return table;
}

} // namespace

void clsPaginor::WriteCoordinates(std::initializer_list<float> values, std::string_view op) {
    Line_.clear();
    for (const float value : values) {
        AppendPdfNumber(Line_, ToPoints(value), 3);
        Line_ += ' ';
    }
    Line_ += op;
    WriteRawLine(Line_); // numbers and an operator: ASCII, the same in Windows-1252
}

void clsPaginor::PaintPath(std::int32_t Options) {
    const bool stroke = (Options & 1) != 0;
    const bool close = (Options & 2) != 0;
    const bool fill = (Options & 4) != 0;
    if (stroke && close && fill) {
        WriteLine("b");
    } else if (fill && stroke) {
        WriteLine("B");
    } else if (fill) {
        WriteLine("f");
    } else if (close) {
        WriteLine("h");
        if (stroke) {
            WriteLine("S");
        }
    } else if (stroke) {
        WriteLine("S");
    }
}

// Graphics state.

void clsPaginor::SetColorStroke(std::int32_t rgb) {
    Line_.clear();
    AppendColor(Line_, rgb, " G", "RG");
    WriteLine(Line_);
}

void clsPaginor::SetColorFill(std::int32_t rgb) {
    Line_.clear();
    AppendColor(Line_, rgb, " g", "rg");
    WriteLine(Line_);
}

void clsPaginor::SetDash(float dash_on, float dash_off) {
    if (dash_on == 0 && dash_off == 0) {
        WriteLine("[ ] 0 d");
        return;
    }
    Line_.assign("[");
    AppendPdfNumber(Line_, ToPoints(dash_on), 3);
    Line_ += ' ';
    AppendPdfNumber(Line_, ToPoints(dash_off), 3);
    Line_ += "] 0 d";
    WriteLine(Line_);
}

void clsPaginor::SetLineWidth(float W) {
    WriteCoordinates({W}, "w");
}

void clsPaginor::SetLineCap(std::int16_t W) {
    if (W >= 0 && W <= 2) {
        WriteLine(std::to_string(W) + " J");
    }
}

void clsPaginor::SetLineJoin(std::int16_t W) {
    if (W >= 0 && W <= 2) {
        WriteLine(std::to_string(W) + " j");
    }
}

void clsPaginor::SetMiterLimit(float W) {
    if (W >= 1) { // a ratio: not converted
        Line_.clear();
        AppendPdfNumber(Line_, W, 3);
        Line_ += " M";
        WriteLine(Line_);
    }
}

// Paths.

void clsPaginor::MoveTo(float x, float y) {
    WriteCoordinates({x, y}, "m");
}

void clsPaginor::LineTo(float x, float y, std::int32_t Options) {
    WriteCoordinates({x, y}, "l");
    PaintPath(Options);
}

void clsPaginor::Curve(float x1, float y1, float X2, float Y2, float X3, float Y3,
                       std::int32_t Options) {
    WriteCoordinates({x1, y1, X2, Y2, X3, Y3}, "c");
    PaintPath(Options);
}

float clsPaginor::Rectangle(float x, float y, float xdim, float ydim, std::int32_t Options,
                            float Ray) {
    WriteLine("n");
    if (Ray <= 0) {
        WriteCoordinates({x, y, xdim, ydim}, "re");
    } else {
        if (xdim / 2 < Ray) {
            Ray = xdim / 2;
        }
        if (ydim / 2 < Ray) {
            Ray = ydim / 2;
        }
        const float k = Ray * kBezierCircle;
        // Counter-clockwise from the bottom edge, ending where it began (no close).
        MoveTo(x + Ray, y);
        LineTo(x + xdim - Ray, y, 0);
        Curve(x + xdim - Ray + k, y, x + xdim, y + Ray - k, x + xdim, y + Ray, 0);
        LineTo(x + xdim, y + ydim - Ray, 0);
        Curve(x + xdim, y + ydim - Ray + k, x + xdim - Ray + k, y + ydim, x + xdim - Ray, y + ydim,
              0);
        LineTo(x + Ray, y + ydim, 0);
        Curve(x + Ray - k, y + ydim, x, y + ydim - Ray + k, x, y + ydim - Ray, 0);
        LineTo(x, y + Ray, 0);
        Curve(x, y + Ray - k, x + Ray - k, y, x + Ray, y, 0);
    }
    PaintPath(Options);
    return Ray;
}

void clsPaginor::DrawCircle(float x, float y, float Ray, std::int32_t Options) {
    const float k = Ray * kBezierCircle;
    // From the lowest point, counter-clockwise.
    MoveTo(x, y - Ray);
    Curve(x + k, y - Ray, x + Ray, y - k, x + Ray, y, 0);
    Curve(x + Ray, y + k, x + k, y + Ray, x, y + Ray, 0);
    Curve(x - k, y + Ray, x - Ray, y + k, x - Ray, y, 0);
    Curve(x - Ray, y - k, x - k, y - Ray, x, y - Ray, 0);
    PaintPath(Options);
}

// A polygon with one vertex every Quality degrees from StartAngle while the angle does not
// pass EndAngle; angle 0 along +x, counter-clockwise, the ellipse turned by Rotate degrees.
bool clsPaginor::Arc(float x, float y, float Ray, float StartAngle, float EndAngle, float Ratio,
                     bool Pie, float Rotate, std::int16_t Quality, std::int32_t Options) {
    if (Quality == 0) {
        throw std::invalid_argument("Arc: il passo in gradi non può essere 0");
    }
    WriteLine("n");
    MoveTo(x, y);
    if ((Options & 4) != 0) {
        Pie = true;
    }
    const float d = kDegree;
    const auto sr = static_cast<float>(std::sin(static_cast<double>(-d * Rotate)));
    const auto cr = static_cast<float>(std::cos(static_cast<double>(-d * Rotate)));
    const float step = Quality;
    const DegreeTable& degrees = Degrees();
    for (float a = StartAngle; step > 0 ? a <= EndAngle : a >= EndAngle;) {
        double cosine = 0;
        double sine = 0;
        degrees.CosineAndSine(a, cosine, sine);
        const auto px = static_cast<float>(Ray * cosine);
        const auto py = static_cast<float>(Ratio * Ray * sine);
        const float rx = cr * px + sr * py;
        const float ry = -px * sr + cr * py;
        if (!Pie && a == StartAngle) {
            MoveTo(x + rx, y + ry);
        }
        LineTo(x + rx, y + ry, 0);
        const float next = a + step;
        if (next == a) { // beyond float precision the angle would never advance
            throw std::invalid_argument("Arc: angolo troppo grande per il passo");
        }
        a = next;
    }
    if (Pie) {
        LineTo(x, y, 0);
    }
    PaintPath(Options);
    return Pie;
}
