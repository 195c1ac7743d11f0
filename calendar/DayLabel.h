#pragma once
// The text a day row prints under its number: the day's own label, the patron's feast of the
// chosen place, the saint of the day.

#include <functional>
#include <string>
#include <string_view>

// Whether a label fits the room of its row.
using LabelFits = std::function<bool(const std::string& label)>;

// The label of a day with the label of its own `ownLabel` (a holiday, a named day, Easter;
// "" for none), `patronSaint` when it is the day of the place's patron feast ("" otherwise)
// and `saintOfDay` when saints are printed ("" otherwise).
// - The day's own label is always printed. On the patron's day the patron is added to it
//   when that fits ("Natale · S. Stefano, patrono"; a label that already names the patron
//   only gains the title: "S. Lucia, patrona").
// - Without one, the patron's feast, else the saint of the day, is printed when it fits;
//   a patron too long for the row with its title is printed without it.
// - The saint of the day never joins a label of the day's own: it is left out.
std::string ChooseDayLabel(std::string_view ownLabel, std::string_view patronSaint,
                           std::string_view saintOfDay, const LabelFits& fits);
