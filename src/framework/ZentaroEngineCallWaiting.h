#pragma once

// A long engine call that cannot be cut into pieces (the commit of a large save) without a
// frozen window: the call runs on a worker thread while the window's thread turns its event
// loop. The window repaints and its timers run; keyboard and mouse input waits until the call
// has ended, so nothing the user does can reach the data being written.
//
//   TZentaroSave save(...);
//   save.commitRunner = RunEngineCallWaiting;   // the engine's commit runs on the worker
//
// The call must touch nothing of the window's thread but what it is handed; the engine
// serialises the calls of one attachment, so a statement the window's thread starts meanwhile
// (a timer's) waits in the engine for the call to end.

#include <functional>

// Runs ACall on a worker and returns when it has ended, raising what it raised.
void RunEngineCallWaiting(const std::function<void()>& ACall);
