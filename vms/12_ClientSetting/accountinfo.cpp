/*
 * Manages the account list page: one exclusive button per entry in the account vector, which is
 * edited in place through the pointer getAccountVec returns. A stack holds an administrator editor
 * at index 0 and a user editor at index 1, and both are rebuilt on every selection. Button index i
 * matches account index i, with 0 the administrator. m_adding marks an unsaved new account, whose
 * button is appended last; while it is set, add and delete are off, and picking another account or
 * cancelling drops it by rebuilding the buttons from the vector.
 */
#include "accountinfo.h"

#include "adminset.h"
#include "permissionbyte.h"
#include "userset.h"
#include "toolWidget/widgetsheets.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

AccountInfo::AccountInfo(QWidget *parent)
    : QWidget(parent)
    , m_limit(velkor::accounts::kAccountLimit)
    , m_accounts(ConfigInfo::GetInstance()->getAccountVec())
{
    initUi();
    updateControls();
    setStyleSheet(velkor::joinStyleSheets({"./qss/AccountInfo.qss"}));
}

QString AccountInfo::highlightedSheet()
{
    return QStringLiteral("QPushButton{text-align:left;border-style:none;background-color:rgba(236, 239, 243, 1);"
                          "color:black;border-width:0px;border-radius: 8px;}"
                          "QPushButton:hover{background-color:rgba(236, 239, 243, 0.5); border-radius: 8px;}");
}

QString AccountInfo::plainSheet()
{
    return QStringLiteral("QPushButton{text-align:left;background-color:rgba(236, 239, 243, 0);}"
                          "QPushButton{border-style:none;color:black;background:transparent;border-width:0px;}"
                          "QPushButton:hover{background-color:rgba(236, 239, 243, 0.5); border-radius: 8px;}");
}

// qobject_cast returns null if page 0 is missing or not an AdminSet; after initStackedpage it is
// always the AdminSet.
AdminSet *AccountInfo::adminEditor() const
{
    return qobject_cast<AdminSet *>(m_stack->widget(0));
}

UserSet *AccountInfo::userEditor() const
{
    return qobject_cast<UserSet *>(m_stack->widget(1));
}

QPushButton *AccountInfo::makeButton(const QString &text)
{
    auto *b = new QPushButton(text, m_listWidget);
    b->setFixedSize(160, 33);
    b->setFont(velkor::appFont(18));
    m_group->addButton(b, m_buttons.size());
    m_buttons.append(b);
    m_listLayout->addWidget(b);
    return b;
}

void AccountInfo::initButtons()
{
    // Button ids are the length of m_buttons at creation, so clearButtons must run first or the
    // new ids would continue from the old count. Replacing the group also drops its connection to
    // the old buttons.
    delete m_group;
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this,
            [this](int id) { setPushButtonClickBackground(id); });
    for (const account_info_t &entry : qAsConst(*m_accounts))
        makeButton(entry.account)->setStyleSheet(plainSheet());
    // With an empty account vector, value(0) gives null and nothing is highlighted.
    m_first = m_buttons.value(0);
    if (m_first)
        m_first->setStyleSheet(highlightedSheet());
}

void AccountInfo::clearButtons()
{
    for (QPushButton *b : qAsConst(m_buttons)) {
        m_listLayout->removeWidget(b);
        b->hide();
        b->deleteLater(); // the click that got here may come from one of them
    }
    m_buttons.clear();
    m_first = nullptr;
}

void AccountInfo::initStackedpage(int index)
{
    // Old editors are removed at once but deleted later, then fresh ones are built. UserSet gets
    // the account index, or -1 for a new account.
    while (m_stack->count() > 0) {
        QWidget *page = m_stack->widget(0);
        m_stack->removeWidget(page);
        page->deleteLater();
    }
    auto *admin = new AdminSet(this);
    auto *user = new UserSet(this, index);
    m_stack->insertWidget(0, admin);
    m_stack->insertWidget(1, user);
    m_stack->setCurrentIndex(0);
    connect(admin, &AdminSet::sendCloseClientPage, this, &AccountInfo::sendCloseClientPage);
    connect(user, &UserSet::sendCloseClientPage, this, &AccountInfo::sendCloseClientPage);
    connect(user, &UserSet::resetBtn, this, &AccountInfo::accountSaved);
    // Cancel is wired only for a new account's editor; cancelling that editor rebuilds the list
    // without the unsaved button.
    if (user->isNewAccount())
        connect(user, &UserSet::cancelClicked, this, &AccountInfo::userCancelClicked);
}

void AccountInfo::highlight(int index)
{
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setStyleSheet(i == index ? highlightedSheet() : plainSheet());
}

void AccountInfo::updateControls()
{
    // Add needs no pending new account and fewer buttons than m_limit. Delete needs no pending new
    // account and more than one button, so a lone administrator cannot be deleted.
    m_addBtn->setEnabled(!m_adding && m_buttons.size() < m_limit);
    m_delBtn->setEnabled(!m_adding && m_buttons.size() > 1);
}

void AccountInfo::setPushButtonClickBackground(int index)
{
    if (index < 0 || index >= m_buttons.size())
        return;
    if (m_adding) {
        // The new account's button is always the last one, because addAccount appends it.
        if (index == m_buttons.size() - 1)
            return; // the new account's own button: its editor is already shown
        // Picking another account abandons the unsaved one.
        clearButtons();
        initButtons();
        m_adding = false;
    }
    initStackedpage(index);
    m_current = index;
    // Index 0 shows the administrator editor; every other index shows the user editor.
    m_stack->setCurrentIndex(index == 0 ? 0 : 1);
    highlight(index);
    updateControls();
}

void AccountInfo::addAccount()
{
    if (m_adding || m_buttons.size() >= m_limit)
        return;
    m_adding = true;
    QPushButton *b = makeButton(tr("user"));
    b->setStyleSheet(highlightedSheet());
    // value returns null when m_current is out of range, so a stale index only skips the
    // un-highlighting.
    if (QPushButton *previous = m_buttons.value(m_current); previous && previous != b)
        previous->setStyleSheet(plainSheet());
    m_current = m_buttons.size() - 1;
    initStackedpage(-1);
    m_stack->setCurrentIndex(1);
    updateControls();
}

void AccountInfo::delAccount()
{
    // The administrator (index 0) and an unsaved new account are never deleted, and m_current must
    // be a valid index into the vector.
    if (m_adding || m_current <= 0 || m_current >= m_accounts->size())
        return;
    if (m_buttons.size() <= 1) {
        m_delBtn->setEnabled(false);
        return;
    }
    // A copy is kept so the entry can be put back at the same index if the configuration cannot be
    // written.
    const account_info_t removed = m_accounts->at(m_current);
    const int at = m_current;
    m_accounts->remove(at);
    const bool saved = ConfigInfo::GetInstance()->wirteConfig() == 0;
    if (!saved)
        m_accounts->insert(at, removed); // nothing is lost that the files still hold
    clearButtons();
    initButtons();
    // The message is set after selectAdministrator because initStackedpage replaces the pages; set
    // earlier, it would land on an editor that is about to be deleted.
    selectAdministrator();
    if (!saved)
        adminEditor()->messageLabel()->setText(tr("删除失败，配置文件无法写入!"));
}

void AccountInfo::selectAdministrator()
{
    // After a removal nothing else is highlighted, so a second Delete removes nothing.
    m_current = 0;
    initStackedpage(0);
    highlight(0);
    updateControls();
}

void AccountInfo::userCancelClicked()
{
    m_adding = false;
    clearButtons();
    initButtons();
    selectAdministrator();
}

void AccountInfo::accountSaved(const QString &name)
{
    // Only the button text is updated here, taking the saved name. The account vector itself is
    // not touched.
    if (QPushButton *b = m_buttons.value(m_current))
        b->setText(name);
    m_adding = false;
    updateControls();
}
