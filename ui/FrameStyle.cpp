#include "FrameStyle.h"

#include <QPainter>
#include <QProxyStyle>
#include <QRegion>
#include <QStyleOption>
#include <qdrawutil.h>

namespace {

// Draws a group box's top line through the middle of its caption, as the layout expects: the
// first row of a box stands 16 pixels below the box's top, above where some styles draw the
// line (below the whole caption, as Fusion does). A style sheet would do the same at a cost
// in start-up time. Windows' own style draws the caption on the line itself and keeps its own
// look.
class CaptionOnLineStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_GroupBox_TextLabelVerticalAlignment) return Qt::AlignVCenter;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box || IsNative())
            return QProxyStyle::subControlRect(control, option, sub, widget);
        const int height = box->fontMetrics.height();
        switch (sub) {
            case SC_GroupBoxLabel: {
                const int width = box->text.isEmpty() ? 0 : box->fontMetrics.horizontalAdvance(box->text) + 2 * kGap;
                return {box->rect.left() + kIndent, box->rect.top(), width, height};
            }
            case SC_GroupBoxFrame: return box->rect.adjusted(0, height / 2, 0, 0);
            case SC_GroupBoxContents: return box->rect.adjusted(2, height, -2, -2);
            default: return QProxyStyle::subControlRect(control, option, sub, widget);
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box || IsNative()) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect label = subControlRect(CC_GroupBox, option, SC_GroupBoxLabel, widget);
        painter->save();
        QRegion around(box->rect);
        if (!label.isEmpty()) around -= QRegion(label);
        painter->setClipRegion(around);
        // An etched line, light under dark, as the classic group box has it.
        qDrawShadeRect(painter, subControlRect(CC_GroupBox, option, SC_GroupBoxFrame, widget), box->palette, true, 1,
                       0);
        painter->restore();
        if (label.isEmpty()) return;
        drawItemText(painter, label.adjusted(kGap, 0, -kGap, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextHideMnemonic, box->palette, box->state & State_Enabled,
                     box->text, QPalette::WindowText);
    }

private:
    // Windows' own style draws the caption on the line itself; Fusion, chosen on Windows too,
    // does not.
    bool IsNative() const {
        return baseStyle()->name().compare(QLatin1String("windowsvista"), Qt::CaseInsensitive) == 0;
    }

    static constexpr int kIndent = 6;  // from the box's left edge to the caption's gap
    static constexpr int kGap = 2;     // clear space on either side of the caption
};

}  // namespace

QStyle* MakeFrameStyle(QStyle* base) { return new CaptionOnLineStyle(base); }
