#pragma once
// The clip-range frame laid over the day timeline: moved by its body, resized by its handles,
// never narrower than 16 pixels. Where a press lands and what a drag makes of the frame are pure
// functions so the rules can be checked without a mouse.
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace cropframe {

enum Region { LeftHandle = 21, Body = 22, RightHandle = 23 };
const int kMinWidth = 16;
const int kMaxWidth = 276;
const int kHeight = 26;

// Row part (11 for 1 <= y <= 39, else 0) plus column part (10 left handle, 11 body, 12 right
// handle): 21, 22 and 23 inside the frame; 10, 11 or 12 on its top pixel row.
int region(const QPoint &p, int width);
// The geometry a drag by dx gives a frame that had `atPress` when the press began, inside an
// overlay `overlayWidth` wide; a null rectangle when the result is refused (too narrow or too
// low) or the region moves nothing.
QRect dragged(int region, const QRect &atPress, int dx, int overlayWidth, int minWidth = kMinWidth);

} // namespace cropframe

class PlayBackCropframe : public QWidget
{
    Q_OBJECT
public:
    PlayBackCropframe(QWidget *parent, int daySpan);

    int daySpan() const { return m_daySpan; }
    int CalCursorPos(const QPoint &p) const { return cropframe::region(p, width()); }
    void setCursorShape(int region);

signals:
    void changeCurrPos();

public slots:
    void setCropFrameSize(int gearsWide);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_daySpan = 0;
    int m_region = 0;
    bool m_pressed = false;
    QRect m_geometryAtPress;
    QPoint m_pressPos;
    int m_minWidth = cropframe::kMinWidth;
};
