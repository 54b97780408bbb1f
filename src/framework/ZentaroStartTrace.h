#pragma once

// Start-up marks for measuring how long the program takes to come up (bench/bench_start).
// With the environment variable ZENTARO_START_TRACE set, each mark is written once to
// standard error as "zentaro-start <name>"; with the value "quit" the program ends as soon as
// the mark "rows" was written. Without the variable a mark costs one test of a flag.
//
//   "window"  the main window is shown for the first time
//   "rows"    the collection page's list was filled for the first time

void StartTraceMark(const char* AName);
