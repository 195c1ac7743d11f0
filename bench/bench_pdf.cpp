// The PDF writer against a plain buffered write of the same number of bytes to the same
// folder, the memory a long document holds, and the cost of one written number.
//
//   build/bench/almarion_bench --benchmark_filter=Pdf

#include "PlainWrite.h"

#include "MonthPage.h"
#include "PdfFormat.h"
#include "WriterBench.h"
#include "clsPaginor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string BenchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    return folder + "/";
}

// An A4 page in centimetres, as the calendar draws: texts in three fonts (some right-aligned
// or centred, so measured) and short stroked lines.
void DrawBusyPage(clsPaginor& pdf, int texts, int paths) {
    const char* const fonts[] = {"Fn1", "Fn3", "Fn4"};
    for (int i = 0; i < texts; ++i) {
        const float y = 28.0f - 0.17f * static_cast<float>(i);
        pdf.DrawText(1.0f + 0.37f * static_cast<float>(i % 7), y, kPageTexts[i % 10], fonts[i % 3],
                     8.5f + static_cast<float>(i % 4), i % 3);
    }
    for (int i = 0; i < paths; ++i) {
        const float y = 27.9f - 0.17f * static_cast<float>(i);
        pdf.SetLineWidth(0.01f + 0.001f * static_cast<float>(i % 5));
        pdf.MoveTo(1.25f, y);
        pdf.LineTo(10.33f + 0.01f * static_cast<float>(i % 9), y);
    }
}

std::uintmax_t WriteDocument(const std::string& file, int pages, int texts, int paths) {
    clsPaginor pdf;
    if (!OpenCalendarDocument(pdf, file)) {
        return 0;
    }
    for (int page = 0; page < pages; ++page) {
        pdf.BeginPage();
        DrawBusyPage(pdf, texts, paths);
        pdf.EndPage();
    }
    pdf.ClosePDFFile();
    return std::filesystem::file_size(file);
}

void BM_PdfWriterTwelvePages(benchmark::State& state) {
    const std::string file = BenchFolder() + "almarion-bench-writer.pdf";
    std::uintmax_t size = 0;
    for (auto _ : state) {
        size = WriteDocument(file, 12, 150, 150);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["bytes"] = static_cast<double>(size);
    std::filesystem::remove(file);
}
BENCHMARK(BM_PdfWriterTwelvePages)->Unit(benchmark::kMicrosecond);

// The same number of bytes through a plain buffered stdio write, same folder.
void BM_PdfPlainWriteSameBytes(benchmark::State& state) {
    const std::string probe = BenchFolder() + "almarion-bench-probe.pdf";
    const std::uintmax_t size = WriteDocument(probe, 12, 150, 150);
    std::filesystem::remove(probe);
    const std::string file = BenchFolder() + "almarion-bench-plain.bin";
    for (auto _ : state) {
        if (!WritePlainFile(file, size, 64)) { // about the length of a content line
            state.SkipWithError("cannot write the plain file");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["bytes"] = static_cast<double>(size);
    std::filesystem::remove(file);
}
BENCHMARK(BM_PdfPlainWriteSameBytes)->Unit(benchmark::kMicrosecond);

// Numbers as the calendar's pages hold them: positions in centimetres turned into points
// (single precision), the vertices of small arcs, and colour components (double precision).
std::vector<float> PageCoordinates() {
    std::vector<float> values;
    for (int i = 0; i < 4096; ++i) {
        const float cm = i % 4 == 3 ? 3.1f + 0.2f * static_cast<float>(std::cos(i * 3.141592 / 180))
                                    : 0.01f * static_cast<float>(i % 2970);
        values.push_back(static_cast<float>(static_cast<double>(cm) * 72.0 / 2.54));
    }
    return values;
}

void BM_PdfNumberFloat(benchmark::State& state) {
    const std::vector<float> values = PageCoordinates();
    std::string line;
    for (auto _ : state) {
        line.clear();
        for (const float value : values) {
            AppendPdfNumber(line, value, 3);
            line += ' ';
        }
        benchmark::DoNotOptimize(line.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_PdfNumberFloat);

void BM_PdfNumberColor(benchmark::State& state) {
    std::string line;
    for (auto _ : state) {
        line.clear();
        for (int component = 0; component < 256; ++component) {
            AppendPdfNumber(line, static_cast<double>(component) / 255, 3);
            line += ' ';
        }
        benchmark::DoNotOptimize(line.data());
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_PdfNumberColor);

long StatusKiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::strtol(line.c_str() + std::string(key).size(), nullptr, 10);
        }
    }
    return -1;
}

// A 5,000-page document: the memory held grows only with the cross-reference offsets
// (8 bytes an object) and the kids list, not with what was drawn.
void BM_PdfLongDocumentMemory(benchmark::State& state) {
    const std::string file = BenchFolder() + "almarion-bench-long.pdf";
    const int pages = static_cast<int>(state.range(0));
    long grown = 0;
    for (auto _ : state) {
        const long before = StatusKiB("VmRSS:");
        clsPaginor pdf;
        std::string name = file;
        pdf.InitPDFFile(name);
        pdf.LoadFont("Fn1", "Arial", 0);
        pdf.LoadFont("Fn3", "Arial", 1);
        pdf.LoadFont("Fn4", "Arial", 2);
        pdf.ScaleMode(3);
        for (int page = 0; page < pages; ++page) {
            pdf.BeginPage();
            DrawBusyPage(pdf, 30, 30);
            pdf.EndPage();
        }
        grown = StatusKiB("VmRSS:") - before;
        pdf.ClosePDFFile();
    }
    state.counters["rss_growth_kib"] = static_cast<double>(grown);
    state.counters["peak_rss_kib"] = static_cast<double>(StatusKiB("VmHWM:"));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}
BENCHMARK(BM_PdfLongDocumentMemory)
    ->Arg(50)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
