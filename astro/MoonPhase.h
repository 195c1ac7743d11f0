#pragma once
// One principal phase of the moon from its lunation number (Meeus, Astronomical Formulae for
// Calculators, "Phases of the Moon").

// What one phase computation yields, kept apart so that Meeus's worked example can be checked
// step by step.
struct PhaseCalculation {
    double T = 0;                 // Julian centuries from 1900 January 0.5
    double M = 0;                 // sun's mean anomaly, degrees, after reduction
    double MPrime = 0;            // moon's mean anomaly, degrees, after reduction
    double F = 0;                 // moon's argument of latitude, degrees, after reduction
    double MeanJd = 0;            // Julian day of the mean phase
    double Correction = 0;        // sum of the periodic terms, quarter adjustment included
    double QuarterAdjustment = 0; // part of Correction: > 0 first quarter, < 0 last, else 0
    double Jd = 0;                // Julian day of the true phase
};

// k = 0 is the new moon of 1900 January 1; k + 0.25, k + 0.5 and k + 0.75 are the first
// quarter, the full moon and the last quarter that follow it. Negative k counts back from 1900.
PhaseCalculation CalculatePhase(double k);

// Glyph of the phase in the calendar's moon font: 39 new moon, 41 first quarter, 35 full moon,
// 37 last quarter.
double PhaseGlyphCode(double k);
