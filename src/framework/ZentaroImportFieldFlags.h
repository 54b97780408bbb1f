#pragma once

// The field choice of the catalog import: which columns of a found record the insert of checked
// records writes into the new item. The review "Coin Search" holds these flags (it derives from
// the struct); the insert reads a copy of them. Data only.

struct TZentaroImportFieldFlags
{
    bool FbName = true;
    bool FbCountry = true;
    bool FbSeries = true;
    bool FbWorldCoinsNo = true;
    bool FbIssuedYear = true;
    bool FbIssuedDate = true;
    bool FbLastIssuedYear = true;
    bool FbLastIssuedDate = true;
    bool FbDenomination = true;
    bool FbCurrency = true;
    bool FbDistribution = true;
    bool FbComposition = true;
    bool FbWeight = true;
    bool FbDiameter = true;
    bool FbMint = true;
    bool FbMintage = true;
    bool FbKeywords = true;
    bool FbEdge = true;
    bool FbRim = true;
    bool FbShape = true;
    bool FbOrientation = true;
    bool FbImageAdditional = true;
    // The description has no entry in the choice: it is always imported.
    bool FbDescription = true;

    // Every flag on again, as at each opening of the review.
    void SetAllImportFields() { *this = TZentaroImportFieldFlags(); }
};
