/*
 * The disk page is laid out at fixed positions. A helper builds two disk panels from tables of
 * object names, and the second panel stays hidden. The first panel's value labels are later found
 * by name, and refreshdisplay writes into them. The format button opens a confirmation, and the
 * page emits formatdisk only when the user confirms. The page itself never talks to a device. The
 * style sheets style the widgets by their object names.
 */
#include "diskstorage.h"

#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/placeover.h"
#include "toolWidget/widgetsheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {
QLabel *label(QWidget *parent, const char *name, const QString &text, int w, int h, int px)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->resize(w, h);
    l->setFont(velkor::appFont(px));
    return l;
}

// One disk panel: picture, "ID" caption and value, usage bar and the free / total row.
QProgressBar *panel(QWidget *page, const char *const names[7], QRect geometry, bool colon)
{
    // names holds, in order: the box, the picture holder, the picture, the summary, the ID
    // caption, the bar and the value row. Only the bar is returned, and the row gets an empty
    // layout that the caller fills.
    auto *box = new QWidget(page);
    box->setObjectName(names[0]);
    box->setGeometry(geometry);
    auto *iconBox = new QWidget(box);
    iconBox->setObjectName(names[1]);
    iconBox->setGeometry(10, 22, 63, 63);
    QLabel *icon = label(iconBox, names[2], QString(), 60, 60, 16);
    icon->setPixmap(QPixmap(":/image/nvr_disk.png").scaled(60, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto *summary = new QWidget(box);
    summary->setObjectName(names[3]);
    summary->setGeometry(90, 0, 420, 108);
    // The colon argument chooses between "ID:" and "ID".
    label(summary, names[4], colon ? "ID:" : "ID", 28, 27, 16)->move(0, 10);
    auto *bar = new QProgressBar(summary);
    bar->setObjectName(names[5]);
    bar->setGeometry(0, 48, 350, 8);
    bar->setTextVisible(false);
    // This is a placeholder range; refreshdisplay replaces it with the partition's total size.
    bar->setRange(0, 100);
    bar->setValue(0);
    auto *row = new QWidget(summary);
    row->setObjectName(names[6]);
    row->setGeometry(0, 64, 420, 30);
    auto *cells = new QHBoxLayout(row);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(0);
    return bar;
}
} // namespace

DiskStorage::DiskStorage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("DiskStorage");
    resize(596, 700);
    initLabel();
    connect(m_format, &QPushButton::clicked, this, &DiskStorage::resultFormatDisk);
    velkor::applyStyleSheets({this}, {"./qss/DiskStorage.qss", "./qss/setting.qss"});
}

void DiskStorage::initLabel()
{
    label(this, "DiskStorage_label", tr("硬盘存储"), 400, 33, 24)->move(40, 46);
    const char *const first[7] = {"DiskStorage_widget", "DiskStorage_widget_2", "DiskStorage_label_2",
                                  "DiskStorage_widget_3", "DiskStorage_label_3", "DiskStorage_progressBar",
                                  "DiskStorage_widget_11"};
    m_bar = panel(this, first, {40, 114, 520, 108}, true);
    // The helper returns only the bar, so the summary and the row are found by their unique object
    // names.
    auto *summary = findChild<QWidget *>("DiskStorage_widget_3");
    label(summary, "DiskStorage_label_14", "0", 200, 27, 16)->move(40, 10);
    auto *row = findChild<QWidget *>("DiskStorage_widget_11");
    // The cells are the free value, the "available" caption, the "total:" caption and the total
    // value. refreshdisplay fills label_4 and label_7. Fixed widths stop the columns from shifting
    // when the numbers change.
    const struct { const char *name; QString text; int width; } cells[] = {
        {"DiskStorage_label_4", QString(), 90}, {"DiskStorage_label_5", tr("可用"), 90},
        {"DiskStorage_label_6", tr("总容量:"), 120}, {"DiskStorage_label_7", QString(), 90}};
    for (const auto &c : cells) {
        QLabel *l = label(row, c.name, c.text, c.width, 27, 16);
        l->setFixedWidth(c.width);
        row->layout()->addWidget(l);
    }
    // The stretch keeps the four cells packed at the left.
    static_cast<QHBoxLayout *>(row->layout())->addStretch();

    const char *const second[7] = {"DiskStorage_widget_6", "DiskStorage_widget_7", "DiskStorage_label_8",
                                   "DiskStorage_widget_8", "DiskStorage_label_9", "DiskStorage_progressBar_2",
                                   "DiskStorage_widget_12"};
    // The second panel is built with its own names and hidden here.
    m_bar2 = panel(this, second, {40, 240, 450, 108}, false);
    m_second = findChild<QWidget *>("DiskStorage_widget_6");
    auto *row2 = findChild<QWidget *>("DiskStorage_widget_12");
    row2->layout()->addWidget(label(row2, "DiskStorage_label_15", tr("可用"), 90, 27, 16));
    row2->layout()->addWidget(label(row2, "DiskStorage_label_16", tr("总容量:"), 120, 27, 16));
    m_second->hide();

    m_format = new QPushButton(tr("格式化硬盘"), this);
    m_format->setObjectName("DiskStorage_pushButton");
    m_format->setGeometry(40, 250, 160, 34);
    m_format->setMinimumWidth(140);
    m_format->setFont(velkor::appFont(16));
    // As wide as its text needs: translations are longer than the original.
    m_format->resize(qMax(140, m_format->fontMetrics().horizontalAdvance(m_format->text()) + 32), 34);
    m_notice = label(this, "DiskStorage_notice", QString(), 500, 30, 16);
    m_notice->move(40, 300);
    m_notice->setStyleSheet("color: #E64340;");
}

QLabel *DiskStorage::valueLabel(const char *name) const
{
    // Returns null if no label has that name.
    return findChild<QLabel *>(QString::fromLatin1(name));
}

int DiskStorage::refreshdisplay(NV_StoragePart part)
{
    // Example: freesize 1536 and totalsize 4096 show "1.50G" and "4.00G", fill the bar to 2560 of
    // 4096 and return 1, since int() truncates.
    const float freeGb = float(part.freesize) / 1024.0f;
    const float totalGb = float(part.totalsize) / 1024.0f;
    valueLabel("DiskStorage_label_4")->setText(QString::number(double(freeGb), 'f', 2) + "G");
    valueLabel("DiskStorage_label_7")->setText(QString::number(double(totalGb), 'f', 2) + "G");
    valueLabel("DiskStorage_label_14")->setText("0");
    // The bar uses the raw sizes, so the fill shows no percentage rounding.
    m_bar->setRange(0, part.totalsize);
    m_bar->setValue(part.totalsize - part.freesize);
    return int(freeGb);
}

void DiskStorage::setDiskButton(bool formatting)
{
    // Only the text changes; the button stays enabled.
    m_format->setText(formatting ? tr("格式化中...") : tr("格式化硬盘"));
}

void DiskStorage::setNotice(const QString &text)
{
    m_notice->setText(text);
}

void DiskStorage::resultFormatDisk()
{
    auto *box = new CustomMessageDialog;
    box->setDialogKind(CUS_MESSAGE_SURE_FORMAT_DISK);
    // The box is closed first, and formatdisk is emitted only on sendFormatDisk. Closing the box
    // any other way sends nothing.
    connect(box, &CustomMessageDialog::sendFormatDisk, this, [this, box] {
        box->close();
        emit formatdisk();
    });
    velkor::placeOver(box, this);
    box->show();
    box->activateWindow();
}
