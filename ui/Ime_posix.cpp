/*
 * An empty body, so that callers need no platform check.
 */
#include "Ime.h"

void SwitchImeOnAtFocus(QLineEdit*) {}
