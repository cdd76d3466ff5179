#pragma once
// The shop page's web view behind a narrow door: the web engine lives in a module of its own
// ("libvms_shopengine.so", beside the client's library) that is loaded with the first shop
// address, so a start that never opens the shop neither loads the engine's libraries nor sets
// up its graphics.
#include <QObject>
#include <QString>
#include <QUrl>

class CustomWebEnginePage;
class QWebEngineView;
class QWidget;

class ShopView : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~ShopView() override;

    virtual QWebEngineView *view() const = 0;
    virtual CustomWebEnginePage *page() const = 0;
    // The view as a widget (the same object as view()).
    virtual QWidget *widget() const = 0;
    virtual void load(const QUrl &url) = 0;
    virtual void reload() = 0;
    virtual QUrl url() const = 0;
    // Text of the last main-frame navigation request; empty before the first.
    virtual QString lastNavigation() const = 0;

    // Loads the engine's module and makes a hidden view with `parent`; null, with a warning in the
    // log, when the module cannot be loaded.
    static ShopView *create(QWidget *parent);
    // Where the module is looked for.
    static QString modulePath();

signals:
    void loadStarted();
    void loadProgress(int progress);
    void loadFinished(bool ok);
    void urlChanged(QUrl url);
    void openUrlSignal(QString url);
};

// The module's one entry point.
using ShopViewFactory = ShopView *(*)(QWidget *parent);
#define VELKOR_SHOP_VIEW_FACTORY "velkor_create_shop_view"
