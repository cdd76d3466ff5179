#include "languagetranslator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>

#include "QVHttpReq.h"
#include "config/configinfo.h"
#include "qvplayer.h"

namespace {

const char kChineseQm[] = ":/Translations/lang_Chinses.qm";
const char kEnglishQm[] = ":/Translations/lang_English.qm";
const char kKoreanQm[] = ":/Translations/lang_Korean.qm";

// The language the platform's servers answer in from now on.
void sendToPlatform(const QString &code)
{
    getQVHttpReqInterface()->setLngType(code.toLatin1().constData());
}

} // namespace

// Made while the program loads, before main; never destroyed.
LanguageTranslator *LanguageTranslator::m_instance = new LanguageTranslator;

LanguageTranslator::LanguageTranslator() : QObject(nullptr) {}

LanguageTranslator *LanguageTranslator::GetInstance()
{
    return m_instance;
}

LanguageTranslator::Choice LanguageTranslator::choose(int stored, const QStringList &uiLanguages)
{
    Choice c;
    auto set = [&c](const char *code, const char *log, const char *qm) {
        c.valid = true;
        c.languageCode = QString::fromLatin1(code);
        c.logText = QString::fromUtf8(log);
        c.qmPath = QString::fromLatin1(qm);
    };
    switch (stored) {
    case -1:
        for (const QString &entry : uiLanguages) {
            // Case-sensitive on purpose: "zh-Hans" alone or "zh-TW" is not mainland Chinese.
            if (entry.contains(QLatin1String("cn")) || entry.contains(QLatin1String("CN"))) {
                c.detectedEntry = entry;
                break;
            }
        }
        if (!c.detectedEntry.isEmpty()) {
            c.storeValue = 0;
            set("zh", "中文", kChineseQm);
        } else {
            c.storeValue = 1;
            set("en", "English system", kEnglishQm);
        }
        break;
    case 0: set("zh", "中文", kChineseQm); break;
    case 1: set("en", "English system", kEnglishQm); break;
    case 2: set("ko", "ko", kKoreanQm); break;
    default: break;
    }
    return c;
}

void LanguageTranslator::VmsStartSetLanguage()
{
    startWith(ConfigInfo::GetInstance()->getVmsLngType(), QLocale::system().uiLanguages());
}

void LanguageTranslator::startWith(int stored, const QStringList &uiLanguages)
{
    const Choice c = choose(stored, uiLanguages);
    if (!c.valid)
        return;
    if (!c.detectedEntry.isEmpty())
        qDebug() << "Detected Chinese language:" << c.detectedEntry;
    if (c.storeValue >= 0)
        ConfigInfo::GetInstance()->setVmsLngType(c.storeValue);
    languageCode = c.languageCode;
    sendToPlatform(languageCode);
    qDebug() << c.logText;
    install(c.qmPath);
}

void LanguageTranslator::install(const QString &qmPath)
{
    // A missing file leaves the Chinese source texts in place. The one translator is reloaded
    // and installed again, never listed twice.
    QCoreApplication::removeTranslator(&translator);
    translator.load(qmPath);
    QCoreApplication::installTranslator(&translator);
}

void LanguageTranslator::RealTimeSettingLanguage(int value)
{
    // Same values as the stored language (0 Chinese, 1 English, 2 Korean); anything else English.
    const Choice c = choose(value >= 0 ? value : 1, {});
    install(c.valid ? c.qmPath : QString::fromLatin1(kEnglishQm));
    emit LanguageIsChanged();
}
