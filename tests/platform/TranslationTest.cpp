/*
 * Checks the reader of tab-separated language files and the dispatcher that puts their texts
 * behind QCoreApplication::translate. Both work on kSample: the reader tests parse it from memory,
 * while the dispatcher tests write it to a temporary file and load that. The dispatcher is
 * switched by language number, and its effect is read through Qt's application-wide lookup, so a
 * translator left installed by one test would change the results of the next.
 */
#include "platform/text/Translation.h"
#include "support/TempDirTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A text line belongs to the last source line above it, and a source to the last context line. The
// sample holds one source in two contexts, escaped newline, tab and backslash, a source without
// texts, and a single CRLF line end whose \r must not reach the text.
const char kSample[] =
    "ZENTARO-LANGUAGE-FILE\t1\n"
    "# sample\n"
    "language\t10\tde\tGerman\n"
    "language\t2\tsl\tSlovenian\n"
    "\n"
    "context\tSampleDialog\n"
    "source\tLoading ...\n"
    "10\tLaden ...\n"
    "2\tNalaganje ...\n"
    "source\tTwo\\nlines \\\\ and\\ttab\n"
    "10\tZwei\\nZeilen \\\\ und\\tTab\n"
    "source\tOnly English\n"
    "context\tOther\n"
    "source\tLoading ...\n"
    "10\tWird geladen ...\r\n";

TEST(LanguageFile, ReadsContextsLanguagesAndEscapes)
{
    text::LanguageFile file;
    QString error;
    ASSERT_TRUE(file.parse(kSample, &error)) << error.toStdString();
    ASSERT_EQ(file.languages().size(), 2);
    // Languages keep the order of the file, so 10 comes before 2.
    EXPECT_EQ(file.languages().at(0).code, "de");
    EXPECT_EQ(file.translate(10, "SampleDialog", "Loading ..."), "Laden ...");
    EXPECT_EQ(file.translate(2, "SampleDialog", "Loading ..."), "Nalaganje ...");
    EXPECT_EQ(file.translate(10, "Other", "Loading ..."), "Wird geladen ...");
    EXPECT_EQ(file.translate(10, "SampleDialog", "Two\nlines \\ and\ttab"), "Zwei\nZeilen \\ und\tTab");
    // A null string tells "no text here" from an empty translation; the next check wants the same
    // for a language number the file lacks.
    EXPECT_TRUE(file.translate(10, "SampleDialog", "Only English").isNull());
    EXPECT_TRUE(file.translate(3, "SampleDialog", "Loading ...").isNull());

    // Written back and read again, the file says the same.
    text::LanguageFile again;
    ASSERT_TRUE(again.parse(file.serialize(), &error)) << error.toStdString();
    EXPECT_EQ(again.translate(10, "SampleDialog", "Two\nlines \\ and\ttab"), "Zwei\nZeilen \\ und\tTab");
    EXPECT_EQ(again.translate(10, "Other", "Loading ..."), "Wird geladen ...");
    // German has two texts in SampleDialog and one in Other; "Only English" adds none.
    EXPECT_EQ(again.entryCount(10), 3);
}

TEST(LanguageFile, RefusesMalformedContentAndKeepsWhatItHad)
{
    text::LanguageFile file;
    ASSERT_TRUE(file.parse(kSample));
    // In turn: empty content, no header line, a source before any context, a text before any
    // source, and a language number that is not numeric.
    for (const char* bad : {"", "hello\n", "ZENTARO-LANGUAGE-FILE\t1\nsource\tno context\n",
                            "ZENTARO-LANGUAGE-FILE\t1\ncontext\tX\n10\tno source\n",
                            "ZENTARO-LANGUAGE-FILE\t1\nlanguage\tx\tde\tGerman\n"}) {
        QString error;
        EXPECT_FALSE(file.parse(bad, &error)) << bad;
        EXPECT_FALSE(error.isEmpty());
    }
    // The same object took all the failed parses, so a refused file must not have touched the
    // texts loaded before.
    EXPECT_EQ(file.translate(10, "SampleDialog", "Loading ..."), "Laden ...");
}

class LanguageDispatcherTest : public TempDirTest
{
protected:
    QString writeSample()
    {
        QFile f(tempPath("program.sil"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kSample);
        return f.fileName();
    }
    static QString loading() { return QCoreApplication::translate("SampleDialog", "Loading ..."); }
};

TEST_F(LanguageDispatcherTest, WithoutTheFileEverythingStaysEnglish)
{
    text::LanguageDispatcher dispatcher;
    EXPECT_FALSE(dispatcher.loadAllFromFile(tempPath("program.sil")));
    EXPECT_FALSE(dispatcher.loadAllFromFile(""));
    EXPECT_TRUE(dispatcher.fileName().isEmpty());
    // The number is accepted without any texts loaded, and lookups fall back to the source text.
    dispatcher.setActiveLanguage(10);
    EXPECT_EQ(dispatcher.activeLanguage(), 10);
    EXPECT_EQ(loading(), "Loading ...");
}

TEST_F(LanguageDispatcherTest, SwitchingLanguagesChangesTheTextsAndTellsTheApplication)
{
    text::LanguageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.loadAllFromFile(writeSample()));
    EXPECT_EQ(dispatcher.fileName(), tempPath("program.sil"));
    EXPECT_EQ(loading(), "Loading ...") << "English is active at start";

    // The spy starts after loading, so it counts just the four switches below.
    QSignalSpy changed(&dispatcher, &text::LanguageDispatcher::activeLanguageChanged);
    dispatcher.setActiveLanguage(10);
    EXPECT_EQ(loading(), "Laden ...");
    EXPECT_EQ(QCoreApplication::translate("SampleDialog", "Only English"), "Only English");
    dispatcher.setActiveLanguage(2);
    EXPECT_EQ(loading(), "Nalaganje ...");
    dispatcher.setActiveLanguage(7);  // a language the file has no texts for
    EXPECT_EQ(loading(), "Loading ...");
    dispatcher.setActiveLanguage(1);
    EXPECT_EQ(loading(), "Loading ...");
    // One signal for each of 10, 2, 7 and 1; the step from 7 to 1 counts although the visible text
    // stays English.
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(LanguageDispatcherTest, QtsOwnTextsFollowTheLanguage)
{
    text::LanguageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.loadAllFromFile(writeSample()));
    // Qt's own text is remembered first, so the return to 1 is compared with what was really
    // shown.
    const QString yes = QCoreApplication::translate("QPlatformTheme", "&Yes");
    dispatcher.setActiveLanguage(10);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Ja") << "needs qt6-translations-l10n";
    dispatcher.setActiveLanguage(1);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), yes);
}

TEST_F(LanguageDispatcherTest, ADestroyedDispatcherLeavesNoTranslatorBehind)
{
    {
        // The inner scope ends the dispatcher's life while German is active, and the lookup after
        // it must work without it.
        text::LanguageDispatcher dispatcher;
        ASSERT_TRUE(dispatcher.loadAllFromFile(writeSample()));
        dispatcher.setActiveLanguage(10);
        EXPECT_EQ(loading(), "Laden ...");
    }
    EXPECT_EQ(loading(), "Loading ...");
}

} // namespace
