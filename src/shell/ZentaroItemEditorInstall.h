#pragma once

// The item editor of the run and what it reaches of other folders: the main window creates the
// editor once (FfrmZentaroCollectionAddSingle) and installs its opener, the list editors of
// the lists' buttons and the keyword picker behind framework/ZentaroItemEditorLinks.h.

class TfrmZentaroMain;

void InstallItemEditor(TfrmZentaroMain& AMain);
// Takes the openers back when the main window goes.
void UninstallItemEditor(TfrmZentaroMain& AMain);
