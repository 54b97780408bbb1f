#include "lists/FormZentaroListCountry.h"

#include "data/DataModuleZentaroList.h"
#include "data/ZentaroDefaultValues.h"
#include "lists/ZentaroListSources.h"

TfrmZentaroListCountry::TfrmZentaroListCountry(const TZentaroListSource& ASource, QWidget* parent)
    : TZentaroNameListEditor(ASource, parent)
{
    setObjectName(QStringLiteral("frmZentaroListCountry"));
    setupEditor();
}

void TfrmZentaroListCountry::saveSteps(TZentaroSave& ASave)
{
    // Renamed countries: the items keep the country's name beside its ID. A country renamed
    // and then removed is no longer in the list and needs nothing.
    for (const QString& id : slEditRecords) {
        const QVariant name = list()->lookup(QStringLiteral("ID"), id.toInt(), QStringLiteral("NAME"));
        if (!name.isValid())
            continue;
        TDMZentaroList::CopyCountryNameToItems(ASave, id.toInt(), name);
    }
}

bool TfrmZentaroListCountry::isInUse(int AID) const
{
    return TZentaroNameListEditor::isInUse(AID) || DefaultValues::IsCountryDefault(AID);
}

TfrmZentaroListCountry::TfrmZentaroListCountry(QWidget* parent)
    : TfrmZentaroListCountry(CountryListSource(), parent)
{
}
