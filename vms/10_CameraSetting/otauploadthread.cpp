#include "otauploadthread.h"

#include "camera/handleguard.h"
#include "kes_gnxp2_client_cmd.h"

#include <QDebug>

#include <climits>
#include <cstdio>
#include <vector>

OtaUploadThread::OtaUploadThread(const Texts &texts, QObject *parent)
    : QThread(parent)
    , m_texts(texts)
{
}

OtaUploadThread::~OtaUploadThread()
{
    // A running thread must not be destroyed: stop before the next piece and wait for it.
    m_running.store(false);
    wait();
}

void OtaUploadThread::run()
{
    qDebug() << m_texts.start;
    FILE *file = std::fopen(m_path.toUtf8().constData(), "rb");
    if (!file) {
        if (m_texts.openFailIsOwnSignal)
            emit openUrlFailSignal();
        else
            emit updateSystemFailSignal();
        qDebug() << "ota file open failed";
        return;
    }
    qint64 size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    qDebug() << m_texts.length << size;

    qint64 delivered = 0;
    // Sizes and offsets travel as 32-bit numbers; an empty image has nothing to apply.
    bool ok = false;
    if (size <= 0 || size > INT_MAX)
        qDebug() << "ota file refused: size" << size;
    else {
        // One image goes over one login: a relogin disconnects this handle, which fails the
        // upload instead of going on with a new session; it is freed once the upload lets go.
        lanhandle::Lease lease(m_slot);
        ok = lease.handle() && upload(lease.handle(), file, size, &delivered);
    }

    if (ok)
        emit updateSystemSuccessSignal();
    else
        emit updateSystemFailSignal();
    qDebug() << m_texts.total << delivered;
    qDebug() << "kes_ota_test_thread exit";
    std::fclose(file);
}

bool OtaUploadThread::upload(void *handle, FILE *file, qint64 size, qint64 *delivered)
{
    std::vector<char> piece(kPieceSize);
    const int total = int(size);
    for (;;) {
        if (!m_running.load())
            return false;
        const size_t got = std::fread(piece.data(), 1, piece.size(), file);
        if (got > 0) {
            const int ret = kes_gnxp2_client_send_ota_package(handle, -1, total, int(*delivered),
                                                              piece.data(), int(got), false);
            // A device that refuses a piece has not taken it.
            if (ret != 0) {
                qDebug() << "ota failed" << ret;
                return false;
            }
            *delivered += qint64(got);
            msleep(10);
            continue;
        }
        if (std::ferror(file) || *delivered != size) {
            qDebug() << "ota failed: read error after" << *delivered;
            return false;
        }
        qDebug() << "ota send package end";
        // The closing call carries no data; the library refuses it without sending anything.
        kes_gnxp2_client_send_ota_package(handle, -1, total, int(*delivered), piece.data(), 0, false);
        const int applied = kes_gnxp2_client_ota_do(handle, false);
        qDebug() << "RETT:" << applied;
        return applied == 0;
    }
}

ThreadForFirmwareUpdatee::ThreadForFirmwareUpdatee(QObject *parent)
    : OtaUploadThread({"updateFirmWare", "ipc update data len:", "ipc total send data len:", true},
                      parent)
{
}

ThreadNvrSystemUpdate::ThreadNvrSystemUpdate(QObject *parent)
    : OtaUploadThread({"nvrsystem update", "nvr update data len:", "nvr total send data len:", false},
                      parent)
{
}
