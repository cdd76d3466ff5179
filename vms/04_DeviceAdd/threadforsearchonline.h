#pragma once
// The one search thread the online-search pages share. Its work is not defined yet: run returns
// at once, so every page construction starts it anew.
#include <QThread>

class ThreadForSearchOnline : public QThread
{
    Q_OBJECT
public:
    explicit ThreadForSearchOnline(QObject *parent = nullptr);

    // Stores the run flag and resets the search-finished status.
    void set_run_enable(int enable);
    int get_search_finish_status() const { return m_searchFinish; }
    int runEnabled() const { return m_run; }

protected:
    void run() override;

private:
    int m_run = 0;
    int m_searchFinish = 0;
};
