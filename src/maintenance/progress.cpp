/*
 * Shows a borderless modal window while a WaitPas worker runs, and closes it when the worker's
 * thread finishes. follow() ties the window to the worker's statusChanged and finished signals,
 * and waitFor() also shows the window and then waits for the thread. workDone() ends the dialog at
 * most once for each follow. A timer that runs only while the window is visible steps a drawn
 * wheel through its frames, and the global WaitForm points at the window built last.
 */
#include "progress.h"

#include "Modal.h"
#include "WaitPas1.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QtMath>

// Set by each new window; a window's destructor clears it only while it still points at that
// window.
TWaitForm *WaitForm = nullptr;

namespace {

// Frame `index` of the wheel: twelve spokes, the leading one darkest.
QPixmap wheelFrame(int index, int count)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(16, 16);
    constexpr int spokes = 12;
    // Frame 14 of 18 leads at 280 degrees, and each frame turns the wheel 20 degrees while the
    // spokes sit 30 degrees apart.
    const double lead = 360.0 * index / count;
    for (int i = 0; i < spokes; ++i) {
        const double angle = lead - i * 360.0 / spokes;
        // The leading spoke (i = 0) has shade 40 and the last (i = 11) has 40 + 165 = 205, so the
        // spokes fade behind the lead.
        const int shade = 40 + i * 180 / spokes;
        QPen pen(QColor(shade, shade, shade));
        pen.setWidthF(3.0);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        const double r = qDegreesToRadians(angle);
        // With (sin, -cos) and y growing downwards, 0 degrees points up and angles turn clockwise.
        // Each spoke runs from radius 7 to 13 within the 16-pixel half size.
        painter.drawLine(QPointF(7 * qSin(r), -7 * qCos(r)), QPointF(13 * qSin(r), -13 * qCos(r)));
    }
    return pixmap;
}

} // namespace

TWaitForm::TWaitForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , Label1(new QLabel(QStringLiteral("正在备份数据库，请稍候……")))
    , Animate1(new QLabel)
    , m_timer(new QTimer(this))
{
    WaitForm = this;
    setObjectName(QStringLiteral("WaitForm"));
    setWindowTitle(QStringLiteral("进度条"));
    setFixedSize(269, 58);

    auto *panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    Label1->setObjectName(QStringLiteral("Label1"));
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setFixedSize(32, 32);
    Animate1->setPixmap(wheelFrame(m_frame, frameCount));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(10, 4, 10, 4);
    row->addWidget(Animate1);
    row->addSpacing(8);
    row->addWidget(Label1, 1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);

    // At 80 ms a frame, the 18 frames make one turn in 1.44 s.
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, &TWaitForm::nextFrame);
}

TWaitForm::~TWaitForm()
{
    if (WaitForm == this)
        WaitForm = nullptr;
}

void TWaitForm::follow(WaitPas *worker)
{
    // Detaches an earlier worker, so its late finished signal cannot end this follow.
    if (m_worker)
        disconnect(m_worker, nullptr, this, nullptr);
    m_worker = worker;
    m_working = true;
    connect(worker, &WaitPas::statusChanged, this,
            [this](const QString &text) { Label1->setText(text); });
    connect(worker, &QThread::finished, this, &TWaitForm::workDone);
    // The worker started when it was made and may have gone ahead already;
    // its requests are queued, so the window is showing when they arrive.
    if (const QString status = worker->statusText(); !status.isEmpty())
        Label1->setText(status);
    // finished may have been emitted before the connect above, so workDone is queued instead; it
    // runs once the event loop turns.
    if (worker->isFinished())
        QMetaObject::invokeMethod(this, &TWaitForm::workDone, Qt::QueuedConnection);
}

void TWaitForm::workDone()
{
    // Both the finished signal and waitFor() call this, so the second call must do nothing.
    if (!m_working)
        return;
    m_working = false;
    if (m_worker)
        disconnect(m_worker, nullptr, this, nullptr);
    m_worker = nullptr;
    accept();
}

void TWaitForm::waitFor(WaitPas *worker)
{
    follow(worker);
    showModal(this);
    // The window may have been closed from outside (the program ending): the
    // worker is waited for all the same, and it never waits for this thread.
    worker->wait();
    // Runs workDone() even if the finished signal was never delivered, for instance when the
    // window was closed from outside. The guard makes this harmless after a normal finish.
    workDone();
}

void TWaitForm::reject()
{
    // Esc: the work cannot be called off half-way.
    if (!m_working)
        QDialog::reject();
}

void TWaitForm::closeEvent(QCloseEvent *event)
{
    // Closing from the window manager is refused while the worker runs.
    if (m_working)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TWaitForm::showEvent(QShowEvent *event)
{
    // Each showing restarts the wheel at firstFrame.
    m_frame = firstFrame;
    Animate1->setPixmap(wheelFrame(m_frame, frameCount));
    m_timer->start();
    QDialog::showEvent(event);
}

void TWaitForm::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QDialog::hideEvent(event);
}

void TWaitForm::nextFrame()
{
    // Wraps from frame 17 back to 0.
    m_frame = (m_frame + 1) % frameCount;
    Animate1->setPixmap(wheelFrame(m_frame, frameCount));
}
