#pragma once

// "Device Settings": the few options of a scanner that matter for one picture (source, mode,
// resolution, scan area), shown before a scan when "Show Device Settings" is checked. OK sets
// the changed options on the device; a value the device refuses is reported and the dialog
// stays open.

#include <QDialog>
#include <QList>
#include <QVariant>

#include <functional>

namespace capture {
class ScannerSession;
struct ScannerOption;
}

class TZentaroScanSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    TZentaroScanSettingsDialog(capture::ScannerSession& ASession, QWidget* AParent = nullptr);

    // The options offered, in this order, when the device has them.
    static QList<QByteArray> OfferedOptions();

    void accept() override;

private:
    struct Editor
    {
        QByteArray name;
        QVariant initial;
        std::function<QVariant()> value;
    };
    QWidget* makeEditor(const capture::ScannerOption& AOption, Editor& AEditor);

    capture::ScannerSession& FSession;
    QList<Editor> FEditors;
};
