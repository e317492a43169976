#include "ConstScript.h"
