#pragma once

class Connection;

// Small facts kept right after a database is opened and during synchronisation, on the open
// database of DMZentaro:
//   UpdateQuantityConditionIds  quantity rows that carry only a condition name get its ID
//   UpdateDatabaseLastRun       the day a program of this schema version first opened the file
//   MngDatabaseDeleteTriggers   delete logging on or off (CON_SYNC_PARAM_CONFIG.DELETE_TRIGGERS_ACTIVE)

// Sets CON_ID of quantity rows from the condition of the same name (names compared without
// regard to case). Does nothing when no quantity row needs it; a failing statement is skipped.
void UpdateQuantityConditionIds();

// True when a quantity row's condition name matches (without regard to case) a condition whose
// ID it does not carry: the work UpdateQuantityConditionIds does.
bool QuantityConditionIdsStale(Connection& AConnection);

// Stamps DATABASE_LAST_RUN (today) and DATABASE_LAST_RUN_VERSION (the program's schema version)
// when the stored version differs. A refused write is left for the next opening.
void UpdateDatabaseLastRun();

// Stores 1 (AActive) or 0 in DELETE_TRIGGERS_ACTIVE when it differs. Does nothing while no
// database is open or the synchronisation parameters are not loaded. EError on a refused write;
// the flag keeps its old value then.
void MngDatabaseDeleteTriggers(bool AActive);
