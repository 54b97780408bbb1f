#pragma once

// "Select Country": the country list of "Search Parameters" in a larger view with a search box.

#include "webcatalog/ZentaroParamPicker.h"

class TfrmZentaroImportDataFromWebSelectCountry : public TZentaroParamPicker
{
    Q_OBJECT

public:
    explicit TfrmZentaroImportDataFromWebSelectCountry(DataSet* AList, QWidget* parent = nullptr);

protected:
    QString captionText() const override { return tr("Select Country"); }
    QString columnText() const override { return tr("Country"); }
    QString placeholderText() const override { return tr("Search Country"); }
};
