#pragma once
// A flat 180 x 42 side-bar button of a QButtonGroup; it turns orange when its id is clicked.
// A text too long for the button is cut with an ellipsis; the tool tip holds it whole.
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
    // The whole text, however much of it the button shows.
    QString fullText() const { return m_fullText; }
    void setFullText(const QString &text);

    static const char *const kSelectedSheet;
    static const char *const kUnselectedSheet;
    static const char *const kIconSheet;

signals:
    void sendBtnIndex(int index);

public slots:
    void setPushButtonClickBackground(int index);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void finish();
    void fitText();

    QString m_fullText;
    QButtonGroup *m_group = nullptr;
    int m_id = 0;
};
