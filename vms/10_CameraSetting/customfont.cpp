/*
 * Keeps one process-wide QFont set to the family of the embedded typeface. GetInstance takes the
 * lock-free path once the instance is published. Otherwise it builds the instance under the mutex,
 * checking again there so two first callers make only one. If loading fails, the instance stays a
 * default QFont.
 */
#include "customfont.h"

#include <QDebug>
#include <QFile>
#include <QFontDatabase>
#include <QStringList>

#include <atomic>

const char *const CustomFont::kFontResource = ":/font/Alibaba-PuHuiTi-Regular.ttf";

CustomFont *CustomFont::m_instance = nullptr;
std::mutex CustomFont::m_mtx;

namespace {
// Published after construction, so a first caller on another thread never sees half an object.
std::atomic<CustomFont *> g_published{nullptr};
}

CustomFont *CustomFont::GetInstance()
{
    if (CustomFont *font = g_published.load(std::memory_order_acquire))
        return font;
    std::lock_guard<std::mutex> lock(m_mtx);
    if (!m_instance) {
        m_instance = new CustomFont;
        g_published.store(m_instance, std::memory_order_release);
    }
    return m_instance;
}

CustomFont::CustomFont() : QFont()
{
    onLoadFont(QString::fromLatin1(kFontResource), this);
}

void CustomFont::getCurrentFont(QFont *out)
{
    if (!out) {
        qDebug() << " str_font == NULL ";
        return;
    }
    *out = static_cast<const QFont &>(*this);
}

// Registers the font file's data and sets font to its first family; font may be null to only
// register. Each failure returns false and leaves font unchanged.
bool CustomFont::onLoadFont(const QString &path, QFont *font)
{
    qDebug() << path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "打开字体文件失败";
        return false;
    }
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    file.close();
    if (id == -1) {
        qDebug() << "加载字体文件失败，该字体不可用";
        return false;
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        qDebug() << "从字体中获取字体簇失败";
        return false;
    }
    if (font)
        *font = QFont(families.first());
    return true;
}
