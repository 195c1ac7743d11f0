#pragma once
// The program's real inputs of a calendar job: where its file goes, which shift file it
// reads and how the finished file reaches the viewer.

#include "ShiftCycle.h"
#include "Vazozodora.h"

// The private temporary folder (with the reason when it is unusable), the usual shift file
// and xdg-open.
CalendarJobEnvironment DefaultCalendarJobEnvironment();

// The usual shift file (see ShiftFilePath); no file gives no cycle. Never throws.
ShiftCycle LoadShiftCycle();
