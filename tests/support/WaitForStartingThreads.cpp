// Every test program ends only once the threads it started are running (see the header).
#include "tests/support/WaitForStartingThreads.h"
