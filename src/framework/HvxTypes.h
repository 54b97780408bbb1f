#pragma once

// Small types shared by the framework and the windows.

// What MngUserSettings does with the user settings file General.ini.
enum TUserSettingsAction {
    gaSave = 0,     // write the options into the file
    gaLoad = 1,     // read the options from the file
    gaDefault = 2,  // reset the options in memory to their defaults; nothing is written
};

// The item lists the filter builder dialog offers: fbtMain, the items of the collection page.
enum TFilterBuilerType {
    fbtMain = 0,
};
