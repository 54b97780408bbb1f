#include "ListEditorsTestSupport.h"

#include "lists/FormZentaroDefaultValues.h"
#include "lists/FormZentaroListCountry.h"
#include "lists/FormZentaroListKeywords.h"
#include "lists/FormZentaroListPeople.h"
#include "lists/FormZentaroListPeopleAdd.h"
#include "platform/text/Translation.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/Ribbon.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

namespace {

QString shippedLanguageFile()
{
    return QFileInfo(QString::fromUtf8(__FILE__)).dir().absoluteFilePath("../../translations/zentaro.sil");
}

// Records every text of the editors' contexts that is asked to be translated.
class RecordingTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        static const QSet<QByteArray> contexts = {"TZentaroNameListEditor", "TZentaroSearchBox",
                                                  "TfrmZentaroDefaultValues", "TfrmZentaroListCountry",
                                                  "TfrmZentaroListKeywords", "TfrmZentaroListPeople",
                                                  "TfrmZentaroListPeopleAdd"};
        if (context && source && contexts.contains(QByteArray(context)))
            asked.insert({QString::fromUtf8(context), QString::fromUtf8(source)});
        return QString();
    }
    bool isEmpty() const override { return false; }
    mutable QSet<QPair<QString, QString>> asked;
};

class ListEditorsLanguageTest : public ListEditorTest
{
};

TEST_F(ListEditorsLanguageTest, EveryTextHasGermanAndTheWindowsSwitchLanguage)
{
    RecordingTranslator recorder;
    QCoreApplication::installTranslator(&recorder);
    auto country = std::make_unique<TfrmZentaroListCountry>(countrySource());
    auto keywords = std::make_unique<TfrmZentaroListKeywords>(keywordSource());
    auto people = std::make_unique<TfrmZentaroListPeople>(peopleSource());
    auto add = std::make_unique<TfrmZentaroListPeopleAdd>();
    auto defaults = std::make_unique<TfrmZentaroDefaultValues>();
    QCoreApplication::removeTranslator(&recorder);
    ASSERT_GE(recorder.asked.size(), 90);
    text::LanguageFile file;
    ASSERT_TRUE(file.load(shippedLanguageFile()));
    for (const auto& [context, source] : std::as_const(recorder.asked))
        EXPECT_TRUE(file.contains(10, context, source)) << context.toStdString() << ": " << source.toStdString();

    text::LanguageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.loadAllFromFile(shippedLanguageFile()));
    dispatcher.setActiveLanguage(10);
    QCoreApplication::processEvents();
    EXPECT_EQ(country->windowTitle(), "Land");
    EXPECT_EQ(country->findChild<QGroupBox*>("grpAdd")->title(), "Hinzuzufügendes Land");
    EXPECT_EQ(keywords->windowTitle(), "Schlagwörter");
    EXPECT_EQ(people->acnDelete->text(), "Eintrag löschen");
    EXPECT_EQ(people->dbeFilterString->placeholderText(), "Einträge suchen");
    EXPECT_EQ(add->findChild<QLabel*>("lblPhone")->text(), "Telefon:");
    EXPECT_EQ(defaults->label("ISSUED_YEAR")->text(), "Ausgabejahr:");
    EXPECT_EQ(defaults->dxRibbon->group("grpAction")->caption(), "Aktion");
    dispatcher.setActiveLanguage(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(country->windowTitle(), "Country");
    EXPECT_EQ(defaults->label("ISSUED_YEAR")->text(), "Year of Issue:");
}

} // namespace
