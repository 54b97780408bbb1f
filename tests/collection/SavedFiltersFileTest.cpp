// The file of saved filters and its two name dialogs: the keys in their order, the broken bar
// through a write and a read, the splitting of lists, the strict whole-number keys, and the
// answers of "Save Filter" and "Load Filter".

#include "../support/ScriptedMessageService.h"

#include "collection/FormZentaroCollectionFilterLoad.h"
#include "collection/FormZentaroCollectionFilterSave.h"
#include "collection/ZentaroSavedFilters.h"
#include "framework/HvxSettings.h"
#include "platform/ini/IniFile.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The tests write filters through IniFile and WriteSavedFilter into a temporary folder and read
// them back as raw text or through a fresh IniFile, so that what reached the disk is compared.
// Tables of cases pin down how the text of a key becomes a list, a row of parameter values or a
// whole number. The dialog tests drive dialogs that are not shown, by calling a button handler or
// sending a key, while ScriptedMessageService answers the questions. Each dialog's result starts
// at -1, neither Accepted nor Rejected, which tells a dialog still open from one that closed.
QString readText(const QString& APath)
{
    QFile f(APath);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

TEST(SavedFiltersFileTest, EveryKeyIsWrittenInItsOrderAndTheBrokenBarReadsBackUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SearchFilters.ini"));
    QMap<QString, QString> values;
    values[QStringLiteral("QuickStatus")] = QStringLiteral("5\u00A67");
    // Quotes, comma and bar must stand in the file as they are, since the raw lines are compared
    // below.
    values[QStringLiteral("ParFilter1Value")] = QStringLiteral("Say \"hi\"\u00A6A, B");
    values[QStringLiteral("FilterString")] = QStringLiteral("Gr\u00FC\u00DFe");
    {
        // The writer is gone before the file is read, so the checks see the saved file and not
        // values held in memory.
        IniFile ini(path);
        ASSERT_TRUE(WriteSavedFilter(ini, QStringLiteral("Mine"), values));
    }
    // Keys missing from the map are expected as well, as "key=" with nothing behind it, because
    // value() gives an empty string for them. With 29 keys the file has 30 lines, the section line
    // included.
    QStringList expected = {QStringLiteral("[Mine]")};
    for (const QString& key : SavedFilterKeys())
        expected << key + QLatin1Char('=') + values.value(key);
    EXPECT_EQ(readText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    EXPECT_EQ(SavedFilterKeys().size(), 29);

    IniFile again(path);
    // Asks for "mine" while the file says "[Mine]": a section is found in any case.
    EXPECT_EQ(again.readString(QStringLiteral("mine"), QStringLiteral("QuickStatus")), QStringLiteral("5\u00A67"));
    EXPECT_EQ(SplitSavedFilterList(again.readString(QStringLiteral("Mine"), QStringLiteral("QuickStatus"))),
              QStringList({QStringLiteral("5"), QStringLiteral("7")}));
    EXPECT_EQ(again.readString(QStringLiteral("Mine"), QStringLiteral("FilterString")), QStringLiteral("Gr\u00FC\u00DFe"));
}

TEST(SavedFiltersFileTest, SavingUnderAnExistingNameRewritesEveryKeyInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SearchFilters.ini"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Every key starts with a value, and two stand out of the usual order, so a key the save
        // passes over shows up by its old text.
        QByteArray text = "[Old]\nFilterString=old\nQuickStatus=1\n";
        for (const QString& key : SavedFilterKeys())
            if (key != QLatin1String("FilterString") && key != QLatin1String("QuickStatus"))
                text += key.toUtf8() + "=stale\n";
        text += "[Other]\nQuickStatus=9\n";
        f.write(text);
    }
    QMap<QString, QString> values;
    values[QStringLiteral("FilterString")] = QStringLiteral("new");
    {
        IniFile ini(path);
        // "OLD" has to meet the section "Old", which keeps its spelling and its place before
        // "Other"; a second section would fail the check of sections().
        ASSERT_TRUE(WriteSavedFilter(ini, QStringLiteral("OLD"), values));
    }
    IniFile ini(path);
    EXPECT_EQ(ini.sections(), QStringList({QStringLiteral("Old"), QStringLiteral("Other")}));
    // Only FilterString was given, so the other keys must come back empty. A "stale" left behind
    // would mix the replaced filter into the new one.
    for (const QString& key : SavedFilterKeys())
        EXPECT_EQ(ini.readString(QStringLiteral("Old"), key), key == QLatin1String("FilterString") ? QStringLiteral("new") : QString())
            << key.toStdString();
    EXPECT_EQ(ini.readString(QStringLiteral("Other"), QStringLiteral("QuickStatus")), QStringLiteral("9"));
}

TEST(SavedFiltersFileTest, ListsSplitAtTheBrokenBarOnlyAndParameterValuesKeepCommasAndQuotes)
{
    struct Case
    {
        QString text;
        QStringList list;        // as a list of ids
        QStringList parameters;  // as the values of a parameter filter
    };
    const QString bar = SavedFilterSeparator();
    // The two readings differ in quotes and placeholders. As ids, an entry that begins with a
    // quote is unquoted, so "a""b" in quotes gives a"b, while quotes further in, as in Say "hi",
    // stay. As parameter values quotes stay everywhere, but #*# turns into a comma and #$# into a
    // quote, so x#*#y gives x,y. Empty text gives no entry at all, while a bar at the end adds an
    // empty one.
    const Case cases[] = {
        {QString(), {}, {}},
        {QStringLiteral("9001"), {"9001"}, {"9001"}},
        {"a" + bar + "b", {"a", "b"}, {"a", "b"}},
        {QStringLiteral("A, B"), {"A, B"}, {"A, B"}},
        {QStringLiteral("\"Q\" Series"), {"Q Series"}, {"\"Q\" Series"}},
        {QStringLiteral("\"a\"\"b\""), {"a\"b"}, {"\"a\"\"b\""}},
        {QStringLiteral("Say \"hi\""), {"Say \"hi\""}, {"Say \"hi\""}},
        {QStringLiteral("x#*#y") + bar + QStringLiteral("#$#z"), {"x#*#y", "#$#z"}, {"x,y", "\"z"}},
        {"a" + bar, {"a", ""}, {"a", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SplitSavedFilterList(c.text), c.list);
        EXPECT_EQ(SplitSavedParameterValues(c.text), c.parameters);
    }
    EXPECT_EQ(JoinSavedFilterList({}), QString());
    EXPECT_EQ(JoinSavedFilterList({QStringLiteral("1"), QStringLiteral("2")}), "1" + bar + "2");
    // Names match in any case but only as a whole: "Countri" is just the beginning of "Countria"
    // and does not count.
    EXPECT_TRUE(SavedFilterListContains({QStringLiteral("Countria")}, QStringLiteral("COUNTRIA")));
    EXPECT_FALSE(SavedFilterListContains({QStringLiteral("Countria")}, QStringLiteral("Countri")));
}

TEST(SavedFiltersFileTest, WholeNumberKeysAreReadStrictlyAndTheMessageNamesKeyAndFilter)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("SearchFilters.ini")));
    // One object writes and reads the cases, so nothing has to reach the disk.
    ini.setAutoSave(false);
    const QString f = QStringLiteral("F");
    // Blanks around the number are accepted, " 12 " reads as 12, but not between digits. Empty
    // text, a fraction and hex are errors instead of falling back to 0.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"3", 3}, {" 12 ", 12}, {"-1", -1}, {"", std::nullopt}, {"x", std::nullopt}, {"1.5", std::nullopt},
        {"0x10", std::nullopt}, {"2 3", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        ini.writeString(f, QStringLiteral("FilterFields"), QString::fromLatin1(text));
        if (expected) {
            EXPECT_EQ(SavedFilterInteger(ini, f, QStringLiteral("FilterFields")), *expected);
            continue;
        }
        // Caught by hand because the message is checked too; the failure line is reached only if
        // the call returns.
        try {
            SavedFilterInteger(ini, f, QStringLiteral("FilterFields"));
            ADD_FAILURE() << "no error";
        } catch (const TSavedFilterError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"FilterFields\"")));
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"F\"")));
        }
    }
    EXPECT_THROW(SavedFilterInteger(ini, f, QStringLiteral("QuickViewByItem")), TSavedFilterError);  // missing
}

TEST(SavedFilterDialogsTest, SaveAsksBeforeReplacingANameInAnyCaseAndStaysOpenOnABlankName)
{
    struct Case
    {
        const char* typed;
        std::optional<TMsgDlgBtn> answer;  // the replace question and its answer, none when not asked
        bool accepted;
    };
    // "  Coins " is asked about like "COINS", so blanks at the ends and case do not make a new
    // name. A blank name is refused without any message, hence no answer there.
    const Case cases[] = {
        {"New one", std::nullopt, true}, {"  Coins ", TMsgDlgBtn::mbYes, true}, {"COINS", TMsgDlgBtn::mbYes, true},
        {"coins", TMsgDlgBtn::mbNo, false},  {"   ", std::nullopt, false},          {"", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedMessageService messages;
        if (c.answer)
            messages.queueAnswer(*c.answer);
        TfrmZentaroCollectionFilterSave dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save Filter"));
        EXPECT_EQ(dialog.cbFilters->maxVisibleItems(), 15);
        dialog.slFilter = {QStringLiteral("Coins"), QStringLiteral("Notes")};
        dialog.cbFilters->addItems(dialog.slFilter);
        dialog.cbFilters->setEditText(QString::fromLatin1(c.typed));
        dialog.setResult(-1);
        dialog.btnOKClick();
        EXPECT_EQ(dialog.result(), c.accepted ? int(QDialog::Accepted) : -1);
        // Stops here on a wrong count, since the next check reads the first message.
        ASSERT_EQ(messages.shown().size(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Filter name already exists. Do you want to replace it?"));
        }
    }
}

TEST(SavedFilterDialogsTest, EnterInTheNameTakesItLikeOk)
{
    ScriptedMessageService messages;
    messages.queueAnswer(TMsgDlgBtn::mbNo);
    TfrmZentaroCollectionFilterSave dialog;
    // The drop-down list stays empty here, yet the question is expected: the names to compare with
    // come from slFilter.
    dialog.slFilter = {QStringLiteral("Coins")};
    dialog.setResult(-1);
    dialog.cbFilters->setEditText(QStringLiteral("coins"));
    QTest::keyClick(dialog.cbFilters->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), -1);  // the replace question was answered No
    EXPECT_EQ(messages.shown().size(), 1);
    // Only one answer was queued and it is used up; a name not in slFilter must be taken without a
    // question.
    dialog.cbFilters->setEditText(QStringLiteral("Silver"));
    QTest::keyClick(dialog.cbFilters->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.FilterName(), QStringLiteral("Silver"));
}

TEST(SavedFilterDialogsTest, LoadDeletesOnlyAfterYesAndNeverLoadsWhatItDeleted)
{
    QTemporaryDir dir;
    const QString saved = Settings->IniUserFilters;
    // The load dialog gets no path and deletes from the file this setting names, so the setting
    // points into the temporary folder for the test.
    Settings->IniUserFilters = dir.filePath(QStringLiteral("SearchFilters.ini"));
    {
        IniFile ini(Settings->IniUserFilters);
        // An empty map still makes a section, because every key is written with an empty value.
        WriteSavedFilter(ini, QStringLiteral("Coins"), {});
        WriteSavedFilter(ini, QStringLiteral("Notes"), {});
    }
    // Opens the file anew on each call, so a deletion counts only once it is on disk.
    auto sections = [] {
        IniFile ini(Settings->IniUserFilters);
        ini.setAutoSave(false);
        return ini.sections();
    };
    // No comes first because it must leave both names in place for the round with Yes. In both
    // rounds index 0 is "Coins".
    for (const TMsgDlgBtn answer : {TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYes}) {
        ScriptedMessageService messages;
        messages.queueAnswer(answer);
        TfrmZentaroCollectionFilterLoad dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Load Filter"));
        dialog.cbFilters->addItems(sections());
        dialog.cbFilters->setCurrentIndex(0);
        dialog.setResult(-1);
        dialog.btnDeleteClick();
        ASSERT_EQ(messages.texts(), QStringList({QStringLiteral("Are you sure that you want to delete the selected filter?")}));
        if (answer == TMsgDlgBtn::mbNo) {
            EXPECT_EQ(dialog.result(), -1);  // still open
            EXPECT_EQ(sections(), QStringList({QStringLiteral("Coins"), QStringLiteral("Notes")}));
        } else {
            // Deleting closes the dialog as Rejected, so a caller that loads only on Accepted does
            // not go looking for the removed section.
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            EXPECT_EQ(sections(), QStringList({QStringLiteral("Notes")}));
        }
    }
    // With nothing saved, OK keeps the dialog open.
    TfrmZentaroCollectionFilterLoad empty;
    empty.setResult(-1);
    empty.btnOKClick();
    EXPECT_EQ(empty.result(), -1);
    empty.cbFilters->addItem(QStringLiteral("Notes"));
    empty.cbFilters->setCurrentIndex(0);
    empty.btnOKClick();
    EXPECT_EQ(empty.result(), QDialog::Accepted);
    EXPECT_EQ(empty.FilterName(), QStringLiteral("Notes"));
    // Settings is shared with the other tests of the program, so the former path goes back.
    Settings->IniUserFilters = saved;
}

} // namespace
