#pragma once
// The local accounts page: a column of one button per account with Add and Delete below it,
// and beside it the editor of the highlighted account (the administrator's or a user's). Delete
// removes the highlighted account only; the column never holds more than the account limit.
#include "config/configinfo.h"

#include <QList>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class AdminSet;
class UserSet;

class AccountInfo : public QWidget
{
    Q_OBJECT
public:
    explicit AccountInfo(QWidget *parent = nullptr);

    int current() const { return m_current; }
    const QList<QPushButton *> &buttons() const { return m_buttons; }
    QPushButton *addButton() const { return m_addBtn; }
    QPushButton *deleteButton() const { return m_delBtn; }
    QStackedWidget *editors() const { return m_stack; }
    AdminSet *adminEditor() const;
    UserSet *userEditor() const;
    static QString highlightedSheet();
    static QString plainSheet();

signals:
    void sendCloseClientPage();

public slots:
    void setPushButtonClickBackground(int index = -1);
    void addAccount();
    void delAccount();

private:
    void initUi();
    void initaddAnddel();
    void initButtons();
    void initStackedpage(int index);
    void clearButtons();
    void userCancelClicked();
    void accountSaved(const QString &name);
    void highlight(int index);
    void selectAdministrator();
    void updateControls();
    QPushButton *makeButton(const QString &text);

    QButtonGroup *m_group = nullptr;
    QPushButton *m_first = nullptr;
    QList<QPushButton *> m_buttons;
    int m_current = 0;
    int m_limit = 9;
    bool m_adding = false;
    QVBoxLayout *m_listLayout = nullptr;
    QWidget *m_listWidget = nullptr;
    QVector<account_info_t> *m_accounts = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_addBtn = nullptr;
    QPushButton *m_delBtn = nullptr;
    QLabel *m_addLabel = nullptr;
    QLabel *m_delLabel = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_listArea = nullptr;
};
