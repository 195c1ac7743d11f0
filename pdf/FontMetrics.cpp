// The built-in metrics of the two measured font families, Symbol and Arial, in four
// styles each: advance widths by Windows-1252 code, in thousandths of the font size, and the
// fixed font-descriptor keys.

#include "clsPaginor.h"

#include <array>
#include <cstdint>
#include <stdexcept>

namespace {

// Adobe's Symbol metrics by code; codes with no Symbol character carry 600. One table for
// all four styles.
// Codes 30 to 255.
constexpr std::array<std::int16_t, 226> kSymbolWidths = {
    600, 600, 250, 333, 713, 500, 549, 833, 778, 439,  333, 333, 500, 549, 250,  549,  250,  278,
    500, 500, 500, 500, 500, 500, 500, 500, 500, 500,  278, 278, 549, 549, 549,  444,  549,  722,
    667, 722, 612, 611, 763, 603, 722, 333, 631, 722,  686, 889, 722, 722, 768,  741,  556,  592,
    611, 690, 439, 768, 645, 795, 611, 333, 863, 333,  658, 500, 500, 631, 549,  549,  494,  439,
    521, 411, 603, 329, 603, 549, 549, 576, 521, 549,  549, 521, 549, 603, 439,  576,  713,  686,
    493, 686, 494, 480, 200, 480, 549, 600, 600, 600,  600, 600, 600, 600, 600,  600,  600,  600,
    600, 600, 600, 600, 600, 600, 600, 600, 600, 600,  600, 600, 600, 600, 600,  600,  600,  600,
    600, 600, 600, 600, 600, 620, 247, 549, 167, 713,  500, 753, 753, 753, 753,  1042, 987,  603,
    987, 603, 400, 549, 411, 549, 549, 713, 494, 460,  549, 549, 549, 549, 1000, 603,  1000, 658,
    823, 686, 795, 987, 768, 768, 823, 768, 768, 713,  713, 713, 713, 713, 713,  713,  768,  713,
    790, 790, 890, 823, 549, 250, 713, 603, 603, 1042, 987, 603, 987, 603, 494,  329,  790,  790,
    786, 713, 384, 384, 384, 384, 384, 384, 494, 494,  494, 494, 600, 329, 274,  686,  686,  686,
    384, 384, 384, 384, 384, 384, 494, 494, 494, 600,
};

// Arial regular (and italic) advance widths, to the nearest unit; the six codes that
// Windows-1252 leaves without a character carry 750. Codes 32 to 255.
constexpr std::array<std::int16_t, 224> kArialWidths = {
    278,  278, 355, 556, 556,  889, 667, 191, 333, 333, 389, 584,  278, 333,  278,  278,  556, 556,
    556,  556, 556, 556, 556,  556, 556, 556, 278, 278, 584, 584,  584, 556,  1015, 667,  667, 722,
    722,  667, 611, 778, 722,  278, 500, 667, 556, 833, 722, 778,  667, 778,  722,  667,  611, 722,
    667,  944, 667, 667, 611,  278, 278, 278, 469, 556, 333, 556,  556, 500,  556,  556,  278, 556,
    556,  222, 222, 500, 222,  833, 556, 556, 556, 556, 333, 500,  278, 556,  500,  722,  500, 500,
    500,  334, 260, 334, 584,  750, 556, 750, 222, 556, 333, 1000, 556, 556,  333,  1000, 667, 333,
    1000, 750, 611, 750, 750,  222, 222, 333, 333, 350, 556, 1000, 333, 1000, 500,  333,  944, 750,
    500,  667, 278, 333, 556,  556, 556, 556, 260, 556, 333, 737,  370, 556,  584,  333,  737, 552,
    400,  549, 333, 333, 333,  576, 537, 278, 333, 333, 365, 556,  834, 834,  834,  611,  667, 667,
    667,  667, 667, 667, 1000, 722, 667, 667, 667, 667, 278, 278,  278, 278,  722,  722,  778, 778,
    778,  778, 778, 584, 778,  722, 722, 722, 722, 667, 667, 611,  556, 556,  556,  556,  556, 556,
    889,  500, 556, 556, 556,  556, 278, 278, 278, 278, 556, 556,  556, 556,  556,  556,  556, 549,
    611,  556, 556, 556, 556,  500, 556, 500,
};

// Arial bold (and bold italic). Codes 32 to 255.
constexpr std::array<std::int16_t, 224> kArialBoldWidths = {
    278,  333, 474, 556, 556,  889, 722, 238, 333, 333, 389, 584,  278, 333,  278, 278,  556, 556,
    556,  556, 556, 556, 556,  556, 556, 556, 333, 333, 584, 584,  584, 611,  975, 722,  722, 722,
    722,  667, 611, 778, 722,  278, 556, 722, 611, 833, 722, 778,  667, 778,  722, 667,  611, 722,
    667,  944, 667, 667, 611,  333, 278, 333, 584, 556, 333, 556,  611, 556,  611, 556,  333, 611,
    611,  278, 278, 556, 278,  889, 611, 611, 611, 611, 389, 556,  333, 611,  556, 778,  556, 556,
    500,  389, 280, 389, 584,  750, 556, 750, 278, 556, 500, 1000, 556, 556,  333, 1000, 667, 333,
    1000, 750, 611, 750, 750,  278, 278, 500, 500, 350, 556, 1000, 333, 1000, 556, 333,  944, 750,
    500,  667, 278, 333, 556,  556, 556, 556, 280, 556, 333, 737,  370, 556,  584, 333,  737, 552,
    400,  549, 333, 333, 333,  576, 556, 278, 333, 333, 365, 556,  834, 834,  834, 611,  722, 722,
    722,  722, 722, 722, 1000, 722, 667, 667, 667, 667, 278, 278,  278, 278,  722, 722,  778, 778,
    778,  778, 778, 584, 778,  722, 722, 722, 722, 667, 667, 611,  556, 556,  556, 556,  556, 556,
    889,  556, 556, 556, 556,  556, 278, 278, 278, 278, 611, 611,  611, 611,  611, 611,  611, 549,
    611,  611, 611, 611, 611,  556, 611, 556,
};

// Descriptor keys, written verbatim after /FontName. They are fixed texts, not derived from
// the width tables.
constexpr std::array<const char*, 4> kSymbolDescriptors = {
    // style 0
    "/Flags 6 /FontBBox [-250 -220 1246 1005] "
    "/MissingWidth 332 /StemV 109 "
    "/StemH 109 /ItalicAngle 0 /CapHeight 1005 /XHeight 503 "
    "/Ascent 1005 /Descent -220 /Leading 225 "
    "/MaxWidth 1038 /AvgWidth 601",
    // style 1
    "/Flags 16390 /FontBBox [-250 -220 1246 1005] "
    "/MissingWidth 332 /StemV 191 "
    "/StemH 191 /ItalicAngle 0 /CapHeight 1005 /XHeight 503 "
    "/Ascent 1005 /Descent -220 /Leading 225 "
    "/MaxWidth 1038 /AvgWidth 600",
    // style 2
    "/Flags 70 /FontBBox [-250 -220 1246 1005] "
    "/MissingWidth 332 /StemV 109 "
    "/StemH 109 /ItalicAngle -11 /CapHeight 1005 /XHeight 503 "
    "/Ascent 1005 /Descent -220 /Leading 225 "
    "/MaxWidth 1038 /AvgWidth 600",
    // style 3
    "/Flags 16454 /FontBBox [-250 -220 1246 1005] "
    "/MissingWidth 332 /StemV 191 "
    "/StemH 191 /ItalicAngle -11 /CapHeight 1005 /XHeight 503 "
    "/Ascent 1005 /Descent -220 /Leading 225 "
    "/MaxWidth 1038 /AvgWidth 600",
};

// One descriptor text per style, indexed like kStyleSuffixes; each /MissingWidth here repeats the
// value ArialMetrics puts in kMissingWidths for the same style, so the two must change together.
constexpr std::array<const char*, 4> kArialDescriptors = {
    // style 0
    "/Flags 32 /FontBBox [-250 -221 1190 1000] "
    "/MissingWidth 272 /StemV 80 "
    "/StemH 80 /ItalicAngle 0 /CapHeight 905 /XHeight 453 "
    "/Ascent 905 /Descent -212 /Leading 150 "
    "/MaxWidth 992 /AvgWidth 441",
    // style 1
    "/Flags 16416 /FontBBox [-250 -212 1120 1000] "
    "/MissingWidth 311 /StemV 153 "
    "/StemH 153 /ItalicAngle 0 /CapHeight 905 /XHeight 453 "
    "/Ascent 905 /Descent -212 /Leading 150 "
    "/MaxWidth 933 /AvgWidth 479",
    // style 2
    "/Flags 96 /FontBBox [-250 -212 1134 1000] "
    "/MissingWidth 259 /StemV 80 "
    "/StemH 80 /ItalicAngle -11 /CapHeight 905 /XHeight 453 "
    "/Ascent 905 /Descent -212 /Leading 150 "
    "/MaxWidth 945 /AvgWidth 441",
    // style 3
    "/Flags 16480 /FontBBox [-250 -212 1120 1000] "
    "/MissingWidth 311 /StemV 153 "
    "/StemH 153 /ItalicAngle -11 /CapHeight 905 /XHeight 453 "
    "/Ascent 905 /Descent -212 /Leading 150 "
    "/MaxWidth 933 /AvgWidth 479",
};

// Appended to the family name by style index (0 plain, 1 bold, 2 italic, 3 bold italic), so style
// 3 of Arial is named "Arial,BoldItalic" and style 0 just "Arial".
constexpr std::array<const char*, 4> kStyleSuffixes = {"", ",Bold", ",Italic", ",BoldItalic"};

// Copies a width table into entry.Widths starting at entry.FirstChar, so FirstChar must be set
// before the call and Widths must hold index FirstChar + N - 1: for Symbol 30 + 226 - 1 = 255, for
// Arial 32 + 224 - 1 = 255, each equal to LastChar.
template <std::size_t N>
void FillWidths(FontMetricsEntry& entry, const std::array<std::int16_t, N>& widths) {
    for (std::size_t i = 0; i < N; ++i) {
        // Only codes from FirstChar upward are written; lower codes keep whatever FontMetricsEntry
        // starts them with.
        entry.Widths[entry.FirstChar + i] = widths[i];
    }
}

// Guards every lookup by style: the four-entry arrays are read with operator[], which checks no
// bounds, so any value outside 0 to 3 must be stopped here first.
void CheckStyle(std::int32_t style) {
    if (style < 0 || style > 3) {
        // The message carries the rejected value, so style 4 reads "stile di carattere fuori
        // intervallo (0-3): 4".
        throw std::out_of_range("stile di carattere fuori intervallo (0-3): " +
                                std::to_string(style));
    }
}

} // namespace

// Builds a fresh entry on each call; the width table and the missing width are the same for all
// four styles, so only the name and the descriptor text differ between them.
FontMetricsEntry clsPaginor::SymbolMetrics(std::int32_t style) {
    // Must come before the lookups into kStyleSuffixes and kSymbolDescriptors, which take style as
    // an index.
    CheckStyle(style);
    FontMetricsEntry entry;
    entry.BaseFontName = std::string("Symbol") + kStyleSuffixes[style];
    // Set before FillWidths, which offsets every width by it: the table's first entry lands at
    // code 30.
    entry.FirstChar = 30;
    entry.LastChar = 255;
    // Matches the /MissingWidth 332 written in all four Symbol descriptor texts.
    entry.MissingWidth = 332;
    FillWidths(entry, kSymbolWidths);
    // The chosen text is a string literal with static storage, so it stays valid however
    // DescriptorText holds it.
    entry.DescriptorText = kSymbolDescriptors[style];
    return entry;
}

// Unlike Symbol, Arial has two width tables and a missing width of its own per style, besides the
// per-style name and descriptor text.
FontMetricsEntry clsPaginor::ArialMetrics(std::int32_t style) {
    CheckStyle(style);
    // Indexed by style; each value equals the /MissingWidth in kArialDescriptors for the same
    // style, so style 2 gives 259 in both places.
    static constexpr std::array<std::int32_t, 4> kMissingWidths = {272, 311, 259, 311};
    FontMetricsEntry entry;
    entry.BaseFontName = std::string("Arial") + kStyleSuffixes[style];
    // Arial starts two codes later than Symbol: its tables cover 32 to 255, so codes 30 and 31 are
    // not filled here.
    entry.FirstChar = 32;
    entry.LastChar = 255;
    entry.MissingWidth = kMissingWidths[style];
    // Italic shares the regular widths, bold italic the bold ones.
    if (style == 1 || style == 3) {
        // Styles 1 and 3 are the ones kStyleSuffixes names Bold and BoldItalic.
        FillWidths(entry, kArialBoldWidths);
    } else {
        FillWidths(entry, kArialWidths);
    }
    entry.DescriptorText = kArialDescriptors[style];
    return entry;
}
