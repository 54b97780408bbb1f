#pragma once

// Installs the picture viewers of this folder behind framework/ZentaroPictureViewers.h, and the
// capture dialog behind editing/ZentaroPictureCapture.h, so the pages of other folders open
// them. The program's start calls it once; tests call it when they want the real windows.
void installPictureViewerWindows();
