/*
 * Swaps the global Settings for test values, builds a TDMZentaro on top of them, and undoes both
 * in reverse order when the test ends. Collection files come from a cached pattern: newDatabase()
 * copies it, and patternDatabase() runs the creation code only when no pattern exists yet for the
 * current script text. The query helpers open attachments of their own, so they see what the
 * module has committed and not its open transactions. The scripted wait and file dialog classes
 * install themselves globally when constructed, so a test switches them on by declaring one as a
 * local variable.
 */
#pragma once

// A fixture with a database module, collection files made by the program's creation code,
// a user folder for Database.ini, and scripted answers for messages, boxes and file dialogs.

#include "data/DataModuleZentaro.h"
#include "data/ZentaroDataBaseManagment.h"
#include "framework/HvxFileDialogs.h"
#include "framework/HvxSettings.h"
#include "framework/HvxWaitBoxes.h"
#include "platform/ini/IniFile.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDirTest.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// GoogleTest finds this overload through the global namespace QString lives in; failed comparisons
// then show readable text instead of a dump of characters.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Records the boxes shown and answers the missing-database question as told.
class ScriptedWaitUi : public HvxWaitUi
{
public:
    struct Box : HvxWaitBox
    {
        void setStatus(const QString&) override {}
        void refresh() override {}
    };
    struct Progress : HvxProgressBox
    {
        void setStatus(const QString&) override {}
        void setMaximum(int) override {}
        // The position is kept because position() has to give back the last value set; the text
        // and the maximum are dropped.
        void setPosition(int p) override { pos = p; }
        int position() const override { return pos; }
        void refresh() override {}
        int pos = 0;
    };

    ScriptedWaitUi() { SetWaitUi(this); }
    // Unregisters with nullptr rather than restoring an earlier handler, so keep one instance
    // alive at a time.
    ~ScriptedWaitUi() override { SetWaitUi(nullptr); }

    std::unique_ptr<HvxWaitBox> showLoading() override { statuses << QStringLiteral("<loading>"); return std::make_unique<Box>(); }
    std::unique_ptr<HvxWaitBox> showStatus(const QString& text) override { statuses << text; return std::make_unique<Box>(); }
    std::unique_ptr<HvxProgressBox> showProgress(const QString& text, int) override
    {
        statuses << text;
        return std::make_unique<Progress>();
    }
    MissingDatabaseChoice askDatabaseNotExists(const QString& databaseName, const QString& path) override
    {
        // Name and path are joined with a bar, so one list entry holds one question.
        asked << databaseName + QStringLiteral("|") + path;
        return answer;
    }

    QStringList statuses;
    QStringList asked;
    MissingDatabaseChoice answer = MissingDatabaseChoice::Cancel;
};

// Answers the open dialog with a fixed file (empty: cancelled) and records the start folders.
class ScriptedFileDialogs : public HvxFileDialogs
{
public:
    ScriptedFileDialogs() { SetFileDialogs(this); }
    ~ScriptedFileDialogs() override { SetFileDialogs(nullptr); }
    QString getOpenFileName(const QString&, const QString& startFolder, const QString& filter) override
    {
        folders << startFolder;
        filters << filter;
        return answer;
    }
    QString getExistingDirectory(const QString&, const QString& startFolder) override
    {
        folders << startFolder;
        return folderAnswer;
    }
    QString answer;
    QString folderAnswer;  // the folder chosen (empty: cancelled)
    QStringList folders;
    QStringList filters;
};

class DataModuleTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Copied before the reset below, because TearDown() dereferences this copy to put the
        // process-wide settings back for the next test.
        m_savedSettings = *Settings;
        *Settings = TSettings();
        // Matches the version patternDatabase() passes to NewDatabaseFacts::make(); change the two
        // together.
        Settings->DatabaseVersion = 110;
        Settings->UserStuffPath = tempPath(QStringLiteral("user/"));
        QDir().mkpath(Settings->UserStuffPath);
        Settings->IniDatabaseUserSettings = Settings->UserStuffPath + QStringLiteral("Database.ini");
        // Built after the settings are in place, so whatever the constructor reads from them is
        // the test's own. The assertion below checks that the module registered itself in
        // DMZentaro.
        dm = std::make_unique<TDMZentaro>();
        ASSERT_EQ(DMZentaro, dm.get());
    }
    void TearDown() override
    {
        // The module goes first, while the test's settings still apply to its destruction.
        dm.reset();
        *Settings = *m_savedSettings;
    }

    // A new collection file, copied from one made by the creation code. The pattern is kept
    // beside the test program (one per schema text), so the test processes share it.
    QString newDatabase(const QString& name = QStringLiteral("test.fdb"))
    {
        // QFile::copy() does not overwrite, so a second call with the same name in one test fails
        // the expectation.
        const QString path = dbPath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(QFile::copy(patternDatabase(), path));
        // The copy takes over the permissions of the pattern; this makes sure the owner can write
        // to it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    static QString patternDatabase()
    {
        // A fixed GUID and date keep the script text the same from run to run. With fresh values
        // the hash below would change and the pattern would never be found again.
        NewDatabaseFacts facts = NewDatabaseFacts::make(110);
        facts.databaseGuid = QStringLiteral("5A1E7C3B-2F4D-4E8A-9B6C-0D1E2F3A4B5C");
        facts.created = QDate(2024, 1, 15);
        // The first 16 hex digits of the hash go into the file name, so a changed creation script
        // leads to a new pattern and an outdated one is not picked up.
        const QByteArray key = QCryptographicHash::hash(CreateDatabaseScript(facts).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures");
        const QString pattern = folder + QStringLiteral("/collection-") + QString::fromLatin1(key) + QStringLiteral(".fdb");
        if (QFileInfo::exists(pattern))
            return pattern;
        QDir().mkpath(folder);
        // Made inside the target folder so that the rename stays on one file system, and other
        // processes see only a finished file under the final name. The folder is removed when this
        // object goes out of scope.
        QTemporaryDir work(folder + QStringLiteral("/making-XXXXXX"));
        const QString made = QDir(work.path()).filePath(QStringLiteral("pattern.fdb"));
        CreateDatabaseOptions options;
        options.password = Settings->DatabasePassword;
        options.facts = facts;
        CreateDatabaseFile(made, options);
        // Another test process may have made it meanwhile: either file will do.
        if (!QFile::rename(made, pattern) && !QFileInfo::exists(pattern))
            ADD_FAILURE() << "cannot keep the pattern database";
        return pattern;
    }

    // A direct attachment for checks behind the module's back.
    std::unique_ptr<fb::Attachment> attach(const QString& path)
    {
        return fb::Attachment::attach(TDMZentaro::ConnectParamsFor(path));
    }
    QVariant valueIn(const QString& path, const QString& sql, const QVariantList& params = {})
    {
        // The temporary attachment lives until the end of this statement, so no connection to the
        // file lingers.
        return attach(path)->queryValue(sql, params);
    }
    void execIn(const QString& path, const QString& sql, const QVariantList& params = {})
    {
        attach(path)->execute(sql, params);
    }

    QString iniPath() const { return Settings->IniDatabaseUserSettings; }
    QByteArray iniBytes() const
    {
        QFile f(iniPath());
        // A file that cannot be opened reads as empty, so a missing and an empty file compare
        // equal.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces the whole content: one section per pair, with the second string as its
    // DatabaseName. An empty list leaves no sections.
    void writeIni(const QList<QPair<QString, QString>>& sections)
    {
        IniFile ini(iniPath());
        ini.clear();
        for (const auto& [section, value] : sections)
            ini.writeString(section, QStringLiteral("DatabaseName"), value);
        ini.updateFile(true);
    }

    ScriptedMessageService messages;
    std::unique_ptr<TDMZentaro> dm;

private:
    std::optional<TSettings> m_savedSettings;
};
