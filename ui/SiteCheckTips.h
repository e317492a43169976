// The tooltips of the boxes and of the list's cells: the box's short help, the site check's
// findings about its text, the picture an image path names (at most 128 pixels, with its size
// in pixels) and the colour 背景色 names. Rich text: every text in it is escaped.
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Finding.h"

class QWidget;

// What one tooltip shows.
struct TipContent {
    QString help;
    std::vector<Finding> findings;
    std::optional<std::string> image;  // an image path, resolved against the site's folder
    std::optional<QString> colour;     // a CSS colour
};

// The largest side of a picture in a tooltip.
inline constexpr int kPreviewSide = 128;

// The picture of a local image file at most kPreviewSide pixels wide and high, and its own
// size; nullopt when the file is no picture Qt reads. Only a regular file is read, and only
// one of at most kPreviewReadLimit bytes.
inline constexpr std::size_t kPreviewReadLimit = std::size_t(32) << 20;
struct ImagePreview {
    QImage image;
    QSize pixels;
};
std::optional<ImagePreview> PreviewOf(const std::string& path);

// The tooltip's rich text; empty when content has nothing to show.
QString TooltipHtml(const TipContent& content, const std::string& folder);

// Shows TooltipHtml for the widgets it is installed on; content gives what a widget shows at
// a point (nullopt: the widget's own tooltip, if any).
class SiteCheckTips : public QObject {
public:
    using Content = std::function<std::optional<TipContent>(QWidget* widget, const QPoint& at)>;
    SiteCheckTips(Content content, std::function<std::string()> folder, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Content m_content;
    std::function<std::string()> m_folder;
};
