/*
 * Answers a widget's tooltip event with rich text built from what the content callback gives for
 * that point. The text stacks a picture preview, a colour swatch, the help and the findings,
 * leaving out what is absent. Pictures are checked for file size and pixel count before they are
 * decoded, then embedded in the HTML as PNG data, so that the tooltip refers to no file.
 */
#include "SiteCheckTips.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QHelpEvent>
#include <QImageReader>
#include <QToolTip>
#include <QWidget>

#include "FileError.h"
#include "FileIo.h"
#include "Messages.h"
#include "SiteCheck.h"

namespace {

// A picture larger than this many pixels is not decoded for a tooltip.
constexpr qint64 kMostPixels = qint64(8192) * 8192;

QString DataUrl(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

}  // namespace

std::optional<ImagePreview> PreviewOf(const std::string& path) {
    std::optional<std::string> bytes;
    try {
        bytes = ReadWholeFile(path, kPreviewReadLimit);
    } catch (const FileError&) {
        return std::nullopt;
    }
    if (!bytes || bytes->size() > kPreviewReadLimit) return std::nullopt;
    QByteArray data(bytes->data(), static_cast<qsizetype>(bytes->size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size is asked for before read(), so an oversized picture is refused undecoded; one whose
    // size the reader can't tell is refused too.
    const QSize pixels = reader.size();
    // The product is taken in 64 bits, since int would overflow at 65536 × 65536. 8192 × 8192
    // still passes, 8193 × 8192 does not.
    if (!pixels.isValid() || pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > kMostPixels) {
        return std::nullopt;
    }
    // Only shrinks: 1000 × 500 becomes 128 × 64, while 40 × 20 keeps its size.
    if (pixels.width() > kPreviewSide || pixels.height() > kPreviewSide) {
        reader.setScaledSize(pixels.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return ImagePreview{std::move(image), pixels};
}

QString TooltipHtml(const TipContent& content, const std::string& folder) {
    QStringList parts;
    if (content.image && !content.image->empty()) {
        // A path that gives no local file adds nothing; one that gives a file without a preview
        // adds the notice.
        if (const std::optional<std::string> path = LocalImageFile(*content.image, folder)) {
            if (const std::optional<ImagePreview> preview = PreviewOf(*path)) {
                parts << QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\"><br>%4")
                             .arg(DataUrl(preview->image))
                             .arg(preview->image.width())
                             .arg(preview->image.height())
                             .arg(
                                 ImagePixelSizeText(preview->pixels.width(), preview->pixels.height()).toHtmlEscaped());
            } else {
                parts << ImageUnreadableText().toHtmlEscaped();
            }
        }
    }
    if (content.colour) {
        // Text that names no colour gives no swatch. The value goes into the HTML as #rrggbb from
        // QColor, not as typed, so it needs no escaping.
        const QColor colour = QColor::fromString(content.colour->trimmed());
        if (colour.isValid()) {
            parts << QStringLiteral(
                         "<table cellspacing=\"0\" cellpadding=\"0\" border=\"1\"><tr><td bgcolor=\"%1\" "
                         "width=\"48\" height=\"16\">&nbsp;</td></tr></table>")
                         .arg(colour.name(QColor::HexRgb));
        }
    }
    if (!content.help.isEmpty()) parts << content.help.toHtmlEscaped();
    for (const Finding& finding : content.findings) {
        parts << QStringLiteral("<b>⚠</b> ") + FindingText(finding).toHtmlEscaped();
    }
    if (parts.isEmpty()) return {};
    return QStringLiteral("<qt>") + parts.join(QStringLiteral("<br>")) + QStringLiteral("</qt>");
}

SiteCheckTips::SiteCheckTips(Content content, std::function<std::string()> folder, QObject* parent)
    : QObject(parent), m_content(std::move(content)), m_folder(std::move(folder)) {}

bool SiteCheckTips::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    const auto* help = static_cast<QHelpEvent*>(event);
    const std::optional<TipContent> content = m_content(widget, help->pos());
    if (!content) return false;
    const QString html = TooltipHtml(*content, m_folder());
    // Returning true keeps the widget's own tooltip from showing; one still open from another
    // point is hidden.
    if (html.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(help->globalPos(), html, widget);
    return true;
}
