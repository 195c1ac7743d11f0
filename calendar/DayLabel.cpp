/*
 * Chooses the text printed under a day number from the day's own label, the place's patron and the
 * saint of the day, asking the caller's fits callback whether each candidate fits.
 */
#include "DayLabel.h"

#include "Saints.h"

namespace {

// Between the day's own label and the patron added to it.
constexpr std::string_view kLabelSeparator = " \u00B7 ";

std::string PatronDayLabel(const std::string& ownLabel, std::string_view patronSaint,
                           const LabelFits& fits) {
    const std::string patron = PatronLabel(patronSaint);
    if (ownLabel.empty()) {
        // Without a label of the day's own, the titled patron is tried first, then the bare name,
        // and nothing is printed if neither fits.
        for (const std::string& label : {patron, std::string(patronSaint)}) {
            if (fits(label)) {
                return label;
            }
        }
        return {};
    }
    // A label that already names the patron is replaced by the titled form instead of naming the
    // patron twice.
    const std::string joined =
        ownLabel == patronSaint ? patron : ownLabel + std::string(kLabelSeparator) + patron;
    return fits(joined) ? joined : ownLabel;
}

} // namespace

std::string ChooseDayLabel(std::string_view ownLabel, std::string_view patronSaint,
                           std::string_view saintOfDay, const LabelFits& fits) {
    const std::string own(ownLabel);
    if (!patronSaint.empty()) {
        return PatronDayLabel(own, patronSaint, fits);
    }
    if (!own.empty()) {
        return own;
    }
    const std::string saint(saintOfDay);
    return !saint.empty() && fits(saint) ? saint : std::string{};
}
