// The input method of a text box, where the system lets a program set it.
#pragma once

class QLineEdit;

// Switches the input method on whenever edit receives the focus, so that Japanese can be typed
// at once. On Windows through the window's input context; elsewhere the input method keeps
// the state the user gave it.
void SwitchImeOnAtFocus(QLineEdit* edit);
