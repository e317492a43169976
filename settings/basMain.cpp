#include "basMain.h"
