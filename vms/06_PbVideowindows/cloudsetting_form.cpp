// The clip bar's widgets: the time row above, the button row below.
#include "cloudsetting.h"

#include "10_CameraSetting/customfont.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// A plain QWidget paints a stylesheet background only with WA_StyledBackground set.
QWidget *rowWidget(QWidget *parent, const char *name)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    w->setAttribute(Qt::WA_StyledBackground);
    return w;
}

// Margins are given as left, top, right, bottom.
QHBoxLayout *rowLayout(QWidget *on, const char *name, int spacing, int l, int t, int r, int b)
{
    auto *h = new QHBoxLayout(on);
    h->setObjectName(QLatin1String(name));
    h->setSpacing(spacing);
    h->setContentsMargins(l, t, r, b);
    return h;
}

// Both time labels start at "00:00:00" in a fixed 80 by 22 box.
QLabel *timeLabel(QWidget *parent, const char *name, const QFont &font)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFixedSize(80, 22);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    l->setText(QStringLiteral("00:00:00"));
    l->setFont(font);
    return l;
}

} // namespace

void cloudSetting::buildForm()
{
    // An object name set by the caller is kept.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("cloudSetting"));
    // The bar may shrink to 115 pixels high and grow to 160; the upper row is fixed at 90 and the
    // lower row takes 50 to 76.
    resize(1063, 160);
    setMinimumSize(900, 115);
    setMaximumSize(QWIDGETSIZE_MAX, 160);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    QFont font;
    CustomFont::GetInstance()->getCurrentFont(&font);
    font.setPixelSize(16);
    QWidget *upper = rowWidget(this, "widget_2");
    upper->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    upper->setMinimumSize(0, 90);
    upper->setMaximumSize(QWIDGETSIZE_MAX, 90);
    // Top row: an empty spacer widget, the elapsed label, the slider and the total label, 23
    // pixels apart with 40-pixel side margins.
    QHBoxLayout *top = rowLayout(upper, "horizontalLayout_9", 23, 40, 16, 40, 0);
    QWidget *spare = rowWidget(upper, "widget_7");
    rowLayout(spare, "horizontalLayout_6", 0, 0, 0, 0, 0);
    top->addWidget(spare);
    m_start = timeLabel(upper, "startTimeLab", font);
    m_start->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    top->addWidget(m_start, 0, Qt::AlignLeft);
    m_slider = new QSlider(Qt::Horizontal, upper);
    m_slider->setObjectName(QStringLiteral("timeSlider"));
    m_slider->setTickPosition(QSlider::TicksAbove);
    m_slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_slider->setMaximumHeight(60);
    m_slider->setCursor(Qt::PointingHandCursor);
    m_slider->setAttribute(Qt::WA_TranslucentBackground);
    m_slider->setSliderPosition(0);
    // A zero range until the first clip length arrives, so a release sends no seek.
    m_slider->setMaximum(0);
    // From here the slider's mouse events reach cloudSetting::eventFilter, which matches them
    // against m_slider, assigned above.
    m_slider->installEventFilter(this);
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider{background: #21252B;border-radius: 10px}"
        "QSlider::groove:Horizontal {background: #ff0000;height: 20px;border-radius: 1px;padding-left:-8px;"
        "padding-right:-10px;padding-top:-7px;padding-bottom:-7px;}"
        "QSlider::add-page:Horizontal {background: #4D4D4D;border-radius: 1px;}"
        "QSlider::sub-page:Horizontal {background: qlineargradient(x1:0, y1:0, x2:0, y2:1,stop:0 #FEA403, "
        "stop:1 #FEA403);background: qlineargradient(x1: 0, y1: 0.2, x2: 1, y2: 1,stop: 0 #FEA403, stop: 1 "
        "#FEA403);  border-radius: 2px;}"
        "QSlider::handle:Horizontal{image: url(':image/whitePoint.png');}"));
    top->addWidget(m_slider);
    m_end = timeLabel(upper, "endTimeLab", font);
    m_end->setAlignment(Qt::AlignCenter);
    top->addWidget(m_end);
    column->addWidget(upper);

    QWidget *lower = rowWidget(this, "widget_3");
    lower->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    lower->setMinimumHeight(50);
    lower->setMaximumHeight(76);
    // Bottom row: left, centre and right groups, with expanding spacers between them keeping the
    // centre group in the middle.
    QHBoxLayout *bottom = rowLayout(lower, "horizontalLayout_3", 0, 40, 0, 40, 14);
    QWidget *left = rowWidget(lower, "widget_5");
    QHBoxLayout *leftRow = rowLayout(left, "horizontalLayout_4", 14, 15, 0, 0, 0);
    QWidget *centre = rowWidget(lower, "widget");
    QHBoxLayout *centreRow = rowLayout(centre, "horizontalLayout_7", 80, 0, 0, 0, 0);
    QWidget *right = rowWidget(lower, "widget_4");
    QHBoxLayout *rightRow = rowLayout(right, "horizontalLayout", 51, 0, 0, 0, 0);

    // A null parent puts the button into the date box, beside the date label.
    struct Spec { const char *name; QWidget *parent; int size; const char *icon; };
    const Spec specs[] = {
        {"downloadBtn", left, 28, ":/image/download.png"}, {"pushButton_7", nullptr, 28, ":/image/calendar.png"},
        {"detectPreBtn", centre, 32, ":/image/detect_pre.png"}, {"pushButton_4", centre, 32, ":/image-velkor/cloudStart.png"},
        {"detectNextBtn", centre, 32, ":/image/detect_next.png"}, {"pushButton_6", right, 32, ":/image/volume.png"},
        {"pushButton", right, 32, ":/image/max.png"}};
    // The date box is created before the buttons because the calendar button's entry needs it as a
    // parent.
    QWidget *dateBox = rowWidget(left, "widget_6");
    dateBox->setMinimumSize(0, 28);
    dateBox->setMaximumSize(120, 28);
    QHBoxLayout *dateRow = rowLayout(dateBox, "horizontalLayout_5", 2, 7, 0, 0, 0);
    m_date = new QLabel(dateBox);
    m_date->setObjectName(QStringLiteral("calendar_label"));
    m_date->setAlignment(Qt::AlignCenter);
    QFont small = font;
    small.setPixelSize(14);
    m_date->setFont(small);
    // Starts on today's date in the same yyyy-MM-dd form that dayOfPicture produces.
    m_date->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    dateRow->addWidget(m_date);
    for (const Spec &s : specs) {
        auto *b = new QPushButton(s.parent ? s.parent : dateBox);
        b->setObjectName(QLatin1String(s.name));
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedSize(s.size, s.size);
        b->setIconSize(QSize(s.size, s.size));
        // setIcon finds the new button by name, which works because each parent chain leads back
        // to this widget.
        setIcon(s.name, QLatin1String(s.icon));
        // Routes each button to its group's layout; the calendar button falls through to the date
        // row.
        QHBoxLayout *into = s.parent == left ? leftRow : s.parent == centre ? centreRow : s.parent == right ? rightRow : dateRow;
        into->addWidget(b);
        // The date box follows the download button in the left group; the single left entry adds
        // it once.
        if (s.parent == left)
            leftRow->addWidget(dateBox);
    }
    // Only the download button gets a tooltip here; the full-screen tooltip comes from
    // fullScreenLook.
    button("downloadBtn")->setToolTip(tr("下载"));

    bottom->addWidget(left);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bottom->addWidget(centre);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bottom->addWidget(right);
    column->addWidget(lower);
}
