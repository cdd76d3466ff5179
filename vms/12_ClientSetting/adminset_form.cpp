// The administrator editor's widgets.
#include "adminset.h"

#include "toolWidget/widgetsheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

void AdminSet::initForm()
{
    setObjectName("AdminSet");
    setWindowTitle("Velkor");
    const QFont font = velkor::appFont(18);
    auto *outer = new QVBoxLayout(this);
    // The title row and the scroll area stack vertically, with a stretch at the bottom taking any
    // spare height.
    outer->setContentsMargins(30, 16, 16, 0);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(tr("设置账户密码"), this);
    title->setObjectName("AdminSet_label");
    title->setFont(font);
    m_close = new QPushButton(this);
    m_close->setObjectName("AdminSet_pushButton");
    m_close->setFlat(true);
    m_close->setFixedSize(30, 30);
    m_close->setIcon(QIcon(":/image/camera_setting_close.png"));
    top->addWidget(title);
    top->addStretch();
    top->addWidget(m_close);
    outer->addLayout(top);

    // Fixed at 450 by 594 with the horizontal bar off, so only vertical scrolling appears when the
    // content is taller.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName("AdminSet_scrollArea");
    scroll->setFixedSize(450, 594);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent; setWidget below makes the scroll area its owner.
    auto *content = new QWidget;
    content->setObjectName("AdminSet_scrollAreaWidgetContents");
    auto *col = new QVBoxLayout(content);
    col->setSpacing(8);
    // Adds a caption and, below it, a password-masked line edit of at most 12 characters to the
    // scroll content's column, and returns the edit so each caller can keep it.
    auto field = [&](const char *labelName, const QString &text, const char *editName) {
        auto *label = new QLabel(text, content);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setFont(font);
        auto *edit = new QLineEdit(content);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setFont(font);
        edit->setFixedSize(260, 30);
        edit->setMaxLength(12);
        edit->setEchoMode(QLineEdit::Password);
        col->addWidget(label);
        col->addWidget(edit);
        return edit;
    };
    m_account = field("AdminSet_label_2", tr("账号"), "AdminSet_lineEdit");
    // The account field is the one field that is not masked: it is shown in clear, read-only, and
    // fixed to the administrator's name.
    m_account->setEchoMode(QLineEdit::Normal);
    m_account->setReadOnly(true);
    m_account->setText(QStringLiteral("admin"));
    m_current = field("AdminSet_label_6", tr("当前密码"), "AdminSet_lineEdit_4");
    m_password = field("AdminSet_label_4", tr("密码"), "AdminSet_lineEdit_2");
    m_confirm = field("AdminSet_label_5", tr("确认密码"), "AdminSet_lineEdit_3");
    m_message = new QLabel(content);
    m_message->setObjectName("AdminSet_label_3");
    m_message->setFont(font);
    // A fixed height keeps the buttons below from moving when a message is set or cleared.
    m_message->setFixedHeight(26);
    col->addWidget(m_message);
    auto *row = new QHBoxLayout;
    m_modify = new QPushButton(tr("修改"), content);
    m_modify->setObjectName("AdminSet_admin_mod_btn");
    m_cancel = new QPushButton(tr("取消"), content);
    m_cancel->setObjectName("AdminSet_pushButton_3");
    for (QPushButton *b : {m_modify, m_cancel}) {
        b->setFont(font);
        b->setFixedSize(95, 26);
        row->addWidget(b);
    }
    row->addStretch();
    col->addLayout(row);
    col->addStretch();
    scroll->setWidget(content);
    // Lets the scroll area resize the content widget to fit, instead of leaving it at its size
    // hint.
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    outer->addStretch();
}
