/*
 * Builds the settings window's widget tree by hand in the style of a generated form: a top panel
 * holding a 200-pixel side column and, beside a 1-pixel divider, a fixed 650 by 700 stack of four
 * pages. The named and layoutOf helpers give every widget and layout an object name, so style
 * sheets and connectSlotsByName can find them. The order in which pages are added fixes the stack
 * indices ClientSet switches between: 0 general, 1 accounts, 2 about, 3 sound. retranslateUi sets
 * the texts, and setupUi leaves the sound page current.
 */
#include "clientsetform.h"

#include "12_ClientSetting/aboutinfo.h"
#include "12_ClientSetting/accountinfo.h"
#include "12_ClientSetting/commoninfo.h"
#include "12_ClientSetting/voiceinfo.h"
#include "toolWidget/limitedlineqlabel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Creates a T under parent and names it; the parent becomes its owner.
template <class T>
T *named(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A negative spacing leaves the layout's default spacing; the one margin value applies to all four
// sides.
template <class L>
L *layoutOf(QWidget *w, const char *name, int spacing, int margin)
{
    auto *l = new L(w);
    l->setObjectName(QString::fromLatin1(name));
    if (spacing >= 0)
        l->setSpacing(spacing);
    l->setContentsMargins(margin, margin, margin, margin);
    return l;
}

} // namespace

namespace Ui {

void ClientSet::setupUi(QWidget *w)
{
    if (w->objectName().isEmpty())
        w->setObjectName(QStringLiteral("ClientSet"));
    // Fixed at 870 by 720; less the 10-pixel band on each side, that leaves 850 by 700 for the
    // panel.
    w->resize(870, 720);
    w->setFixedSize(870, 720);
    w->setToolTip(QString());
    // A 10-pixel transparent band around the panel leaves room for the shadow.
    horizontalLayout_5 = layoutOf<QHBoxLayout>(w, "horizontalLayout_5", 0, 10);

    ClientSet_top_widget = named<QWidget>(w, "ClientSet_top_widget");
    horizontalLayout_4 = layoutOf<QHBoxLayout>(ClientSet_top_widget, "horizontalLayout_4", 0, 0);

    ClientSet_widget_4 = named<QWidget>(ClientSet_top_widget, "ClientSet_widget_4");
    // 700 high: the 106-pixel heading plus the 594-pixel entry area below it.
    ClientSet_widget_4->setFixedSize(200, 700);
    verticalLayout = layoutOf<QVBoxLayout>(ClientSet_widget_4, "verticalLayout", 0, 0);

    ClientSet_widget_5 = named<QWidget>(ClientSet_widget_4, "ClientSet_widget_5");
    ClientSet_widget_5->setFixedSize(200, 106);
    ClientSet_widget_5->setLayoutDirection(Qt::LeftToRight);
    ClientSet_label = named<QLabel>(ClientSet_widget_5, "ClientSet_label");
    // widget_5 has no layout, so the label is placed by absolute geometry; the name label and
    // logout button further down are placed the same way.
    ClientSet_label->setGeometry(10, 40, 171, 33);
    ClientSet_label->setMinimumSize(120, 33);
    ClientSet_label->setMaximumSize(200, 33);
    ClientSet_label->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(ClientSet_widget_5);

    ClientSet_widget_6 = named<QWidget>(ClientSet_widget_4, "ClientSet_widget_6");
    ClientSet_widget_6->setFixedSize(200, 594);
    horizontalLayout_2 = layoutOf<QHBoxLayout>(ClientSet_widget_6, "horizontalLayout_2", -1, 0);
    // Overrides the zero margins just set: 10 pixels left and right centre the 180-wide column in
    // the 200-wide area.
    horizontalLayout_2->setContentsMargins(10, 0, 10, 0);
    ClientSet_widget_7 = named<QWidget>(ClientSet_widget_6, "ClientSet_widget_7");
    ClientSet_widget_7->setFixedSize(180, 594);
    verticalLayout_2 = layoutOf<QVBoxLayout>(ClientSet_widget_7, "verticalLayout_2", 0, 0);
    // Each pair holds the address of a member pointer, so the loop assigns the members themselves:
    // the three side-bar entry holders, each 180 by 42.
    for (auto [holder, name] : {std::pair{&ClientSet_widget_8, "ClientSet_widget_8"},
                                std::pair{&ClientSet_widget_10, "ClientSet_widget_10"},
                                std::pair{&ClientSet_widget_12, "ClientSet_widget_12"}}) {
        *holder = named<QWidget>(ClientSet_widget_7, name);
        (*holder)->setFixedSize(180, 42);
        verticalLayout_2->addWidget(*holder);
    }
    // The expanding spacer pushes the name and logout rows to the bottom. Taking 594, less three
    // 42-pixel entries, the 42-pixel name row and the 52-pixel logout row, leaves 374 pixels for
    // it.
    verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    ClientSet_user_name = named<QWidget>(ClientSet_widget_7, "ClientSet_user_name");
    ClientSet_user_name->setFixedSize(180, 42);
    ClientSet_userNameLab = named<LimitedLineQLabel>(ClientSet_user_name, "ClientSet_userNameLab");
    ClientSet_userNameLab->setGeometry(20, 2, 160, 41);
    ClientSet_userNameLab->setMinimumHeight(22);
    verticalLayout_2->addWidget(ClientSet_user_name);
    ClientSet_user_loginout = named<QWidget>(ClientSet_widget_7, "ClientSet_user_loginout");
    ClientSet_user_loginout->setFixedSize(180, 52);
    ClientSet_userLoginoutBtn = named<QPushButton>(ClientSet_user_loginout, "ClientSet_userLoginoutBtn");
    ClientSet_userLoginoutBtn->setGeometry(20, 0, 76, 34);
    ClientSet_userLoginoutBtn->setFixedSize(76, 34);
    verticalLayout_2->addWidget(ClientSet_user_loginout);
    horizontalLayout_2->addWidget(ClientSet_widget_7);
    verticalLayout->addWidget(ClientSet_widget_6);
    horizontalLayout_4->addWidget(ClientSet_widget_4);

    ClientSet_widget_3 = named<QWidget>(ClientSet_top_widget, "ClientSet_widget_3");
    horizontalLayout_3 = layoutOf<QHBoxLayout>(ClientSet_widget_3, "horizontalLayout_3", 0, 0);
    ClientSet_height_line = named<QLabel>(ClientSet_widget_3, "ClientSet_height_line");
    ClientSet_height_line->setFixedSize(1, 700);
    horizontalLayout_3->addWidget(ClientSet_height_line);
    ClientSet_stackedWidget = named<QStackedWidget>(ClientSet_widget_3, "ClientSet_stackedWidget");
    ClientSet_stackedWidget->setFixedSize(650, 700);
    ClientSet_stackedWidget->setToolTip(QString());
    // Built without a parent; the stack takes them over.
    page = new ::CommonInfo();
    page->setObjectName(QStringLiteral("page"));
    ClientSet_stackedWidget->addWidget(page);
    page_2 = new ::AccountInfo();
    page_2->setObjectName(QStringLiteral("page_2"));
    ClientSet_stackedWidget->addWidget(page_2);
    page_3 = new ::AboutInfo();
    page_3->setObjectName(QStringLiteral("page_3"));
    ClientSet_stackedWidget->addWidget(page_3);
    page_5 = new ::VoiceInfo();
    page_5->setObjectName(QStringLiteral("page_5"));
    ClientSet_stackedWidget->addWidget(page_5);
    horizontalLayout_3->addWidget(ClientSet_stackedWidget);
    horizontalLayout_4->addWidget(ClientSet_widget_3);
    horizontalLayout_5->addWidget(ClientSet_top_widget);

    retranslateUi(w);
    // Starts on the sound page; ClientSet::initUi switches to index 0 afterwards.
    ClientSet_stackedWidget->setCurrentIndex(3);
    // Connects any slot of w named on_<object>_<signal> to the matching child, which is one reason
    // the object names above matter.
    QMetaObject::connectSlotsByName(w);
}

void ClientSet::retranslateUi(QWidget *w)
{
    w->setWindowTitle(QStringLiteral("Velkor"));
    ClientSet_label->setText(QCoreApplication::translate("ClientSet", "客户端设置"));
    // Left empty here; ClientSet fills it with the cloud account name.
    ClientSet_userNameLab->setText(QString());
    //~ verbatim replaced by the account name before it shows
    ClientSet_userLoginoutBtn->setText(QCoreApplication::translate("ClientSet", "PushButton"));
    ClientSet_height_line->setText(QString());
}

} // namespace Ui
