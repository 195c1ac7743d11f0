// The writer against libharu on the same twelve calendar-shaped pages: the texts, colours,
// lines, circles and one-degree half-disc arcs of a month page, uncompressed, written to a file
// in-process. The two writers alternate (the first of a pair changes each time); the ratio is
// the median CPU time of the writer's documents over that of libharu's, on a tmpfs folder
// (/dev/shm) and on an ext4 one (the build folder).
//
//   build/bench/almarion_bench --benchmark_filter=Libharu
//
// libharu has no Arial metrics of its own: its pages use the standard Helvetica family,
// which it does not describe in the file, where the writer writes Arial's widths.

#include "MonthPage.h"
#include "Windows1252.h"
#include "WriterBench.h"
#include "clsPaginor.h"

#include <benchmark/benchmark.h>

#include <hpdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/vfs.h>

namespace {

namespace fs = std::filesystem;

// Builds one month page as a list of drawing operations and writes it twelve times with each
// writer, timing both. MonthPageOps makes the list in centimetres. DrawWithWriter hands each
// operation to clsPaginor through the calendar's own calls. MakeHaruPage prepares libharu's inputs
// beforehand: Windows-1252 texts and a sine and cosine table. DrawWithHaru then converts to points
// with kPointsPerCm and draws the same shapes with libharu's calls. WriterAgainstLibharu first
// checks the folder's file system, then runs the two writers in pairs and reports the ratio of
// their median CPU times.
constexpr float kPointsPerCm = 72.0f / 2.54f;
// Each document, from either writer, holds this many copies of the same page.
constexpr int kPages = 12;
// Used as the iteration count: each iteration times one document per side, so each side gets 41
// samples and the median is a single middle value.
constexpr int kPairs = 41;

// One drawing operation of a page, in centimetres as the calendar gives them.
struct PageOp {
    // The kind decides which of the fields below an operation reads; the rest stay zero.
    enum Kind { Text, Fill, Stroke, Scaling, Line, Circle, HalfSun, HalfMoon } kind;
    float x = 0, y = 0, x2 = 0, y2 = 0; // Circle/HalfSun/HalfMoon: x2 is the radius
    int value = 0;                      // colour (grey -255 .. 0 or RGB), font, scaling
    // For Circle the value goes to DrawCircle unchanged; the libharu side fills when it is 4 and
    // strokes otherwise.
    int align = 0;                      // Text: 0 left, 1 right, 2 centred; Circle: options
    float size = 0;
    std::string text; // UTF-8
};

// The operations of one month page: about 290 texts in three fonts, 150 grey and 60 colour
// fills, 70 scalings, 30 stroked lines, four circles, two sun symbols (a half disc filled and
// stroked) and two half moons, as the calendar's pages have them.
std::vector<PageOp> MonthPageOps() {
    std::vector<PageOp> ops;
    ops.push_back({PageOp::Circle, 10.5f, 29.0f, 0.2f, 0, 0, 1, 0, {}});
    ops.push_back({PageOp::Scaling, 0, 0, 0, 0, 140, 0, 0, {}});
    ops.push_back({PageOp::Fill, 0, 0, 0, 0, -127, 0, 0, {}});
    ops.push_back({PageOp::Text, 10.58f, 25.92f, 0, 0, 1, 2, 40, "GENNAIO"});
    ops.push_back({PageOp::Fill, 0, 0, 0, 0, 13434880, 0, 0, {}});
    ops.push_back({PageOp::Text, 10.5f, 26.0f, 0, 0, 1, 2, 40, "GENNAIO"});
    // The column comes from i / 143: i = 143 gives x = 1.3 + 9.2 + 0.61 * (143 % 7 = 3) = 12.33.
    // Font and alignment are both i % 3, so they always go together.
    for (int i = 0; i < 286; ++i) {
        const int row = i % 32;
        const float x =
            1.3f + 9.2f * static_cast<float>(i / 143) + 0.61f * static_cast<float>(i % 7);
        const float y =
            24.5f - 1.4f * static_cast<float>(row % 16) + 0.11f * static_cast<float>(i % 3);
        if (i % 2 == 0) {
            // Even texts get a grey of 0, -40, -80, -120 or -160. Odd texts with i % 5 == 1 get a
            // colour instead: i = 1 gives 511, which is red 255 and green 1.
            ops.push_back({PageOp::Fill, 0, 0, 0, 0, -(i % 5) * 40, 0, 0, {}});
        } else if (i % 5 == 1) {
            ops.push_back({PageOp::Fill, 0, 0, 0, 0, 255 + 256 * (i % 200), 0, 0, {}});
        }
        if (i % 4 == 0) {
            ops.push_back({PageOp::Scaling, 0, 0, 0, 0, 80 + i % 40, 0, 0, {}});
        }
        ops.push_back({PageOp::Text, x, y, 0, 0, i % 3, i % 3, 8.5f + static_cast<float>(i % 4),
                       kPageTexts[i % 10]});
    }
    // Thirty lines, each with its own stroke grey. They end at 10.33 or 19.33 cm, and their widths
    // run from 0.005 to 0.009 cm.
    for (int i = 0; i < 30; ++i) {
        const float y = 25.2f - 0.7f * static_cast<float>(i);
        ops.push_back({PageOp::Stroke, 0, 0, 0, 0, -(i % 3) * 60, 0, 0, {}});
        ops.push_back({PageOp::Line,
                       1.25f,
                       y,
                       10.33f + 9.0f * static_cast<float>(i % 2),
                       y,
                       0,
                       0,
                       0.005f + 0.001f * static_cast<float>(i % 5),
                       {}});
    }
    for (int i = 0; i < 2; ++i) {
        const float x = 3.1f + 14.2f * static_cast<float>(i);
        ops.push_back({PageOp::HalfSun, x, 2.1f, 0.2f, 0, 13434880, 0, 0, {}});
        // The half moons start at -90 degrees for the first and 90 for the second. The circle
        // below them takes option 4, then 1.
        ops.push_back({PageOp::HalfMoon, x + 1.7f, 12.3f, 0.15f, 0, 180 * i - 90, 0, 0, {}});
        ops.push_back({PageOp::Circle, x + 1.7f, 12.3f, 0.15f, 0, 0, 1, 0, {}});
        ops.push_back({PageOp::Circle, x + 1.7f, 5.3f, 0.15f, 0, 0, 4 - 3 * i, 0, {}});
    }
    return ops;
}

// Our writer: the page through the calls the calendar makes.
void DrawWithWriter(clsPaginor& pdf, const std::vector<PageOp>& ops) {
    // Text operations index this array with op.value, so their value must be 0, 1 or 2.
    const char* const fonts[] = {"Fn1", "Fn3", "Fn4"};
    for (const PageOp& op : ops) {
        switch (op.kind) {
        case PageOp::Text:
            pdf.DrawText(op.x, op.y, op.text, fonts[op.value], op.size, op.align);
            break;
        case PageOp::Fill:
            pdf.SetColorFill(op.value);
            break;
        case PageOp::Stroke:
            pdf.SetColorStroke(op.value);
            break;
        case PageOp::Scaling:
            pdf.SetTextHorizontalScaling(static_cast<float>(op.value));
            break;
        case PageOp::Line:
            pdf.SetLineWidth(op.size);
            pdf.MoveTo(op.x, op.y);
            pdf.LineTo(op.x2, op.y2);
            break;
        case PageOp::Circle:
            pdf.DrawCircle(op.x, op.y, op.x2, op.align);
            break;
        case PageOp::HalfSun:
            pdf.SetColorFill(op.value);
            // The two arcs differ only in their last argument. The libharu side mirrors them with
            // a filled pie and then a stroked one.
            pdf.Arc(op.x, op.y, op.x2, 0, 180, 1, true, 0, 1, 4);
            pdf.Arc(op.x, op.y, op.x2, 0, 180, 1, true, 0, 1, 1);
            // Puts the fill back to 0, so the texts that follow do not take the sun's colour.
            pdf.SetColorFill(0);
            break;
        case PageOp::HalfMoon:
            pdf.Arc(op.x, op.y, op.x2, static_cast<float>(op.value),
                    static_cast<float>(op.value + 180), 1, true, 0, 1, 4);
            break;
        }
    }
}

// Returns the file's size, or 0 when the document cannot be opened; the caller treats 0 as a
// failure.
std::uintmax_t WriteWithWriter(const std::string& file, const std::vector<PageOp>& ops) {
    clsPaginor pdf;
    if (!OpenCalendarDocument(pdf, file)) {
        return 0;
    }
    for (int page = 0; page < kPages; ++page) {
        pdf.BeginPage();
        DrawWithWriter(pdf, ops);
        pdf.EndPage();
    }
    pdf.ClosePDFFile();
    // The size is read after ClosePDFFile, once the whole document has been written out.
    return fs::file_size(file);
}

// libharu: the same page in points, its texts already in Windows-1252 and the arcs' vertices
// from a table of whole degrees, so that its side pays only for its own work.
struct HaruPage {
    std::vector<PageOp> ops;
    std::vector<std::string> texts; // Windows-1252, by op
    // The tables hold 361 entries so that both 0 and 360 degrees are included.
    double cosine[361];
    double sine[361];
};

HaruPage MakeHaruPage(const std::vector<PageOp>& ops) {
    HaruPage page;
    page.ops = ops;
    for (const PageOp& op : ops) {
        // One string for each operation, empty for the ones that are not text, so that
        // DrawWithHaru can look a text up by the operation's index.
        page.texts.push_back(op.kind == PageOp::Text ? Utf8ToWindows1252(op.text) : std::string());
    }
    for (int a = 0; a <= 360; ++a) {
        page.cosine[a] = std::cos(a * 3.141592 / 180);
        page.sine[a] = std::sin(a * 3.141592 / 180);
    }
    return page;
}

// Values from -255 to 0 are greys: -127 becomes 127/255. Any other value is read as r + 256g +
// 65536b: 13434880 gives r 0, g 0, b 205.
void HaruColor(HPDF_Page page, int value, bool fill) {
    if (value >= -255 && value <= 0) {
        const float grey = static_cast<float>(-value) / 255;
        fill ? HPDF_Page_SetGrayFill(page, grey) : HPDF_Page_SetGrayStroke(page, grey);
        return;
    }
    const float r = static_cast<float>(value % 256) / 255;
    const float g = static_cast<float>(value / 256 % 256) / 255;
    const float b = static_cast<float>(value / 65536 % 256) / 255;
    fill ? HPDF_Page_SetRGBFill(page, r, g, b) : HPDF_Page_SetRGBStroke(page, r, g, b);
}

// Moves to the centre and draws 181 whole-degree vertices from `start` to `start + 180`, then
// closes back at the centre. The modulo maps negative angles into the table: -90 becomes 270.
void HaruPie(HPDF_Page page, const HaruPage& shape, const PageOp& op, int start, bool fill) {
    const float cx = op.x * kPointsPerCm;
    const float cy = op.y * kPointsPerCm;
    const float r = op.x2 * kPointsPerCm;
    HPDF_Page_MoveTo(page, cx, cy);
    for (int a = start; a <= start + 180; ++a) {
        const int k = (a % 360 + 360) % 360;
        HPDF_Page_LineTo(page, cx + r * static_cast<float>(shape.cosine[k]),
                         cy + r * static_cast<float>(shape.sine[k]));
    }
    HPDF_Page_LineTo(page, cx, cy);
    fill ? HPDF_Page_Fill(page) : HPDF_Page_Stroke(page);
}

void DrawWithHaru(HPDF_Page page, const HaruPage& shape, HPDF_Font fonts[3]) {
    for (std::size_t i = 0; i < shape.ops.size(); ++i) {
        const PageOp& op = shape.ops[i];
        switch (op.kind) {
        case PageOp::Text: {
            const char* text = shape.texts[i].c_str();
            HPDF_Page_BeginText(page);
            HPDF_Page_SetFontAndSize(page, fonts[op.value], op.size);
            float x = op.x * kPointsPerCm;
            // A right-aligned text moves left by its whole width, a centred one by half of it.
            if (op.align != 0) {
                const float width = HPDF_Page_TextWidth(page, text);
                x -= op.align == 1 ? width : width / 2;
            }
            HPDF_Page_MoveTextPos(page, x, op.y * kPointsPerCm);
            HPDF_Page_ShowText(page, text);
            HPDF_Page_EndText(page);
            break;
        }
        case PageOp::Fill:
            HaruColor(page, op.value, true);
            break;
        case PageOp::Stroke:
            HaruColor(page, op.value, false);
            break;
        case PageOp::Scaling:
            HPDF_Page_SetHorizontalScalling(page, static_cast<float>(op.value));
            break;
        case PageOp::Line:
            // The width is given in centimetres like everything else, so it is converted to points
            // too.
            HPDF_Page_SetLineWidth(page, op.size * kPointsPerCm);
            HPDF_Page_MoveTo(page, op.x * kPointsPerCm, op.y * kPointsPerCm);
            HPDF_Page_LineTo(page, op.x2 * kPointsPerCm, op.y2 * kPointsPerCm);
            HPDF_Page_Stroke(page);
            break;
        case PageOp::Circle:
            HPDF_Page_Circle(page, op.x * kPointsPerCm, op.y * kPointsPerCm, op.x2 * kPointsPerCm);
            op.align == 4 ? HPDF_Page_Fill(page) : HPDF_Page_Stroke(page);
            break;
        case PageOp::HalfSun:
            HaruColor(page, op.value, true);
            HaruPie(page, shape, op, 0, true);
            HaruPie(page, shape, op, 0, false);
            HaruColor(page, 0, true);
            break;
        case PageOp::HalfMoon:
            HaruPie(page, shape, op, op.value, true);
            break;
        }
    }
}

std::uintmax_t WriteWithHaru(const std::string& file, const HaruPage& shape) {
    HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
    if (pdf == nullptr) {
        return 0;
    }
    // Turns compression off, as the writer's documents are uncompressed too.
    HPDF_SetCompressionMode(pdf, HPDF_COMP_NONE);
    HPDF_SetInfoAttr(pdf, HPDF_INFO_TITLE, "Almarion");
    // Helvetica, Helvetica-Bold and Helvetica-Oblique take the places of the writer's Fn1, Fn3 and
    // Fn4 in the same order.
    HPDF_Font fonts[3] = {HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding"),
                          HPDF_GetFont(pdf, "Helvetica-Bold", "WinAnsiEncoding"),
                          HPDF_GetFont(pdf, "Helvetica-Oblique", "WinAnsiEncoding")};
    for (int i = 0; i < kPages; ++i) {
        HPDF_Page page = HPDF_AddPage(pdf);
        HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
        DrawWithHaru(page, shape, fonts);
    }
    // The document is freed in every case; the size is read only when saving succeeded.
    const bool saved = HPDF_SaveToFile(pdf, file.c_str()) == HPDF_OK;
    HPDF_Free(pdf);
    return saved ? fs::file_size(file) : 0;
}

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Needs at least one value. With an even count it averages the two middle values: {1, 2, 3, 4}
// gives 2.5.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The build folder: where this program lies, two levels up (build/bench/almarion_bench).
fs::path BuildFolder() {
    // /proc/self/exe names the running program, so build/bench/almarion_bench leads up two levels
    // to build.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// These are compared with the f_type that statfs reports, the file system's magic number.
constexpr long kTmpfsMagic = 0x01021994;
constexpr long kExt4Magic = 0xEF53;

void WriterAgainstLibharu(benchmark::State& state, const fs::path& folder, long fileSystem,
                          const char* fileSystemName) {
    struct statfs info {};
    // A folder on any other file system skips the benchmark rather than giving a ratio for the
    // wrong case.
    if (statfs(folder.c_str(), &info) != 0 || info.f_type != fileSystem) {
        state.SkipWithError((folder.string() + " is not on " + fileSystemName).c_str());
        return;
    }
    // The operations and libharu's prepared page are built once, outside the timed runs.
    const std::vector<PageOp> ops = MonthPageOps();
    const HaruPage haruPage = MakeHaruPage(ops);
    const std::string ours = (folder / "almarion-bench-writer-vs-haru.pdf").string();
    const std::string haru = (folder / "almarion-bench-haru.pdf").string();
    std::vector<double> writerTimes;
    std::vector<double> haruTimes;
    std::uintmax_t ourBytes = 0;
    std::uintmax_t haruBytes = 0;
    for (auto _ : state) {
        // writerTimes grows by one each iteration, so the order alternates: iteration 0 starts
        // with the writer, iteration 1 with libharu.
        const bool writerFirst = writerTimes.size() % 2 == 0;
        for (int side = 0; side < 2; ++side) {
            const double start = CpuSeconds();
            if ((side == 0) == writerFirst) {
                ourBytes = WriteWithWriter(ours, ops);
                writerTimes.push_back(CpuSeconds() - start);
            } else {
                haruBytes = WriteWithHaru(haru, haruPage);
                haruTimes.push_back(CpuSeconds() - start);
            }
        }
    }
    // Every iteration overwrote the same two files, so only these two remain to remove.
    fs::remove(ours);
    fs::remove(haru);
    // Only the sizes from the last iteration are checked here.
    if (ourBytes == 0 || haruBytes == 0) {
        state.SkipWithError("a document was not written");
        return;
    }
    const double writer = Median(writerTimes);
    const double libharu = Median(haruTimes);
    // A ratio of 0.5 or less meets the target printed in the label.
    const double ratio = writer / libharu;
    char label[96];
    std::snprintf(label, sizeof label, "writer / libharu, %s: %.2f (target ≤ 0.50)", fileSystemName,
                  ratio);
    state.SetLabel(label);
    state.counters["ratio"] = ratio;
    state.counters["target"] = 0.5;
    state.counters["writer_ms"] = writer * 1e3;
    state.counters["libharu_ms"] = libharu * 1e3;
    state.counters["writer_bytes"] = static_cast<double>(ourBytes);
    state.counters["libharu_bytes"] = static_cast<double>(haruBytes);
}

void BM_WriterVsLibharuTmpfs(benchmark::State& state) {
    WriterAgainstLibharu(state, "/dev/shm", kTmpfsMagic, "tmpfs");
}
BENCHMARK(BM_WriterVsLibharuTmpfs)->Iterations(kPairs)->Unit(benchmark::kMillisecond);

void BM_WriterVsLibharuExt4(benchmark::State& state) {
    WriterAgainstLibharu(state, BuildFolder(), kExt4Magic, "ext4");
}
BENCHMARK(BM_WriterVsLibharuExt4)->Iterations(kPairs)->Unit(benchmark::kMillisecond);

} // namespace
