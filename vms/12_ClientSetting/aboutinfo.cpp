/*
 * Runs the client's update check and shows the result. vmsUpgrade sends one query at a time
 * through the session and tags it with a number, so a late answer is dropped. takeAnswer is
 * reached either from the answer or from the timeout with code -1; it stores the code and text and
 * emits the signal connected to analysisVmsSoftWareUpdateStr. That slot parses the stored answer
 * and opens either a notice or the shared update dialog. showLicence reads the licence file into a
 * modal dialog.
 */
#include "aboutinfo.h"

#include "apphome.h"
#include "updateoffer.h"
#include "vmsupdatedialog.h"
#include "mainvms_session.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/placeover.h"
#include "toolWidget/widgetsheets.h"

#include <QDebug>
#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

AboutInfo::AboutInfo(QWidget *parent)
    : QWidget(parent)
{
    initForm();
    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    m_timeout->setInterval(kQueryTimeoutMs);
    connect(m_timeout, &QTimer::timeout, this, [this] {
        qWarning() << "vmsSoftWareUpdate: no answer in time";
        // Bumping m_query makes a later answer to the timed-out query fail the match in its
        // callback, so it is ignored. Code -1 then reaches the failure notice.
        ++m_query;
        takeAnswer(-1, QByteArray());
    });
    connect(m_close, &QPushButton::clicked, this, &AboutInfo::sendCloseClientPage);
    connect(m_licence, &QPushButton::clicked, this, &AboutInfo::showLicence);
    connect(m_check, &QPushButton::clicked, this, &AboutInfo::vmsUpgrade);
    connect(this, &AboutInfo::vmsSoftWareUpdateSuccess, this, &AboutInfo::analysisVmsSoftWareUpdateStr);
    velkor::applyStyleSheets({this}, {"./qss/AboutInfo.qss", "./qss/setting.qss"});
}

AboutInfo::~AboutInfo() = default;

void AboutInfo::vmsUpgrade()
{
    // m_busy is cleared only in takeAnswer, so clicks during a pending query do nothing until it
    // is answered or times out.
    if (m_busy)
        return;
    m_busy = true;
    m_timeout->start();
    const int query = ++m_query;
    QPointer<AboutInfo> self(this);
    velkor::sessionCalls().vmsSoftWareUpdate(velkor::kClientIdentity, [self, query](int code, const std::string &text) {
        // A destroyed page, or a query number that no longer matches the current one, means this
        // answer is stale.
        if (!self || query != self->m_query)
            return;
        self->takeAnswer(code, QByteArray::fromStdString(text));
    });
}

void AboutInfo::takeAnswer(int code, const QByteArray &text)
{
    // The answer is not logged whole: only its code and size.
    qDebug() << "vmsSoftWareUpdate" << code << text.size();
    m_timeout->stop();
    m_busy = false;
    m_code = code;
    m_answer = QString::fromUtf8(text);
    emit vmsSoftWareUpdateSuccess();
}

void AboutInfo::analysisVmsSoftWareUpdateStr()
{
    const velkor::update::Offer offer = velkor::update::parseOffer(m_answer.toUtf8());
    qDebug() << "vmsSoftWareUpdate" << offer.versionId << offer.upgradeRequire << "address"
             << !offer.upgradeUrl.isEmpty() << "digest" << !offer.sha256.isEmpty();
    auto notice = [this](CUS_MESSAGE_DIALOG_E kind) {
        auto *message = new CustomMessageDialog(this);
        message->setDialogKind(kind);
        message->show();
        message->activateWindow();
    };
    // A failed query, or one answered with something unreadable, is no news about versions.
    if (m_code != 1001 || !offer.parsed) {
        notice(CUS_MESSAGE_CONNECT_FAILED);
        return;
    }
    // A readable offer with no package address is taken to mean the client is already up to date.
    if (offer.upgradeUrl.isEmpty()) {
        notice(CUS_MESSAGE_LATEST_VERSION);
        return;
    }
    // An offer whose address or version id the update helpers reject is shown as a failure rather
    // than passed to the update dialog.
    if (!velkor::update::acceptablePackageUrl(offer.upgradeUrl) || !velkor::update::validVersionId(offer.versionId)) {
        qWarning() << "update offer refused: address not https or version id not a plain name";
        notice(CUS_MESSAGE_CONNECT_FAILED);
        return;
    }
    // The update dialog is a single shared instance; it is filled, placed over this page and
    // raised on every accepted offer.
    VmsUpdateDialog *dialog = VmsUpdateDialog::GetInstance();
    dialog->setDesText(offer.des);
    dialog->setForceUpgrade(offer.forced());
    dialog->setUpgradeUrl(offer.upgradeUrl, offer.versionId, offer.sha256);
    velkor::placeOver(dialog, this);
    dialog->show();
    dialog->raise();
}

void AboutInfo::showLicence()
{
    QFile file(velkor::resourcePath(QStringLiteral("./rc/OpenSoftwareLicenses.txt")));
    // If the licence file is missing or cannot be opened, nothing is shown and no message appears.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    const QString text = in.readAll();
    file.close();

    // The dialog lives on the stack and exec blocks until it closes. The edit is reparented into
    // the scroll area by setWidget, so every widget goes with the dialog.
    QDialog dialog;
    dialog.setObjectName("AboutInfo_licence");
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog.setWindowTitle(QString());
    dialog.resize(800, 600);
    auto *layout = new QVBoxLayout(&dialog);
    auto *scroll = new QScrollArea(&dialog);
    scroll->setWidgetResizable(true);
    auto *edit = new QPlainTextEdit;
    edit->setReadOnly(true);
    edit->setPlainText(text);
    scroll->setWidget(edit);
    layout->addWidget(scroll);
    auto *full = new QPushButton(tr("全屏"), &dialog);
    full->setObjectName("AboutInfo_fullScreen");
    layout->addWidget(full);
    QDialog *d = &dialog;
    // The dialog is the connection's context, so the connection ends with it. Each click toggles
    // between full screen and normal and swaps the button text to match.
    connect(full, &QPushButton::clicked, d, [d, full] {
        if (d->isFullScreen()) {
            d->showNormal();
            full->setText(tr("全屏"));
        } else {
            d->showFullScreen();
            full->setText(tr("退出全屏"));
        }
    });
    dialog.exec();
}
