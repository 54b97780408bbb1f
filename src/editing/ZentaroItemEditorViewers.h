#pragma once

// The picture viewers of the item editor: a click on the front or back picture shows the
// item's two large pictures (ShowPictureDouble); a double click on an additional picture's card
// (or a click on the large picture box dbeImage2, where the editor has one) shows that picture
// (ShowPicture). The item's catalog number goes along when AlwaysShowHighQualityImages is on,
// and for an additional picture only when the catalog supplied it (COLNECT_ADD 1).

class TfrmZentaroCollectionAddSingle;

// Connects the clicks; called once when the editor is built.
void ConnectItemEditorPictureViewers(TfrmZentaroCollectionAddSingle& AEditor);

// What the clicks run. Failures are swallowed.
void ShowItemEditorMainPictures(TfrmZentaroCollectionAddSingle& AEditor);
void ShowItemEditorAdditionalPicture(TfrmZentaroCollectionAddSingle& AEditor);
