#pragma once
// The five-page guide for putting a Wi-Fi camera on the network by letting it scan a QR code.
// Each page's button leads to the next; there is no way back.
#include <QWidget>

class QLabel;
class QMovie;
class QPushButton;
class QStackedWidget;

class QrScansPage : public QWidget
{
    Q_OBJECT
public:
    explicit QrScansPage(QWidget *parent = nullptr);
    ~QrScansPage() override;

    void page1InitWidget();
    void page2InitWidget();
    void page3InitWidget();
    void page4InitWidget();
    void page5InitWidget();

    QStackedWidget *pages() const { return m_stack; }
    QMovie *page1Movie() const { return m_movie; }

private:
    void buildForm();
    QWidget *buildPage1();
    QWidget *buildPage2();
    QWidget *buildPage3();
    QWidget *buildPage4();
    // Binds a page's button to showing the page with the given index.
    void bindNext(QPushButton *button, int index);

    QStackedWidget *m_stack = nullptr;
    QLabel *m_page1Gif = nullptr;
    QPushButton *m_page1Ok = nullptr;
    QPushButton *m_page2Ok = nullptr;
    QPushButton *m_page3Ok = nullptr;
    QPushButton *m_page4Ok = nullptr;
    QMovie *m_movie = nullptr;
};
