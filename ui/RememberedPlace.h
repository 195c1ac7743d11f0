#pragma once
// The sun box's place chosen in the main window, remembered in almarion.conf under
// "sole/luogo": the name of a built-in place, or nothing for the fixed table.

#include "Places.h"

#include <QString>

#include <optional>

struct RememberedPlace {
    std::optional<SunPlace> place; // none: the fixed table
    QString problem;               // Italian, for a message box; "" when all is well
};

// The remembered choice. A settings file that cannot be read, or a name that is not a built-in
// place, gives the fixed table and the reason in `problem`.
RememberedPlace ReadRememberedPlace();

// Remembers `place` (none: the fixed table); the reason in Italian when it cannot be written.
QString WriteRememberedPlace(const std::optional<SunPlace>& place);
