#pragma once
// What the writer's benchmarks share: texts of the length and the letters a calendar page
// prints. A document is opened as the calendar opens one with OpenCalendarDocument
// (MonthPage.h).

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
