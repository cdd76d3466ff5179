#pragma once
// The General page: the patrol mode of a low-power cloud camera (switch and interval).
#include <QWidget>

class QComboBox;
class QLabel;
class QListView;
class SlideButton;

class BaseFunc : public QWidget
{
    Q_OBJECT
public:
    explicit BaseFunc(QWidget *parent = nullptr);
    ~BaseFunc() override;

    // Loads a stored interval (seconds, 0 = off) without reporting it back.
    void setInspectionTime(int seconds);
    // Seconds of an interval index, or -1 outside the table.
    static int secondsOfIndex(int index);

    SlideButton *patrolSwitch() const { return m_patrolSwitch; }
    QComboBox *intervalCombo() const { return m_combo; }

signals:
    void InspectionTime(int seconds);
    void statusLEDIsOpen(bool on);

public slots:
    void InspectionChanged(bool on);
    void IndexChanged();

private:
    QLabel *m_title, *m_ledCaption, *m_patrolCaption, *m_intervalCaption;
    SlideButton *m_ledSwitch, *m_patrolSwitch;
    QComboBox *m_combo;
    QListView *m_list;
    bool m_loading = false;
};
