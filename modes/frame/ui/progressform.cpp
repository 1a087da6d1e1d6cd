// The progress window base of the threaded modes and its run thread host.
#include "modes/frame/ui/progressform.h"

#include "base/sjis.h"
#include "modes/frame/imports.h"
#include "modes/frame/standings.h"
#include "modes/frame/ui/modeform.h"
#include "platform/files.h"
#include "platform/ui/host.h"
#include "platform/ui/placement.h"
#include "platform/ui/qtsjis.h"
#include "sjis/frame_text.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace modes::ui {

using plat::ui::fromSjis;

// The run thread's way to this window: queued calls and events, delivered
// on the window thread in the order they were posted.
class TFormProgress::Host : public RunHost {
public:
    explicit Host(TFormProgress* window) : window_(window) {}
    // Calls are handed to plat::ui::post with the window as target; the window's slots run them on
    // the window thread, never on the run thread.
    void post(std::function<void()> call) override { plat::ui::post(window_, std::move(call)); }
    void postGameDone() override {
        // Qt takes ownership of the posted QEvent; TFormProgress::event recognises it by its type
        // and answers it once.
        QCoreApplication::postEvent(window_, new QEvent(static_cast<QEvent::Type>(WM_GAMEDONE)));
    }
    // The status is copied into an owned std::string inside the lambda, because the caller's
    // string_view may refer to a buffer gone before the queued call runs.
    void showCleanup(std::string_view status, int done, int total) override {
        TFormProgress* w = window_;
        plat::ui::post(
            w, [w, status = std::string(status), done, total] { w->showCleanup(status, done, total); });
    }
    void stoppedOnFault() override {
        TFormProgress* w = window_;
        plat::ui::post(w, [w] { w->stopAfterFault(); });
    }
    // Delivered as runFinished, which clears running_ and threadAlive_ and ends a waitForRunEnd
    // loop that is waiting.
    void finished() override {
        TFormProgress* w = window_;
        plat::ui::post(w, [w] { w->runFinished(); });
    }

private:
    TFormProgress* window_;
};

// Builds the memo, the progress row, the two status panels and the button; host_ holds this window
// as the target of everything the run thread posts.
TFormProgress::TFormProgress(TFormMode& owner, EntrantList& entrants, std::string resultFile,
                             std::string akFolder, const char* memoName)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      owner_(owner), entrants_(entrants), resultFile_(std::move(resultFile)), akFolder_(std::move(akFolder)),
      host_(std::make_unique<Host>(this)) {
    setObjectName("TFormProgress");
    // Application modal: the mode form and every other window take no input while the run shows
    // its progress.
    setWindowModality(Qt::ApplicationModal);

    auto* top = new QVBoxLayout(this);
    body_ = new QVBoxLayout;
    top->addLayout(body_, 1);

    Memo = new QTextEdit(this);
    Memo->setObjectName(memoName);
    Memo->setReadOnly(true);
    Memo->setAcceptRichText(false);
    Memo->setLineWrapMode(QTextEdit::NoWrap);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    body_->addWidget(Memo, 1);

    auto* progressRow = new QHBoxLayout;
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    // Equal minimum and maximum of 0 make Qt show a busy bar until a mode's prepare() sets a real
    // maximum.
    ProgressBar->setRange(0, 0);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    LabelProgress = new QLabel(this);
    LabelProgress->setObjectName("LabelProgress");
    progressRow->addWidget(ProgressBar, 1);
    progressRow->addWidget(LabelProgress);
    body_->addLayout(progressRow);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    // Panel 0 keeps at least 400 pixels and does not stretch; panel 1 keeps at least 50 and takes
    // the remaining width (stretch 1).
    const int widths[2] = {400, 50};
    for (int i = 0; i < 2; ++i) {
        panels_[i] = new QLabel(StatusBar1);
        panels_[i]->setAlignment(Qt::AlignCenter);
        panels_[i]->setMinimumWidth(widths[i]);
        panels_[i]->setFrameShape(QFrame::Panel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        StatusBar1->addWidget(panels_[i], i == 0 ? 0 : 1);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ButtonCancel = new QPushButton(fromSjis(text::ButtonEnd), this);
    ButtonCancel->setObjectName("ButtonCancel");
    // Without auto-default, Enter in the dialog does not press "終了" and so cannot end or cancel
    // the run by accident.
    ButtonCancel->setAutoDefault(false);
    buttons->addWidget(ButtonCancel);
    top->addLayout(buttons);
    top->addWidget(StatusBar1);
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });

    // With no primary screen the maximum stays unbounded; otherwise it is the screen size, but
    // never below the 500×420 minimum.
    QSize screen(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->size();
    setMinimumSize(500, 420);
    setMaximumSize(std::max(500, screen.width()), std::max(420, screen.height()));
    resize(std::max(width(), 560), std::max(height(), 460));
}

TFormProgress::~TFormProgress() {
    // Normally the thread has ended (runProgress waited for it); a window
    // destroyed while its run goes on stops the run and still waits through
    // the event loop, so a worker waiting for a message box can finish.
    // The mode's part is gone by now: WM_GAMEDONE is no longer answered.
    destroying_ = true;
    if (thread_) {
        thread_->terminate();
        waitForRunEnd();
    }
}

ModeSetup& TFormProgress::setup() {
    return owner_.setup();
}

GameSettings& TFormProgress::settings() {
    return owner_.setup().settings();
}

ConfHeader& TFormProgress::header() {
    return owner_.setup().header();
}

const MsgWords& TFormProgress::words() {
    return owner_.setup().tables().Words;
}

// Any index outside 0..1 yields null, so setStatusPanel ignores it silently.
QLabel* TFormProgress::statusPanel(int index) const {
    return index >= 0 && index < 2 ? panels_[index] : nullptr;
}

void TFormProgress::setStatusPanel(int index, std::string_view sjis) {
    if (QLabel* panel = statusPanel(index)) panel->setText(fromSjis(sjis));
}

// The raw bytes get CR LF per line for the result file, while the display drops CRs and ends with
// one LF; e.g. "A\r\nB" stores "A\r\nB\r\n" and shows "A\nB\n".
void TFormProgress::addLine(std::string_view sjis) {
    memoBytes_ += sjis;
    memoBytes_ += "\r\n";
    QString shown = fromSjis(sjis);
    shown.remove(QLatin1Char('\r'));
    QTextCursor cursor(Memo->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(shown + QLatin1Char('\n'));
}

void TFormProgress::addLines(const Lines& lines) {
    for (const std::string& line : lines) addLine(line);
    // Scrolling happens once after the whole batch rather than per line.
    Memo->moveCursor(QTextCursor::End);
    Memo->ensureCursorVisible();
}

bool TFormProgress::saveMemo() {
    return resultFile_.save(memoBytes_);
}

void TFormProgress::SyncProgress(int done, int total) {
    ProgressBar->setValue(done);
    setStatusPanel(1, progressText(done, total));
}

// The first non-empty status saves the panels and bar; later calls only update, so the snapshot is
// what was shown before the clean-up began. An empty status restores that snapshot once and is
// ignored when nothing is saved.
void TFormProgress::showCleanup(const std::string& status, int done, int total) {
    if (status.empty()) {
        if (!cleanupShown_) return;
        cleanupShown_ = false;
        panels_[0]->setText(shownBefore_[0]);
        panels_[1]->setText(shownBefore_[1]);
        ProgressBar->setRange(0, barBefore_[0]);
        ProgressBar->setValue(barBefore_[1]);
        unsetCursor();
        return;
    }
    if (!cleanupShown_) {
        cleanupShown_ = true;
        shownBefore_[0] = panels_[0]->text();
        shownBefore_[1] = panels_[1]->text();
        barBefore_[0] = ProgressBar->maximum();
        barBefore_[1] = ProgressBar->value();
        // Working, and "終了" still answers.
        setCursor(Qt::BusyCursor);
    }
    setStatusPanel(0, status);
    // No total yet: the bar shows that it is busy.
    ProgressBar->setRange(0, total);
    ProgressBar->setValue(done);
    setStatusPanel(1, total > 0 ? progressText(done, total) : std::string());
}

void TFormProgress::FormCreate() {
    // Guarded so placement, display attributes and prepare() run only once, however often this is
    // called.
    if (created_) return;
    created_ = true;
    const char* placement = owner_.info().ProgressWindow;
    plat::ui::LoadWindowPosition(placement, this);
    plat::ui::LoadWindowSize(placement, this);

    display_ = DispAttribute{};
    LoadDispAttribute(setup().programFolder().c_str(), &display_);
    Memo->clear();
    // Both the shown text and the saved bytes are cleared together, keeping saveMemo in step with
    // what is displayed.
    memoBytes_.clear();
    QFont font = plat::ui::displayFont(sjis::readField(display_.FontName), display_.FontSize);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::Monospace);
    Memo->setFont(font);
    QPalette palette = Memo->palette();
    uint32_t text = display_.Color[0], background = display_.Color[7];
    palette.setColor(QPalette::Text, plat::ui::colorFromRef(text));
    palette.setColor(QPalette::Base, plat::ui::colorFromRef(background));
    Memo->setPalette(palette);
    prepare();
}

void TFormProgress::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent comes again after every re-show, e.g. after restoring from minimised; the run
    // thread must start only the first time.
    if (shown_) return;
    shown_ = true;
    FormShow();
    // FormActivate: the set-up window goes out of the way while the event runs.
    QTimer::singleShot(0, &owner_,
                       [o = &owner_] { o->setWindowState(o->windowState() | Qt::WindowMinimized); });
}

void TFormProgress::FormShow() {
    // The run body is built before the flags are set; runFinished arrives only as a queued call,
    // so it always runs after this method and clears them.
    thread_ = std::make_unique<RunThread>(*host_);
    RunThread::Body body = createRun();
    running_ = true;
    threadAlive_ = true;
    thread_->start(std::move(body));
}

void TFormProgress::runFinished() {
    running_ = false;
    threadAlive_ = false;
    if (waitLoop_) waitLoop_->quit();
}

bool TFormProgress::event(QEvent* e) {
    if (e->type() == static_cast<QEvent::Type>(WM_GAMEDONE)) {
        // The run reached its end: "終了" now closes with result 1. A
        // cancelled run publishes only where the mode says so (a run stopped
        // on a fault posts no WM_GAMEDONE at all: RunThread::postGameDone).
        running_ = false;
        // destroying_ keeps the destructor's wait loop from calling gameDone, which belongs to the
        // derived part already destroyed.
        if (!destroying_ && (!cancelled_ || publishesAfterCancel())) gameDone();
        return true;
    }
    return QDialog::event(e);
}

void TFormProgress::ButtonCancelClick() {
    // While running, the thread is told to stop and the result file is left empty before closing
    // with 2; the thread itself is waited for by runProgress or the destructor, not here.
    if (running_) {
        if (thread_) thread_->terminate();
        resultFile_.leaveEmpty();
        running_ = false;
        cancelled_ = true;
        done(2);
    } else {
        done(1);
    }
}

void TFormProgress::emptyResultFile() {
    resultFile_.empty();
}

// The result file is given back first; when the run had already ended, the window stays open and
// "終了" later closes it with 1.
void TFormProgress::stopAfterFault() {
    resultFile_.giveBack();
    if (running_) ButtonCancelClick();
}

// Escape and the close box go the same way as "終了", so they give the same results 1 or 2.
void TFormProgress::reject() {
    ButtonCancelClick();
}

void TFormProgress::done(int result) {
    // Placement is saved at most once, and only when FormCreate loaded it, so a window closed
    // before creation leaves the stored placement untouched.
    if (!placementSaved_ && created_) {
        placementSaved_ = true;
        plat::ui::SaveWindowPosition(owner_.info().ProgressWindow, this);
        plat::ui::SaveWindowSize(owner_.info().ProgressWindow, this);
    }
    QDialog::done(result);
}

void TFormProgress::waitForRunEnd() {
    // Returns at once when no thread was started or an earlier call has already joined and
    // released it.
    if (!thread_) return;
    if (threadAlive_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QEventLoop loop;
        waitLoop_ = &loop;
        // The nested loop still delivers the thread's posted calls (such as a message box it waits
        // for), but ignores clicks and keys; runFinished quits it through waitLoop_.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        waitLoop_ = nullptr;
        QApplication::restoreOverrideCursor();
    }
    // By now the thread has reported its end, so join only collects it; reset makes later calls
    // return at once.
    thread_->join();
    thread_.reset();
}

} // namespace modes::ui
