#include "tools/imagegen/ContactSheet.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int SHEET_WIDTH_PX = 1760;
constexpr int MARGIN_PX = 16;
constexpr int GAP_PX = 14;
constexpr int LABEL_GAP_PX = 3;
const QColor DARK_STRIP(0x38, 0x40, 0x46);

struct SPlaced
{
    const SRenderedPicture* picture;
    QPoint at;
};

QFont LabelFont()
{
    QFont font("WenQuanYi Micro Hei");
    font.setPixelSize(10);
    return font;
}

// Places the pictures in rows on a panel; returns the panel's height.
int Place(const std::vector<SRenderedPicture>& pictures, std::vector<SPlaced>& placed)
{
    const QFontMetrics metrics(LabelFont());
    int x = MARGIN_PX;
    int y = MARGIN_PX;
    int rowHeight = 0;
    for (const SRenderedPicture& picture : pictures) {
        const int labelWidth = metrics.horizontalAdvance(picture.entry->path);
        const int cellWidth = std::max(picture.image.width(), labelWidth);
        const int cellHeight = picture.image.height() + LABEL_GAP_PX + metrics.height();
        if (x > MARGIN_PX && x + cellWidth > SHEET_WIDTH_PX - MARGIN_PX) {
            x = MARGIN_PX;
            y += rowHeight + GAP_PX;
            rowHeight = 0;
        }
        placed.push_back({&picture, QPoint(x, y)});
        x += cellWidth + GAP_PX;
        rowHeight = std::max(rowHeight, cellHeight);
    }
    return y + rowHeight + MARGIN_PX;
}

void DrawPanel(QPainter& painter, const std::vector<SPlaced>& placed, int top, const QColor& text)
{
    const QFontMetrics metrics(LabelFont());
    painter.setFont(LabelFont());
    painter.setPen(text);
    for (const SPlaced& p : placed) {
        const QPoint at = p.at + QPoint(0, top);
        painter.drawImage(at, p.picture->image);
        painter.drawText(at + QPoint(0, p.picture->image.height() + LABEL_GAP_PX + metrics.ascent()),
                         p.picture->entry->path);
    }
}

} // namespace

bool CContactSheet::Write(const std::vector<SRenderedPicture>& pictures, const QString& path, QString& error)
{
    std::vector<SPlaced> placed;
    const int panelHeight = Place(pictures, placed);
    QImage sheet(SHEET_WIDTH_PX, 2 * panelHeight, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.fillRect(0, panelHeight, SHEET_WIDTH_PX, panelHeight, DARK_STRIP);
    DrawPanel(painter, placed, 0, QColor(0x64, 0x64, 0x64));
    DrawPanel(painter, placed, panelHeight, QColor(0xB4, 0xBA, 0xC0));
    painter.end();
    if (!sheet.save(path, "png")) {
        error = path + ": the contact sheet cannot be written";
        return false;
    }
    return true;
}
