#pragma once

// The template editor of the report window ("Edit Preview"): the template's XML in an editor,
// the reader's message under it, "Preview" to show the text in the report window, "Save" and
// "Save As". A template of the system folder is never saved in place: a plain save says so and
// becomes a save under a new name in the user's reports folder.

#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmZentaroReportEditor : public QDialog
{
    Q_OBJECT

public:
    TfrmZentaroReportEditor(const QString& AFileName, const QByteArray& AXml, const QString& AUserFolder,
                            QWidget* AOwner = nullptr);

    QPlainTextEdit* memTemplate = nullptr;
    QLabel* lblValidation = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnSaveAs = nullptr;
    QPushButton* btnClose = nullptr;

    // The file the template was last saved to (or loaded from); empty for a new template.
    QString FileName() const { return m_fileName; }
    // Saved under a new name / under its own name in this run.
    bool FbNewReport = false;
    bool FbReportChanged = false;

    // The window previews the text given (already read without error).
    std::function<void(const QByteArray&)> onPreview;

    // True when saved.
    bool Save();
    bool SaveAs();
    // Reads the text and shows the reader's message; true when it reads.
    bool Validate();

private:
    bool writeTo(const QString& path);

    QString m_fileName;
    QString m_userFolder;
};
