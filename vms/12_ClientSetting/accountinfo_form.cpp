// The account page's widgets: the left column with the list and its controls, the editor stack.
#include "accountinfo.h"

#include "toolWidget/widgetsheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

void AccountInfo::initUi()
{
    setObjectName("AccountInfo");
    setWindowTitle("Velkor");
    resize(694, 680);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QWidget(this);
    panel->setObjectName("AccountInfo_widget_4");
    outer->addWidget(panel);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *left = new QWidget(panel);
    left->setObjectName("AccountInfo_widget_2");
    // The left column is fixed at 200 pixels; the right side takes all remaining width through its
    // stretch factor of 1 further down.
    left->setFixedWidth(200);
    auto *leftCol = new QVBoxLayout(left);
    leftCol->setContentsMargins(20, 20, 0, 10);
    m_title = new QLabel(tr("账号管理"), left);
    m_title->setObjectName("AccountInfo_title");
    m_title->setFont(velkor::appFont(24));
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    leftCol->addWidget(m_title);
    m_listArea = new QWidget(left);
    m_listArea->setObjectName("AccountInfo_widget_3");
    auto *areaCol = new QVBoxLayout(m_listArea);
    areaCol->setContentsMargins(0, 10, 0, 0);
    m_listWidget = new QWidget(m_listArea);
    m_listWidget->setObjectName("AccountInfo_list");
    m_listLayout = new QVBoxLayout(m_listWidget);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    areaCol->addWidget(m_listWidget);
    // The stretch after the list keeps the account buttons packed at the top of the area.
    areaCol->addStretch();
    // Stretch factor 1 gives the list area the column's spare height, leaving the title and the
    // 35-pixel control row at their own sizes.
    leftCol->addWidget(m_listArea, 1);

    auto *controls = new QWidget(left);
    controls->setObjectName("AccountInfo_widget_5");
    controls->setFixedHeight(35);
    auto *controlRow = new QHBoxLayout(controls);
    controlRow->setContentsMargins(0, 0, 0, 0);
    m_addBtn = new QPushButton(controls);
    m_addBtn->setObjectName("AccountInfo_addBtn");
    m_addLabel = new QLabel(tr("添加"), controls);
    m_addLabel->setObjectName("AccountInfo_label_3");
    m_delBtn = new QPushButton(controls);
    m_delBtn->setObjectName("AccountInfo_delBtn");
    m_delLabel = new QLabel(tr("删除"), controls);
    m_delLabel->setObjectName("AccountInfo_label_2");
    // Left to right: the add icon, its caption, the delete icon, its caption; the stretch after
    // them keeps all four at the left edge.
    for (QWidget *w : {static_cast<QWidget *>(m_addBtn), static_cast<QWidget *>(m_addLabel),
                       static_cast<QWidget *>(m_delBtn), static_cast<QWidget *>(m_delLabel)})
        controlRow->addWidget(w);
    controlRow->addStretch();
    leftCol->addWidget(controls);
    row->addWidget(left);

    auto *right = new QWidget(panel);
    right->setObjectName("AccountInfo_widget");
    auto *rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(0, 0, 0, 0);
    // An empty label at most 1 pixel wide separates the column from the editors.
    auto *line = new QLabel(right);
    line->setObjectName("AccountInfo_label");
    line->setMaximumWidth(1);
    m_stack = new QStackedWidget(right);
    m_stack->setObjectName("stackedWidget");
    rightRow->addWidget(line);
    rightRow->addWidget(m_stack);
    row->addWidget(right, 1);

    // initaddAnddel styles and connects the add and delete buttons created above, so it must come
    // after them.
    initaddAnddel();
    initButtons();
    initStackedpage(-1);
}

void AccountInfo::initaddAnddel()
{
    // Flat 30 by 25 buttons show only their icons; the captions are the separate labels beside
    // them.
    m_addBtn->setFlat(true);
    m_addBtn->setFixedSize(30, 25);
    m_addBtn->setIcon(QIcon(":/image/account_add.png"));
    m_delBtn->setFlat(true);
    m_delBtn->setFixedSize(30, 25);
    m_delBtn->setIcon(QIcon(":/image/account_del.png"));
    m_addLabel->setFixedSize(60, 25);
    for (QLabel *l : {m_addLabel, m_delLabel})
        l->setFont(velkor::appFont(18));
    // Only a click on either icon runs the slot; clicking a caption label does nothing.
    connect(m_addBtn, &QPushButton::clicked, this, &AccountInfo::addAccount);
    connect(m_delBtn, &QPushButton::clicked, this, &AccountInfo::delAccount);
}
