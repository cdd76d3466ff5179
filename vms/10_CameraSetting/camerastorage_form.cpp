// The form of the camera settings window: frame, side bar with its ten entries, page stack.
#include "camerastorage.h"

#include "10_CameraSetting/custombutton.h"
#include "10_CameraSetting/systeminfo.h"
#include "toolWidget/widgetsheets.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// One side-bar row: the button-group id its button gets, its text, and an icon resource, or null
// for a plain text entry.
struct Entry
{
    // Ids are not in side-bar order (the storage entry, id 3, comes last), so an id is not a
    // position in m_entries.
    int id;
    const char *text;
    const char *icon;
};
// Side-bar order; the texts' leading blanks indent the sub-entries.
const Entry kEntries[] = {
    {1, QT_TRANSLATE_NOOP("CameraStorage", " 系统信息"), ":/image-velkor/camera_system.png"},
    {2, QT_TRANSLATE_NOOP("CameraStorage", " 相机设置"), ":/image/camera_setting.png"},
    {4, QT_TRANSLATE_NOOP("CameraStorage", "         基本功能"), nullptr},
    {5, QT_TRANSLATE_NOOP("CameraStorage", "         移动侦测"), nullptr},
    {6, QT_TRANSLATE_NOOP("CameraStorage", "         包裹检测"), nullptr},
    {7, QT_TRANSLATE_NOOP("CameraStorage", "         声光报警"), nullptr},
    {8, QT_TRANSLATE_NOOP("CameraStorage", "         报警设置"), nullptr},
    {9, QT_TRANSLATE_NOOP("CameraStorage", "         码流设置"), nullptr},
    {10, "     ONVIF", nullptr},
    {3, QT_TRANSLATE_NOOP("CameraStorage", " 存储管理"), ":/image/camera_storage.png"},
};
} // namespace

// Builds the window from the outside in: a 10 px margin around an 850 x 754 panel, then in one row
// the 222 px side bar, a 1 px divider and the page column. The page column holds the stacked pages
// and a close column. The side-bar buttons are made by buildSideBar once their entries widget
// exists.
void CameraStorage::buildForm()
{
    setObjectName("CameraStorage");
    // 870 x 774 is the 850 x 754 panel plus the 10 px margin on each side.
    setFixedSize(870, 774);
    setWindowTitle("Velkor");
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    auto *top = new QWidget(this);
    top->setObjectName("CameraStorage_top_widget");
    top->setFixedSize(850, 754);
    outer->addWidget(top);
    velkor::addPanelShadow(top, this);

    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *side = new QWidget(top);
    side->setObjectName("CameraStorage_widget");
    side->setFixedSize(222, 754);
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    auto *titleArea = new QWidget(side);
    titleArea->setObjectName("CameraStorage_widget_3");
    titleArea->setFixedSize(220, 106);
    m_title = new QLabel(tr("相机设置"), titleArea);
    m_title->setObjectName("CameraStorage_title_label");
    m_title->setGeometry(12, 40, 200, 33);
    m_title->setFont(velkor::appFont(24));
    sideColumn->addWidget(titleArea);
    auto *entries = new QWidget(side);
    entries->setObjectName("CameraStorage_widget_4");
    entries->setFixedSize(220, 648);
    sideColumn->addWidget(entries);
    buildSideBar(entries);
    row->addWidget(side);

    auto *line = new QLabel(top);
    line->setObjectName("CameraStorage_height_line");
    line->setFixedSize(1, 700);
    row->addWidget(line);

    auto *pageColumn = new QWidget(top);
    pageColumn->setObjectName("CameraStorage_widget_2");
    row->addWidget(pageColumn);
    auto *pageRow = new QHBoxLayout(pageColumn);
    pageRow->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(pageColumn);
    m_pages->setObjectName("stackedWidget");
    pageRow->addWidget(m_pages);
    // The first page is the system information page. The second and third are bare widgets here,
    // and initStoragePage later builds the storage page on the third.
    m_systemInfo = new SystemInfo;
    m_page = m_systemInfo;
    m_page->setObjectName("page");
    m_page2 = new QWidget;
    m_page2->setObjectName("page_2");
    m_page3 = new QWidget;
    m_page3->setObjectName("page_3");
    // All three pages get the same minimum size and enter the stack in the order page, page_2,
    // page_3.
    for (QWidget *p : {m_page, m_page2, m_page3}) {
        p->setMinimumSize(560, 754);
        m_pages->addWidget(p);
    }
    m_pages->setCurrentWidget(m_page);

    auto *closeColumn = new QWidget(pageColumn);
    closeColumn->setObjectName("CameraStorage_widget_8");
    closeColumn->setFixedSize(60, 754);
    pageRow->addWidget(closeColumn);
    auto *close = new QPushButton(closeColumn);
    close->setObjectName("CameraStorage_pushButton_4");
    close->setFlat(true);
    close->setGeometry(18, 18, 24, 24);
    close->setIcon(QIcon(":/image-velkor/white_close.png"));
    close->setIconSize(QSize(24, 24));
    // Close only hides the window, so its widgets and state stay for the next show.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

// Makes one CustomButton per kEntries row, each inside its own 180 x 42 container, in a column
// with 20 px side margins. Every button joins m_group with its entry's id, so a click reports that
// id.
void CameraStorage::buildSideBar(QWidget *column)
{
    m_group = new QButtonGroup(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(20, 0, 20, 0);
    // Container names continue the form's numbering, so the ten entries get
    // CameraStorage_widget_11 to CameraStorage_widget_20.
    int n = 11;
    for (const Entry &e : kEntries) {
        auto *container = new QWidget(column);
        container->setObjectName(QStringLiteral("CameraStorage_widget_%1").arg(n++));
        container->setFixedSize(180, 42);
        // The ONVIF entry, id 10, is shown as written and not passed to tr().
        const QString text = e.id == 10 ? QString::fromLatin1(e.text) : tr(e.text);
        auto *button = e.icon ? new CustomButton(container, m_group, text, e.icon, e.id)
                              : new CustomButton(container, m_group, text, e.id);
        // Entries 5, 6 and 7 keep the font the button was made with. All others get the 20 px
        // application font, which makes CustomButton cut its text again.
        if (e.id != 5 && e.id != 6 && e.id != 7)
            button->setFont(velkor::appFont(20));
        // m_entries and m_containers stay parallel: index i in both is row i of kEntries.
        m_entries << button;
        m_containers << container;
        layout->addWidget(container);
    }
    layout->addStretch();
}
