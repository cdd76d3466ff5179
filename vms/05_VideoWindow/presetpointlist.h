#pragma once
// The two floating lists of a camera's six preset points (a strip of picture cards and a column of
// numbered rows with a picture popup), the popup itself and the rounded picture label. The lists
// only read the session's cached points; jumps and deletions go out as signals.
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include "13_LoginPage/presetcache.h"

class QButtonGroup;
class QPushButton;

// A picture clipped to a rounded rectangle of radius 16.
class RoundedLabel : public QLabel
{
public:
    explicit RoundedLabel(QWidget *parent = nullptr);
    void setPicture(const QPixmap &picture) { m_picture = picture; }
    QPixmap picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    int m_radius = 16;
};

// What both lists share: the slot rule, the delete confirmation and the pointer handling.
class PresetPointListBase : public QWidget
{
    Q_OBJECT
public:
    // The point shown in slot n (1 to 6): the first in list order whose index is n, or null.
    static const presetPointInfo *pointOfSlot(const QList<presetPointInfo> *list, int n);
    // A slot holds a picture when its point exists and has a local picture path.
    static bool slotOccupied(const QList<presetPointInfo> *list, int n);

    void setPresetPointList(QList<presetPointInfo> *list);
    QList<presetPointInfo> *getPresetPointList() const { return m_list; }
    QString getPresetPointImagePath(int position) const;
    virtual void refreshDeletePresetPointBtn() = 0;
    virtual void labelClick(int position) = 0;
    virtual void allPtzCloseBtnHide() = 0;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPushButton *deleteButton(int position) const { return m_deleteButtons.value(position); }
    QWidget *cell(int position) const { return m_cells.value(position); }

signals:
    void jumpPresetPointImage(int index);
    void deletePresetPoint(int uid);

public slots:
    void onBtnFunc(int n);

protected:
    explicit PresetPointListBase(QWidget *parent);
    // Sheet, delete buttons and their group, cells, numbers and the pointer filter.
    void setUpList(const QString &sheetPath, const QList<QLabel *> &numbers, const QList<QWidget *> &watched);
    virtual void pointerEntered(int position) = 0;
    virtual void pointerLeft() = 0;

    QList<presetPointInfo> *m_list = nullptr;
    QList<QWidget *> m_cells;
    QList<QPushButton *> m_deleteButtons;
    QList<QWidget *> m_watched;
    QButtonGroup *m_group = nullptr;
};

class PresetPointHorizontalList : public PresetPointListBase
{
    Q_OBJECT
public:
    explicit PresetPointHorizontalList(QWidget *parent = nullptr);
    ~PresetPointHorizontalList() override;

    void refreshDeletePresetPointBtn() override;
    void labelClick(int position) override;
    void allPtzCloseBtnHide() override;

    RoundedLabel *pictureLabel(int position) const { return m_pictures.value(position); }
    RoundedLabel *selectionFrame(int position) const { return m_frames.value(position); }

protected:
    void pointerEntered(int position) override;
    void pointerLeft() override;

private:
    QList<RoundedLabel *> m_pictures;
    QList<RoundedLabel *> m_frames;
};

class PresetPointVerticalList : public PresetPointListBase
{
    Q_OBJECT
public:
    explicit PresetPointVerticalList(QWidget *parent = nullptr);
    ~PresetPointVerticalList() override;

    void refreshDeletePresetPointBtn() override;
    void labelClick(int position) override;
    void allPtzCloseBtnHide() override;

    QLabel *numberLabel(int position) const { return m_numbers.value(position); }

protected:
    void pointerEntered(int position) override;
    void pointerLeft() override;

private:
    QList<QLabel *> m_numbers;
};

// The larger picture of a hovered column row; one per process.
class PresetPointImageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PresetPointImageWidget(QWidget *parent = nullptr);

    void setIdx(int row) { m_row = row; }
    int idx() const { return m_row; }
    // Loads the picture, places the popup beside the row and shows it 1000 ms later if the pointer
    // is still on that row; an empty path hides it 1000 ms later.
    void displayImage(const QString &path, int row, QPoint rowTopLeft, QRect rowRect);
    QLabel *label() const { return m_label; }
    void setShowDelay(int ms) { m_delayMs = ms; }

    // Right of the row when it fits the screen, else left; vertically centred on the row, kept on
    // the screen.
    static QPoint placement(QPoint rowTopLeft, QRect rowRect, QSize popup, QSize screen);

private:
    QLabel *m_label = nullptr;
    int m_row = 0;
    int m_delayMs = 1000;
};

PresetPointImageWidget *getPresetWidget();
