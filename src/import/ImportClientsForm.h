#pragma once

#include "ClientImport.h"
#include "SheetFile.h"

#include <QDialog>

#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// "导入客户资料": choose a sheet, see its first rows, map its columns to the
// client's and contact's fields, say what to do with companies already
// there, look at the rows that cannot be imported, and import the rest in
// one go that can be cancelled until it is committed.
class TImportClientsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TImportClientsForm(QWidget *parent = nullptr);
    ~TImportClientsForm() override;

    static constexpr int previewRows = 20;

    // Reads `path` with the chosen sheet and encoding and shows it; a file
    // that cannot be read is said in a message box.
    void openFile(const QString &path);

    QLineEdit *fileName;
    QPushButton *chooseFile;
    QComboBox *sheet;
    QComboBox *encoding;
    QTableWidget *mappingGrid; // one row per sheet column: heading, field, first value
    QTableWidget *preview;
    QButtonGroup *duplicateMode;
    QCheckBox *createAreas;
    QTableWidget *problems; // row number, reason
    QLabel *status;
    QProgressBar *progress;
    QPushButton *checkButton;
    QPushButton *importButton;
    QPushButton *templateButton;
    QPushButton *closeButton; // "取消" while an import runs

protected:
    void reject() override;

private:
    void chooseAndOpen();
    void readFile();
    void showSheet();
    void fieldChosen(const QComboBox *chosen);
    void prepareImport();
    bool checkRows();
    void runImport();
    // Runs the import with the progress bar and the cancel button; nothing
    // when it was cancelled or failed (the user has been told).
    std::optional<ImportSummary> importRows();
    void exportTemplate();
    void setRunning(bool running);
    void rememberMapping();

    QString m_path;
    SheetFile m_file;
    std::unique_ptr<ClientImport> m_import;
    bool m_running = false;
    bool m_cancelRequested = false;
};
