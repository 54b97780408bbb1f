#include "shell/ZentaroRegistrations.h"

#include "collection/FormZentaroCollection.h"
#include "framework/ZentaroModulePages.h"
#include "reports/FormZentaroStatistics.h"
#include "shell/FormZentaroHome.h"

void RegisterZentaroModulePages()
{
    // Each module page registers here as it joins the program.
    RegisterZentaroModulePage<TfrmZentaroHome>(TZentaroModule::Home);
    RegisterZentaroModulePage<TfrmZentaroCollection>(TZentaroModule::Collection);
    RegisterZentaroModulePage<TfrmZentaroStatistics>(TZentaroModule::Statistics);
}
