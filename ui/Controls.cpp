/*
 * Implements the twips geometry, the font sizing and the painting and click handling of the small
 * widgets. Twips become pixels by integer division by kTwipsPerPixel. Lines and frames let mouse
 * events pass through to whatever lies beneath them. OffsetLabel paints its own text shifted by a
 * sub-pixel offset, and ClickLabel reports a left click on release.
 */
#include "Controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

QRect TwipsRect(int left, int top, int width, int height) {
    // Integer division drops the remainder, so 1000 twips gives 66 pixels and loses 10 twips.
    // Width and height are divided on their own, apart from the position.
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
                 height / kTwipsPerPixel);
}

QFont ArialFont(double points, bool bold, bool italic, bool underline) {
    QFont font(QStringLiteral("Arial"));
    // Points become pixels at 96 dpi, rounded to the nearest pixel. For example, 10 pt is 13.33 +
    // 0.5, which gives 13 px.
    font.setPixelSize(static_cast<int>(points * 96.0 / 72.0 + 0.5));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

LineControl::LineControl(QWidget* parent, const QString& name, int x1, int x2, int y,
                         const QColor& colour)
    : QWidget(parent), colour_(colour) {
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // For example, x1 = 150 and x2 = 3150 give x = 10 and a width of 200 pixels.
    setGeometry(x1 / kTwipsPerPixel, y / kTwipsPerPixel, (x2 - x1) / kTwipsPerPixel, 1);
}

void LineControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colour_);
}

RoundedFrame::RoundedFrame(QWidget* parent, const QString& name, const QRect& twips,
                           const QColor& colour)
    : QWidget(parent), colour_(colour) {
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(TwipsRect(twips));
}

void RoundedFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour_, 1));
    painter.setBrush(Qt::NoBrush);
    // The pen runs along pixel centres, half a pixel inside the control's edge.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The corner radius is a sixth of the shorter side. A 60 × 30 control has a 59 × 29 outline,
    // giving a radius of about 4.83.
    const qreal radius = std::min(outline.width(), outline.height()) / 6.0;
    painter.drawRoundedRect(outline, radius, radius);
}

void OffsetLabel::setSubPixelOffset(const QPointF& offset) {
    offset_ = offset;
    // update() schedules a repaint so that the new offset shows.
    update();
}

void OffsetLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.translate(offset_);
    // The base QLabel painting is not called, so only the text is drawn, in contentsRect with the
    // label's alignment after the shift.
    painter.drawText(contentsRect(), static_cast<int>(alignment()), text());
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // The base handler runs first. A release counts as a click only for the left button and only
    // while the pointer is still over the label, so dragging off the label cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}
