#pragma once

// Start-up marks for measuring how long the program takes to come up (bench/bench_start).
// With the environment variable ZENTARO_START_TRACE set, each mark is written once to
// standard error as "zentaro-start <name>"; with the value "quit" the program ends as soon as
// the mark "rows" was written. Without the variable a mark costs one test of a flag.
//
//   "app"       the application object exists and the start begins
//   "database"  the last session's database is open, its connect sequence done
//   "made"      the main window is made (its pages, ribbon and settings), not yet shown
//   "window"  the main window is shown for the first time
//   "rows"    the collection page's list was filled for the first time

void StartTraceMark(const char* AName);
