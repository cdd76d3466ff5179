/*
 * Stores the shared search thread's run flag and finish status; run does no work.
 */
#include "threadforsearchonline.h"

ThreadForSearchOnline::ThreadForSearchOnline(QObject *parent)
    : QThread(parent)
{
}

void ThreadForSearchOnline::set_run_enable(int enable)
{
    m_run = enable;
    m_searchFinish = 0;
}

void ThreadForSearchOnline::run()
{
}
