#include "testsupport/qtwait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <memory>

namespace testsupport {

bool waitUntil(const std::function<bool()>& condition, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    // What is queued already is always delivered first: a condition that
    // held before is not taken for one that holds once the window has
    // taken in what it was told.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    while (!condition()) {
        if (clock.elapsed() > limitMs) return false;
        // Leaves the processor to the threads and programs that the window
        // waits for.
        QThread::msleep(1);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void runQueued() {
    // Queued calls run in the order they were queued: once this one has
    // run, so have those before it.
    auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        qApp, [reached] { *reached = true; }, Qt::QueuedConnection);
    if (!waitUntil([reached] { return *reached; })) ADD_FAILURE() << "the window thread's queue never ran";
}

void whenModal(std::function<void(QWidget*)> act, std::function<bool(QWidget*)> accept, int limitMs) {
    auto* timer = new QTimer(qApp);
    QElapsedTimer clock;
    clock.start();
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    auto step = [timer, clock, test, limitMs, act = std::move(act), accept = std::move(accept)] {
        // Never reaches into a later test: one that ended before its window
        // came has failed (or passed) on its own.
        if (::testing::UnitTest::GetInstance()->current_test_info() != test) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->isVisible() && (!accept || accept(w))) {
            timer->stop();
            timer->deleteLater();
            act(w);
            return;
        }
        if (clock.elapsed() <= limitMs) return;
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << "no modal window of the expected kind within " << limitMs << " ms";
        // A window that refuses to close is hidden: it leaves its loop either way.
        while (QWidget* m = QApplication::activeModalWidget()) {
            m->close();
            if (QApplication::activeModalWidget() == m) m->hide();
        }
    };
    QObject::connect(timer, &QTimer::timeout, qApp, std::move(step));
    timer->start(5);
}

} // namespace testsupport
