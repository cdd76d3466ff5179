// The user editor's widgets.
#include "userset.h"

#include "toolWidget/widgetsheets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Creates a child widget with its object name set and the appFont(18) font, the shared setup of
// every named widget of the form.
template <class T>
T *named(QWidget *parent, const char *name)
{
    // The parent may be null; the widget is then owned by nobody until it is placed in a parent.
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setFont(velkor::appFont(18));
    return w;
}

} // namespace

void UserSet::initForm()
{
    setObjectName("UserSet");
    setWindowTitle("Velkor");
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(30, 16, 16, 0);
    m_close = named<QPushButton>(this, "UserSet_pushButton");
    m_close->setFixedSize(30, 30);
    m_close->setFlat(true);
    m_close->setIcon(QIcon(":/image/camera_setting_close.png"));
    outer->addWidget(m_close, 0, Qt::AlignRight);

    auto *scroll = named<QScrollArea>(this, "UserSet_scrollArea");
    scroll->setFixedSize(450, 615);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Parentless on purpose: setWidget below reparents it to the scroll area, which then owns it.
    auto *content = named<QWidget>(nullptr, "UserSet_scrollAreaWidgetContents");
    auto *col = new QVBoxLayout(content);
    col->setSpacing(8);
    // Adds a caption and a 260 by 30 edit below it to the column; it captures content and col by
    // reference, so it is used only inside initForm.
    auto field = [&](const char *labelName, const QString &text, const char *editName) {
        auto *label = named<QLabel>(content, labelName);
        label->setText(text);
        auto *edit = named<QLineEdit>(content, editName);
        edit->setFixedSize(260, 30);
        // The same 12-character cap applies to user names and passwords.
        edit->setMaxLength(12);
        col->addWidget(label);
        col->addWidget(edit);
        return edit;
    };
    m_name = field("UserSet_label_1", tr("用户名"), "UserSet_lineEdit_1");
    m_password = field("UserSet_label_2", tr("密码"), "UserSet_lineEdit_2");
    m_confirm = field("UserSet_label_3", tr("确认"), "UserSet_lineEdit_3");
    // Only the two password fields hide their text; the name stays readable.
    m_password->setEchoMode(QLineEdit::Password);
    m_confirm->setEchoMode(QLineEdit::Password);

    auto *rights = named<QLabel>(content, "UserSet_label_4");
    rights->setText(tr("用户权限"));
    col->addWidget(rights);
    auto *panel = named<QWidget>(content, "UserSet_widget_5");
    panel->setMinimumWidth(300);
    panel->setMaximumWidth(400);
    auto *grid = new QGridLayout(panel);
    auto *functional = named<QLabel>(panel, "UserSet_label");
    functional->setText(tr("功能权限"));
    grid->addWidget(functional, 0, 0, 1, 2);
    // Places one permission box on the grid. Example: select-all takes row 1, column 0, and
    // playback takes row 2, column 1, beside preview.
    auto box = [&](const char *name, const QString &text, int row, int column) {
        auto *b = named<QCheckBox>(panel, name);
        b->setText(text);
        grid->addWidget(b, row, column);
        return b;
    };
    m_all = box("UserSet_checkBox", tr("全选"), 1, 0);
    m_preview = box("UserSet_checkBox_2", tr("预览"), 2, 0);
    m_playback = box("UserSet_checkBox_3", tr("回放"), 2, 1);
    m_addRemove = box("UserSet_checkBox_4", tr("添加删除设备"), 3, 0);
    m_deviceConfig = box("UserSet_checkBox_5", tr("设备配置"), 3, 1);
    m_clientConfig = box("UserSet_checkBox_6", tr("客户端配置"), 4, 0);
    // Preview is shown as always granted and cannot be changed, since the byte has no bit for it.
    m_preview->setChecked(true);
    m_preview->setEnabled(false);
    col->addWidget(panel);

    // Made without a parent; addLayout below adopts it into the column.
    auto *row = new QHBoxLayout;
    m_save = named<QPushButton>(content, "UserSet_pushButton_2");
    m_save->setText(tr("保存"));
    m_save->setFixedSize(95, 26);
    m_cancel = named<QPushButton>(content, "UserSet_pushButton_3");
    m_cancel->setText(tr("取消"));
    m_cancel->setFixedSize(95, 26);
    row->addWidget(m_save);
    row->addWidget(m_cancel);
    row->addStretch();
    col->addLayout(row);
    m_default = named<QPushButton>(content, "UserSet_pushButton_4");
    m_default->setText(tr("恢复默认"));
    m_default->setFixedSize(200, 26);
    col->addWidget(m_default);
    m_message = named<QLabel>(content, "UserSet_label_5");
    m_message->setFixedHeight(25);
    col->addWidget(m_message);
    col->addStretch();
    // Set after the column is filled; widgetResizable stretches the content to the area's width,
    // which suits the disabled horizontal bar.
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    outer->addStretch();
}
