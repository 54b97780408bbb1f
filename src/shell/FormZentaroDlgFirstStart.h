#pragma once

// The starting tips: eight pages shown one at a time with "< Back" and "Next >", a slogan, the
// check box "Don't show me again" and "Close". The main window shows them after its start
// while the user has not switched them off, and reads chkDontShowMeAgain afterwards. The last
// page offers the manual: the local copy beside the program, the online manual and the PDF.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;

class TfrmZentaroDlgFirstStart : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZentaroDlgFirstStart(QWidget* owner = nullptr);
    ~TfrmZentaroDlgFirstStart() override;

    static constexpr int PageCount = 8;

    // The manual beside the program: its folder, the program's name and ".html".
    static QString LocalManualFile();
    // The name of the PDF manual on the maker's server.
    static QString ManualDocumentName();

    QLabel* labCaption = nullptr;
    QStackedWidget* PC1 = nullptr;
    QLabel* labTipA = nullptr;
    QCheckBox* chkDontShowMeAgain = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnOpenLocalManual = nullptr;
    QPushButton* btnReadManualOnline = nullptr;
    QPushButton* btnDownloadManualPDF = nullptr;

public Q_SLOTS:
    void btnNextClick();
    void btnBackClick();
    void btnCloseClick();
    void btnOpenLocalManualClick();
    void btnReadManualOnlineClick();
    void btnDownloadManualPDFClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    QLabel* m_titles[PageCount] = {};
    QLabel* m_texts[PageCount] = {};
    QLabel* m_pictures[PageCount] = {};
};
