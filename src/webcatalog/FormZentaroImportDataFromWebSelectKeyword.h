#pragma once

// "Select Keyword": the keyword list of "Search Parameters" in a larger view with a search box.

#include "webcatalog/ZentaroParamPicker.h"

class TfrmZentaroImportDataFromWebSelectKeyword : public TZentaroParamPicker
{
    Q_OBJECT

public:
    explicit TfrmZentaroImportDataFromWebSelectKeyword(DataSet* AList, QWidget* parent = nullptr);

protected:
    QString captionText() const override { return tr("Select Keyword"); }
    QString columnText() const override { return tr("Keyword"); }
    QString placeholderText() const override { return tr("Search Keyword"); }
};
