#pragma once

// "Save Settings": asks for the name under which the export options are saved. The caller sets
// FExportType (1 the text export's ExportTXT.ini, 2 the HTML export's ExportHTML.ini) and fills
// dbeName with the saved names; OK closes with Accepted only for a name the ini file can hold,
// after asking whether an existing name is to be replaced. The caller reads dbeName's text,
// trimmed.

#include <QDialog>

class QComboBox;
class QPushButton;

class TfrmZentaroExportSaveSettings : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroExportSaveSettings(QWidget* parent = nullptr);

    int FExportType = 1;
    QComboBox* dbeName = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The ini file of FExportType.
    QString IniFileName() const;

public Q_SLOTS:
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;
};
