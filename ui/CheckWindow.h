// The side window 点検: the site check's findings, one row each (where, what kind, the value,
// what it means). It does not block the main window, stands beside it inside the screen's
// free area, and a double-click on a row asks the main window to show that box or action.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "Finding.h"

class QTreeWidget;

class CheckWindow : public QWidget {
    Q_OBJECT

public:
    // placeLabel: the words for a finding's place (the box's label, the action's row).
    CheckWindow(std::function<QString(const Finding&)> placeLabel, QWidget* owner);

    // Shows these findings in place of the last ones.
    void SetFindings(const std::vector<Finding>& findings);
    const std::vector<Finding>& Findings() const { return m_findings; }

    // Puts the window beside owner (right, else left, else over its edge), wholly inside the
    // available area of owner's screen.
    void PlaceBeside(const QWidget* owner);

    QTreeWidget* lstFindings;

signals:
    void findingActivated(const FieldPlace& place);

private:
    void FitColumns(int width);

    std::function<QString(const Finding&)> m_placeLabel;
    std::vector<Finding> m_findings;
};
