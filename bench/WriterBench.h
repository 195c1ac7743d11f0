#pragma once
// What the writer's benchmarks share: texts of the length and the letters a calendar page
// prints, and a document opened as the calendar opens one.

#include "clsPaginor.h"

#include <string>

inline constexpr const char* kPageTexts[] = {"1",
                                             "lunedì",
                                             "Sant'Antonio abate",
                                             "Festa della Repubblica",
                                             "Luna piena 12:34",
                                             "Ariete",
                                             "s. 12",
                                             "Mattino",
                                             "Notte",
                                             "Perché è già così"};

// `pdf` writing `file` as the calendar does: A4 in centimetres, no margin, its three fonts;
// false when the file cannot be made.
inline bool OpenAsTheCalendar(clsPaginor& pdf, std::string file, const std::string& title) {
    pdf.Title(title);
    pdf.ScaleMode(3);
    pdf.PaperSize(0);
    pdf.Margin(0);
    if (!pdf.InitPDFFile(file)) {
        return false;
    }
    pdf.LoadFont("Fn1", "Arial", 0);
    pdf.LoadFont("Fn3", "Arial", 1);
    pdf.LoadFont("Fn4", "Arial", 2);
    return true;
}
