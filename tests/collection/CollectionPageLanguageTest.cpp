// The collection page's texts: every one has its German, and the page follows a switch of the
// interface language, its search prompt included.

#include "CollectionTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "platform/text/Translation.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QTranslator>

namespace {

// Resolved against the source directory fixed at build time, so the result does not depend on the
// working directory of the test run.
QString shippedLanguageFile()
{
    return QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil");
}

// Collects the texts requested in the page's context without translating them. The set keeps a
// repeated text once.
class RecordingTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (context && source && QByteArray(context) == "TfrmZentaroCollection")
            asked.insert(QString::fromUtf8(source));
        // A null string tells Qt that there is no translation here, so the lookup goes on and the
        // page still gets its source text.
        return QString();
    }
    // A QTranslator without loaded data reports itself empty, and installTranslator returns false
    // for such a one.
    bool isEmpty() const override { return false; }
    mutable QSet<QString> asked;
};

TEST_F(DataModuleTest, CollectionPageTextsHaveGermanAndFollowTheLanguage)
{
    RecordingTranslator recorder;
    QCoreApplication::installTranslator(&recorder);
    // The recorder is installed only around the constructor, so the list covers the texts
    // requested while the page is being built.
    auto page = std::make_unique<TfrmZentaroCollection>();
    QCoreApplication::removeTranslator(&recorder);
    // Guards the loop below, which would pass without checking anything if nothing had been
    // recorded.
    ASSERT_GE(recorder.asked.size(), 100);
    text::LanguageFile file;
    ASSERT_TRUE(file.load(shippedLanguageFile()));
    for (const QString& source : std::as_const(recorder.asked))
        EXPECT_TRUE(file.contains(10, QStringLiteral("TfrmZentaroCollection"), source)) << source.toStdString();

    text::LanguageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.loadAllFromFile(shippedLanguageFile()));
    dispatcher.setActiveLanguage(10);
    // Lets queued change events reach the page before its texts are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Sammlungen"));
    EXPECT_EQ(page->PC2->tabText(4), QStringLiteral("Kumulierte Übersicht - Summen"));
    EXPECT_EQ(page->cbViewBy->itemText(0), QStringLiteral("Land"));
    EXPECT_EQ(page->btnCollectionGridViewCardPicture->text(), QStringLiteral("Kartenansicht mit Bildern"));
    // The prompt follows the language and is never taken for a search.
    EXPECT_EQ(page->dbeFilterString->text(), QStringLiteral("Datensätze durchsuchen"));
    // Switching back shows that the page can leave German again, not just enter it.
    dispatcher.setActiveLanguage(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->dbeFilterString->text(), QStringLiteral("Search Records"));
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Collections"));
}

} // namespace
