#include "DayRow.h"

#include "CalendarTexts.h"
#include "DayLabel.h"
#include "DayRowEvents.h"
#include "Holidays.h"
#include "Saints.h"
#include "ShiftCycle.h"
#include "clsPaginor.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace chr = std::chrono;

namespace {

constexpr float kMoonRadius = 0.2f;
// Room kept between the events and the texts beside them (cm).
constexpr double kEventGap = 0.15;
// The day label's horizontal scaling (per cent).
constexpr float kLabelScaling = 75;
// Room between a shift variation and its frame (cm).
constexpr double kVariationFramePad = 0.08;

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

// The stretch of the label's baseline left to the day's events (cm): after the label, before
// the shift entry.
struct EventsRoom {
    double left;
    double right;
};

// A red day's mark. With colour printing the fill turns red and red is the day number's
// colour; without, a thick light-grey stroke goes behind the day number, x0 - 0.1 .. x0 + 1.1
// and y - 0.3 .. y + 0.9, and the number keeps `textColor`.
std::int32_t MarkRedDay(clsPaginor& pdf, double x0, double y, bool inColor,
                        std::int32_t textColor) {
    if (inColor) {
        pdf.SetColorFill(kRed);
        return kRed;
    }
    pdf.SetLineWidth(1.2f);
    pdf.SetColorStroke(kBoxGrey);
    pdf.MoveTo(static_cast<float>(x0 - 0.1), static_cast<float>(y + 0.3));
    pdf.LineTo(static_cast<float>(x0 + 1.1), static_cast<float>(y + 0.3), 1);
    pdf.SetLineWidth(0.005f);
    pdf.SetColorStroke(kBlack);
    return textColor;
}

// The big day number and the weekday after it, over a grey shadow with 3-D text. Expects the
// fill colour `dayColor` and leaves it so.
void DrawDayNumberAndWeekday(clsPaginor& pdf, chr::year_month_day date, double x0, double y,
                             bool withShadow, std::int32_t dayColor) {
    const std::string dayNumber = std::to_string(static_cast<unsigned>(date.day()));
    const std::string weekday = WeekdayAbbreviation(date);
    if (withShadow) {
        pdf.SetColorFill(kShadowGrey);
        pdf.DrawText(static_cast<float>(x0 + 1.05), static_cast<float>(y - 0.05), dayNumber, "Fn3",
                     28, 1);
        pdf.DrawText(static_cast<float>(x0 + 1.33), static_cast<float>(y + 0.27), weekday, "Fn1",
                     14, 0);
        pdf.SetColorFill(dayColor);
    }
    pdf.DrawText(static_cast<float>(x0 + 1.0), static_cast<float>(y), dayNumber, "Fn3", 28, 1);
    pdf.DrawText(static_cast<float>(x0 + 1.3), static_cast<float>(y + 0.3), weekday, "Fn1", 14, 0);
}

// The holiday or saint's-day label, in black, narrowed to 75 per cent; `room`, when the day
// has events, then starts after it. Leaves the fill colour `textColor`.
void DrawDayLabel(clsPaginor& pdf, const std::string& label, double x0, double y,
                  std::int32_t textColor, EventsRoom* room) {
    pdf.SetColorFill(kBlack);
    if (!label.empty()) {
        pdf.SetTextHorizontalScaling(kLabelScaling);
        pdf.DrawText(static_cast<float>(x0 + 1.3), static_cast<float>(y - 0.2), label, "Fn1", 9, 0);
        if (room != nullptr) {
            room->left += pdf.Length(label, "Fn1", 9) + kEventGap;
        }
        pdf.SetTextHorizontalScaling(100);
    }
    pdf.SetColorFill(textColor);
}

// The patron's feast, the local day off: a thin rounded frame round the day number, red when
// printing in colour and black otherwise, apart from the red number or grey band of the
// national holidays.
void MarkLocalFeast(clsPaginor& pdf, double x0, double y, bool inColor) {
    pdf.SetLineWidth(0.04f);
    pdf.SetColorStroke(inColor ? kRed : kBlack);
    pdf.Rectangle(static_cast<float>(x0 - 0.12), static_cast<float>(y - 0.12), 1.24f, 0.94f, 1,
                  0.12f);
    pdf.SetLineWidth(0.005f);
    pdf.SetColorStroke(kBlack);
}

// The width (cm) of a shift entry or variation as printed: narrowed by its length.
double ShiftTextWidth(clsPaginor& pdf, const std::string& text) {
    return pdf.Length(text, "Fn3", 12, ShiftEntryScaling(CharacterCount(text)));
}

// The shift text of a row: the day's variation, framed, or the cycle's entry.
struct ShiftText {
    std::string text;
    bool framed = false;
};

// Where the shift text starts (cm); numbersX when the row prints none.
double ShiftTextLeft(clsPaginor& pdf, const ShiftText& shift, float numbersX) {
    if (shift.text.empty() && !shift.framed) {
        return numbersX;
    }
    return numbersX - ShiftTextWidth(pdf, shift.text) - (shift.framed ? kVariationFramePad : 0.0);
}

// The label the row prints under the day number (DayLabel.h), in the room between the label's
// start and the shift text.
std::string LabelOfDay(clsPaginor& pdf, const DayMark& mark, chr::year_month_day date,
                       const CalendarOptions& options, const JobState& state, double labelLeft,
                       double labelRight) {
    const std::string_view patron =
        date == state.PatronDay ? std::string_view(state.PatronSaint) : std::string_view{};
    const std::string_view saint =
        options.chkSanti ? SaintOfDay(date.month(), date.day(), date.year()) : std::string_view{};
    if (patron.empty() && saint.empty()) {
        return mark.DayLabel;
    }
    return ChooseDayLabel(mark.DayLabel, patron, saint, [&](const std::string& label) {
        return labelLeft + pdf.Length(label, "Fn1", 9, kLabelScaling) <= labelRight;
    });
}

// The day of the year and the days left, and on a Monday the week number, right-aligned at
// numbersX.
void DrawDayAndWeekNumbers(clsPaginor& pdf, float numbersX, double y, const JobState& state,
                           bool newWeek) {
    pdf.DrawText(numbersX, static_cast<float>(y + 0.6),
                 std::to_string(state.DayOfYear) + " - " +
                     std::to_string(state.DaysInYear - state.DayOfYear),
                 "Fn1", 8, 1);
    if (newWeek) {
        pdf.DrawText(numbersX, static_cast<float>(y + 0.25),
                     "sett. " + std::to_string(state.WeekCount), "Fn1", 8, 1);
    }
}

// The shift entry, right-aligned at numbersX below the numbers and scaled by its length;
// `room`, when the day has events, then ends before a non-empty entry.
void DrawShiftEntry(clsPaginor& pdf, std::string_view entry, float numbersX, double y,
                    EventsRoom* room) {
    const std::string text(entry);
    pdf.SetTextHorizontalScaling(ShiftEntryScaling(CharacterCount(text)));
    pdf.DrawText(numbersX, static_cast<float>(y - 0.25), text, "Fn3", 12, 1);
    pdf.SetTextHorizontalScaling(100);
    if (room != nullptr && !text.empty()) {
        room->right -= ShiftTextWidth(pdf, text) + kEventGap;
    }
}

// A variation of the shift: drawn as an entry, with a thin rounded frame around it that
// shows in black and white as in colour; `room` then ends before the frame.
void DrawShiftVariation(clsPaginor& pdf, const std::string& text, float numbersX, double y,
                        EventsRoom* room) {
    pdf.SetTextHorizontalScaling(ShiftEntryScaling(CharacterCount(text)));
    const double width = ShiftTextWidth(pdf, text);
    pdf.DrawText(numbersX, static_cast<float>(y - 0.25), text, "Fn3", 12, 1);
    pdf.SetTextHorizontalScaling(100);
    const double left = numbersX - width - kVariationFramePad;
    pdf.SetLineWidth(0.03f);
    pdf.SetColorStroke(kBlack);
    pdf.Rectangle(static_cast<float>(left), static_cast<float>(y - 0.34),
                  static_cast<float>(width + 2 * kVariationFramePad), 0.46f, 1, 0.1f);
    pdf.SetLineWidth(0.005f);
    if (room != nullptr) {
        room->right = std::min(room->right, left - kEventGap);
    }
}

// The symbol of every moon phase of the day, centred at (x, y).
void DrawMoonPhasesOfDay(clsPaginor& pdf, const MoonSlots& slots, unsigned day, float x, float y) {
    pdf.SetColorStroke(kBlack);
    for (const MoonSlot& slot : slots) {
        if (slot.Day == static_cast<std::int16_t>(day)) {
            DrawMoonSymbol(pdf, slot.PhaseCode, x, y);
        }
    }
}

// The zodiac period's name, centred at (x, y) and widened to 140 per cent.
void DrawZodiac(clsPaginor& pdf, const std::string& zodiacText, float x, float y) {
    pdf.SetTextHorizontalScaling(140);
    if (!zodiacText.empty()) {
        pdf.DrawText(x, y, zodiacText, "Fn1", 8, 2);
    }
    pdf.SetTextHorizontalScaling(100);
}

// As many of the day's events as fit in `room`, on the label's baseline.
void DrawEventsLine(clsPaginor& pdf, std::span<const DayEvent> events, const EventsRoom& room,
                    double y) {
    const std::string line = FitDayEvents(pdf, events, static_cast<float>(room.right - room.left));
    if (!line.empty()) {
        pdf.DrawText(static_cast<float>(room.left), static_cast<float>(y - 0.2), line, "Fn1",
                     kEventFontSize, 0);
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

    const DayMark mark = ClassifyDay(date, state.EasterSunday, state.EasterMonday);
    const std::int32_t dayColor =
        mark.IsRedDay ? MarkRedDay(pdf, x0, y, options.chkPrintColor, state.TextColor)
                      : state.TextColor;
    DrawDayNumberAndWeekday(pdf, date, x0, y, options.chkTesto3D, dayColor);
    if (date == state.PatronDay) {
        MarkLocalFeast(pdf, x0, y, options.chkPrintColor);
    }

    const float numbersX = static_cast<float>(x0 + 7.9 + S);
    ShiftText shift;
    if (options.chkTurno) {
        if (const std::string* variation = state.ShiftVariations.On(date)) {
            shift = {*variation, true};
        } else {
            shift.text = PrintedShiftEntry(state.ShiftEntries, state.ShiftIndex);
        }
    }
    const double shiftLeft = ShiftTextLeft(pdf, shift, numbersX);
    const double labelLeft = x0 + 1.3;
    const double labelRight = shiftLeft < numbersX ? shiftLeft - kEventGap : numbersX;

    const std::span<const DayEvent> events = EventsOfDay(state.Events, date);
    EventsRoom room{labelLeft, x0 + 7.9 + S};
    EventsRoom* const roomForEvents = events.empty() ? nullptr : &room;
    DrawDayLabel(pdf, LabelOfDay(pdf, mark, date, options, state, labelLeft, labelRight), x0, y,
                 state.TextColor, roomForEvents);

    if (options.chkProgressivi) {
        const bool monday = chr::weekday{chr::sys_days{date}} == chr::Monday;
        if (monday) {
            ++state.WeekCount;
        }
        DrawDayAndWeekNumbers(pdf, numbersX, y, state, monday);
    }
    if (options.chkTurno) {
        if (shift.framed) {
            DrawShiftVariation(pdf, shift.text, numbersX, y, roomForEvents);
        } else {
            DrawShiftEntry(pdf, shift.text, numbersX, y, roomForEvents);
        }
    }
    if (options.chkFasiSoleLuna) {
        DrawMoonPhasesOfDay(pdf, slots, day, static_cast<float>(x0 + 6.3 + S + M),
                            static_cast<float>(y + 0.7));
    }
    if (options.chkZodiaco) {
        if (day >= 20 && day <= 24) {
            state.ZodiacText = ZodiacSignStarting(static_cast<unsigned>(date.month()), day);
        }
        DrawZodiac(pdf, state.ZodiacText, static_cast<float>(x0 + 4.8 + S + M),
                   static_cast<float>(y + 0.6));
    }
    if (!events.empty()) {
        DrawEventsLine(pdf, events, room, y);
    }
}
