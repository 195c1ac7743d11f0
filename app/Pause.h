#pragma once
// A wait measured on the clock's whole seconds, optionally keeping the windows alive.

// Returns once the clock's whole-second count has advanced by `seconds` since the call: a
// pause of 1 ends at the next change of the clock's second. With `keepAlive` the pending
// window events are processed while waiting (at least once, even for 0 or less); without it
// nothing is processed. The wait sleeps between events instead of polling.
void Pause(int seconds, bool keepAlive);
