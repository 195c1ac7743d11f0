#include "CliOptions.h"

#include "AlmarionVersion.h"
#include "DayNumbering.h"
#include "Places.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

namespace {

// Switches that turn one option off or choose the text colour.
struct Switch {
    std::string_view name;
    void (*apply)(CalendarOptions&);
};

constexpr Switch kSwitches[] = {
    {"--blue", [](CalendarOptions& o) { o.TextColor = kBlueTextColor; }},
    {"--no-color", [](CalendarOptions& o) { o.chkPrintColor = false; }},
    {"--no-side-months", [](CalendarOptions& o) { o.chkPrintMese_P_S = false; }},
    {"--no-day-numbers", [](CalendarOptions& o) { o.chkProgressivi = false; }},
    {"--no-3d", [](CalendarOptions& o) { o.chkTesto3D = false; }},
    {"--no-zodiac", [](CalendarOptions& o) { o.chkZodiaco = false; }},
    {"--no-ephemerides", [](CalendarOptions& o) { o.chkFasiSoleLuna = false; }},
    {"--no-notes", [](CalendarOptions& o) { o.chkNote = false; }},
};

// Switches of the request itself rather than of the calendar's options.
struct RequestFlag {
    std::string_view name;
    bool CliRequest::*member;
};

constexpr RequestFlag kRequestFlags[] = {
    {"--shift", &CliRequest::shift},
    {"--open", &CliRequest::open},
    {"--no-events", &CliRequest::noEvents},
    {"--print", &CliRequest::print},
};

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
    const auto number = [](std::string_view part, int& value) {
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        return !part.empty() && error == std::errc() && end == part.data() + part.size() &&
               value >= 1 && value <= 12;
    };
    const auto dash = text.find('-');
    if (dash == std::string_view::npos) {
        return number(text, first) && (last = first, true);
    }
    return number(text.substr(0, dash), first) && number(text.substr(dash + 1), last) &&
           first <= last;
}

} // namespace

CalendarOptions StartUpCalendarOptions() {
    CalendarOptions options;
    SwitchOnStartUpOptions(options);
    options.chkTurno = false;
    return options;
}

std::optional<long long> ParseYear(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error == std::errc::invalid_argument || stop != end) {
        return std::nullopt;
    }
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
    std::optional<std::string> placeText; // --place
    std::optional<std::string> timeZone;  // --tz

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool negativeNumber =
            arg.size() > 1 && arg[0] == '-' && arg[1] >= '0' && arg[1] <= '9';
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-" || negativeNumber) {
            if (request.year) {
                return Failure("argomento in più: " + arg + HelpHint());
            }
            request.year = ParseYear(arg);
            request.yearText = arg;
            if (!request.year) {
                return Failure("anno non valido: " + arg + " (sono ammessi gli anni da " +
                               std::to_string(kFirstUsableYear) + " a " +
                               std::to_string(kLastUsableYear) + ")");
            }
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            request.action = CliRequest::Action::Help;
            return {true, request, {}};
        }
        if (arg == "--version") {
            request.action = CliRequest::Action::Version;
            return {true, request, {}};
        }
        if (arg == "--places" || arg == "--luoghi") {
            request.action = CliRequest::Action::ListPlaces;
            return {true, request, {}};
        }

        // Options with a file: "-o FILE", "-oFILE", "--output FILE", "--output=FILE".
        std::string_view name = arg;
        std::optional<std::string> value;
        if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            value = std::string(name.substr(eq + 1));
            name = name.substr(0, eq);
        } else if (name.starts_with("-o") && name.size() > 2 && !name.starts_with("--")) {
            value = std::string(name.substr(2));
            name = "-o";
        }
        if (name == "--place" || name == "--luogo" || name == "--tz") {
            if (!value && i + 1 < args.size()) {
                value = args[++i];
            }
            if (!value || value->empty()) {
                return Failure("all'opzione " + std::string(name) +
                               (name == "--tz" ? " manca il fuso orario" : " manca il luogo") +
                               HelpHint());
            }
            (name == "--tz" ? timeZone : placeText) = *value;
            continue;
        }
        if (name == "-o" || name == "--output" || name == "--turno" || name == "--events" ||
            name == "--eventi" || name == "--ics" || name == "--printer" || name == "--months") {
            if (!value) {
                if (i + 1 >= args.size()) {
                    return Failure("all'opzione " + std::string(name) + " manca il nome " +
                                   (name == "--printer" ? "della stampante" : "del file") +
                                   HelpHint());
                }
                value = args[++i];
            }
            if (value->empty()) {
                return Failure("all'opzione " + std::string(name) + " manca il nome " +
                               (name == "--printer" ? "della stampante" : "del file") + HelpHint());
            }
            if (name == "--months") {
                if (!ParseMonths(*value, request.firstMonth, request.lastMonth)) {
                    return Failure("mesi non validi: " + *value +
                                   " (un mese da 1 a 12 o un intervallo come 1-3)");
                }
                request.print = true;
            } else if (name == "--printer") {
                request.print = true;
                request.printer = *value;
            } else if (name == "--turno") {
                request.shift = true;
                request.shiftFile = *value;
            } else if (name == "--events" || name == "--eventi") {
                request.eventsFiles.push_back(*value);
            } else if (name == "--ics") {
                request.icsPath = *value;
            } else {
                request.outputPath = *value;
            }
            continue;
        }
        if (value) {
            return Failure("l'opzione " + std::string(name) + " non accetta valori" + HelpHint());
        }
        if (const auto flag = std::find_if(std::begin(kRequestFlags), std::end(kRequestFlags),
                                           [&arg](const RequestFlag& f) { return arg == f.name; });
            flag != std::end(kRequestFlags)) {
            request.*(flag->member) = true;
            continue;
        }
        bool known = false;
        for (const Switch& s : kSwitches) {
            if (arg == s.name) {
                s.apply(request.options);
                known = true;
            }
        }
        if (!known) {
            return Failure("opzione sconosciuta: " + arg + HelpHint());
        }
    }
    if (request.open && request.outputPath == "-") {
        return Failure("l'opzione --open non si può usare con -o - (standard output)" + HelpHint());
    }
    request.options.chkTurno = request.shift;
    if (timeZone && !placeText) {
        return Failure("l'opzione --tz vale solo insieme a --place" + HelpHint());
    }
    if (placeText) {
        std::string error;
        request.place = ResolvePlace(*placeText, &error);
        if (!request.place) {
            if (error.starts_with("luogo sconosciuto")) {
                error += " (i capoluoghi di provincia si elencano con almarion-cli --luoghi; "
                         "altrimenti LAT,LON in gradi decimali, per esempio 45.4642,9.1900)";
            }
            return Failure(error);
        }
        if (timeZone) {
            request.place->timeZone = *timeZone;
        }
        if (!IsUsablePlace(*request.place, &error)) {
            return Failure(error);
        }
    }
    result.ok = true;
    return result;
}

std::string CliHelpText() {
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
           "      --shift          stampa il turno del file Turno.txt abituale (cartella del\n"
           "                       programma, altrimenti ~/.config/almarion/)\n"
           "      --turno FILE     stampa il turno del file FILE\n"
           "      --open           apre il calendario finito con il visualizzatore di PDF\n"
           "      --print          stampa il calendario finito (A4, dimensioni reali) con la\n"
           "                       stampante predefinita del servizio di stampa (CUPS)\n"
           "      --printer NOME   stampa con la stampante NOME\n"
           "      --months DA-A    stampa solo i mesi da DA ad A (per esempio 1-3)\n"
           "      --events FILE    stampa nelle righe dei giorni gli eventi del file\n"
           "                       iCalendar FILE (.ics); si può ripetere (anche --eventi);\n"
           "                       si usa sempre anche ~/.config/almarion/Eventi.ics\n"
           "      --no-events      senza eventi personali, nemmeno quelli di Eventi.ics\n"
           "      --ics FILE       invece del PDF scrive in FILE l'anno come iCalendar\n"
           "                       (feste, lune, zodiaco e turni secondo le opzioni);\n"
           "                       con FILE uguale a - lo scrive sullo standard output\n"
           "      --place LUOGO    alba e tramonto di LUOGO invece della tabella fissa: il\n"
           "                       nome di un capoluogo di provincia o LAT,LON in gradi\n"
           "                       decimali (nord ed est positivi, per esempio\n"
           "                       45.4642,9.1900); anche --luogo\n"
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
    for (const BuiltInPlace& place : ItalianProvincialCapitals()) {
        text += place.name;
        text += '\n';
    }
    return text;
}

std::string CliVersionText() {
    return "almarion-cli (Almarion) " ALMARION_VERSION "\n" ALMARION_LICENSE_NOTICE;
}
