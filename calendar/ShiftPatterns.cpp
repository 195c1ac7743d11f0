/*
 * Lists fixed rotas for the rota dialog to start a cycle from. The patterns marked true have 7,
 * 14, 21 or 28 entries, which are whole weeks, so their first entry falls on a Monday in every
 * round of the cycle.
 */
#include "ShiftPatterns.h"

std::span<const ShiftPattern> CommonShiftPatterns() {
    // M mattina, P pomeriggio, N notte, S smonto (the day after a night), R riposo,
    // G giorno (twelve hours), L lavoro, Rep reperibilità.
    static const ShiftPattern patterns[] = {
        {"Turno in quinta: mattina, pomeriggio, notte, smonto, riposo", {"M", "P", "N", "S", "R"}},
        {"Ciclo continuo: 2 mattine, 2 pomeriggi, 2 notti, 4 riposi",
         {"M", "M", "P", "P", "N", "N", "R", "R", "R", "R"}},
        {"Turni di 12 ore: giorno, notte, smonto, riposo", {"G", "N", "S", "R"}},
        {"Tre turni a settimane alterne: mattina, pomeriggio, notte; sabato e domenica liberi",
         {"M", "M", "M", "M", "M", "R", "R", "P", "P", "P", "P",
          "P", "R", "R", "N", "N", "N", "N", "N", "R", "R"},
         true},
        {"Due turni a settimane alterne: mattina, pomeriggio; sabato e domenica liberi",
         {"M", "M", "M", "M", "M", "R", "R", "P", "P", "P", "P", "P", "R", "R"},
         true},
        {"Settimana di 5 giorni: dal lunedì al venerdì, sabato e domenica liberi",
         {"L", "L", "L", "L", "L", "R", "R"},
         true},
        {"Reperibilità una settimana su quattro",
         {"Rep", "Rep", "Rep", "Rep", "Rep", "Rep", "Rep", "", "", "", "", "", "", "",
          "",    "",    "",    "",    "",    "",    "",    "", "", "", "", "", "", ""},
         true},
    };
    // The table is a function-local static built on the first call, so the returned span stays
    // valid until the program ends. The reperibilità rota fills its three free weeks with empty
    // entries, which print as nothing.
    return patterns;
}
