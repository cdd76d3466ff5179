#pragma once
// A small icon followed by a text; the device-tree rows use it.
#include <QWidget>

class QLabel;
class QHBoxLayout;

class LabelWithIcon : public QWidget
{
    Q_OBJECT
public:
    LabelWithIcon(QWidget *parent, const QString &text, const QString &iconPath);

    void SetText(const QString &text);
    void SetIcon(const QString &path);
    void setIconSize(int width, int height);
    // Styles the text label only.
    void setStyleSheet(const QString &sheet);
    void setSpacing(int spacing);

    QString text() const { return m_text; }
    QString iconPath() const { return m_iconPath; }
    QLabel *textLabel() const { return m_textLabel; }
    QLabel *iconLabel() const { return m_iconLabel; }

private:
    QString m_text;
    QString m_iconPath;
    QLabel *m_textLabel = nullptr;
    QLabel *m_iconLabel = nullptr;
    QHBoxLayout *m_layout = nullptr;
    int m_spacing = 8;
};
