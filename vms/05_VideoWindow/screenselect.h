#pragma once
// The split-count picker of the grids, the filler of empty grid cells and the frameless group box
// that holds the grid's bottom strip.
#include <QFrame>
#include <QGroupBox>
#include <QMetaObject>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QPushButton;

// Layout index: 1, 4, 9, 16 or 25 tiles.
enum CHANNEL_TYPE {
    CHANNEL_1 = 0,
    CHANNEL_4 = 1,
    CHANNEL_9 = 2,
    CHANNEL_16 = 3,
    CHANNEL_25 = 4,
};

class ScreenSelect : public QWidget
{
    Q_OBJECT
public:
    ScreenSelect(QWidget *parent, CHANNEL_TYPE initial, QString toggleButtonName);
    explicit ScreenSelect(QWidget *parent = nullptr);
    ~ScreenSelect() override;

    // True offers all five layouts, false only 1 and 4 tiles.
    void isPreview(bool preview);
    // True while the picker is hidden.
    bool getVideoSelectStatus() const { return m_hidden; }

    QPushButton *button(int index) const { return m_buttons[index]; }
    // The icon each button shows: normal, or marked for the current layout.
    static QString iconOf(int index, bool marked);

signals:
    void sendScreenIdx(int);
    void closeToolBox();

public slots:
    void onBtnFunc(int n);
    void videoSelectHide();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void hidePicker();
    void focusMoved(QWidget *now);

    QPushButton *m_buttons[5] = {};
    QWidget *m_panel = nullptr;
    QButtonGroup *m_group = nullptr;
    bool m_hidden = true;
    QString m_toggleName;
    QMetaObject::Connection m_focusWatch;
};

class FillLab : public QFrame
{
    Q_OBJECT
public:
    explicit FillLab(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

class VideoBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit VideoBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
