#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Reconnects the data module and opens every shared dataset again, then
// reloads what was read from them at start (the search captions, the category
// lists) and refills the agenda. Reports its own failure; false then.
bool Opendata();

// The compaction window of the file database: a compacted copy is written
// beside the database, checked, and put in its place in one rename.
class TCompressDataForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCompressDataForm(QWidget *parent = nullptr);
    ~TCompressDataForm() override;

    QLabel *Label1;
    QPushButton *RzBitBtn1; // 压缩

    // The database file the data-link file names (also when it could not be opened).
    QString LookOutDataSource() const;
    void RzBitBtn1Click();

private:
    // When the database file is missing: offers the compacted copy a crash
    // left behind. True when the case was handled (the window may close).
    bool offerRecovery(const QString &database);
    // A compacted copy of an earlier, interrupted run beside a sound
    // database: removed only when the user agrees. False to stop.
    bool removeLeftover(const QString &leftover);
};

extern TCompressDataForm *CompressDataForm;
