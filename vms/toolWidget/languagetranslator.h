#pragma once
// Picks the interface language once at start-up (stored choice, or the system's languages when
// none is stored), installs the matching translation and tells the platform which language its
// servers should answer in.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTranslator>

class LanguageTranslator : public QObject
{
    Q_OBJECT
public:
    static LanguageTranslator *GetInstance();

    void VmsStartSetLanguage();
    void RealTimeSettingLanguage(int value);

    // What a stored language value (-1 follow the system, 0 Chinese, 1 English, 2 Korean) comes
    // to on a system with the given interface languages.
    struct Choice
    {
        bool valid = false;      // false: unknown value, nothing is set
        int storeValue = -1;     // value to store when following the system, else -1
        QString detectedEntry;   // the system entry that chose Chinese
        QString languageCode;    // "zh", "en" or "ko"
        QString logText;         // "中文", "English system" or "ko"
        QString qmPath;          // translation resource
    };
    static Choice choose(int stored, const QStringList &uiLanguages);

    // Start-up choice with the inputs given: the stored value and the system's languages.
    void startWith(int stored, const QStringList &uiLanguages);

    QString currentLanguageCode() const { return languageCode; }
    const QTranslator &currentTranslator() const { return translator; }

signals:
    void LanguageIsChanged();

private:
    LanguageTranslator();
    void install(const QString &qmPath);

    QString languageCode;
    QTranslator translator;

    static LanguageTranslator *m_instance;
};
