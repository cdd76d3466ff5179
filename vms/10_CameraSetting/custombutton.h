#pragma once
// A flat 180 x 42 side-bar button of a QButtonGroup; it turns orange when its id is clicked.
#include <QPushButton>

class QButtonGroup;

class CustomButton : public QPushButton
{
    Q_OBJECT
public:
    CustomButton(QWidget *parent, QButtonGroup *group, const QString &text,
                 const QString &iconPath, int id);
    CustomButton(QWidget *parent, QButtonGroup *group, const QString &text, int id);

    void setButtonSize(int maxWidth, int maxHeight, int minWidth, int minHeight);
    int id() const { return m_id; }

    static const char *const kSelectedSheet;
    static const char *const kUnselectedSheet;
    static const char *const kIconSheet;

signals:
    void sendBtnIndex(int index);

public slots:
    void setPushButtonClickBackground(int index);

private:
    void finish();

    QButtonGroup *m_group = nullptr;
    int m_id = 0;
};
