// A whole calendar with the person's own events: reading an iCalendar file of 1,000 or
// 100,000 events and writing the year, beside the same calendar without an events file;
// then its two parts alone (the calendar with the events already read, the reading).
// Wall-clock times: a large file is read on two threads.
//
//   build/bench/almarion_bench --benchmark_filter=Events

#include "CalendarRequest.h"
#include "EventsImport.h"
#include "LocalTime.h"
#include "Vazozodora.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// `count` events of 2008: one in ten a yearly birthday from 1970, the others timed in UTC.
void WriteEventsFile(const fs::path& file, long count) {
    std::ofstream out(file, std::ios::binary);
    out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//bench//IT\r\n";
    char event[256];
    for (long i = 0; i < count; ++i) {
        if (i % 10 == 0) {
            std::snprintf(event, sizeof event,
                          "BEGIN:VEVENT\r\nUID:b%ld\r\nDTSTART;VALUE=DATE:1970%02ld%02ld\r\n"
                          "RRULE:FREQ=YEARLY\r\nSUMMARY:Compleanno %ld\r\nEND:VEVENT\r\n",
                          i, i % 12 + 1, i % 28 + 1, i);
        } else {
            std::snprintf(event, sizeof event,
                          "BEGIN:VEVENT\r\nUID:e%ld\r\nDTSTART:2008%02ld%02ldT%02ld%02ld00Z\r\n"
                          "DTEND:2008%02ld%02ldT%02ld%02ld00Z\r\nSUMMARY:Appuntamento %ld\r\n"
                          "END:VEVENT\r\n",
                          i, i % 12 + 1, i % 28 + 1, i % 23, i % 60, i % 12 + 1, i % 28 + 1,
                          i % 23 + 1, i % 60, i);
        }
        out << event;
    }
    out << "END:VCALENDAR\r\n";
}

// The calendar of 2008 with every option and the events of a file of state.range(0) events
// (0: no events file), read in every run or, when `readEachRun` is false, once before.
void CalendarWithEvents(benchmark::State& state, const char* folderName, bool readEachRun) {
    const long count = state.range(0);
    const fs::path folder = BenchFolder(folderName);
    std::ofstream(folder / "Turno.txt") << "5;M;P;P;S;R;M;M;S;P;S;D;M;M;P;P;R;D;D;D;D;D;S;R;";
    const fs::path events = folder / "Eventi.ics";
    WriteEventsFile(events, count);
    CalendarRequest request;
    request.year = 2008;
    request.options = EveryOption();
    request.shiftFile = (folder / "Turno.txt").string();
    request.outputPath = (folder / "Almarion.pdf").string();
    if (count > 0) {
        request.eventsFiles = {events.string()};
    }
    const CalendarJobEnvironment readBefore =
        readEachRun ? CalendarJobEnvironment{} : CalendarJobEnvironmentFor(request);
    bool written = true;
    for (auto _ : state) {
        if (readEachRun) {
            written = written && CreateCalendar(request).written;
        } else {
            CalendarOptions options = EveryOption();
            written = written && CreateCalendar(2008, options, readBefore).written;
        }
    }
    if (!written) {
        state.SkipWithError("the calendar was not written");
    }
    state.counters["events"] = static_cast<double>(count);
    fs::remove_all(folder);
}

void BM_CalendarWithEventsFile(benchmark::State& state) {
    CalendarWithEvents(state, "almarion-bench-events", true);
}
BENCHMARK(BM_CalendarWithEventsFile)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Drawing alone: the calendar with the events already read.
void BM_CalendarWithEventsRead(benchmark::State& state) {
    CalendarWithEvents(state, "almarion-bench-draw-events", false);
}
BENCHMARK(BM_CalendarWithEventsRead)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading alone: the events file's share of the calendar above.
void BM_ReadEventsFile(benchmark::State& state) {
    const long count = state.range(0);
    const fs::path folder = BenchFolder("almarion-bench-read-events");
    const fs::path events = folder / "Eventi.ics";
    WriteEventsFile(events, count);
    std::size_t days = 0;
    for (auto _ : state) {
        const EventsReadResult read = ReadEventsFile(events.string(), 2008, kItalianTimeZone);
        days = read.events.size();
        benchmark::DoNotOptimize(days);
    }
    state.counters["event days"] = static_cast<double>(days);
    fs::remove_all(folder);
}
BENCHMARK(BM_ReadEventsFile)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
