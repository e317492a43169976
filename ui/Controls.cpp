#include "Controls.h"
#include "UserLocale.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOption>
#include <QValidator>

#include <algorithm>
#include <limits>
#include <variant>

#include "ActionListView.h"
#include "Ime.h"

namespace {

// Enter and Return press the button that has the focus; a button that is no default button
// would otherwise ignore them.
class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
                if (!key->isAutoRepeat()) static_cast<QPushButton*>(watched)->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Headers measured in their own font. QHeaderView measures every section in bold as well, and
// for Japanese headers that loads a second large font file at start for nothing: the list's
// sections have fixed widths and the style draws them in the plain font.
class PlainHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        option.text =
            model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }
};

void FitLabel(QLabel* label, int right) {
    const int gap = 1;
    for (qreal spacing = -0.5; right > 0 && label->geometry().right() + gap >= right && spacing >= -3; spacing -= 0.5) {
        QFont font = label->font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        label->setFont(font);
        label->adjustSize();
    }
}

// Full-width digits, signs and separators, as the IME gives them, and their half-width forms,
// one for one.
QChar HalfWidthOf(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'０' && u <= u'９') return QChar(u'0' + (u - u'０'));
    switch (u) {
        case u'－':
        case u'−': return QLatin1Char('-');
        case u'＋': return QLatin1Char('+');
        case u'．': return QLatin1Char('.');
        case u'，': return QLatin1Char(',');
        case u'\u3000': return QLatin1Char(' ');
        default: return c;
    }
}

// The most characters the user can type into a box. QLineEdit's own maximum length would cut
// a longer text on setText too, and every text the program sets must show whole; such a text
// can be shortened but not lengthened. A text set by the program always passes: setText
// clears the modified flag before it validates. What the user inserts (typed or pasted) is cut
// to the room that is left, as a length-limited box does.
class TypedLengthLimit : public QValidator {
public:
    TypedLengthLimit(int limit, QLineEdit* edit) : QValidator(edit), m_edit(edit), m_limit(limit), m_allowed(limit) {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            m_before = text;
            m_allowed = std::max<qsizetype>(m_limit, text.size());
        });
    }

    int Limit() const { return m_limit; }
    void TakeHalfWidth() { m_halfWidth = true; }

    State validate(QString& input, int& position) const override {
        if (m_halfWidth) {
            for (QChar& c : input) c = HalfWidthOf(c);
        }
        if (!m_edit->isModified() || input.size() <= m_allowed) return Acceptable;
        // The inserted part is what lies between the text's unchanged start and end.
        const qsizetype shorter = std::min(input.size(), m_before.size());
        qsizetype start = 0;
        while (start < shorter && input[start] == m_before[start]) ++start;
        qsizetype end = 0;
        while (end < shorter - start && input[input.size() - 1 - end] == m_before[m_before.size() - 1 - end]) ++end;
        const qsizetype room = m_allowed - start - end;
        if (room < 0) return Invalid;
        input = input.left(start) + input.mid(start, room) + input.right(end);
        position = static_cast<int>(start + room);
        return Acceptable;
    }

private:
    const QLineEdit* m_edit;
    qsizetype m_limit;
    qsizetype m_allowed;
    QString m_before;
    bool m_halfWidth = false;
};

// A label's top lies 8 pixels below its input's top and the next row's input 24 below that:
// 16 pixels are free, more than the 12 of the text, less than some fonts' line height.
constexpr int kLabelRoom = 16;

}  // namespace

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption, Rect at, QStyle* style) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(at.x, at.y, at.w, at.h);
    frame->setStyle(style);
    // A box inside a box would otherwise be heard by the outer box's caption.
    frame->setAccessibleName(caption);
    return frame;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int x, int y, int right) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    label->move(x, y);
    label->adjustSize();
    FitLabel(label, right);
    label->resize(label->width(), std::min(label->height(), kLabelRoom));
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, Rect at, int maxLength, Qt::Alignment alignment, Ime ime) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(at.x, at.y, at.w, at.h);
    if (maxLength > 0) edit->setValidator(new TypedLengthLimit(maxLength, edit));
    edit->setAlignment(alignment);
    if (ime == Ime::Off) {
        // Without the attribute Qt gives the box no input context, so conversion cannot start.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->setInputMethodHints(Qt::ImhLatinOnly);
    }
    if (ime == Ime::On) SwitchImeOnAtFocus(edit);
    return edit;
}

void MakeNumberBox(QLineEdit* edit, IntWidth width) {
    auto* limit = dynamic_cast<TypedLengthLimit*>(const_cast<QValidator*>(edit->validator()));
    if (!limit) {
        limit = new TypedLengthLimit(std::numeric_limits<int>::max(), edit);
        edit->setValidator(limit);
    }
    limit->TakeHalfWidth();
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, width] {
        const auto parsed = ParseInteger(edit->text().toStdString(), width, DecimalSeparator());
        if (const auto* value = std::get_if<std::int32_t>(&parsed)) {
            const QString shown = QString::fromStdString(IntegerToText(*value));
            if (shown != edit->text()) edit->setText(shown);
        }
    });
}

NumberRange BoxRange(const QLineEdit* edit, IntWidth width) {
    NumberRange range =
        width == IntWidth::Int16 ? NumberRange{INT16_MIN, INT16_MAX} : NumberRange{INT32_MIN, INT32_MAX};
    const auto* limit = dynamic_cast<const TypedLengthLimit*>(edit->validator());
    if (!limit || limit->Limit() >= 10) return range;
    // As many digits as the box takes, one fewer after a minus sign.
    std::int64_t most = 1;
    for (int i = 0; i < limit->Limit(); ++i) most *= 10;
    range.most = std::min(range.most, most - 1);
    range.least = std::max(range.least, -(most / 10 - 1));
    return range;
}

QComboBox* MakeCombo(QWidget* parent, const char* name, Rect at) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(false);
    combo->setGeometry(at.x, at.y, at.w, at.h);
    // The current choice is the selected item of the list that drops down, also while it is
    // closed, so that a screen reader finds it among the items.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo](int index) {
        QItemSelectionModel* selection = combo->view()->selectionModel();
        if (!selection) return;
        if (index < 0) {
            selection->clearSelection();
        } else {
            selection->select(combo->model()->index(index, combo->modelColumn()), QItemSelectionModel::ClearAndSelect);
        }
    });
    return combo;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, Rect at) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(at.x, at.y, at.w, at.h);
    button->installEventFilter(new EnterPressesButton(button));
    return button;
}

ActionListView* MakeReportList(QWidget* parent, const char* name, Rect at, const QStringList& headers,
                               const std::vector<int>& widths) {
    auto* list = new ActionListView(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setHeader(new PlainHeader(Qt::Horizontal, list));
    list->setGeometry(at.x, at.y, at.w, at.h);
    list->setModel(new ActionListModel(headers, list));
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    // Row n is entry n: the order must never change.
    list->setSortingEnabled(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setDragEnabled(true);
    list->setAcceptDrops(true);
    list->setDropIndicatorShown(true);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->setDragDropOverwriteMode(false);
    list->setAllColumnsShowFocus(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QHeaderView* header = list->header();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    for (int column = 0; column < static_cast<int>(widths.size()); ++column)
        list->setColumnWidth(column, widths[column]);
    return list;
}
