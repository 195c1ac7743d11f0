/*
 * Decides from the command line whether to open the window or print help or the version, and
 * supplies those two texts.
 */
#include "ProgramArguments.h"

#include "AlmarionVersion.h"

ProgramRequest ReadProgramArguments(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        // Anything after "--" is an operand, not an option, so the scan stops there.
        if (arg == "--") {
            break;
        }
        if (arg == "-h" || arg == "--help") {
            return ProgramRequest::ShowHelp;
        }
        if (arg == "--version") {
            return ProgramRequest::ShowVersion;
        }
    }
    return ProgramRequest::OpenWindow;
}

std::string ProgramHelpText() {
    return "Uso: almarion [OPZIONI]\n"
           "Apre la finestra in cui si sceglie l'anno e si crea il calendario da parete in\n"
           "PDF. Per scriverlo senza finestra: almarion-cli --help.\n"
           "\n"
           "Opzioni:\n"
           "  -h, --help     mostra questo aiuto ed esce\n"
           "      --version  mostra la versione ed esce\n";
}

std::string ProgramVersionText() {
    return "almarion (Almarion) " ALMARION_VERSION "\n" ALMARION_LICENSE_NOTICE;
}
