#pragma once
// The general settings page: language with a restart, the three save folders, the idle-stop and
// notification switches, the debug log with its upload, and the cache clean. Controls change the
// configuration in memory; a folder choice is written at once.
#include <QWidget>

#include <functional>

class QButtonGroup;
class QCompleter;
class QListView;

namespace Ui {
class CommonInfo;
}

class CommonInfo : public QWidget
{
    Q_OBJECT
public:
    explicit CommonInfo(QWidget *parent = nullptr);
    ~CommonInfo() override;

    void initUi();
    void initLabels();
    void initButtons();
    void initLineEdits();
    void initComcoBoxs();
    void logBtnShow(bool show);
    void sendCurrLanguageIndex(int index);

    bool eventFilter(QObject *watched, QEvent *event) override;

    Ui::CommonInfo *form() const { return ui; }

    // The folder chooser (parent, start folder) → the chosen folder, empty when cancelled.
    // Tests hand in their own; null puts the system chooser back.
    using FolderChooser = std::function<QString(QWidget *, const QString &)>;
    static void setFolderChooser(FolderChooser chooser);

signals:
    void sendCloseClientPage();
    void OperationBtnChangedSignal(bool value);
    void rebootVMS();

private slots:
    void onRadioBtnFunc(int value);
    void messageShowBtnChanged(bool value);
    void NoOperationBtnChanged(bool value);
    void getSavePath(int value);
    void logUpload();
    void logBtnChanged(bool value);
    void cacheClean();
    void deleteDirectoryContents(const QString &path);

private:
    // The settings' own permission test, repeated in each slot that changes something.
    bool mayChange(const char *what) const;
    QString chooseFolderFor(const QString &start);
    void cleanCaches();

    Ui::CommonInfo *ui = nullptr;
    QButtonGroup *m_saveGroup = nullptr;
    QListView *m_patrolView = nullptr;
    QCompleter *m_languageCompleter = nullptr;
    QListView *m_languageView = nullptr;
    QButtonGroup *m_closeGroup = nullptr;
};
