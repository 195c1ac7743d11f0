// Fonts (standard and measured), text width, text objects and the text-state operators.

#include "PdfFormat.h"
#include "Windows1252.h"
#include "clsPaginor.h"

#include <cmath>
#include <stdexcept>

namespace {

// Ceiling for the number of loaded measured fonts and for PDF object numbers; LoadFontInto throws
// std::overflow_error rather than go past either.
constexpr std::int32_t kMaxNumber = 32767;

// Upper-cases only the ASCII letters a to z; every other byte, including the high bytes of UTF-8
// or Windows-1252 text, comes back unchanged.
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Drops only the space character, so tabs stay; an empty or all-space name gives an empty string.
std::string WithoutBlanks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c != ' ') {
            out += c;
        }
    }
    return out;
}

// Position of `needle` in `haystack`, comparing letters without regard to case.
std::size_t FindIgnoringCase(std::string_view haystack, std::string_view needle) {
    // Shortcut: a needle longer than the haystack cannot match.
    if (needle.size() > haystack.size()) {
        return std::string_view::npos;
    }
    // Tries each start position in order and returns the first match, so an empty needle gives 0.
    for (std::size_t at = 0; at + needle.size() <= haystack.size(); ++at) {
        std::size_t i = 0;
        while (i < needle.size() && AsciiUpper(haystack[at + i]) == AsciiUpper(needle[i])) {
            ++i;
        }
        if (i == needle.size()) {
            return at;
        }
    }
    return std::string_view::npos;
}

} // namespace

// Fonts.

void clsPaginor::LoadFontStandard(const std::string& Name, std::string& BaseFont,
                                  std::int32_t Options) {
    // Through this overload the caller's BaseFont comes back as written to the file, with its
    // blanks removed.
    LoadFontStandardInto(Name, BaseFont, Options);
}

void clsPaginor::LoadFontStandard(const std::string& Name, const std::string& BaseFont,
                                  std::int32_t Options) {
    // A copy, so the normalised name is dropped and the caller's string stays as it was.
    std::string normalised = BaseFont;
    LoadFontStandardInto(Name, normalised, Options);
}

// Through this overload the caller's BaseFont comes back blank-free and upper-cased, e.g. "Arial"
// becomes "ARIAL".
void clsPaginor::LoadFont(const std::string& Name, std::string& BaseFont, std::int32_t Options) {
    LoadFontInto(Name, BaseFont, Options);
}

void clsPaginor::LoadFont(const std::string& Name, const std::string& BaseFont,
                          std::int32_t Options) {
    std::string normalised = BaseFont;
    LoadFontInto(Name, normalised, Options);
}

void clsPaginor::LoadFontStandardInto(const std::string& Name, std::string& BaseFont,
                                      std::int32_t Options) {
    BaseFont = WithoutBlanks(BaseFont);
    // Options picks the style suffix: 1 bold, 2 italic, 3 bold italic, any other value none;
    // "Times Roman" with 3 becomes TimesRoman,BoldItalic.
    const char* suffix = Options == 1   ? ",Bold"
                         : Options == 3 ? ",BoldItalic"
                         : Options == 2 ? ",Italic"
                                        : "";
    // A Type1 font written without widths; no FontMetrics_ entry and no FontNameIndex_ entry are
    // added, so Length returns 0 for this name.
    const std::int32_t n = BeginIndirectObject(0);
    WriteLine("<< /Type /Font /Subtype /Type1 /Name /" + Name + " /BaseFont /" + BaseFont + suffix +
              " /Encoding /WinAnsiEncoding >>");
    EndIndirectObject();
    // The "/Name n 0 R" resource entry ties the name used by Tf in DrawText to the object just
    // written.
    FontResources_ += "/" + Name + " " + std::to_string(n) + " 0 R \r";
}

void clsPaginor::LoadFontInto(const std::string& Name, std::string& BaseFont,
                              std::int32_t Options) {
    // Checked before anything changes, so a refused load leaves the count, the metrics and the
    // file untouched.
    if (LoadedFontCount_ >= kMaxNumber) {
        throw std::overflow_error("troppi caratteri caricati");
    }
    // LoadedFontCount_ and FontMetrics_ grow together, so the count is also the 1-based position
    // of this font's metrics, which FontNameIndex_ records for Length.
    ++LoadedFontCount_;
    FontMetrics_.emplace_back();

    std::string normalised = WithoutBlanks(BaseFont);
    for (char& c : normalised) {
        c = AsciiUpper(c);
    }
    // The caller sees the upper-cased, blank-free name; only "SYMBOL" after this step, e.g. from
    // "Sym bol" or "symbol", selects the Symbol metrics.
    BaseFont = normalised;
    // Any name but Symbol gets Arial's metrics: the file names the built-in font, never the
    // caller's.
    FontMetrics_.back() = BaseFont == "SYMBOL" ? SymbolMetrics(Options) : ArialMetrics(Options);
    const FontMetricsEntry& font = FontMetrics_.back();

    if (LastObjectNumber_ > kMaxNumber - 2) { // the dictionary and its descriptor
        throw std::overflow_error("numero di oggetto PDF oltre 32767");
    }
    const std::int32_t n = BeginIndirectObject(0);
    std::string dictionary = "<< /Type /Font \r/Subtype /TrueType\r/Name /" + Name +
                             "\r/BaseFont /" + font.BaseFontName + "\r/FirstChar ";
    AppendPdfNumber(dictionary, std::int32_t{font.FirstChar});
    dictionary += "\r/LastChar ";
    AppendPdfNumber(dictionary, std::int32_t{font.LastChar});
    dictionary += "\r/FontDescriptor ";
    // The descriptor is referred to as object n + 1 before it exists, so the BeginIndirectObject
    // at the end must be the very next object begun.
    AppendPdfNumber(dictionary, n + 1);
    dictionary += " 0 R\r/Encoding /WinAnsiEncoding\r/Widths [";
    WriteLine(dictionary);

    std::string widths;
    // Widths is indexed by the character code itself, not by its offset from FirstChar.
    for (int c = font.FirstChar; c <= font.LastChar; ++c) {
        AppendPdfNumber(widths, font.Widths[static_cast<std::size_t>(c)]);
        widths += ' ';
        // Flushes after every sixteenth width and after the last: with FirstChar 32 and LastChar
        // 255 the 224 widths fill 14 lines of 16.
        if ((c - font.FirstChar + 1) % 16 == 0 || c == font.LastChar) {
            WriteLine(widths);
            widths.clear();
        }
    }
    WriteLine("] >>");
    EndIndirectObject();

    FontResources_ += "/" + Name + " " + std::to_string(n) + " 0 R \r";
    // Pads the count to four digits, e.g. 3 gives "00003" and then "0003", so the entry reads
    // "<Fn1>0003;"; Length reads these four digits back.
    const std::string index = "0000" + std::to_string(LoadedFontCount_);
    FontNameIndex_ += "<" + Name + ">" + index.substr(index.size() - 4) + ";";

    // The descriptor object; its number is not kept because the dictionary above already refers to
    // it as n + 1.
    BeginIndirectObject(0);
    WriteLine("<<\r/Type /FontDescriptor\r/FontName /" + font.BaseFontName + "\r" +
              font.DescriptorText + "\r>>");
    EndIndirectObject();
}

// Width.

float clsPaginor::Length(const std::string& Phrase, const std::string& FontName, float Fontsize) {
    // Uses the scaling last set by SetTextHorizontalScaling.
    return Length(Phrase, FontName, Fontsize, HorizontalScaling_);
}

float clsPaginor::Length(const std::string& Phrase, const std::string& FontName, float Fontsize,
                         float HorizontalScaling) {
    // The angle brackets keep one name from matching inside another, so "<Fn1>" is not found in
    // "<Fn10>"; case is ignored, so "fn1" finds Fn1.
    const std::string key = "<" + FontName + ">";
    const std::size_t at = FindIgnoringCase(FontNameIndex_, key);
    if (at == std::string::npos) {
        return 0; // a standard font, or a name never loaded
    }
    const std::size_t digits = at + key.size();
    // The four digits after the name are the 1-based metrics index written by LoadFontInto.
    const int k = std::stoi(FontNameIndex_.substr(digits, 4));
    if (k < 1 || static_cast<std::size_t>(k) > FontMetrics_.size()) {
        throw std::out_of_range("indice di carattere fuori intervallo");
    }
    const FontMetricsEntry& font = FontMetrics_[static_cast<std::size_t>(k - 1)];

    std::string converted;
    std::string_view text = Phrase;
    // Non-ASCII input is treated as UTF-8 and measured after conversion to Windows-1252, the
    // encoding the fonts declare, so each character counts as one byte.
    if (!IsAscii(Phrase)) {
        converted = Utf8ToWindows1252(Phrase);
        text = converted;
    }
    float sum = 0;
    float spaces = 0;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // A zero byte is refused rather than measured.
        if (c == 0) {
            throw std::out_of_range("carattere di codice 0: nessuna larghezza");
        }
        // Codes outside FirstChar..LastChar take MissingWidth; widths are thousandths of the font
        // size.
        sum += static_cast<float>(c >= font.FirstChar && c <= font.LastChar ? font.Widths[c]
                                                                            : font.MissingWidth);
        if (c == 32) {
            spaces += 1;
        }
    }
    // The advance in text space: character spacing once per character, the last one
    // included, word spacing once per blank.
    const double width =
        (static_cast<double>(sum) * Fontsize / 1000 + static_cast<double>(spaces) * WordSpacing_ +
         static_cast<double>(text.size()) * CharSpacing_) *
        (static_cast<double>(HorizontalScaling) / 100);
    // Example: widths summing to 2000 at size 10 give 20 points; one blank at WordSpacing_ 2 adds
    // 2; five characters at CharSpacing_ 0 add nothing; at scaling 75 the 22 points become 16.5,
    // which FromPoints turns into current units.
    return FromPoints(static_cast<float>(width));
}

// Text.

void clsPaginor::DrawText(float x, float y, const std::string& strTemp, const std::string& FontName,
                          float Fontsize, std::int32_t Align, float Rotate) {
    // Align 1 ends the text at x, Align 2 centres it on x, and any other value starts it there;
    // the shift is in current units before conversion to points, and it is 0 for fonts Length does
    // not know.
    if (Align == 1) {
        x -= Length(strTemp, FontName, Fontsize);
    } else if (Align == 2) {
        x -= Length(strTemp, FontName, Fontsize) / 2;
    }
    // Each call is its own BT..ET block, so the text matrix set by Td or Tm starts fresh every
    // time; Tf comes first so that Tj has a font.
    WriteLine("BT");
    Line_.assign("/");
    Line_ += FontName;
    Line_ += ' ';
    AppendPdfNumber(Line_, Fontsize, 3);
    Line_ += " Tf";
    WriteLine(Line_);

    const float px = ToPoints(x);
    const float py = ToPoints(y);
    Line_.clear();
    // Rotate is in degrees, counterclockwise about the start point: the Tm matrix cos sin -sin cos
    // px py turns the baseline, e.g. 90 gives about 0 1 -1 0 px py, so the text runs upward.
    if (Rotate != 0) {
        // The writer's own pi, 3.141592, in single precision throughout.
        const float f = static_cast<float>(3.141592 / 180);
        const float angle = f * Rotate;
        const auto s = static_cast<float>(std::sin(static_cast<double>(angle)));
        const auto c = static_cast<float>(std::cos(static_cast<double>(angle)));
        // Each value gets three decimals and a trailing space before the operator.
        for (const float value : {c, s, -s, c, px, py}) {
            AppendPdfNumber(Line_, value, 3);
            Line_ += ' ';
        }
        Line_ += "Tm";
    } else {
        AppendPdfNumber(Line_, px, 3);
        Line_ += ' ';
        AppendPdfNumber(Line_, py, 3);
        Line_ += " Td";
    }
    WriteLine(Line_);

    // Line_ is the shared line buffer, so it is reset before each use; the text goes inside a PDF
    // literal string, passed through AppendEscaped.
    Line_.assign("(");
    AppendEscaped(Line_, strTemp);
    Line_ += ") Tj";
    WriteLine(Line_);
    WriteLine("ET");
}

// Text state. Spacing and scaling are remembered for Length.

void clsPaginor::SetWordSpacing(float W) {
    // Remembered so that Length adds it once per blank, and written as Tw into the content.
    WordSpacing_ = W;
    Line_.clear();
    AppendPdfNumber(Line_, W, 3);
    Line_ += " Tw";
    WriteLine(Line_);
}

// Remembered so that Length adds it once per character, and written as Tc.
void clsPaginor::SetCharSpacing(float W) {
    CharSpacing_ = W;
    Line_.clear();
    AppendPdfNumber(Line_, W, 3);
    Line_ += " Tc";
    WriteLine(Line_);
}

// Tz is a percentage: 100 is normal width and 75 narrows text to three quarters; Length scales by
// the same factor.
void clsPaginor::SetTextHorizontalScaling(float W) {
    HorizontalScaling_ = W;
    Line_.clear();
    AppendPdfNumber(Line_, W, 3);
    Line_ += " Tz";
    WriteLine(Line_);
}

void clsPaginor::SetTextRenderingMode(float W) {
    // Only values from 0 to 2 are written; any other value writes nothing and leaves the mode
    // unchanged. In the PDF standard 0 fills, 1 strokes and 2 does both.
    if (W < 0 || W > 2) {
        return;
    }
    Line_.clear();
    AppendPdfNumber(Line_, W, 3);
    Line_ += " Tr";
    WriteLine(Line_);
}
