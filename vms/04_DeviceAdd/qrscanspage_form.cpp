// The QR guide's five pages.
#include "qrscanspage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Makes a label named for the style sheet; centred only sets text alignment, not the label's place
// in the layout.
QLabel *label(QWidget *parent, const char *name, const QString &text = QString(), bool centred = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    if (centred)
        l->setAlignment(Qt::AlignCenter);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, int minWidth)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Only the minimum width varies per button; every button is at least 34 high.
    b->setMinimumSize(minWidth, 34);
    return b;
}

void addCentred(QVBoxLayout *layout, QWidget *w)
{
    // Stretch 0 with AlignHCenter keeps the widget at its own size in the middle instead of
    // filling the row.
    layout->addWidget(w, 0, Qt::AlignHCenter);
}

} // namespace

void QrScansPage::buildForm()
{
    setObjectName("QrScansPage");
    setWindowTitle("Velkor");
    resize(889, 655);
    auto *outer = new QVBoxLayout(this);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName("stackedWidget");
    outer->addWidget(m_stack);
    // Pages are added in order, so page_1 to page_5 sit at stack indices 0 to 4, which are the
    // indices bindNext uses.
    m_stack->addWidget(buildPage1());
    m_stack->addWidget(buildPage2());
    m_stack->addWidget(buildPage3());
    m_stack->addWidget(buildPage4());
    // The fifth page is an empty widget carrying only its object name.
    auto *page5 = new QWidget(m_stack);
    page5->setObjectName("page_5");
    m_stack->addWidget(page5);
    // This index is temporary; the constructor switches to index 0 once the form is built.
    m_stack->setCurrentIndex(2);
}

QWidget *QrScansPage::buildPage1()
{
    auto *page = new QWidget(m_stack);
    page->setObjectName("page_1");
    auto *column = new QVBoxLayout(page);
    column->addWidget(label(page, "page1_title_label", tr("设备为WIFI相机，未加入到局域网中"), true));
    m_page1Gif = label(page, "page1_gif_label");
    // page1InitWidget scales the animation to this fixed 300 by 300 size, so the size must be set
    // before that call.
    m_page1Gif->setFixedSize(300, 300);
    addCentred(column, m_page1Gif);
    column->addWidget(label(page, "page1_notice_label1", tr("请将设备接通电源"), true));
    column->addWidget(label(page, "page1_notice_label2", tr("路由器、手机和设备尽量靠近"), true));
    column->addWidget(label(page, "page1_notice_label3", tr("请等待指示灯变成红灯闪烁"), true));
    m_page1Ok = button(page, "page1_ok_btn", tr("下一步"), 76);
    addCentred(column, m_page1Ok);
    return page;
}

QWidget *QrScansPage::buildPage2()
{
    auto *page = new QWidget(m_stack);
    page->setObjectName("page_2");
    auto *column = new QVBoxLayout(page);
    // The picture label and the button on this page get no text or image in this code.
    auto *gif = label(page, "page2_gif_label");
    gif->setFixedSize(352, 252);
    addCentred(column, gif);
    column->addWidget(label(page, "page2_notice_label"));
    m_page2Ok = button(page, "page2_ok_btn", QString(), 76);
    addCentred(column, m_page2Ok);
    return page;
}

QWidget *QrScansPage::buildPage3()
{
    auto *page = new QWidget(m_stack);
    page->setObjectName("page_3");
    auto *column = new QVBoxLayout(page);
    column->addWidget(label(page, "page3_title_label", QString(), true));
    column->addWidget(label(page, "page3_sub_label", QString(), true));
    column->addWidget(label(page, "page3_sub_label2", QString(), true));
    auto *icon = label(page, "page3_icon");
    icon->setFixedSize(200, 124);
    addCentred(column, icon);
    // The grid has no parent until addLayout adopts it into the page's column.
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(30);
    // Spacing of 30 above, below and between the two fields separates them from the icon and the
    // button.
    grid->setContentsMargins(0, 30, 0, 30);
    auto *id = new QLineEdit(page);
    id->setObjectName("page3_lineedit_id");
    auto *pass = new QLineEdit(page);
    pass->setObjectName("page3_lineedit_pass");
    grid->addWidget(id, 0, 0);
    grid->addWidget(pass, 1, 0);
    column->addLayout(grid);
    m_page3Ok = button(page, "page3_lineedit_okbtn", QString(), 72);
    addCentred(column, m_page3Ok);
    return page;
}

QWidget *QrScansPage::buildPage4()
{
    auto *page = new QWidget(m_stack);
    page->setObjectName("page_4");
    auto *column = new QVBoxLayout(page);
    // Two columns side by side, each a picture above wrapping text; these layouts are parented
    // when added to row and column.
    auto *row = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *picture = label(page, "label");
    picture->setFixedSize(352, 252);
    auto *leftText = label(page, "label_2", tr("保持约15-25cm的距离，且保持手机屏幕不要移动,设备扫描二维码成功后会发出提示音"));
    leftText->setWordWrap(true);
    left->addWidget(picture);
    left->addWidget(leftText);
    auto *right = new QVBoxLayout;
    auto *code = label(page, "label_3");
    // The right picture has only a minimum size, so it can grow with the window while the left one
    // stays at 352 by 252.
    code->setMinimumSize(352, 252);
    auto *rightText = label(page, "label_4", tr("二维码对准设备距离约15-25cm，设备扫描二维码成功后会发出提示音"));
    rightText->setWordWrap(true);
    right->addWidget(code);
    right->addWidget(rightText);
    row->addLayout(left);
    row->addLayout(right);
    column->addLayout(row);
    m_page4Ok = button(page, "page4_ok_btn", tr("听到提示音"), 86);
    addCentred(column, m_page4Ok);
    return page;
}
