/*
 * Accepts only network printers whose model name the model list matches; USB printers never
 * qualify.
 */
#include "identity/ListedPrinter.h"

#include "engine/TargetModelList.h"
#include "import/PortInfo.h"

bool IsListedPrinterFor(const CPortInfo& info, const CTargetModelList& models)
{
    return info.m_kind == CPortInfo::KIND_NETWORK && models.Match(info.m_modelName, true);
}
