#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QTimer;
class WaitPas;

// The progress window: borderless and modal, a status line and a turning
// wheel, shown while a worker runs. It cannot be closed by the user while the
// worker runs (neither Esc nor the window manager); it closes itself when the
// worker's thread has finished.
class TWaitForm : public QDialog
{
    Q_OBJECT
public:
    explicit TWaitForm(QWidget *parent = nullptr);
    ~TWaitForm() override;

    QLabel *Label1;   // the status text
    QLabel *Animate1; // the wheel
    static constexpr int firstFrame = 14;
    static constexpr int frameCount = 18;

    // Follows `worker` until its thread finishes; call before showing the window.
    void follow(WaitPas *worker);
    // Follows `worker`, shows the window modally and returns when the worker's
    // thread has ended.
    void waitFor(WaitPas *worker);
    bool isWorking() const { return m_working; }
    int frame() const { return m_frame; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void workDone();
    void nextFrame();

    QPointer<WaitPas> m_worker;
    QTimer *m_timer;
    int m_frame = firstFrame;
    bool m_working = false;
};

extern TWaitForm *WaitForm;
