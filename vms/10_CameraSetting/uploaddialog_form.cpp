// The form of the upload window: title bar, path field with Browse, progress and warning
// labels, Cancel and OK.
#include "uploaddialog.h"

#include "toolWidget/widgetsheets.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Shown under the progress line from the moment OK starts an upload.
const char *const kWarning = QT_TRANSLATE_NOOP("FirmwareUpdate", "如果关闭窗口,更新将中断");
const char *const kBrowse = QT_TRANSLATE_NOOP("FirmwareUpdate", "浏览");
const char *const kCancel = QT_TRANSLATE_NOOP("FirmwareUpdate", "取消");
const char *const kOk = QT_TRANSLATE_NOOP("FirmwareUpdate", "确定");
} // namespace

// Every object name starts with the context prefix. This matches the constructor's
// "<context>_top_widget" lookup and the selectors in "<context>.qss".
void UploadDialog::buildForm()
{
    const QString p = QString::fromLatin1(m_texts.context);
    setObjectName(p);
    // 520×352 is the 500×332 panel plus the 10-pixel margins, which leave room for the drop
    // shadow.
    setFixedSize(520, 352);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    auto *top = new QWidget(this);
    top->setObjectName(p + "_top_widget");
    top->setFixedSize(500, 332);
    outer->addWidget(top);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 1);
    shadow->setBlurRadius(7);
    shadow->setColor(m_texts.shadow);
    top->setGraphicsEffect(shadow);

    auto *title = new QWidget(top);
    title->setObjectName(p + "_widget");
    // A 40-pixel title bar; the content area below starts at y 40.
    title->setGeometry(0, 0, 500, 40);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 10, 12, 0);
    auto *titleLabel = new QLabel(text(m_texts.title), title);
    titleLabel->setObjectName(p + "_label");
    titleLabel->setFont(velkor::appFont(24));
    m_close = new QPushButton(title);
    m_close->setObjectName(p + "_pushButton");
    m_close->setFixedSize(24, 24);
    m_close->setFlat(true);
    m_close->setIcon(QIcon(":/image/camera_setting_close.png"));
    // The stretches on both sides centre the title, with the close button at the far right.
    titleRow->addStretch();
    titleRow->addWidget(titleLabel);
    titleRow->addStretch();
    titleRow->addWidget(m_close);

    auto *content = new QWidget(top);
    content->setObjectName(p + "_widget_2");
    content->setGeometry(0, 40, 500, 292);
    auto *hint = new QLabel(text(m_texts.hint), content);
    hint->setObjectName(p + "_label_2");
    hint->setAlignment(Qt::AlignCenter);
    hint->setGeometry(20, 30, 460, 30);
    m_path = new QLineEdit(content);
    m_path->setObjectName(p + "_lineEdit");
    m_path->setPlaceholderText(text(m_texts.placeholder));
    // Positions are panel coordinates minus the 40-pixel title bar. Example: 100 − 40 puts the
    // path field at y 60 in the content area.
    m_path->setGeometry(20, 100 - 40, 380, 42);
    m_browse = new QPushButton(text(kBrowse), content);
    m_browse->setObjectName(p + "_pushButton_4");
    m_browse->setGeometry(410, 105 - 40, 76, 34);
    m_progress = new QLabel(text(m_texts.progress), content);
    m_progress->setObjectName(p + "_label_3");
    // Each window supplies its own labelHeight, which sizes both this label and the warning.
    m_progress->setGeometry(20, 158 - 40, 420, m_texts.labelHeight);
    m_progress->setWordWrap(true);
    // Hidden until OK. closeDialog hides it again.
    m_progress->hide();
    m_warning = new QLabel(text(kWarning), content);
    m_warning->setObjectName(p + "_label_4");
    m_warning->setGeometry(20, 194 - 40, 420, m_texts.labelHeight);
    m_warning->hide();
    m_cancel = new QPushButton(text(kCancel), content);
    m_cancel->setObjectName(p + "_cancel_updateBtn");
    // Cancel and OK share one row: 238 − 40 + 30 puts both at y 228.
    m_cancel->setGeometry(302, 238 - 40 + 30, 76, 30);
    m_ok = new QPushButton(text(kOk), content);
    m_ok->setObjectName(p + "_sure_updateBtn");
    m_ok->setGeometry(396, 238 - 40 + 30, 76, 30);
    // Every widget in the form gets the 18-pixel font; only the title keeps 24.
    for (QWidget *w : {static_cast<QWidget *>(hint), static_cast<QWidget *>(m_progress),
                       static_cast<QWidget *>(m_warning), static_cast<QWidget *>(m_browse),
                       static_cast<QWidget *>(m_cancel), static_cast<QWidget *>(m_ok),
                       static_cast<QWidget *>(m_path)})
        w->setFont(velkor::appFont(18));
}
