/*
 * Builds a form from the options a scanner session reports and writes the edited values back on
 * OK. The constructor asks the session once, and makeEditor turns each option into a widget plus a
 * small function that reads the widget's value. accept() later walks those functions and compares
 * each result with the value noted at the start. The session is held by reference, so it must
 * outlive the dialog.
 */
#include "editing/ZentaroScanSettingsDialog.h"

#include "framework/HvxInteraction.h"
#include "platform/capture/Scanner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

using capture::ScannerOption;
using capture::ScannerOptionKind;
using capture::ScannerOptionUnit;

namespace {
QString unitSuffix(ScannerOptionUnit AUnit)
{
    switch (AUnit) {
    case ScannerOptionUnit::Millimetre: return QStringLiteral(" mm");
    case ScannerOptionUnit::Dpi: return QStringLiteral(" dpi");
    case ScannerOptionUnit::Percent: return QStringLiteral(" %");
    case ScannerOptionUnit::Pixel: return QStringLiteral(" px");
    case ScannerOptionUnit::Bit: return QStringLiteral(" bit");
    default: return QString();
    }
}
}  // namespace

QList<QByteArray> TZentaroScanSettingsDialog::OfferedOptions()
{
    // accept() sends changes in the order the session returned them for this list, so moving a
    // name here can change which ranges the device applies to later values.
    return {"source", "mode", "resolution", "tl-x", "tl-y", "br-x", "br-y"};
}

TZentaroScanSettingsDialog::TZentaroScanSettingsDialog(capture::ScannerSession& ASession, QWidget* AParent)
    : QDialog(AParent), FSession(ASession)
{
    setObjectName(QStringLiteral("TZentaroScanSettingsDialog"));
    setWindowTitle(tr("Device Settings"));
    auto* box = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    box->addLayout(form);
    const QList<ScannerOption> options = FSession.options(OfferedOptions());
    for (const ScannerOption& option : options) {
        Editor editor;
        editor.name = option.name;
        // Kept as the device reported it, so that accept() can tell a changed option from an
        // untouched one.
        editor.initial = option.value;
        QWidget* w = makeEditor(option, editor);
        w->setObjectName(QString::fromLatin1(option.name));
        form->addRow(option.title + QLatin1Char(':'), w);
        FEditors << editor;
    }
    if (options.isEmpty())
        form->addRow(new QLabel(tr("The device offers no settings.")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("bbButtons"));
    box->addWidget(buttons);
    // accept is virtual, so this connection runs the override below and not the plain closing of
    // QDialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Fills only AEditor.value; name and initial are the caller's work. The widget has no parent until
// addRow places it in the form. Choices are tested before the kind, so a text option with choices
// gets a pick list.
QWidget* TZentaroScanSettingsDialog::makeEditor(const ScannerOption& AOption, Editor& AEditor)
{
    if (AOption.kind == ScannerOptionKind::Bool) {
        auto* check = new QCheckBox;
        check->setChecked(AOption.value.toBool());
        AEditor.value = [check] { return QVariant(check->isChecked()); };
        return check;
    }
    if (!AOption.textChoices.isEmpty() || !AOption.numberChoices.isEmpty()) {
        auto* combo = new QComboBox;
        if (!AOption.textChoices.isEmpty()) {
            for (const QString& choice : AOption.textChoices)
                combo->addItem(choice, choice);
        } else {
            for (double choice : AOption.numberChoices)
                combo->addItem(QLocale().toString(choice) + unitSuffix(AOption.unit),
                               AOption.kind == ScannerOptionKind::Int ? QVariant(int(choice)) : QVariant(choice));
        }
        const int current = combo->findData(AOption.value);
        combo->setCurrentIndex(current >= 0 ? current : 0);
        AEditor.value = [combo] { return combo->currentData(); };
        return combo;
    }
    // A text without choices is only shown. Its function returns the captured starting value,
    // which accept() finds equal and skips.
    if (AOption.kind == ScannerOptionKind::Text) {
        auto* label = new QLabel(AOption.value.toString());
        AEditor.value = [v = AOption.value] { return v; };
        return label;
    }
    auto* spin = new QDoubleSpinBox;
    spin->setDecimals(AOption.kind == ScannerOptionKind::Int ? 0 : 1);
    // The range must be set before the value: a new spin box ends at 99.99 and would cut a value
    // of 300 down.
    spin->setRange(AOption.hasRange ? AOption.minimum : -1e6, AOption.hasRange ? AOption.maximum : 1e6);
    if (AOption.hasRange && AOption.step > 0)
        spin->setSingleStep(AOption.step);
    spin->setSuffix(unitSuffix(AOption.unit));
    spin->setValue(AOption.value.toDouble());
    const bool whole = AOption.kind == ScannerOptionKind::Int;
    AEditor.value = [spin, whole] { return whole ? QVariant(int(spin->value())) : QVariant(spin->value()); };
    return spin;
}

void TZentaroScanSettingsDialog::accept()
{
    // In the order offered: the source and mode first, as they may change the others' ranges.
    for (const Editor& editor : FEditors) {
        const QVariant value = editor.value();
        if (value == editor.initial)
            continue;
        // A refusal ends the loop with the dialog still open. Options earlier in the order have
        // already been set on the device by then.
        if (!FSession.setOption(editor.name, value)) {
            ShowError(tr("The device refuses the value of \"%1\": %2")
                          .arg(QString::fromLatin1(editor.name), FSession.errorText()));
            return;
        }
    }
    QDialog::accept();
}
