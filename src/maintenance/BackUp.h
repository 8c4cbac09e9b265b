#pragma once

#include <QDialog>

#include <functional>
#include <utility>

class QKeyEvent;
class QPushButton;
class QTableWidget;

// The backup window: backs the database up into the backup folder (a server
// database with pg_dump, a database file with SQLite's online backup),
// optionally packed into an archive, lists the backups, deletes them and
// restores the database from one of them. The work runs on a WaitPas worker
// behind the progress window.
class TBackUpForm : public QDialog
{
    Q_OBJECT
public:
    explicit TBackUpForm(QWidget *parent = nullptr);
    ~TBackUpForm() override;

    QTableWidget *ListView1;
    QPushButton *btnBackUp;  // 备份
    QPushButton *btnDelete;  // 删除
    QPushButton *btnRestore; // 还原
    QPushButton *btnExit;    // 退出

    // The compression choices of the settings dialog, taken at every showing:
    // compress 0/1 and the level 0-5. Without it, the defaults 1 and 3.
    std::function<std::pair<int, int>()> compressionSettings;
    int compress() const { return m_compress; }
    int level() const { return m_level; }

    // Fills the list: the archives, then the plain backups.
    void UpdateList();
    // Adds the files of the backup folder matching `mask`, shown as `kind`
    // (0 archive "压缩文档", 1 plain backup "备份文档").
    void SearchFile(const QString &mask, int kind);

    void btnBackUpClick();
    void btnDeleteClick();
    void btnRestoreClick();
    // F5 fills the list again. True when the key was taken.
    bool FormKeyDown(QKeyEvent *event);
    // The outcome box of a backup or restore, on the user-interface thread;
    // a failure adds what went wrong.
    void ShowProcessMessages(bool result, const QString &failure = QString());

    // The file of the selected row, or an empty text without a selection.
    QString selectedFile() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool runWorker(const QString &path, int operation, int compress, int level);

    int m_compress = 1;
    int m_level = 3;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

extern TBackUpForm *BackUpForm;
