#pragma once

// The download window "Upgrading": which installer to fetch (the newer build of the program's
// own version group, or of a later group), a progress bar and Cancel. The installer is saved
// under its bare file name in UpdateDownloadFolder(); a download that is cancelled, answered
// with an HTTP error or cut short leaves no file behind. A complete download is shown in its
// folder and the user is told to install it; the program starts no installer itself.

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSaveFile;

namespace net {
class HttpTransfer;
}

class TfrmZentaroUpdateCheckUpdate : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroUpdateCheckUpdate(QWidget* owner = nullptr);
    ~TfrmZentaroUpdateCheckUpdate() override;

    // The two entries the caller offers: the first for the program's own group, the second for
    // a later group. An option is enabled when its entry is newer; the first enabled is chosen.
    void setEntries(bool AFirstNewer, const QString& AVersion, const QString& AGroup, const QString& AFileName,
                    bool ASecondNewer, const QString& AVersion2, const QString& AGroup2, const QString& AFileName2);

    QString FNewerVersion;
    QString FNewerVersionGroup;
    QString FNewerVersionFileName;
    QString FNewerVersion2;
    QString FNewerVersionGroup2;
    QString FNewerVersionFileName2;
    bool FbCancel = false;          // the user cancelled the download
    QString FDownloadedFile;        // the complete installer, once there is one

    QRadioButton* rbVersion1 = nullptr;
    QRadioButton* rbVersion2 = nullptr;
    QProgressBar* pbDownload = nullptr;
    QLabel* labDownloadProgress = nullptr;
    QPushButton* btnUpgrade = nullptr;
    QPushButton* btnCancel = nullptr;
    net::HttpTransfer* GET_HTTP = nullptr;

    // Whether a download runs.
    bool downloading() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override;

private:
    void btnUpgradeClick();
    void btnCancelClick();
    void downloadProgress(qint64 received, qint64 expected);
    void downloadFinished();
    // Removes what a download left and shows the buttons as after a cancel.
    void discardFile();
    void retranslateUi();

    QSaveFile* m_file = nullptr;
    QLabel* m_question = nullptr;
    bool m_firstOffered = false;
    bool m_secondOffered = false;
};
