#pragma once
// Calendar date of a Julian day (Meeus, Astronomical Formulae for Calculators, "Julian Day and
// Calendar Date"). Before Julian day 2299161 (1582 October 15) the date is Julian.

#include <chrono>

struct JulianDayConversion {
    double Z = 0;     // whole Julian day, counted from noon
    double r = 0;     // fraction of the day
    double alpha = 0; // Gregorian correction; 0 for Julian dates
    double A = 0;
    double B = 0;
    double C = 0;
    double D = 0;
    double E = 0;
    double day = 0; // day of the month with its fraction
    int month = 0;
    int year = 0;

    // The date of the day, its time dropped. The fields are those of the calendar in use at
    // the time, so a Julian 29 February of a century year is not ok() as a Gregorian date.
    std::chrono::year_month_day Date() const;
};

JulianDayConversion ConvertJulianDay(double jd);
