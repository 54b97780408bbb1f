#include "TempDirTest.h"
