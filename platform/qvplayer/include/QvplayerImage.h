#pragma once
// The render widget. Players draw into it through its render window (getRenderWindow), which
// the client hands to QVPlayer::setPlay, MemPlayer::Play and StandardPlayer. It paints the
// newest picture, scaled to the widget, with a zoom/move view transform.
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QvplayerImage;
namespace qvemu { namespace media { class FrameSink; } }

// What getRenderWindow hands out. The client may reset boundPlayer before it builds a new
// player over the window; everything else is the widget's.
struct QvRenderWindow
{
    QvplayerImage *image;
    int32_t boundPlayer; // players bound since the last reset
};

class QvplayerImage : public QWidget
{
    Q_OBJECT
public:
    // `tile` marks a tile's widget (an on-screen label is drawn); false for message windows.
    explicit QvplayerImage(bool tile, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~QvplayerImage() override;

    void *getRenderWindow();
    void setMultiFlag(bool inset);
    bool getMultiFlag() const;
    void setCurIndex(int index);
    int curIndex() const;
    void setMqttWindow();
    // Shows a picture file (JPEG) until the next frame.
    void setImageFile(const QString &path);
    // 0 after the first paint of a picture, -1 when a picture cannot be painted.
    void RegisterOpenGLStatusCallback(std::function<void(int)> cb);
    // Magnifies (+1) or reduces (-1) around (x, y) in widget pixels; (-1, -1) is the centre.
    void zoom3(int step, int x, int y);
    // Pans a magnified picture by (dx, dy) widget pixels.
    void move3(int dx, int dy);

    // The picture on screen (for snapshots of what is shown and for tests).
    QImage currentImage() const;
    double zoomFactor() const;
    // The part of the picture in view, as fractions of its width and height.
    QRectF sourceRect() const;
    std::shared_ptr<qvemu::media::FrameSink> sink() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    friend class qvemu::media::FrameSink;
    void present(const QImage &image, const QString &label, std::function<void()> painted);
    void updateWanted();

    struct Private;
    std::unique_ptr<Private> d;
};
