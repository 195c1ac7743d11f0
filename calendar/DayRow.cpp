#include "DayRow.h"

#include "CalendarTexts.h"
#include "DayRowEvents.h"
#include "Holidays.h"
#include "ShiftCycle.h"
#include "clsPaginor.h"

#include <string>
#include <string_view>

namespace chr = std::chrono;

namespace {

constexpr float kMoonRadius = 0.2f;
// Room kept between the events and the texts beside them (cm).
constexpr double kEventGap = 0.15;

// Characters of a UTF-8 text: every byte that does not continue a sequence.
std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

void DrawMoonSymbol(clsPaginor& pdf, std::int16_t phaseCode, float x, float y) {
    switch (phaseCode) {
    case 35: // full moon
        pdf.DrawCircle(x, y, kMoonRadius, 1);
        break;
    case 37: // last quarter: right half lit
        pdf.Arc(x, y, kMoonRadius, -90, 90, 1, true, 0, 1, 4);
        pdf.DrawCircle(x, y, kMoonRadius, 1);
        break;
    case 39: // new moon
        pdf.DrawCircle(x, y, kMoonRadius, 4);
        break;
    case 41: // first quarter: left half lit
        pdf.Arc(x, y, kMoonRadius, 90, 270, 1, true, 0, 1, 4);
        pdf.DrawCircle(x, y, kMoonRadius, 1);
        break;
    default:
        break;
    }
}

} // namespace

float ShiftEntryScaling(std::size_t characters) {
    if (characters <= 5) {
        return 150;
    }
    return characters <= 8 ? 100 : 80;
}

void DrawDayRow(clsPaginor& pdf, chr::year_month_day date, double ColumnX, double RowY,
                const CalendarOptions& options, JobState& state, const MoonSlots& slots) {
    const double x0 = ColumnX;
    const double y = RowY;
    const double S = state.SideOffset;
    const double M = state.MoonOffset;
    const unsigned day = static_cast<unsigned>(date.day());
    const std::string dayNumber = std::to_string(day);
    const std::string weekday = WeekdayAbbreviation(date);

    const DayMark mark = ClassifyDay(date, state.EasterSunday, state.EasterMonday);
    std::int32_t dayColor = state.TextColor;
    if (mark.IsRedDay) {
        if (options.chkPrintColor) {
            dayColor = kRed;
            pdf.SetColorFill(kRed);
        } else {
            // A thick light-grey stroke behind the day number, x0 - 0.1 .. x0 + 1.1 and
            // y - 0.3 .. y + 0.9.
            pdf.SetLineWidth(1.2f);
            pdf.SetColorStroke(kBoxGrey);
            pdf.MoveTo(static_cast<float>(x0 - 0.1), static_cast<float>(y + 0.3));
            pdf.LineTo(static_cast<float>(x0 + 1.1), static_cast<float>(y + 0.3), 1);
            pdf.SetLineWidth(0.005f);
            pdf.SetColorStroke(kBlack);
        }
    }

    if (options.chkTesto3D) {
        pdf.SetColorFill(kShadowGrey);
        pdf.DrawText(static_cast<float>(x0 + 1.05), static_cast<float>(y - 0.05), dayNumber, "Fn3",
                     28, 1);
        pdf.DrawText(static_cast<float>(x0 + 1.33), static_cast<float>(y + 0.27), weekday, "Fn1",
                     14, 0);
        pdf.SetColorFill(dayColor);
    }
    pdf.DrawText(static_cast<float>(x0 + 1.0), static_cast<float>(y), dayNumber, "Fn3", 28, 1);
    pdf.DrawText(static_cast<float>(x0 + 1.3), static_cast<float>(y + 0.3), weekday, "Fn1", 14, 0);

    // The events' line shares the label's baseline, between the label and the shift entry.
    const std::span<const DayEvent> events = EventsOfDay(state.Events, date);
    double eventsLeft = x0 + 1.3;
    double eventsRight = x0 + 7.9 + S;

    pdf.SetColorFill(kBlack);
    if (!mark.DayLabel.empty()) {
        pdf.SetTextHorizontalScaling(75);
        pdf.DrawText(static_cast<float>(x0 + 1.3), static_cast<float>(y - 0.2), mark.DayLabel,
                     "Fn1", 9, 0);
        if (!events.empty()) {
            eventsLeft += pdf.Length(mark.DayLabel, "Fn1", 9) + kEventGap;
        }
        pdf.SetTextHorizontalScaling(100);
    }
    pdf.SetColorFill(state.TextColor);

    const float numbersX = static_cast<float>(x0 + 7.9 + S);
    if (options.chkProgressivi) {
        pdf.DrawText(numbersX, static_cast<float>(y + 0.6),
                     std::to_string(state.DayOfYear) + " - " +
                         std::to_string(state.DaysInYear - state.DayOfYear),
                     "Fn1", 8, 1);
        if (chr::weekday{chr::sys_days{date}} == chr::Monday) {
            ++state.WeekCount;
            pdf.DrawText(numbersX, static_cast<float>(y + 0.25),
                         "sett. " + std::to_string(state.WeekCount), "Fn1", 8, 1);
        }
    }

    if (options.chkTurno) {
        const std::string_view entry = PrintedShiftEntry(state.ShiftEntries, state.ShiftIndex);
        pdf.SetTextHorizontalScaling(ShiftEntryScaling(CharacterCount(entry)));
        pdf.DrawText(numbersX, static_cast<float>(y - 0.25), std::string(entry), "Fn3", 12, 1);
        if (!events.empty() && !entry.empty()) {
            eventsRight -= pdf.Length(std::string(entry), "Fn3", 12) + kEventGap;
        }
        pdf.SetTextHorizontalScaling(100);
    }

    if (options.chkFasiSoleLuna) {
        pdf.SetColorStroke(kBlack);
        const float moonX = static_cast<float>(x0 + 6.3 + S + M);
        const float moonY = static_cast<float>(y + 0.7);
        for (const MoonSlot& slot : slots) {
            if (slot.Day == static_cast<std::int16_t>(day)) {
                DrawMoonSymbol(pdf, slot.PhaseCode, moonX, moonY);
            }
        }
    }

    if (options.chkZodiaco) {
        if (day >= 20 && day <= 24) {
            state.ZodiacText = ZodiacSignStarting(static_cast<unsigned>(date.month()), day);
        }
        pdf.SetTextHorizontalScaling(140);
        if (!state.ZodiacText.empty()) {
            pdf.DrawText(static_cast<float>(x0 + 4.8 + S + M), static_cast<float>(y + 0.6),
                         state.ZodiacText, "Fn1", 8, 2);
        }
        pdf.SetTextHorizontalScaling(100);
    }

    if (!events.empty()) {
        const std::string line =
            FitDayEvents(pdf, events, static_cast<float>(eventsRight - eventsLeft));
        if (!line.empty()) {
            pdf.DrawText(static_cast<float>(eventsLeft), static_cast<float>(y - 0.2), line, "Fn1",
                         kEventFontSize, 0);
        }
    }
}
