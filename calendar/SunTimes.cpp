#include "SunTimes.h"

namespace {

// Clock times (summer time from April to October) of sunrise and sunset on the 1st, the
// 10th and the 20th of each month. The sunset of 1 March lies between those of 20 February
// (17:38) and 10 March (18:00), in proportion to the days: 9 of 18 days, 17:49.
constexpr const char* kTimes[12][3][2] = {
    {{"7:28", "16:40"}, {"7:28", "16:48"}, {"7:23", "16:59"}},
    {{"7:14", "17:14"}, {"7:04", "17:25"}, {"6:50", "17:38"}},
    {{"6:36", "17:49"}, {"6:21", "18:00"}, {"6:04", "18:12"}},
    {{"6:44", "19:25"}, {"6:29", "19:35"}, {"6:13", "19:46"}},
    {{"5:56", "19:59"}, {"5:45", "20:09"}, {"5:35", "20:19"}},
    {{"5:27", "20:28"}, {"5:24", "20:34"}, {"5:24", "20:39"}},
    {{"5:28", "20:39"}, {"5:33", "20:37"}, {"5:41", "20:31"}},
    {{"5:53", "20:18"}, {"6:03", "20:07"}, {"6:13", "19:53"}},
    {{"6:25", "19:35"}, {"6:34", "19:20"}, {"6:44", "19:04"}},
    {{"6:57", "18:42"}, {"7:07", "18:26"}, {"7:18", "18:11"}},
    {{"6:33", "16:54"}, {"6:44", "16:44"}, {"6:56", "16:35"}},
    {{"7:08", "16:30"}, {"7:17", "16:28"}, {"7:24", "16:31"}},
};

constexpr const char* kSeparator = "       "; // seven blanks

} // namespace

SunTimes SunTimesForMonth(unsigned month) {
    SunTimes times;
    if (month < 1 || month > 12) {
        return times; // four empty texts
    }
    for (std::size_t i = 0; i < 3; ++i) {
        times[i] = std::string(kTimes[month - 1][i][0]) + kSeparator + kTimes[month - 1][i][1];
    }
    times[3] = (month >= 4 && month <= 10) ? "ora legale" : "ora solare";
    return times;
}
