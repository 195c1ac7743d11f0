/*
 * Turns the arguments of almarion-cli into a CliRequest, starting from the start-up calendar
 * options with the shift flag off. ParseCliArguments reads the arguments once, left to right.
 * Operands, and everything after "--", are read as the year. Help, version and the places list end
 * the parse at once. Options with a value are split and looked up in kValuedOptions, and the
 * remaining arguments must be switches from the two flag tables. After the loop it checks, in
 * order, the rules that link options, sets chkTurno from the shift request, and resolves the place
 * last, so a failure anywhere returns only the first error.
 */
#include "CliOptions.h"

#include "AlmarionVersion.h"
#include "DayNumbering.h"
#include "Places.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

namespace {

// Switches that turn one option on or off or choose the text colour.
struct Switch {
    std::string_view name;
    // A plain function pointer: captureless lambdas convert to it, which lets kSwitches be a
    // constexpr table.
    void (*apply)(CalendarOptions&);
};

// Each switch only changes request.options. --blue sets the colour, --no-color only clears colour
// printing, and --santi and --saints set the same flag.
constexpr Switch kSwitches[] = {
    {"--blue", [](CalendarOptions& o) { o.TextColor = kBlueTextColor; }},
    {"--no-color", [](CalendarOptions& o) { o.chkPrintColor = false; }},
    {"--no-side-months", [](CalendarOptions& o) { o.chkPrintMese_P_S = false; }},
    {"--no-day-numbers", [](CalendarOptions& o) { o.chkProgressivi = false; }},
    {"--no-3d", [](CalendarOptions& o) { o.chkTesto3D = false; }},
    {"--no-zodiac", [](CalendarOptions& o) { o.chkZodiaco = false; }},
    {"--no-ephemerides", [](CalendarOptions& o) { o.chkFasiSoleLuna = false; }},
    {"--no-notes", [](CalendarOptions& o) { o.chkNote = false; }},
    {"--santi", [](CalendarOptions& o) { o.chkSanti = true; }},
    {"--saints", [](CalendarOptions& o) { o.chkSanti = true; }},
};

// Switches of the request itself rather than of the calendar's options.
struct RequestFlag {
    std::string_view name;
    // A pointer to one bool field of CliRequest. Aliases such as --no-holidays and --senza-feste
    // point at the same field.
    bool CliRequest::*member;
};

constexpr RequestFlag kRequestFlags[] = {
    {"--shift", &CliRequest::shift},
    {"--open", &CliRequest::open},
    {"--no-events", &CliRequest::noEvents},
    {"--print", &CliRequest::print},
    {"--no-holidays", &CliRequest::noHolidays},
    {"--senza-feste", &CliRequest::noHolidays},
    {"--no-easter", &CliRequest::noEaster},
    {"--senza-pasqua", &CliRequest::noEaster},
    {"--own-events", &CliRequest::ownEvents},
    {"--eventi-personali", &CliRequest::ownEvents},
};

// The switches above that choose what --ics writes, and nothing else.
std::optional<std::string> IcsOnlySwitch(const std::vector<std::string>& args,
                                         const CliRequest& request) {
    // With --ics given, every switch in the table is allowed, so there is nothing to report.
    if (!request.icsPath.empty()) {
        return std::nullopt;
    }
    for (const std::string& arg : args) {
        // Arguments after "--" are operands, so a year that happens to spell a switch name is not
        // counted.
        if (arg == "--") {
            break;
        }
        for (const RequestFlag& flag : kRequestFlags) {
            // Only the three fields that shape the iCalendar export count here. The aliases match
            // too, because they share the member pointer.
            if (arg == flag.name &&
                (flag.member == &CliRequest::noHolidays || flag.member == &CliRequest::noEaster ||
                 flag.member == &CliRequest::ownEvents)) {
                return arg;
            }
        }
    }
    return std::nullopt;
}

CliParseResult Failure(std::string error) {
    CliParseResult result;
    result.error = std::move(error);
    return result;
}

std::string HelpHint() {
    return " (vedere almarion-cli --help)";
}

// "N" or "N-M" with 1 <= N <= M <= 12.
bool ParseMonths(std::string_view text, int& first, int& last) {
    // from_chars must use up the whole part, and the part must not be empty. For example, "1x" or
    // "" fail, and so does "13", which fails on the range.
    const auto number = [](std::string_view part, int& value) {
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        return !part.empty() && error == std::errc() && end == part.data() + part.size() &&
               value >= 1 && value <= 12;
    };
    const auto dash = text.find('-');
    if (dash == std::string_view::npos) {
        // The comma expression sets last only after first parsed, so "3" gives first = last = 3.
        return number(text, first) && (last = first, true);
    }
    // The text is split at the first dash. "1-3" gives 1 and 3, "3-1" fails on first <= last, and
    // "-3" fails because its first part is empty.
    return number(text.substr(0, dash), first) && number(text.substr(dash + 1), last) &&
           first <= last;
}

// Options that take a value, and the words for the value in the message when it is missing
// ("all'opzione -o manca il nome del file").
struct ValuedOption {
    std::string_view name;
    std::string_view missing;
};

// FindValuedOption searches this table by exact name. The missing text finishes the sentence
// "all'opzione NAME manca ..." in ParseCliArguments.
constexpr ValuedOption kValuedOptions[] = {
    {"--place", "il luogo"},
    {"--luogo", "il luogo"},
    {"--tz", "il fuso orario"},
    {"-o", "il nome del file"},
    {"--output", "il nome del file"},
    {"--turno", "il nome del file"},
    {"--variazioni", "il nome del file"},
    {"--variations", "il nome del file"},
    {"--events", "il nome del file"},
    {"--eventi", "il nome del file"},
    {"--ics", "il nome del file"},
    {"--printer", "il nome della stampante"},
    {"--months", "i mesi"},
};

// An argument that is no option: one that does not begin with "-", "-" alone, a negative
// number. Each is read as the year.
bool IsOperand(const std::string& arg) {
    const bool negativeNumber = arg.size() > 1 && arg[0] == '-' && arg[1] >= '0' && arg[1] <= '9';
    // A negative number counts as an operand, so "-5" becomes the year -5. RunCli then rejects it
    // against the usable range; it is not reported as an unknown option.
    return arg.empty() || arg[0] != '-' || arg == "-" || negativeNumber;
}

// Options that answer in place of a calendar: help, version, the list of places.
std::optional<CliRequest::Action> ActionOf(const std::string& arg) {
    if (arg == "-h" || arg == "--help") {
        return CliRequest::Action::Help;
    }
    if (arg == "--version") {
        return CliRequest::Action::Version;
    }
    if (arg == "--places" || arg == "--luoghi") {
        return CliRequest::Action::ListPlaces;
    }
    return std::nullopt;
}

// The year argument; the error when there is one already or it is no number.
std::optional<std::string> TakeYear(const std::string& arg, CliRequest& request) {
    if (request.year) {
        // A second operand is refused even when the first one failed to parse, but that case has
        // already returned an error.
        return "argomento in più: " + arg + HelpHint();
    }
    request.year = ParseYear(arg);
    // The text is kept as typed, so that RunCli can quote it in its range message instead of the
    // parsed value.
    request.yearText = arg;
    if (!request.year) {
        return "anno non valido: " + arg + " (sono ammessi gli anni da " +
               std::to_string(kFirstUsableYear) + " a " + std::to_string(kLastUsableYear) + ")";
    }
    return std::nullopt;
}

// An option's name and the value written with it: "--output=FILE", "-oFILE".
struct OptionWithValue {
    std::string_view name;
    std::optional<std::string> value;
};

OptionWithValue SplitAttachedValue(const std::string& arg) {
    std::string_view name = arg;
    std::optional<std::string> value;
    // Only long options take "=value", and the split is at the first "=". So "--output=a=b" gives
    // the name --output and the value "a=b", and "--blue=x" gives --blue with a value, which is
    // later refused.
    if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
        value = std::string(name.substr(eq + 1));
        name = name.substr(0, eq);
    } else if (name.starts_with("-o") && name.size() > 2 && !name.starts_with("--")) {
        value = std::string(name.substr(2));
        name = "-o";
    }
    return {name, std::move(value)};
}

const ValuedOption* FindValuedOption(std::string_view name) {
    const auto option = std::find_if(std::begin(kValuedOptions), std::end(kValuedOptions),
                                     [name](const ValuedOption& o) { return name == o.name; });
    return option != std::end(kValuedOptions) ? option : nullptr;
}

// The value of an option: the one written with it, else the next argument (then `i` moves
// on to it). None when it is missing or empty.
std::optional<std::string> TakeValue(std::optional<std::string> attached,
                                     const std::vector<std::string>& args, std::size_t& i) {
    // The next argument is taken whatever it looks like. So "-o --blue" writes to a file named
    // "--blue", and i skips past it.
    if (!attached && i + 1 < args.size()) {
        attached = args[++i];
    }
    // A value that is empty is treated as missing, whether it was attached ("--output=") or came
    // as the next argument. The same goes for a valued option that is the last argument.
    if (!attached || attached->empty()) {
        return std::nullopt;
    }
    return attached;
}

// --place and --tz, kept until every argument is read.
struct PlaceOptions {
    // These are held back so that --tz and --place can come in any order. The pair is checked only
    // after the loop.
    std::optional<std::string> place; // --place
    std::optional<std::string> zone;  // --tz
};

// Puts the value of an option into the request; the error when the value is not one the
// option takes.
std::optional<std::string> ApplyValue(std::string_view name, const std::string& value,
                                      CliRequest& request, PlaceOptions& place) {
    // A repeated --place, --tz, -o, --ics or --printer keeps the last value. --events and --eventi
    // add to a list instead.
    if (name == "--place" || name == "--luogo") {
        place.place = value;
    } else if (name == "--tz") {
        place.zone = value;
    } else if (name == "--months") {
        if (!ParseMonths(value, request.firstMonth, request.lastMonth)) {
            return "mesi non validi: " + value + " (un mese da 1 a 12 o un intervallo come 1-3)";
        }
        request.monthsGiven = true;
    } else if (name == "--printer") {
        // Naming a printer also asks for printing, so --months is accepted with --printer alone.
        request.print = true;
        request.printer = value;
    } else if (name == "--turno") {
        request.shift = true;
        request.shiftFile = value;
    } else if (name == "--variazioni" || name == "--variations") {
        request.shift = true;
        request.shiftVariationsFile = value;
    } else if (name == "--events" || name == "--eventi") {
        request.eventsFiles.push_back(value);
    } else if (name == "--ics") {
        request.icsPath = value;
    } else {
        // Only -o and --output reach this branch, because every other name in kValuedOptions is
        // handled above.
        request.outputPath = value;
    }
    return std::nullopt;
}

// Applies a switch without a value; false when `arg` is none.
bool ApplySwitch(const std::string& arg, CliRequest& request) {
    // The request flags are tried first. A name found there is not looked up in kSwitches.
    if (const auto flag = std::find_if(std::begin(kRequestFlags), std::end(kRequestFlags),
                                       [&arg](const RequestFlag& f) { return arg == f.name; });
        flag != std::end(kRequestFlags)) {
        request.*(flag->member) = true;
        return true;
    }
    bool known = false;
    // The loop does not stop at a match. known only records that some entry of kSwitches had this
    // name.
    for (const Switch& s : kSwitches) {
        if (arg == s.name) {
            s.apply(request.options);
            known = true;
        }
    }
    return known;
}

// Puts the place of --place, with the zone of --tz, into the request; the error when --tz
// comes without --place or the place is unknown or unusable.
std::optional<std::string> ResolvePlaceOptions(const PlaceOptions& options, CliRequest& request) {
    // --tz means nothing without a place, so this is an error rather than being ignored.
    if (options.zone && !options.place) {
        return "l'opzione --tz vale solo insieme a --place" + HelpHint();
    }
    if (!options.place) {
        return std::nullopt;
    }
    std::string error;
    request.place = ResolvePlace(*options.place, &error);
    if (!request.place) {
        // Only the unknown-place error gets the hint about --luoghi and the coordinate form. Other
        // errors from ResolvePlace are returned as they are.
        if (error.starts_with("luogo sconosciuto")) {
            error += " (i capoluoghi di provincia si elencano con almarion-cli --luoghi; "
                     "altrimenti LAT,LON in gradi decimali, per esempio 45.4642,9.1900)";
        }
        return error;
    }
    // The zone from --tz replaces the place's own zone before IsUsablePlace runs, so an unusable
    // zone is reported here.
    if (options.zone) {
        request.place->timeZone = *options.zone;
    }
    if (!IsUsablePlace(*request.place, &error)) {
        return error;
    }
    return std::nullopt;
}

} // namespace

CalendarOptions StartUpCalendarOptions() {
    CalendarOptions options;
    SwitchOnStartUpOptions(options);
    // SwitchOnStartUpOptions leaves the shift flag as it is, and a fresh CalendarOptions has it
    // false. Setting it here keeps the shift off unless the arguments ask for it.
    options.chkTurno = false;
    return options;
}

std::optional<long long> ParseYear(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars does not accept a leading "+" or spaces, so "+2024" and " 2024" are not years.
    if (text.empty() || error == std::errc::invalid_argument || stop != end) {
        return std::nullopt;
    }
    // An out-of-range number is still taken as a number, but pushed to the extreme in its sign's
    // direction. RunCli then reports it as an unusable year rather than an invalid one.
    if (error == std::errc::result_out_of_range) {
        return text[0] == '-' ? INT64_MIN : INT64_MAX; // a number, far outside the range
    }
    return value;
}

CliParseResult ParseCliArguments(const std::vector<std::string>& args) {
    CliParseResult result;
    CliRequest& request = result.request;
    request.options = StartUpCalendarOptions();
    bool optionsEnded = false;
    PlaceOptions place;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--", even text that starts with a dash is read as the year.
        if (optionsEnded || IsOperand(arg)) {
            if (auto error = TakeYear(arg, request)) {
                return Failure(std::move(*error));
            }
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // An action ends the parse at once, so any arguments after it are never checked. The
        // request is returned with its default options.
        if (const auto action = ActionOf(arg)) {
            request.action = *action;
            return {true, request, {}};
        }
        // Options with a value: "-o FILE", "-oFILE", "--output FILE", "--output=FILE".
        auto [name, attached] = SplitAttachedValue(arg);
        // Valued options are matched by the name without its attached value, so "-ofile" and
        // "--output=file" both find the -o/--output entries.
        if (const ValuedOption* option = FindValuedOption(name)) {
            const std::optional<std::string> value = TakeValue(std::move(attached), args, i);
            if (!value) {
                return Failure("all'opzione " + std::string(name) + " manca " +
                               std::string(option->missing) + HelpHint());
            }
            if (auto error = ApplyValue(name, *value, request, place)) {
                return Failure(std::move(*error));
            }
            continue;
        }
        // A name with an attached value that is not a valued option, such as "--open=1", is
        // refused rather than matched as a switch.
        if (attached) {
            return Failure("l'opzione " + std::string(name) + " non accetta valori" + HelpHint());
        }
        if (!ApplySwitch(arg, request)) {
            return Failure("opzione sconosciuta: " + arg + HelpHint());
        }
    }
    // The months choose what is printed: alone they would print unasked.
    if (request.monthsGiven && !request.print) {
        return Failure("l'opzione --months vale solo insieme a --print o --printer" + HelpHint());
    }
    // Sending the calendar to standard output leaves no file for the viewer to open.
    if (request.open && request.outputPath == "-") {
        return Failure("l'opzione --open non si può usare con -o - (standard output)" + HelpHint());
    }
    // This runs after the loop, because --ics may come after the switch that needs it.
    if (const auto icsOnly = IcsOnlySwitch(args, request)) {
        return Failure("l'opzione " + *icsOnly + " vale solo insieme a --ics" + HelpHint());
    }
    // shift is the only source of chkTurno on the command line: --shift, --turno and --variazioni
    // all set it.
    request.options.chkTurno = request.shift;
    // The place is resolved last. So a later argument error is reported even when the place is
    // also unknown.
    if (auto error = ResolvePlaceOptions(place, request)) {
        return Failure(std::move(*error));
    }
    result.ok = true;
    return result;
}

std::string CliHelpText() {
    // The year range in the text comes from kFirstUsableYear and kLastUsableYear, so it follows
    // the same limits that TakeYear and RunCli check.
    return "Uso: almarion-cli [OPZIONI] [ANNO]\n"
           "Scrive il calendario da parete dell'ANNO in un file PDF, una pagina A4 per mese.\n"
           "Senza ANNO scrive quello dell'anno in corso. Sono ammessi gli anni da " +
           std::to_string(kFirstUsableYear) + " a " + std::to_string(kLastUsableYear) +
           ".\n"
           "\n"
           "Opzioni:\n"
           "  -o, --output FILE    scrive il calendario in FILE (senza questa opzione:\n"
           "                       Almarion.pdf nella cartella temporanea del programma;\n"
           "                       con - lo scrive sullo standard output)\n"
           "      --blue           testo in blu invece che in nero\n"
           "      --no-color       stampa in bianco e nero (il testo resta nero)\n"
           "      --no-side-months senza le colonne laterali con il mese precedente e il\n"
           "                       successivo\n"
           "      --no-day-numbers senza i numeri progressivi dei giorni e delle settimane\n"
           "      --no-3d          testo senza effetto tridimensionale\n"
           "      --no-zodiac      senza il nome del periodo zodiacale\n"
           "      --no-ephemerides senza le fasi lunari e gli orari di alba e tramonto\n"
           "      --no-notes       senza le note a fine pagina\n"
           "      --santi          stampa il santo del giorno nelle righe dei giorni senza\n"
           "                       un nome proprio (anche --saints); con --ics lo esporta\n"
           "      --shift          stampa il turno del file Turno.txt abituale\n"
           "                       (~/.config/almarion/, altrimenti la cartella del\n"
           "                       programma) con le variazioni di Turno_Variazioni.txt\n"
           "                       accanto a esso\n"
           "      --turno FILE     stampa il turno del file FILE\n"
           "      --variazioni FILE  stampa nei giorni del file FILE le loro variazioni\n"
           "                       del turno (ferie, malattia, cambi) al posto della voce\n"
           "                       del ciclo; implica --shift (anche --variations)\n"
           "      --open           apre il calendario finito con il visualizzatore di PDF\n"
           "      --print          stampa il calendario finito (A4, dimensioni reali) con la\n"
           "                       stampante predefinita del servizio di stampa (CUPS)\n"
           "      --printer NOME   stampa con la stampante NOME\n"
           "      --months DA-A    con --print o --printer, stampa solo i mesi da DA ad A\n"
           "                       (per esempio 1-3); il PDF ha sempre tutti i mesi\n"
           "      --events FILE    stampa nelle righe dei giorni gli eventi del file\n"
           "                       iCalendar FILE (.ics); si può ripetere (anche --eventi);\n"
           "                       si usa sempre anche ~/.config/almarion/Eventi.ics\n"
           "      --no-events      senza eventi personali, nemmeno quelli di Eventi.ics\n"
           "      --ics FILE       invece del PDF scrive in FILE l'anno come iCalendar\n"
           "                       (feste, lune, zodiaco, turni e santi secondo le\n"
           "                       opzioni; con --place la festa del patrono);\n"
           "                       con FILE uguale a - lo scrive sullo standard output\n"
           "      --no-holidays    con --ics: senza le feste e le ricorrenze (anche\n"
           "                       --senza-feste)\n"
           "      --no-easter      con --ics: senza Pasqua e Lunedì dell'Angelo (anche\n"
           "                       --senza-pasqua)\n"
           "      --own-events     con --ics: anche gli eventi personali dei file degli\n"
           "                       eventi (Eventi.ics e --events) che cadono nell'anno,\n"
           "                       copiati interi (anche --eventi-personali)\n"
           "      --place LUOGO    alba e tramonto di LUOGO invece della tabella fissa: il\n"
           "                       nome di un capoluogo di provincia o LAT,LON in gradi\n"
           "                       decimali (nord ed est positivi, per esempio\n"
           "                       45.4642,9.1900); anche --luogo. Con un capoluogo\n"
           "                       stampa anche la festa del suo patrono\n"
           "      --places         elenca i capoluoghi di provincia ed esce; anche --luoghi\n"
           "      --tz FUSO        orari (alba, tramonto, eventi) nel fuso orario FUSO (per\n"
           "                       esempio Europe/London) invece di Europe/Rome; solo con\n"
           "                       --place\n"
           "  -h, --help           mostra questo aiuto ed esce\n"
           "      --version        mostra la versione ed esce\n"
           "\n"
           "Stato d'uscita: 0 calendario scritto (viene stampato il percorso del file,\n"
           "tranne con -o -), 1 file o standard output non scrivibili o stampa\n"
           "impossibile, 2 argomento o anno non validi.\n";
}

std::string CliPlacesText() {
    std::string text;
    // One name per line, in the order ItalianProvincialCapitals gives them. These are the names
    // that --place accepts.
    for (const BuiltInPlace& place : ItalianProvincialCapitals()) {
        text += place.name;
        text += '\n';
    }
    return text;
}

std::string CliVersionText() {
    // The version and licence macros are joined by string-literal concatenation, so each must
    // expand to a string literal.
    return "almarion-cli (Almarion) " ALMARION_VERSION "\n" ALMARION_LICENSE_NOTICE;
}
