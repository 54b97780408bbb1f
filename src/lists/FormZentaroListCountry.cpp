#include "lists/FormZentaroListCountry.h"

#include "lists/ZentaroListSources.h"

#include "lists/ZentaroDefaultValues.h"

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
        ASave.exec(QStringLiteral("UPDATE CON_COLLECTION SET COU_NAME = ? WHERE COU_ID = ?"), {name, id.toInt()});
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
