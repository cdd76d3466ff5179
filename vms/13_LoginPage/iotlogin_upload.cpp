// The log upload (settings page button) and the crash-dump upload (after each cloud login).
// The pipeline itself lives in DiagnosticsUpload; the session holds one per kind.
#include "iotlogin.h"

#include "diagupload.h"

// Creates the pipeline of a kind on first use and returns the cached one afterwards. The slot is a
// reference to the member, so the assignment below stores it there. Any kind other than Log uses
// dumpUpload.
DiagnosticsUpload *IOTLogin::diagnosticsUpload(int kind)
{
    DiagnosticsUpload *&slot = kind == DiagnosticsUpload::Log ? logUpload : dumpUpload;
    if (slot)
        return slot;
    // The token request and the user-id lambda reach the cloud interface only when they are
    // called, so the user id is read at each call rather than fixed at creation.
    auto requestToken = [](std::function<void(int, const std::string &)> answer) {
        getQVHttpReqInterface()->getCloudSourceOssToken(
            [answer](int code, const std::string &text) { answer(code, text); });
    };
    slot = new DiagnosticsUpload(DiagnosticsUpload::Kind(kind), requestToken,
                                 [] { return qint64(getQVHttpReqInterface()->userId); }, this);
    // The session's own signals tell the outcome; the pipeline does its clean-up itself.
    if (kind == DiagnosticsUpload::Log) {
        // Connections are made only here, at creation, so repeated lookups never connect the
        // signals twice.
        connect(slot, &DiagnosticsUpload::zipFinished, this, &IOTLogin::logZipFinished);
        connect(slot, &DiagnosticsUpload::uploadSucceeded, this, &IOTLogin::getCloudSourceOssTokenFinished);
    } else {
        connect(slot, &DiagnosticsUpload::zipFinished, this, &IOTLogin::dumpZipFinished);
        connect(slot, &DiagnosticsUpload::uploadSucceeded, this,
                [this](QString zipPath, QString) { emit getCloudSourceDumpFinished(zipPath); });
    }
    return slot;
}

void IOTLogin::getCloudLogSourceOssToken()
{
    zipLogFolderInThread();
}

void IOTLogin::getCloudSourceDump()
{
    zipDumpFolderInThread();
}

// Each wrapper below forwards to the pipeline of its kind and creates that pipeline if it does not
// exist yet.
void IOTLogin::zipLogFolderInThread()
{
    diagnosticsUpload(DiagnosticsUpload::Log)->start();
}

void IOTLogin::zipDumpFolderInThread()
{
    diagnosticsUpload(DiagnosticsUpload::Dump)->start();
}

void IOTLogin::performLogFolderZipping()
{
    diagnosticsUpload(DiagnosticsUpload::Log)->performZipping();
}

void IOTLogin::performDumpFolderZipping()
{
    diagnosticsUpload(DiagnosticsUpload::Dump)->performZipping();
}

void IOTLogin::onLogZipFinished(bool success, QString outputZipFile, QString timestampZip, QString folderToZip)
{
    diagnosticsUpload(DiagnosticsUpload::Log)->onZipFinished(success, outputZipFile, timestampZip, folderToZip);
}

void IOTLogin::onDumpZipFinished(bool success, QString outputZipFile, QString timestampZip, QString folderToZip)
{
    diagnosticsUpload(DiagnosticsUpload::Dump)->onZipFinished(success, outputZipFile, timestampZip, folderToZip);
}

// Clean-up of a zip plus its folder goes through the Log pipeline, while clean-up of a lone zip
// goes through the Dump pipeline.
void IOTLogin::removeZipAndDir(QString zipFilePath, QString dirPath)
{
    diagnosticsUpload(DiagnosticsUpload::Log)->removeZipAndDir(zipFilePath, dirPath);
}

void IOTLogin::removeZip(QString zipFilePath)
{
    diagnosticsUpload(DiagnosticsUpload::Dump)->removeZip(zipFilePath);
}

// The leading :: calls the free function rather than this member, which would otherwise call
// itself.
void IOTLogin::removeDir(QString dirPath)
{
    ::removeDir(dirPath);
}
