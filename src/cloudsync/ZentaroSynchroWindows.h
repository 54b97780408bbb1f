#pragma once

// Installs the cloud windows of this folder behind framework/ZentaroWindowOpeners.h: the
// synchronisation wizard in run mode ("Synchro") and in settings mode, and "Manage Cloud
// Databases". Each opener creates its window without owner, shows it modally over the page and
// reports FbRefresh. The program's start calls it once.
void installSynchroWindows();
