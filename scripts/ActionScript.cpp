#include "ActionScript.h"
