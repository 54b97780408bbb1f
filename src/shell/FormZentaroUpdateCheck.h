#pragma once

// The dialog "Check for Upgrade": the running version, the latest build of its version group
// and, when there is one, the latest build of a later group, as the catalog server reports
// them; "Upgrade Now" opens the download window when a newer build exists. The server is asked
// in the background just after the dialog shows; "Close" works meanwhile.

#include "shell/ZentaroUpdateCheck.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace net {
class HttpTransfer;
}

class TfrmZentaroUpdateCheck : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroUpdateCheck(QWidget* owner = nullptr);

    // The two entries of the server's reply and whether each is newer.
    QString FNewerVersionName;
    QString FNewerVersion;
    QString FNewerVersionGroup;
    QString FNewerVersionFileName;
    QString FNewerVersionName2;
    QString FNewerVersion2;
    QString FNewerVersionGroup2;
    QString FNewerVersionFileName2;
    bool FIsNewerVersion = false;
    bool FIsNewerVersion2 = false;

    QLabel* labCaption = nullptr;
    QLabel* labYourVersion = nullptr;
    QLabel* labLatestVersion = nullptr;
    QLabel* labLatestVersionCaption2 = nullptr;
    QLabel* labLatestVersion2 = nullptr;
    QPushButton* btnHomepage = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnUpdate = nullptr;
    QTimer* tmrFormShow = nullptr;

    // Whether the server's answer is still awaited.
    bool checking() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void tmrFormShowTimer();
    void requestFinished();
    void btnHomepageClick();
    void btnUpdateClick();
    void retranslateUi();

    net::HttpTransfer* m_request = nullptr;
    QLabel* m_yourVersionCaption = nullptr;
    QLabel* m_latestVersionCaption = nullptr;
    enum class Heading { Checking, Newer, NoNewer } m_heading = Heading::Checking;
};
