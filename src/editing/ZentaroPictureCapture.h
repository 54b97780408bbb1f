#pragma once

// How the item editor reaches the capture dialog ("Add Image from Device"): the dialog's unit
// installs a runner at start-up; tests install their own. Without one the editor keeps its
// "Add Image from Device" command disabled.
//
//   TZentaroCaptureOutputs outputs;
//   if (RunZentaroCapture(this, outputs)) ... outputs.Front, outputs.Back (a null image: nothing
//                                              for that side)

#include <QImage>

#include <functional>

class QWidget;

// The dialog's two output views as they stand when it closes with OK.
struct TZentaroCaptureOutputs
{
    QImage Front;
    QImage Back;
};

// Shows the capture dialog modally over AParent; true when it closed with OK, with the outputs
// filled.
using TZentaroCaptureRunner = std::function<bool(QWidget* AParent, TZentaroCaptureOutputs& AOutputs)>;

// Installs the runner; an empty one uninstalls.
void SetZentaroCaptureRunner(TZentaroCaptureRunner ARunner);
bool ZentaroCaptureRunnerInstalled();
// Runs the installed dialog; false (outputs untouched) when none is installed.
bool RunZentaroCapture(QWidget* AParent, TZentaroCaptureOutputs& AOutputs);
