/*
 * Draws one wall-calendar month page into a clsPaginor document whose file and fonts
 * OpenCalendarDocument has already set up. DrawMonthPage lays things down in a fixed order: the
 * hanging mark, the title, two columns of day rows drawn by DrawDayRow, the centre and foot rules
 * with the version line, and then, as the options ask, the neighbouring months, the sun box and
 * the notes. JobState carries the running day of the year and the shift position from one page to
 * the next, so pages have to be drawn in calendar order. Fill and stroke colours are set around
 * each item and put back to black or to the text colour afterwards.
 */
#include "MonthPage.h"

#include "AlmarionVersion.h"
#include "CalendarTexts.h"
#include "DayNumbering.h"
#include "DayRow.h"
#include "Holidays.h"
#include "MonthNames.h"
#include "ShiftCycle.h"
#include "SunTimes.h"
#include "TextTrim.h"
#include "clsPaginor.h"

namespace chr = std::chrono;

namespace {

// Baseline of the top day row, in centimetres. Main rows step down 1.4, so the 16th left row sits
// at 24.5 - 15 × 1.4 = 3.5. The side columns step down 0.7, so their 31st day also lands at 24.5 -
// 30 × 0.7 = 3.5.
constexpr double kFirstRowY = 24.5;
constexpr double kRowStep = 1.4;
constexpr double kSideRowStep = 0.7;
constexpr unsigned kLeftColumnDays = 16;

// Narrows the page's double coordinates to the float that the writer's calls take.
float F(double v) {
    return static_cast<float>(v);
}

void StrokeLine(clsPaginor& pdf, double x1, double y1, double x2, double y2) {
    pdf.MoveTo(F(x1), F(y1));
    pdf.LineTo(F(x2), F(y2), 1);
}

// One side column: every day of the month beginning on `first`.
void DrawSideMonth(clsPaginor& pdf, chr::year_month_day first, double x,
                   const CalendarOptions& options, const JobState& state) {
    double y = kFirstRowY;
    // Walks forward one day at a time from `first` and stops at the first date of another month,
    // so 28 to 31 rows are drawn.
    for (chr::sys_days day = chr::sys_days{first};; day += chr::days{1}) {
        const chr::year_month_day date{day};
        if (date.month() != first.month()) {
            break;
        }
        if (ClassifyDay(date, state.EasterSunday, state.EasterMonday).IsRedDay) {
            // In colour printing a holiday is shown in red type. Otherwise it gets a thick grey
            // bar under its number, and the line width and stroke colour are then put back to the
            // page's thin black.
            if (options.chkPrintColor) {
                pdf.SetColorFill(kRed);
            } else {
                pdf.SetLineWidth(0.5f);
                pdf.SetColorStroke(kBoxGrey);
                StrokeLine(pdf, x - 0.4, y + 0.1, x + 0.85, y + 0.1);
                pdf.SetLineWidth(0.005f);
                pdf.SetColorStroke(kBlack);
            }
        }
        pdf.DrawText(F(x), F(y), std::to_string(static_cast<unsigned>(date.day())), "Fn3", 9, 1);
        pdf.DrawText(F(x + 0.2), F(y), WeekdayAbbreviation(date), "Fn1", 8, 0);
        // The fill is reset after every day, because a red day leaves the fill red for the two
        // texts above.
        pdf.SetColorFill(kBlack);
        y -= kSideRowStep;
    }
}

// Half a sun on the horizon with its rays, centred on (x, y).
void DrawSunSymbol(clsPaginor& pdf, double x, double y, std::int32_t fill) {
    pdf.SetColorFill(fill);
    StrokeLine(pdf, x, y, x, y + 0.35);
    StrokeLine(pdf, x - 0.4, y, x + 0.4, y);
    StrokeLine(pdf, x, y, x - 0.35, y + 0.15);
    StrokeLine(pdf, x, y, x - 0.2, y + 0.3);
    StrokeLine(pdf, x, y, x + 0.35, y + 0.15);
    StrokeLine(pdf, x, y, x + 0.2, y + 0.3);
    pdf.Arc(F(x), F(y), 0.2f, 0, 180, 1, true, 0, 1, 4);
    pdf.Arc(F(x), F(y), 0.2f, 0, 180, 1, true, 0, 1, 1);
    // Puts back the black fill that the sun box's texts are drawn with.
    pdf.SetColorFill(kBlack);
}

} // namespace

// Page settings go in before InitPDFFile, and fonts are loaded only after it succeeds. On failure
// no font is loaded and false is returned.
bool OpenCalendarDocument(clsPaginor& pdf, std::string path) {
    pdf.Title("Almarion");
    pdf.ScaleMode(3);
    pdf.PaperSize(0);
    pdf.Margin(0);
    pdf.Orientation(0);
    if (!pdf.InitPDFFile(path)) {
        return false;
    }
    pdf.LoadFont("Fn1", "Arial", 0);
    pdf.LoadFont("Fn3", "Arial", 1);
    pdf.LoadFont("Fn4", "Arial", 2);
    return true;
}

std::string VersionLine() {
    // ALMARION_VERSION is joined in by string-literal concatenation, so it must expand to a string
    // literal.
    return "Almarion (Vers." ALMARION_VERSION ") - calendario da parete con feste, lune e turni";
}

void DrawMonthPage(clsPaginor& pdf, std::int16_t year, unsigned month,
                   const CalendarOptions& options, JobState& state) {
    // Each page starts with a thin line and the text colour, whatever the last page ended with.
    pdf.SetLineWidth(0.005f);
    pdf.SetColorFill(state.TextColor);

    // Hanging-hole mark.
    pdf.DrawCircle(10.5f, 29.0f, 0.2f, 1);
    // The dash is cleared right after the hole line so that later strokes are solid.
    pdf.SetDash(0.05f, 0.05f);
    StrokeLine(pdf, 10.5, 29.5, 10.5, 28.75);
    pdf.SetDash(0, 0);

    const chr::year_month_day first{chr::year{year}, chr::month{month}, chr::day{1}};
    // Month arithmetic on the 1st always gives a valid date and crosses year boundaries: January's
    // previous month is December of year - 1.
    const chr::year_month_day previousFirst = first - chr::months{1};
    const chr::year_month_day nextFirst = first + chr::months{1};

    // Title.
    const std::string title = MonthTitle(first);
    pdf.SetTextHorizontalScaling(140);
    // The shadow copy is drawn first, 0.08 cm to the right and down, so the main title covers it.
    if (options.chkTesto3D) {
        pdf.SetColorFill(kShadowGrey);
        pdf.DrawText(10.58f, 25.92f, title, "Fn3", 40, 2);
        pdf.SetColorFill(state.TextColor);
    }
    pdf.DrawText(10.5f, 26.0f, title, "Fn3", 40, 2);
    pdf.SetTextHorizontalScaling(100);
    StrokeLine(pdf, 0.5, 27.2, 20.5, 27.2);
    StrokeLine(pdf, 0.5, 25.8, 20.5, 25.8);

    // The slots stay all zero unless sun and moon are wanted; only then are they filled with the
    // month's moon phases.
    MoonSlots slots{};
    if (options.chkFasiSoleLuna) {
        slots = MonthMoonPhases(static_cast<std::int16_t>(month), year);
    }

    // Day rows: days 1 to 16 on the left, the rest on the right.
    double RowY = kFirstRowY;
    for (unsigned day = 1; day <= 31; ++day) {
        // Dates are built from day counts, so the loop can run to 31 and stop at the month's end.
        const chr::year_month_day date{chr::sys_days{first} + chr::days{day - 1}};
        if (date.month() != first.month()) {
            break;
        }
        // Counted once per printed day, so DrawDayRow sees the year's running day number and the
        // next page continues from it.
        ++state.DayOfYear;
        // The left column is moved by SideOffset; the right column stays fixed at 10.8.
        const double ColumnX = day <= kLeftColumnDays ? 2.4 - state.SideOffset : 10.8;
        // Only left-column rows draw a rule, and it runs across to the right column's edge, so day
        // 1's rule also underlines day 17 on the same row.
        if (day <= kLeftColumnDays) {
            pdf.SetColorStroke(kRuleGrey);
            StrokeLine(pdf, ColumnX - 0.1, RowY - 0.4, 18.8 + state.SideOffset, RowY - 0.4);
        }
        DrawDayRow(pdf, date, ColumnX, RowY, options, state, slots);
        RowY -= kRowStep;
        // After day 16 the right column starts again at the top row.
        if (day == kLeftColumnDays) {
            RowY = kFirstRowY;
        }
        // The shift advances once per day and wraps to 1 after ShiftLast. It stays in state, so
        // the next month carries on the cycle.
        if (options.chkTurno) {
            state.ShiftIndex = NextShiftPosition(state.ShiftIndex, state.ShiftLast);
        }
    }

    pdf.SetColorStroke(kRuleGrey);
    // Grey centre divider between the two columns; the stroke goes back to black for the foot
    // rule.
    StrokeLine(pdf, 10.5, 25.8, 10.5, 3.1);
    pdf.SetColorStroke(kBlack);
    StrokeLine(pdf, 0.5, 2.5, 20.5, 2.5);

    pdf.SetColorFill(kVersionGrey);
    pdf.DrawText(10.5f, 2.7f, VersionLine(), "Fn1", 7, 2);
    pdf.SetColorFill(kBlack);

    if (options.chkPrintMese_P_S) {
        DrawSideColumn(pdf, previousFirst, nextFirst, options, state);
    }
    if (options.chkFasiSoleLuna) {
        // With a chosen place, its computed table is indexed by month - 1; otherwise the fixed
        // table for the month is used. The place name is drawn only in the first case.
        DrawSunBox(
            pdf, state.PlaceSunTimes ? (*state.PlaceSunTimes)[month - 1] : SunTimesForMonth(month),
            options);
        if (state.PlaceSunTimes) {
            DrawSunPlaceName(pdf, state.PlaceName);
        }
    }
    if (options.chkNote) {
        DrawNotesBox(pdf, month);
    }
}

void DrawSideColumn(clsPaginor& pdf, chr::year_month_day previousFirst,
                    chr::year_month_day nextFirst, const CalendarOptions& options,
                    const JobState& state) {
    pdf.DrawText(0.7f, 25.0f, SideColumnHeader(previousFirst), "Fn3", 9, 0);
    pdf.DrawText(19.5f, 25.0f, SideColumnHeader(nextFirst), "Fn3", 9, 0);
    DrawSideMonth(pdf, previousFirst, 0.9, options, state);
    DrawSideMonth(pdf, nextFirst, 19.8, options, state);
}

void DrawSunBox(clsPaginor& pdf, unsigned month, const CalendarOptions& options) {
    DrawSunBox(pdf, SunTimesForMonth(month), options);
}

void DrawSunBox(clsPaginor& pdf, const SunTimes& times, const CalendarOptions& options) {
    // The rising sun is always white. The setting sun is red only in colour printing and grey
    // otherwise.
    DrawSunSymbol(pdf, 18.8, 2.0, kWhite);
    DrawSunSymbol(pdf, 20.0, 2.0, options.chkPrintColor ? kSunsetRed : kBoxGrey);

    // Rows for the 1st, 10th and 20th, each 0.3 cm below the last; times[3] is the clock-time
    // label below them.
    pdf.DrawText(20.35f, 1.65f, "01  " + times[0], "Fn1", 8, 1);
    pdf.DrawText(20.35f, 1.35f, "10  " + times[1], "Fn1", 8, 1);
    pdf.DrawText(20.35f, 1.05f, "20  " + times[2], "Fn1", 8, 1);

    pdf.SetTextHorizontalScaling(160);
    pdf.DrawText(19.46f, 0.7f, times[3], "Fn1", 7, 2);
    pdf.SetTextHorizontalScaling(100);
}

void DrawSunPlaceName(clsPaginor& pdf, const std::string& name) {
    // At most 40 bytes: coordinates are kept as typed.
    pdf.SetColorFill(kVersionGrey);
    pdf.DrawText(18.25f, 0.7f, std::string(FirstBytesOf(name, 40)), "Fn1", 7, 1);
    pdf.SetColorFill(kBlack);
}

void DrawNotesBox(clsPaginor& pdf, unsigned month) {
    const auto notes = MonthNotes(month);
    // The loop stops at the first empty note, so a month whose first note is empty draws nothing,
    // not even the heading.
    for (std::size_t i = 0; i < notes.size() && !notes[i].empty(); ++i) {
        if (i == 0) {
            pdf.DrawText(0.6f, 2.1f, "Ricorda...", "Fn4", 8, 0);
        }
        pdf.SetTextHorizontalScaling(80);
        // Each note sits 0.3 cm below the one before: note 0 at 1.8, note 2 at 1.2.
        pdf.DrawText(0.6f, F(1.8 - 0.3 * static_cast<double>(i)), "\u2022 " + notes[i], "Fn4", 8,
                     0);
    }
    // The scaling is reset after the loop, so it is back to 100 even when no note was drawn.
    pdf.SetTextHorizontalScaling(100);
}
