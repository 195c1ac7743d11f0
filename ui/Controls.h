#pragma once
// Small widgets that the windows are built from: lines, rounded frames, labels that paint at
// a fraction of a pixel or answer clicks, and the geometry of a window laid out in twips.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPointF>
#include <QRect>
#include <QWidget>

// 1440 twips to the inch at 96 pixels to the inch.
inline constexpr int kTwipsPerPixel = 15;

// Left, Top, Width, Height in twips to whole pixels (positions are rounded down, so that a
// control's fractional remainder can be painted by the control itself).
QRect TwipsRect(int left, int top, int width, int height);
// The same for a rectangle given in twips.
inline QRect TwipsRect(const QRect& twips) {
    return TwipsRect(twips.x(), twips.y(), twips.width(), twips.height());
}

// Fonts are given in points and sized in pixels at 96 dpi, so that text keeps its place in
// the window's fixed pixel layout whatever the screen's reported resolution.
QFont ArialFont(double points, bool bold = false, bool italic = false, bool underline = false);

// A horizontal line one pixel high, from x1 up to (not including) x2, at y; all in twips.
class LineControl : public QWidget {
public:
    LineControl(QWidget* parent, const QString& name, int x1, int x2, int y, const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

// The one-pixel outline of a rounded rectangle filling the control.
class RoundedFrame : public QWidget {
public:
    RoundedFrame(QWidget* parent, const QString& name, const QRect& twips, const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

// A label whose text is painted with an offset of a fraction of a pixel (for placements in
// twips that fall between pixels); otherwise a plain text label.
class OffsetLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    void setSubPixelOffset(const QPointF& offset);
    QPointF subPixelOffset() const { return offset_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointF offset_;
};

// A label (text or picture) that reports a left click, for links.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// What a screen reader says of a control that shows no text of its own (a picture, an
// icon-only button): its name and, when given, what it does.
inline void SetAccessibleText(QWidget* control, const char* name, const char* description = "") {
    control->setAccessibleName(QString::fromUtf8(name));
    control->setAccessibleDescription(QString::fromUtf8(description));
}

// A label at a position in twips, text aligned top-left unless told otherwise, with a
// transparent background and the given text colour.
template <typename Label = QLabel>
Label* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& twips,
                 const QFont& font, const QColor& colour,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) {
    auto* label = new Label(parent);
    label->setObjectName(name);
    label->setText(text);
    label->setGeometry(TwipsRect(twips));
    label->setFont(font);
    label->setAlignment(alignment);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// A picture at a position in twips, shown at its own size from the top-left corner.
template <typename Label = QLabel>
Label* MakePicture(QWidget* parent, const QString& name, const QString& resource,
                   const QRect& twips) {
    auto* picture = new Label(parent);
    picture->setObjectName(name);
    picture->setPixmap(QPixmap(resource));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setGeometry(TwipsRect(twips));
    return picture;
}
