#pragma once
// The command line of almarion-cli: `almarion-cli [OPTIONS] [YEAR]`.

#include "Vazozodora.h"

#include <optional>
#include <string>
#include <vector>

struct CliRequest {
    enum class Action { Write, Help, Version, ListPlaces };
    Action action = Action::Write;
    std::optional<long long> year;        // none: the current year
    std::string yearText;                 // the year as typed (messages)
    CalendarOptions options;              // the main window's start-up states unless changed
    std::string outputPath;               // -o; "" for the temporary folder's "Almarion.pdf",
                                          // "-" for standard output
    bool shift = false;                   // --shift or --turno
    std::string shiftFile;                // --turno FILE; "" for the usual shift file
    std::string shiftVariationsFile;      // --variazioni FILE; "" for the usual one (beside the
                                          // usual shift file; none with --turno)
    bool open = false;                    // --open
    std::vector<std::string> eventsFiles; // --events / --eventi, in the order given
    bool noEvents = false;                // --no-events: no events file, not even the usual
    std::string icsPath;                  // --ics: the year as iCalendar here ("-": standard
                                          // output) instead of the PDF
    bool noHolidays = false;              // --no-holidays / --senza-feste: --ics without
                                          // holidays and named days
    bool noEaster = false;                // --no-easter / --senza-pasqua: --ics without Easter
    bool ownEvents = false;               // --own-events / --eventi-personali: --ics with the
                                          // events of the events files
    bool print = false;                   // --print, or --printer NAME
    std::string printer;                  // --printer NAME; "" for the default printer
    bool monthsGiven = false;             // --months was given (only with printing)
    int firstMonth = 1;                   // --months FIRST-LAST (or one month): what is printed
    int lastMonth = 12;
    std::optional<SunPlace> place; // --place or --luogo, with the zone of --tz
};

struct CliParseResult {
    bool ok = false;
    CliRequest request;
    std::string error; // one Italian line when !ok
};

// The options of the window's start-up: every option on but the shift cycle, black text.
CalendarOptions StartUpCalendarOptions();

// `args` without the program name.
CliParseResult ParseCliArguments(const std::vector<std::string>& args);

// The year argument; none when it is not a plain decimal number.
std::optional<long long> ParseYear(const std::string& text);

// The built-in place names, one a line, for --places.
std::string CliPlacesText();

std::string CliHelpText();
std::string CliVersionText();
