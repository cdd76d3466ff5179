#include "shopview.h"

#include <QDebug>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

ShopView::~ShopView() = default;

QString ShopView::modulePath()
{
    // Beside the library this code is in, wherever the executable or test that loaded it lives.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&ShopView::modulePath), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QStringLiteral("/libvms_shopengine.so");
}

ShopView *ShopView::create(QWidget *parent)
{
    QLibrary module(modulePath());
    // The engine's libraries stay loaded for the rest of the run once they have been.
    module.setLoadHints(QLibrary::PreventUnloadHint);
    auto factory = reinterpret_cast<ShopViewFactory>(module.resolve(VELKOR_SHOP_VIEW_FACTORY));
    if (!factory) {
        qWarning() << "the shop's web engine module cannot be loaded:" << module.errorString();
        return nullptr;
    }
    return factory(parent);
}
