/*
 * Keeps the sun place as its name under "sole/luogo" in the program settings. Reading maps the
 * stored name back through FindBuiltInPlace; writing goes through RememberChoice, which opens,
 * writes and syncs the file.
 */
#include "RememberedPlace.h"

#include "ProgramSettings.h"

namespace {

constexpr char kPlaceKey[] = "sole/luogo";

} // namespace

RememberedPlace ReadRememberedPlace() {
    RememberedPlace remembered;
    QString problem;
    const auto settings = OpenProgramSettings(&problem);
    // A settings file read with a problem gives the fixed table even if it held a place, because
    // only the defaults are in use.
    if (!settings || !problem.isEmpty()) {
        // Without a configuration folder nothing was remembered: not a problem to tell here.
        remembered.problem = settings ? problem : QString();
        return remembered;
    }
    const QString name = settings->value(QLatin1String(kPlaceKey)).toString();
    // A missing key reads as an empty string: the fixed table, with no problem.
    if (name.isEmpty()) {
        return remembered;
    }
    remembered.place = FindBuiltInPlace(name.toStdString());
    if (!remembered.place) {
        // The stored name is cut to 80 characters, so a long or damaged value cannot flood the
        // message.
        remembered.problem = QStringLiteral("Il luogo \"%1\" ricordato nel file delle "
                                            "impostazioni %2 non è tra i capoluoghi di "
                                            "provincia: alba e tramonto seguono la tabella fissa.")
                                 .arg(name.left(80), ProgramSettingsPath());
    }
    return remembered;
}

QString WriteRememberedPlace(const std::optional<SunPlace>& place) {
    // An invalid QVariant makes RememberChoice remove the key, so "no place" leaves nothing
    // stored.
    return RememberChoice(QLatin1String(kPlaceKey),
                          place ? QVariant(QString::fromStdString(place->name)) : QVariant(),
                          QStringLiteral("la scelta del luogo"));
}
