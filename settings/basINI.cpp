#include "basINI.h"
