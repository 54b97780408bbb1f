/*
 * Keeps one process-wide runner in a function-local static, built on first use, so installing it
 * during start-up does not depend on the initialization order of static objects.
 */
#include "editing/ZentaroPictureCapture.h"

#include <utility>

namespace {
TZentaroCaptureRunner& captureRunner()
{
    static TZentaroCaptureRunner runner;
    return runner;
}
}  // namespace

void SetZentaroCaptureRunner(TZentaroCaptureRunner ARunner)
{
    captureRunner() = std::move(ARunner);
}

bool ZentaroCaptureRunnerInstalled()
{
    return static_cast<bool>(captureRunner());
}

bool RunZentaroCapture(QWidget* AParent, TZentaroCaptureOutputs& AOutputs)
{
    if (!captureRunner())
        return false;
    return captureRunner()(AParent, AOutputs);
}
