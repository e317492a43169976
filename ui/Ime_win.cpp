#include "Ime.h"

#include <QEvent>
#include <QLineEdit>

#ifndef NOMINMAX  // keeps std::min and std::max usable (Qt's build defines it already)
#define NOMINMAX
#endif
#include <windows.h>
#include <imm.h>

namespace {

// Switches the Japanese input method on whenever the watched box receives the focus.
class ImeOnAtFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            const auto window = reinterpret_cast<HWND>(static_cast<QWidget*>(watched)->window()->winId());
            if (HIMC context = ImmGetContext(window)) {
                ImmSetOpenStatus(context, TRUE);
                ImmReleaseContext(window, context);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void SwitchImeOnAtFocus(QLineEdit* edit) { edit->installEventFilter(new ImeOnAtFocus(edit)); }
