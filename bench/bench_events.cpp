// A whole calendar with the person's own events: reading an iCalendar file of 1,000 or
// 100,000 events and writing the year, beside the same calendar without an events file;
// then its two parts alone (the calendar with the events already read, the reading); and
// files written to harm the reading, each read in a child process whose peak memory is
// reported. Wall-clock times: a large file is read on two threads.
//
//   build/bench/almarion_bench --benchmark_filter=Events

#include "CalendarRequest.h"
#include "EventsImport.h"
#include "LocalTime.h"
#include "Vazozodora.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

// Files written to harm the reading (2027's calendar).
struct HostileFile {
    const char* name;
    std::function<void(std::ostream&)> write; // everything between the calendar's lines
    bool noted = true;                        // its reading must end with a note
};

void Repeat(std::ostream& out, long count, const std::function<std::string(long)>& piece) {
    for (long i = 0; i < count; ++i) {
        out << piece(i);
    }
}

std::string Zone(long i) {
    return "BEGIN:VTIMEZONE\r\nTZID:Z" + std::to_string(i) +
           "\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0100\r\n"
           "TZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
}

const HostileFile kHostileFiles[] = {
    {"minutely for a year, each a year long",
     [](std::ostream& out) {
         out << "BEGIN:VEVENT\r\nUID:m\r\nDTSTART:20270101T000000Z\r\n"
                "DTEND:20280101T000000Z\r\nRRULE:FREQ=MINUTELY\r\nSUMMARY:m\r\nEND:VEVENT\r\n";
     }},
    {"daily for a year, each a year long, 1 MB of text",
     [](std::ostream& out) {
         out << "BEGIN:VEVENT\r\nUID:d\r\nDTSTART;VALUE=DATE:20270101\r\n"
                "DTEND;VALUE=DATE:20280101\r\nRRULE:FREQ=DAILY\r\nSUMMARY:"
             << std::string(1 << 20, 'x') << "\r\nEND:VEVENT\r\n";
     }},
    {"300,000 nested components",
     [](std::ostream& out) { Repeat(out, 300000, [](long) { return "BEGIN:X-A\r\n"; }); }},
    {"120,000 zones and 120,000 events",
     [](std::ostream& out) {
         Repeat(out, 120000, Zone);
         Repeat(out, 120000, [](long i) {
             return "BEGIN:VEVENT\r\nUID:z" + std::to_string(i) + "\r\nDTSTART;TZID=Z" +
                    std::to_string(i) + ":20270105T100000\r\nSUMMARY:e\r\nEND:VEVENT\r\n";
         });
     }},
    {"32 MB of yearly events",
     [](std::ostream& out) {
         Repeat(out, 290000, [](long i) {
             char event[160];
             std::snprintf(event, sizeof event,
                           "BEGIN:VEVENT\r\nUID:y%ld@x\r\nDTSTART;VALUE=DATE:19%02ld%02ld%02ld\r\n"
                           "RRULE:FREQ=YEARLY\r\nSUMMARY:Compleanno %ld\r\nEND:VEVENT\r\n",
                           i, 50 + i % 50, i % 12 + 1, i % 28 + 1, i);
             return std::string(event);
         });
     }},
    {"32 MB of yearly events, each in two versions far apart",
     [](std::ostream& out) {
         // The versions of one event stand some 16 MB apart, in different pieces.
         for (const int sequence : {1, 2}) {
             Repeat(out, 130000, [sequence](long i) {
                 char event[192];
                 std::snprintf(event, sizeof event,
                               "BEGIN:VEVENT\r\nUID:y%ld@x\r\nSEQUENCE:%d\r\n"
                               "DTSTART;VALUE=DATE:19%02ld%02ld%02ld\r\nRRULE:FREQ=YEARLY\r\n"
                               "SUMMARY:Compleanno %ld\r\nEND:VEVENT\r\n",
                               i, sequence, 50 + i % 50, i % 12 + 1, i % 28 + sequence, i);
                 return std::string(event);
             });
         }
     },
     false},
};

// One hostile file read per run, in a child process: the time of a run, and the child's peak
// resident memory (getrusage's ru_maxrss through wait4) in megabytes, whole and added by the
// reading to what the child began with (the benchmark's own pages).
void BM_ReadHostileEventsFile(benchmark::State& state) {
    const HostileFile& hostile = kHostileFiles[state.range(0)];
    const fs::path folder = BenchFolder("almarion-bench-hostile-events");
    const fs::path file = folder / "Eventi.ics";
    {
        std::ofstream out(file, std::ios::binary);
        out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//bench//IT\r\n";
        hostile.write(out);
        out << "END:VCALENDAR\r\n";
    }
    long peakKilobytes = 0;
    long addedKilobytes = 0;
    bool ended = true;
    for (auto _ : state) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            ended = false;
            break;
        }
        const pid_t child = fork();
        if (child == 0) {
            // The child starts with the benchmark's own pages: its peak before the reading.
            rusage before{};
            getrusage(RUSAGE_SELF, &before);
            const bool sent = write(pipeEnds[1], &before.ru_maxrss, sizeof before.ru_maxrss) ==
                              sizeof before.ru_maxrss;
            const EventsReadResult read = ReadEventsFile(file.string(), 2027, kItalianTimeZone);
            std::_Exit(sent && read.problem.empty() != hostile.noted ? 0 : 1);
        }
        close(pipeEnds[1]);
        long startKilobytes = 0;
        const bool received =
            read(pipeEnds[0], &startKilobytes, sizeof startKilobytes) == sizeof startKilobytes;
        close(pipeEnds[0]);
        int status = 0;
        rusage usage{};
        ended = ended && child > 0 && received && wait4(child, &status, 0, &usage) == child &&
                WIFEXITED(status) && WEXITSTATUS(status) == 0;
        peakKilobytes = std::max(peakKilobytes, usage.ru_maxrss);
        addedKilobytes = std::max(addedKilobytes, usage.ru_maxrss - startKilobytes);
    }
    if (!ended) {
        state.SkipWithError("the reading crashed, or gave a note or not against what is due");
    }
    state.SetLabel(hostile.name);
    state.counters["peak MB"] = static_cast<double>(peakKilobytes) / 1024.0;
    state.counters["added MB"] = static_cast<double>(addedKilobytes) / 1024.0;
    state.counters["file MB"] = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
    fs::remove_all(folder);
}
BENCHMARK(BM_ReadHostileEventsFile)
    ->DenseRange(0, std::size(kHostileFiles) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
