/*
 * Tests how a day row's events line is fitted and placed. FitDayEvents is checked against widths
 * measured with the PDF writer's own font metrics, so each case sits right at a fit boundary.
 * CreateCalendar then renders whole years with three events on every day. Each page's content
 * stream is parsed into text boxes, and the events line, saint and patron labels and framed shift
 * variations must stay clear of each other and of the row's fixed drawings. A last test checks
 * that events outside the calendar's year leave the file unchanged apart from its creation date.
 */
#include "CalendarTestSupport.h"

#include "DayNumbering.h"
#include "DayRowEvents.h"
#include "Saints.h"
#include "ShiftVariations.h"
#include "Vazozodora.h"
#include "Windows1252.h"
#include "clsPaginor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

using namespace calendartest;
namespace chr = std::chrono;

namespace {

// A document open in centimetres with the calendar's fonts, for measuring texts.
class Measurer {
public:
    // Keeps a page open for the object's life so the writer can measure; the destructor ends that
    // page and closes the file.
    explicit Measurer(const fs::path& folder) {
        EXPECT_TRUE(BeginCalendarPage(pdf, folder / "measure.pdf"));
    }
    ~Measurer() {
        pdf.EndPage();
        pdf.ClosePDFFile();
    }
    // Sets the horizontal scaling for this one measurement and resets it to 100, so a scaled text
    // read from a page doesn't widen later measurements.
    float Width(const std::string& text, const std::string& font, float size, float scaling) {
        pdf.SetTextHorizontalScaling(scaling);
        const float width = pdf.Length(text, font, size);
        pdf.SetTextHorizontalScaling(100);
        return width;
    }
    float Events(const std::string& text) { return Width(text, "Fn1", kEventFontSize, 100); }
    clsPaginor pdf;
};

// Builds an event in March 2026; minutes counts from midnight, so 570 is 9:30, and an absent value
// makes an all-day event.
DayEvent On(unsigned day, std::string text, std::optional<int> minutes = std::nullopt) {
    DayEvent e{chr::year{2026} / 3 / day, std::nullopt, std::move(text)};
    if (minutes) {
        e.start = chr::minutes{*minutes};
    }
    return e;
}

struct FitCase {
    const char* name;
    std::vector<DayEvent> events;
    // Derives the available width from the writer, usually as the width of a chosen string.
    std::function<float(Measurer&)> width;
    std::string expected;
};

// Lets gtest print a case by its name, since the std::function member has no readable form.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class FitsDayEvents : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitsDayEvents, JoinsCutsAndCountsWithTheWritersWidths) {
    TempFolder folder("fit-events");
    Measurer m(folder.path());
    const FitCase& c = GetParam();
    const float width = c.width(m);
    const std::string line = FitDayEvents(m.pdf, c.events, width);
    EXPECT_EQ(line, c.expected);
    // Whatever comes back, the empty string included, must fit the width when measured again.
    EXPECT_LE(m.Events(line), width);
}

const std::vector<DayEvent> kTwo = {On(15, "Compleanno Anna"), On(15, "Dentista", 570)};
// Starts 570, 1230 and 1290 print as 9:30, 20:30 and 21:30.
const std::vector<DayEvent> kFour = {On(15, "Compleanno Anna"), On(15, "Dentista", 570),
                                     On(15, "Cena", 1230), On(15, "Teatro", 1290)};

// Each width is the line that should fit, or almost fit. One character short of the full line
// leaves Dentista out, counted as "+1". The trailing space after "+2" gives slack for the count.
// "Compleanno… +1" forces a cut with an ellipsis. "+" alone is narrower than "+2", so nothing
// prints. Minute 0 prints as 0:00 and 1439 as 23:59.
INSTANTIATE_TEST_SUITE_P(
    Lines, FitsDayEvents,
    ::testing::Values(
        FitCase{"AllFitJoinedWithTimes", kTwo,
                [](Measurer& m) { return m.Events("Compleanno Anna \u00B7 9:30 Dentista"); },
                "Compleanno Anna \u00B7 9:30 Dentista"},
        FitCase{"LastLeftOutIsCounted", kTwo,
                [](Measurer& m) { return m.Events("Compleanno Anna \u00B7 9:30 Dentist"); },
                "Compleanno Anna +1"},
        FitCase{"TwoOfFourThenCount", kFour,
                [](Measurer& m) { return m.Events("Compleanno Anna \u00B7 9:30 Dentista +2 "); },
                "Compleanno Anna \u00B7 9:30 Dentista +2"},
        FitCase{"FirstCutWithEllipsis", kTwo,
                [](Measurer& m) { return m.Events("Compleanno\u2026 +1"); }, "Compleanno\u2026 +1"},
        FitCase{"OnlyTheCount", kFour, [](Measurer& m) { return m.Events("+4"); }, "+4"},
        FitCase{"NothingFits", kTwo, [](Measurer& m) { return m.Events("+"); }, ""},
        FitCase{"NoEvents", {}, [](Measurer&) { return 5.0f; }, ""},
        FitCase{"MidnightAndEvening",
                {On(1, "A", 0), On(1, "B", 1439)},
                [](Measurer&) { return 5.0f; },
                "0:00 A \u00B7 23:59 B"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The whole page: where the events line stands among what the row draws.

struct Box {
    double left, bottom, right, top;
    std::string what;
};

// Strict comparisons, so boxes that only share an edge don't count as overlapping.
bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// Ascent and descent of the Helvetica-metric fonts, rounded up, in units of the font size.
constexpr double kAscent = 0.75;
// Boxes are built around the baseline, with descent below and ascent above, so a text's box is
// 0.97 times its size tall.
constexpr double kDescent = 0.22;

struct PlacedText {
    Box box;
    double size = 0;
    std::string font;
    std::string text; // UTF-8
};

// Every text of a page with its box, from the Td position, the font and the horizontal
// scaling in force, measured with the writer's own widths.
std::vector<PlacedText> PlacedTexts(const std::string& stream, Measurer& m) {
    std::vector<PlacedText> texts;
    // Starts at 100 and changes only at a Tz, so it applies to every later text until the next
    // one.
    double scaling = 100;
    // One record is reused, so the font and size of the last Tf carry over to every following Tj.
    PlacedText t;
    double x = 0;
    double y = 0;
    for (const Op& op : ParseOps(stream)) {
        if (op.op == "Tz" && !op.nums.empty()) {
            scaling = op.nums[0];
        } else if (op.op == "Tf" && !op.nums.empty()) {
            t.font = op.name;
            t.size = op.nums[0];
        } else if (op.op == "Td" && op.nums.size() == 2) {
            // Td operands are in points; dividing by kPointsPerCm gives the Measurer's
            // centimetres. The position is taken as given, not added to the previous one.
            x = op.nums[0] / kPointsPerCm;
            y = op.nums[1] / kPointsPerCm;
        } else if (op.op == "Tj") {
            // Tj strings hold Windows-1252 bytes; decoding them to UTF-8 lets them be measured and
            // compared with names and variation texts.
            t.text = Windows1252ToUtf8(op.text);
            const double width =
                m.Width(t.text, t.font, static_cast<float>(t.size), static_cast<float>(scaling));
            const double cm = t.size / kPointsPerCm;
            // For a 9 pt text at baseline y, the box runs from y − 0.22·9/kPointsPerCm to y +
            // 0.75·9/kPointsPerCm, and from x across its scaled width. The label names the font
            // and text for failure messages.
            t.box = {x, y - kDescent * cm, x + width, y + kAscent * cm, t.font + " " + t.text};
            texts.push_back(t);
        }
    }
    return texts;
}

struct Layout {
    const char* name;
    std::int16_t year;
    bool progressivi;
    bool sideMonths;
    bool color;
    const char* shiftFile;  // contents of the shift file
    const char* variations; // contents of the variations file; each text printed framed
    bool saints = false;    // the saint of the day where the day has no label of its own
    const char* place = ""; // a built-in place, whose patron's feast is printed
};

// The frame drawn around a variation's text (its text box).
Box VariationFrame(const Box& text, double size) {
    // Recovers the baseline by adding the descent back, then frames the text 0.08 cm on each side,
    // from 0.09 cm below the baseline to 0.37 cm above it.
    const double baseline = text.bottom + kDescent * size / kPointsPerCm;
    return {text.left - 0.08, baseline - 0.09, text.right + 0.08, baseline + 0.37, "frame"};
}

void PrintTo(const Layout& c, std::ostream* os) {
    *os << c.name;
}

class EventsLine : public ::testing::TestWithParam<Layout> {};

// Every name printed as a saint of the day.
std::set<std::string> SaintNames() {
    std::set<std::string> names;
    // 2024 is a leap year, so each day, 29 February included, is visited once.
    for (chr::sys_days d{chr::year{2024} / 1 / 1}; d < chr::sys_days{chr::year{2025} / 1 / 1};
         d += chr::days{1}) {
        const chr::year_month_day date{d};
        names.emplace(SaintOfDay(date.month(), date.day(), date.year()));
    }
    return names;
}

// Three events on every day of the year, long enough to fill whatever room a row leaves.
DayEventList EveryDay(std::int16_t year) {
    DayEventList events;
    // Runs until the date leaves the year, so leap years get events on 366 days.
    for (chr::sys_days d{chr::year{year} / 1 / 1}; chr::year_month_day{d}.year() == chr::year{year};
         d += chr::days{1}) {
        events.push_back({d, std::nullopt, "Compleanno di Massimiliano Bartolomei"});
        // 570 and 1260 minutes print as 9:30 and 21:00; the two long texts overflow any row.
        events.push_back({d, chr::minutes{570}, "Riunione condominiale straordinaria"});
        events.push_back({d, chr::minutes{1260}, "Cena"});
    }
    return events;
}

TEST_P(EventsLine, NeverOverlapsWhatTheRowDraws) {
    const Layout& c = GetParam();
    TempFolder folder("events-line");
    WriteFile(folder.path() / "Turno.txt", c.shiftFile);
    WriteFile(folder.path() / "Variazioni.txt", c.variations);
    const ShiftVariations variations = ParseShiftVariations(c.variations);
    // Parsed here to know which texts are drawn framed; any unread line would leave its text
    // unchecked, so none may remain.
    ASSERT_TRUE(variations.unreadLines.empty()) << c.name;
    CalendarOptions options;
    // Turns on the other row drawings, so the events line must avoid all of them.
    options.chkFasiSoleLuna = options.chkNote = options.chkTesto3D = true;
    options.chkZodiaco = options.chkTurno = true;
    options.chkProgressivi = c.progressivi;
    options.chkPrintMese_P_S = c.sideMonths;
    options.chkPrintColor = c.color;
    options.chkSanti = c.saints;
    CalendarJobEnvironment environment;
    environment.outputFolder = folder.Folder();
    environment.shiftFile = (folder.path() / "Turno.txt").string();
    environment.shiftVariationsFile = (folder.path() / "Variazioni.txt").string();
    environment.events = EveryDay(c.year);
    // An empty place means no built-in place, so no patron feast is printed.
    if (*c.place != '\0') {
        environment.place = FindBuiltInPlace(c.place);
        ASSERT_TRUE(environment.place) << c.place;
    }
    const CalendarJobResult result = CreateCalendar(c.year, options, environment);
    ASSERT_TRUE(result.written) << result.error;
    // The overlap checks count on shift entries being drawn, so the shift option must still be on
    // after the job.
    ASSERT_TRUE(options.chkTurno);

    // Offsets in cm for the expected drawings. On the left half x0 = 2.4 − S, and the moon sits at
    // x0 + 6.3 + S + M. With every option on that is 8.7; without side months the left row starts
    // at 1.4.
    const double S = c.sideMonths ? 0.0 : 1.0;
    const double M = c.progressivi ? 0.0 : 1.45;
    Measurer m(folder.path());
    const std::set<std::string> saints = SaintNames();
    int lines = 0;
    int labels = 0;
    int patrons = 0;
    int rowsWithoutLine = 0;
    // Each page is checked on its own, while the counters add up across pages.
    for (const std::string& stream : PageStreams(ReadFile(result.outputPath))) {
        const std::vector<PlacedText> texts = PlacedTexts(stream, m);
        // A variation's frame stays clear of every other text.
        for (const PlacedText& framed : texts) {
            const bool variation =
                std::any_of(variations.variations.begin(), variations.variations.end(),
                            [&framed](const ShiftVariation& v) { return v.text == framed.text; });
            // Only a variation's text in Fn3 at 12 pt is framed; the same words drawn in another
            // font or size get no frame.
            if (!variation || framed.font != "Fn3" || framed.size != 12) {
                continue;
            }
            const Box frame = VariationFrame(framed.box, framed.size);
            for (const PlacedText& t : texts) {
                // The framed text lies inside its own frame, so it is excluded by address.
                EXPECT_TRUE(&t == &framed || !Overlap(frame, t.box))
                    << c.name << ": the frame of \"" << framed.text << "\" overlaps " << t.box.what;
            }
        }
        // A saint's name and a patron's feast stay clear of every other text. (Two long
        // names of named days, St Benedict's and St Francis's, do touch the widest shift
        // entries.)
        for (const PlacedText& label : texts) {
            // Every Fn1 text at 9 pt counts as one row label.
            if (label.font != "Fn1" || label.size != 9) {
                continue;
            }
            ++labels;
            // The substring also matches the printed ", patrono" title.
            patrons += label.text.find(", patron") != std::string::npos;
            // Holiday names and other own labels are skipped; only saint names and patron feasts
            // are checked for overlaps.
            if (!saints.contains(label.text) && label.text.find(", patron") == std::string::npos) {
                continue;
            }
            for (const PlacedText& t : texts) {
                EXPECT_TRUE(&t == &label || !Overlap(label.box, t.box))
                    << c.name << ": \"" << label.text << "\" overlaps " << t.box.what;
            }
        }
        for (const PlacedText& event : texts) {
            // Each Fn1 text at kEventFontSize is taken as one row's events line.
            if (event.font != "Fn1" || event.size != kEventFontSize) {
                continue;
            }
            ++lines;
            EXPECT_GE(event.size, 6.0);
            // Recovers the baseline and adds 0.2 cm to get the row's reference height, from which
            // the moon, grey box and rules are placed.
            const double y = event.box.bottom + kDescent * event.size / kPointsPerCm + 0.2;
            // The divider lies at 10.45–10.55 cm, so a line starting before 10.5 belongs to the
            // left half.
            const bool left = event.box.left < 10.5;
            const double x0 = left ? 2.4 - S : 10.8;
            // What the row draws besides its texts, and the lines around it.
            std::vector<Box> others = {
                {x0 + 6.3 + S + M - 0.2, y + 0.5, x0 + 6.3 + S + M + 0.2, y + 0.9, "moon"},
                {x0 - 0.1, y - 0.3, x0 + 1.1, y + 0.9, "grey box"},
                {0, y - 0.42, 21, y - 0.38, "rule below"},
                {0, y + 0.98, 21, y + 1.02, "rule above"},
                {10.45, 0, 10.55, 30, "divider"},
            };
            if (c.sideMonths) {
                // Side month columns take the outer 1.2 cm on the left, and the strip from 19.4 to
                // 21 cm on the right.
                others.push_back({left ? 0 : 19.4, 0, left ? 1.2 : 21, 30, "side column"});
            }
            for (const PlacedText& t : texts) {
                // Every other text on the page is an obstacle, and each framed variation adds its
                // frame as well.
                if (&t != &event) {
                    others.push_back(t.box);
                }
                const bool variation =
                    std::any_of(variations.variations.begin(), variations.variations.end(),
                                [&t](const ShiftVariation& v) { return v.text == t.text; });
                if (variation && t.font == "Fn3" && t.size == 12) {
                    others.push_back(VariationFrame(t.box, t.size));
                }
            }
            for (const Box& other : others) {
                EXPECT_FALSE(Overlap(event.box, other))
                    << c.name << ": \"" << event.text << "\" at " << event.box.left << ","
                    << event.box.bottom << " overlaps " << other.what << " at " << other.left << ","
                    << other.bottom << ".." << other.right << "," << other.top;
            }
        }
    }
    // With one line per row, each day without one counts as missing; for example, 2024 needs 366
    // lines.
    rowsWithoutLine = static_cast<int>(DaysInYear(c.year)) - lines;
    // Only rows with a long holiday name beside a wide shift entry leave no room.
    EXPECT_LE(rowsWithoutLine, 8) << c.name;
    // With the saints every row has a label.
    if (c.saints) {
        // With saints on, every day's row must print exactly one 9 pt label.
        EXPECT_EQ(labels, static_cast<int>(DaysInYear(c.year))) << c.name;
    }
    // At most one text in the whole calendar may carry the patron title.
    EXPECT_LE(patrons, 1) << c.name;
}

// The layouts vary the year, day numbers, side months and colour; 1600 and 2024 are leap years.
// The shift and variation strings are written to their files as they are.
const Layout kLayouts[] = {
    {"EveryOption2026", 2026, true, true, true, "1;MMMMM;WWWWWWWW;Notte a Milano;;R;",
     "2026-08-01..2026-08-31;FERIE\n2026-12-24..2026-12-26;Corso sicurezza\n"},
    {"BlackAndWhiteLeap2024", 2024, true, true, false, "3;WWWWW;M;WWWWWWWW;R;",
     "2024-02-20..2024-03-10;WWWWW\n2024-06-02;Cambio M\n"},
    {"NoDayNumbers2027", 2027, false, true, true, "2;MMMMM;Pomeriggio lungo;R;",
     "2027-04-01..2027-04-30;Malattia\n"},
    {"NoSideMonths2038", 2038, true, false, false, "1;WWWWWWWW;;M;",
     "2038-01-01..2038-01-31;FERIE\n"},
    {"NoSideNoNumbers1600", 1600, false, false, true, "1;MMMMMMMM;WWWWW;", ""},
};

// Each with a place whose feast is long, or falls on a holiday or a named day, or moves.
std::vector<Layout> WithSaints() {
    constexpr const char* kPlaces[] = {"Venezia", "Brindisi", "Bologna", "Siracusa", "Bolzano"};
    // Gives the i-th layout the i-th place, so kPlaces needs at least as many entries as kLayouts;
    // both have five.
    std::vector<Layout> layouts(std::begin(kLayouts), std::end(kLayouts));
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        layouts[i].saints = true;
        layouts[i].place = kPlaces[i];
    }
    return layouts;
}

// Both suites reuse the same case names; gtest keeps them apart by their Pages and PagesWithSaints
// prefixes.
INSTANTIATE_TEST_SUITE_P(Pages, EventsLine, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(PagesWithSaints, EventsLine, ::testing::ValuesIn(WithSaints()),
                         [](const auto& info) { return std::string(info.param.name); });

// 64-bit FNV-1a of a calendar file without its creation date.
std::uint64_t FingerPrint(std::string bytes) {
    // Removes the date after "/CreationDate (" up to the closing parenthesis, so runs on different
    // days hash the same. If no ')' follows, the count runs past the end and erase stops at the
    // end of the string.
    const auto at = bytes.find("/CreationDate (");
    if (at != std::string::npos) {
        bytes.erase(at, bytes.find(')', at) - at);
    }
    // These are the FNV-1a 64-bit offset basis and prime: each byte is XORed in, then the hash is
    // multiplied, wrapping modulo 2^64.
    std::uint64_t hash = 1469598103934665603ULL;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

TEST(EventsLine, WithoutEventsOfItsYearTheCalendarIsUnchanged) {
    TempFolder folder("events-unchanged");
    WriteFile(folder.path() / "Turno.txt", "5;M;P;P;S;R;M;M;S;P;S;D;M;M;P;P;R;D;D;D;D;D;S;R;");
    // Writes the 2024 calendar either with shift, colour and blue text or in black without the
    // shift, and returns its fingerprint.
    const auto write = [&](DayEventList events, bool everything) {
        CalendarOptions options;
        SwitchOnStartUpOptions(options);
        options.chkTurno = everything;
        options.chkPrintColor = everything;
        options.TextColor = everything ? kBlueTextColor : kBlackTextColor;
        CalendarJobEnvironment environment;
        environment.outputFolder = folder.Folder();
        environment.shiftFile = (folder.path() / "Turno.txt").string();
        environment.events = std::move(events);
        const CalendarJobResult result = CreateCalendar(2024, options, environment);
        EXPECT_TRUE(result.written);
        return FingerPrint(ReadFile(result.outputPath));
    };
    // Fingerprints of the calendars as they were before events could be printed (the same
    // as almarion-cli --turno Turno.txt --blue 2024, and --no-color 2024, of that time, with
    // the March note of 19 March and "Sagittario").
    constexpr std::uint64_t kEverything = 1219067788371678502ULL;
    constexpr std::uint64_t kBlackNoShift = 9251181711066562980ULL;
    // Events of 2023 or 2025 lie outside 2024, so each calendar must fingerprint the same as with
    // no events.
    EXPECT_EQ(write({}, true), kEverything);
    EXPECT_EQ(write({}, false), kBlackNoShift);
    EXPECT_EQ(write(EveryDay(2023), true), kEverything);
    EXPECT_EQ(write(EveryDay(2025), false), kBlackNoShift);
}

} // namespace
