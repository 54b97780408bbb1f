/*
 * Lets the user pick a language and a database, and turns OK into calls of the supplied
 * operations. The first showEvent fills in the default paths and preselects creating or opening;
 * rbDatabaseClick then keeps just the matching row enabled. btnOKClick creates and opens, or only
 * opens, and a success goes on to languageCheckAndClose, which sets FbOK and ends the dialog. A
 * failure leaves the dialog up with the default path restored. Since done() takes its result from
 * FbOK alone, the callers of done() cannot disagree with what really happened.
 */
#include "shell/FormZentaroDlgStartSelectDatabase.h"

#include "data/ZentaroDataBaseCreate.h"
#include "framework/DataModuleHalvard.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/ui/ScrollbarMode.h"
#include "shell/ZentaroStartFlags.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The languages of the chooser in their order: (English name, number).
struct LanguageItem
{
    // English source text. The macro around it only marks it for translation; retranslateUi looks
    // up the translation.
    const char* name;
    // Kept as the item's data and passed on as the language; it is not the position in the list.
    // German, for example, is at index 1 but has the value 10.
    int value;
};
// The constructor fills the combo box in this order and retranslateUi finds the names again by
// index, so the box must not be sorted or given items in between.
constexpr LanguageItem kLanguages[] = {
    {QT_TRANSLATE_NOOP("TfrmZentaroDlgStartSelectDatabase", "English"), 1},
    {QT_TRANSLATE_NOOP("TfrmZentaroDlgStartSelectDatabase", "German"), 10},
    {QT_TRANSLATE_NOOP("TfrmZentaroDlgStartSelectDatabase", "French"), 5},
    {QT_TRANSLATE_NOOP("TfrmZentaroDlgStartSelectDatabase", "Dutch"), 13},
    {QT_TRANSLATE_NOOP("TfrmZentaroDlgStartSelectDatabase", "Italian"), 8},
    {QT_TRANSLATE_NOOP("TfrmZentaroDlgStartSelectDatabase", "Spanish"), 3},
    {QT_TRANSLATE_NOOP("TfrmZentaroDlgStartSelectDatabase", "Portuguese"), 4},
    {QT_TRANSLATE_NOOP("TfrmZentaroDlgStartSelectDatabase", "Russian"), 14},
    {QT_TRANSLATE_NOOP("TfrmZentaroDlgStartSelectDatabase", "Bulgarian"), 15},
    {QT_TRANSLATE_NOOP("TfrmZentaroDlgStartSelectDatabase", "Polish"), 9},
    {QT_TRANSLATE_NOOP("TfrmZentaroDlgStartSelectDatabase", "Slovenian"), 2},
    {QT_TRANSLATE_NOOP("TfrmZentaroDlgStartSelectDatabase", "Chinese"), 12},
};

// The path with the extension of its file name replaced by ".fdb".
QString withDatabaseExtension(const QString& path)
{
    // Only the last suffix is exchanged: "/data/coins.old" becomes "/data/coins.fdb", and
    // "/data/my.coins.fdb" stays as it is because the complete base name is "my.coins". A name
    // without a suffix, such as "coins", just gets ".fdb" added.
    const QFileInfo info(path);
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    // The folder is cut from the given text, not taken from QFileInfo::path(), which would return
    // "." for a bare file name. So "coins" gives "coins.fdb" and not "./coins.fdb".
    const QString folder = path.left(path.size() - info.fileName().size());
    return folder + base + QStringLiteral(".fdb");
}

QString defaultFileChooser(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                           bool mustExist)
{
    // With DontConfirmOverwrite the save dialog accepts the name of an existing file without a
    // question; what happens to such a file is up to CreateNewDatabase.
    return mustExist ? QFileDialog::getOpenFileName(parent, caption, folder, filter)
                     : QFileDialog::getSaveFileName(parent, caption, folder, filter, nullptr,
                                                    QFileDialog::DontConfirmOverwrite);
}

} // namespace

// The window flags ask for a title bar without the usual buttons, so the dialog is left through
// its own buttons or the keyboard. Widgets are created first, signals are connected next and the
// texts come last, because retranslateUi writes to nearly all of the widgets.
TfrmZentaroDlgStartSelectDatabase::TfrmZentaroDlgStartSelectDatabase(QWidget* owner,
                                                                     TStartDatabaseOperations operations)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ops(std::move(operations))
{
    setObjectName(QStringLiteral("frmZentaroDlgStartSelectDatabase"));
    FsDefaultFolder = DefaultDatabaseFolder();
    FsDefaultPath = DefaultDatabasePath();
    // The browse handlers call this without testing it, so a replacement must be callable too; an
    // empty std::function would throw.
    FileChooser = defaultFileChooser;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(10);

    labThankYou = new QLabel(this);
    labThankYou->setObjectName(QStringLiteral("labThankYou"));
    QFont big = labThankYou->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    labThankYou->setFont(big);
    layout->addWidget(labThankYou);

    labChooseLanguage = new QLabel(this);
    labChooseLanguage->setObjectName(QStringLiteral("labChooseLanguage"));
    QFont bold = labChooseLanguage->font();
    bold.setBold(true);
    labChooseLanguage->setFont(bold);
    layout->addWidget(labChooseLanguage);

    auto* languageRow = new QHBoxLayout;
    labApplicationLanguage = new QLabel(this);
    labApplicationLanguage->setObjectName(QStringLiteral("labApplicationLanguage"));
    cbAplicationLanguage = new QComboBox(this);
    cbAplicationLanguage->setObjectName(QStringLiteral("cbAplicationLanguage"));
    cbAplicationLanguage->setMaxVisibleItems(12);
    cbAplicationLanguage->setMinimumWidth(200);
    for (const LanguageItem& item : kLanguages)
        cbAplicationLanguage->addItem(LanguageFlag(item.value), QString::fromLatin1(item.name), item.value);
    cbAplicationLanguage->setCurrentIndex(0);
    if (cbAplicationLanguage->view())
        ui::applyScrollbarMode(cbAplicationLanguage->view(), GetScrollbarMode());
    labApplicationLanguage->setBuddy(cbAplicationLanguage);
    languageRow->addWidget(labApplicationLanguage);
    languageRow->addWidget(cbAplicationLanguage);
    languageRow->addStretch(1);
    layout->addLayout(languageRow);

    grpDatabase = new QGroupBox(this);
    grpDatabase->setObjectName(QStringLiteral("grpDatabase"));
    auto* grid = new QGridLayout(grpDatabase);
    rbDatabaseCreate = new QRadioButton(grpDatabase);
    rbDatabaseCreate->setObjectName(QStringLiteral("rbDatabaseCreate"));
    rbDatabaseCreate->setChecked(true);
    dbeNewDatabase = new QLineEdit(grpDatabase);
    dbeNewDatabase->setObjectName(QStringLiteral("dbeNewDatabase"));
    dbeNewDatabase->setMinimumWidth(380);
    btnNewDatabaseBrowse = new QPushButton(QStringLiteral("..."), grpDatabase);
    btnNewDatabaseBrowse->setObjectName(QStringLiteral("btnNewDatabaseBrowse"));
    btnNewDatabaseBrowse->setFixedWidth(32);
    rbDatabaseOpen = new QRadioButton(grpDatabase);
    rbDatabaseOpen->setObjectName(QStringLiteral("rbDatabaseOpen"));
    dbeOpenDatabase = new QLineEdit(grpDatabase);
    dbeOpenDatabase->setObjectName(QStringLiteral("dbeOpenDatabase"));
    btnOpenDatabaseBrowse = new QPushButton(QStringLiteral("..."), grpDatabase);
    btnOpenDatabaseBrowse->setObjectName(QStringLiteral("btnOpenDatabaseBrowse"));
    btnOpenDatabaseBrowse->setFixedWidth(32);
    grid->addWidget(rbDatabaseCreate, 0, 0, 1, 2);
    grid->addWidget(dbeNewDatabase, 1, 0);
    grid->addWidget(btnNewDatabaseBrowse, 1, 1);
    grid->addWidget(rbDatabaseOpen, 2, 0, 1, 2);
    grid->addWidget(dbeOpenDatabase, 3, 0);
    grid->addWidget(btnOpenDatabaseBrowse, 3, 1);
    layout->addWidget(grpDatabase);
    // Has to wait until both rows exist: it uses the edit fields and browse buttons, which are
    // null before.
    rbDatabaseClick();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    // activated comes only from a choice by the user. Setting the index in code, as done above,
    // therefore does not switch the program's language.
    connect(cbAplicationLanguage, &QComboBox::activated, this,
            &TfrmZentaroDlgStartSelectDatabase::cbAplicationLanguagePropertiesChange);
    // One connection is enough: both radio buttons have the same parent and exclude each other, so
    // this one toggles whenever the choice changes, also when code changes it.
    connect(rbDatabaseCreate, &QRadioButton::toggled, this, &TfrmZentaroDlgStartSelectDatabase::rbDatabaseClick);
    connect(btnNewDatabaseBrowse, &QPushButton::clicked, this,
            &TfrmZentaroDlgStartSelectDatabase::dbeNewDatabasePropertiesButtonClick);
    connect(btnOpenDatabaseBrowse, &QPushButton::clicked, this,
            &TfrmZentaroDlgStartSelectDatabase::dbeOpenDatabasePropertiesButtonClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmZentaroDlgStartSelectDatabase::btnOKClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmZentaroDlgStartSelectDatabase::btnCloseClick);

    retranslateUi();
    // Ties the dialog to its size hint, so it grows or shrinks with the length of the translated
    // texts and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfrmZentaroDlgStartSelectDatabase::~TfrmZentaroDlgStartSelectDatabase() = default;

QString TfrmZentaroDlgStartSelectDatabase::DefaultDatabaseFolder()
{
    return DefaultNewDatabaseFolder();
}

QString TfrmZentaroDlgStartSelectDatabase::DefaultDatabasePath()
{
    return DefaultDatabaseFolder() + QStringLiteral("Zentaro.fdb");
}

int TfrmZentaroDlgStartSelectDatabase::selectedLanguage() const
{
    // Without a current item the data is invalid, and 1 (English) is returned.
    const QVariant value = cbAplicationLanguage->currentData();
    return value.isValid() ? value.toInt() : 1;
}

void TfrmZentaroDlgStartSelectDatabase::retranslateUi()
{
    setWindowTitle(tr("Welcome to Zentaro 2023"));
    labThankYou->setText(tr("Thank you for installing Zentaro 2023"));
    labChooseLanguage->setText(tr("Choose your Language"));
    labApplicationLanguage->setText(tr("Application Language:"));
    for (int i = 0; i < cbAplicationLanguage->count() && i < int(std::size(kLanguages)); ++i)
        cbAplicationLanguage->setItemText(i, tr(kLanguages[i].name));
    grpDatabase->setTitle(tr("Database"));
    rbDatabaseCreate->setText(tr("Create New Database"));
    rbDatabaseOpen->setText(tr("Open Existing Database"));
    btnOK->setText(tr("OK"));
    btnClose->setText(tr("Close"));
}

void TfrmZentaroDlgStartSelectDatabase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The defaults are filled in at the first showing and not in the constructor, so that paths
    // assigned in between are used. Later showings keep what the user has entered.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    SetControlHints(this);
    dbeNewDatabase->setText(FsDefaultPath);
    // A file at the default path is taken as an existing database and offered for opening; the
    // folder is created only when there is no such file.
    if (QFileInfo::exists(FsDefaultPath)) {
        rbDatabaseOpen->setChecked(true);
        dbeOpenDatabase->setText(FsDefaultPath);
    } else if (!QDir(FsDefaultFolder).exists()) {
        QDir().mkpath(FsDefaultFolder);  // a failure shows later, when browsing or creating
    }
    // setChecked above emits toggled only if the state really changes, so the rows are brought in
    // line here for every case.
    rbDatabaseClick();
}

void TfrmZentaroDlgStartSelectDatabase::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        SetControlHints(this);
    }
    QDialog::changeEvent(event);
}

void TfrmZentaroDlgStartSelectDatabase::cbAplicationLanguagePropertiesChange()
{
    // The language goes to the dispatcher if there is one and to Settings in any case, so the
    // choice is kept even without the data module.
    const int language = selectedLanguage();
    if (DMHalvard && DMHalvard->siLangDispatcher)
        DMHalvard->siLangDispatcher->setActiveLanguage(language);
    Settings->ApplicationLanguage = language;
    SetControlHints(this);
    // Handles waiting events now, so that pending repaints are done before the handler returns.
    QCoreApplication::processEvents();
}

void TfrmZentaroDlgStartSelectDatabase::rbDatabaseClick()
{
    const bool create = rbDatabaseCreate->isChecked();
    dbeNewDatabase->setEnabled(create);
    btnNewDatabaseBrowse->setEnabled(create);
    dbeOpenDatabase->setEnabled(!create);
    btnOpenDatabaseBrowse->setEnabled(!create);
}

QString TfrmZentaroDlgStartSelectDatabase::browseStartFolder() const
{
    // The operation is optional. Without it, or when it returns only blanks, browsing starts in
    // the default folder.
    const QString open = m_ops.OpenDatabaseFolder ? m_ops.OpenDatabaseFolder().trimmed() : QString();
    return open.isEmpty() ? FsDefaultFolder : open;
}

void TfrmZentaroDlgStartSelectDatabase::dbeNewDatabasePropertiesButtonClick()
{
    // The false says that the file need not exist yet. An empty answer means cancelled and leaves
    // the field alone; any other gets the database extension.
    const QString chosen = FileChooser(this, tr("Create New Database"), browseStartFolder(),
                                       tr("Zentaro Database (*.fdb)"), false)
                               .trimmed();
    if (!chosen.isEmpty())
        dbeNewDatabase->setText(withDatabaseExtension(chosen));
}

void TfrmZentaroDlgStartSelectDatabase::dbeOpenDatabasePropertiesButtonClick()
{
    // The true limits the choice to existing files, so the path is taken as chosen, with no change
    // of its extension.
    const QString chosen = FileChooser(this, tr("Open Existing Database"), browseStartFolder(),
                                       tr("Zentaro Database (*.fdb)"), true)
                               .trimmed();
    if (!chosen.isEmpty())
        dbeOpenDatabase->setText(chosen);
}

void TfrmZentaroDlgStartSelectDatabase::btnOKClick()
{
    if (rbDatabaseCreate->isChecked()) {
        // Any answer but Yes means no samples; it does not stop the creation.
        const bool samples = AskConfirmation(tr("Add a sample data to the new database?")) == TMsgDlgBtn::mbYes;
        const QString path = dbeNewDatabase->text().trimmed();
        // A missing operation counts as a failure, and opening is tried only after a successful
        // creation. Creation receives the text as typed, opening the name with the extension: for
        // "coins" these are "coins" and "coins.fdb". CreateNewDatabase must therefore put the file
        // under the second name.
        bool ok = m_ops.CreateNewDatabase && m_ops.CreateNewDatabase(path, samples);
        // The new file always has the database extension, whatever was typed.
        ok = ok && m_ops.OpenDatabase && m_ops.OpenDatabase(withDatabaseExtension(path));
        if (ok)
            languageCheckAndClose();
        else
            dbeNewDatabase->setText(FsDefaultPath);
        return;
    }
    const QString path = dbeOpenDatabase->text().trimmed();
    if (m_ops.OpenDatabase && m_ops.OpenDatabase(path)) {
        languageCheckAndClose();
        return;
    }
    // A failed opening leads back to creating, with the default path filled in, so that OK can be
    // tried again at once.
    rbDatabaseCreate->setChecked(true);
    dbeNewDatabase->setText(FsDefaultPath);
    rbDatabaseClick();
}

void TfrmZentaroDlgStartSelectDatabase::languageCheckAndClose()
{
    // Runs while the dialog is still up, so the lookup lists are finished before the caller gets
    // the result. FbOK must be true before done(), which reads it.
    if (m_ops.AfterDatabaseOpened)
        m_ops.AfterDatabaseOpened();
    FbOK = true;
    done(QDialog::Accepted);
}

void TfrmZentaroDlgStartSelectDatabase::btnCloseClick()
{
    FbOK = false;
    done(QDialog::Rejected);
}

// QDialog's accept() and reject(), and with them the Escape key, end up here as well. The argument
// is ignored in favour of FbOK, so Accepted is returned only if FbOK was set.
void TfrmZentaroDlgStartSelectDatabase::done(int result)
{
    Q_UNUSED(result);
    QDialog::done(FbOK ? QDialog::Accepted : QDialog::Rejected);
}
