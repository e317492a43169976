#include "CheckWindow.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "Messages.h"

namespace {

constexpr QSize kSize(560, 360);
// The narrowest the window gets to stay beside its owner.
constexpr int kNarrowest = 300;

}  // namespace

CheckWindow::CheckWindow(std::function<QString(const Finding&)> placeLabel, QWidget* owner)
    : QWidget(owner, Qt::Tool), m_placeLabel(std::move(placeLabel)) {
    setObjectName(QStringLiteral("frmCheck"));
    setWindowTitle(CheckWindowTitle());
    setAttribute(Qt::WA_DeleteOnClose, false);
    lstFindings = new QTreeWidget(this);
    lstFindings->setObjectName(QStringLiteral("lstFindings"));
    lstFindings->setHeaderLabels(CheckWindowColumns());
    lstFindings->setRootIsDecorated(false);
    lstFindings->setUniformRowHeights(true);
    lstFindings->setWordWrap(false);
    lstFindings->header()->setStretchLastSection(true);
    FitColumns(kSize.width());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(lstFindings);
    resize(kSize);
    connect(lstFindings, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const int index = lstFindings->indexOfTopLevelItem(item);
        if (index >= 0 && static_cast<std::size_t>(index) < m_findings.size()) {
            emit findingActivated(m_findings[static_cast<std::size_t>(index)].place);
        }
    });
}

void CheckWindow::FitColumns(int width) {
    // Where, what kind and the value take their share; the meaning takes the rest.
    const double share = std::min(1.0, width / double(kSize.width()));
    lstFindings->setColumnWidth(0, int(130 * share));
    lstFindings->setColumnWidth(1, int(100 * share));
    lstFindings->setColumnWidth(2, int(130 * share));
}

void CheckWindow::SetFindings(const std::vector<Finding>& findings) {
    m_findings = findings;
    // Keeps the row the user looks at where the list allows.
    const int current = lstFindings->currentIndex().row();
    lstFindings->clear();
    if (findings.empty()) {
        auto* item = new QTreeWidgetItem(lstFindings, {QString(), QString(), QString(), CheckNothingFoundText()});
        item->setFlags(Qt::ItemIsEnabled);
        return;
    }
    for (const Finding& finding : findings) {
        const QString text = FindingText(finding);
        auto* item =
            new QTreeWidgetItem(lstFindings, {m_placeLabel(finding), FindingKindName(finding.kind),
                                              VisibleControlsText(QString::fromStdString(finding.value)), text});
        for (int column = 0; column < 4; ++column) item->setToolTip(column, item->text(column));
    }
    if (current >= 0)
        lstFindings->setCurrentItem(lstFindings->topLevelItem(std::min(current, lstFindings->topLevelItemCount() - 1)));
}

void CheckWindow::PlaceBeside(const QWidget* owner) {
    const QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QRect main = owner->frameGeometry();
    // The frame this window's manager adds; before it first shows, the owner's own.
    QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                   frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    if (frame.isNull()) {
        frame = QMargins(owner->geometry().left() - main.left(), owner->geometry().top() - main.top(),
                         main.right() - owner->geometry().right(), main.bottom() - owner->geometry().bottom());
    }
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const int right = area.right() - main.right();  // the room beside the owner, frame included
    const int left = main.left() - area.left();
    QSize size = kSize.boundedTo(area.size() - QSize(frameWidth, frameHeight));
    int x = 0;
    if (right >= size.width() + frameWidth) {
        x = main.right() + 1;
    } else if (left >= size.width() + frameWidth) {
        x = main.left() - size.width() - frameWidth;
    } else if (std::max(left, right) >= kNarrowest + frameWidth) {
        // Narrower, on the side with more room, rather than over the owner's boxes.
        size.setWidth(std::max(left, right) - frameWidth);
        x = right >= left ? main.right() + 1 : area.left();
    } else {
        x = area.right() + 1 - size.width() - frameWidth;
    }
    resize(size);
    FitColumns(size.width());
    const int outerHeight = size.height() + frameHeight;
    const int y = std::clamp(main.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outerHeight));
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width() - frameWidth));
    move(x, y);  // a window's position is its frame's
}
