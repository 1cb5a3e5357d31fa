// The command groups of the demo driver; a new group file adds its function here.
#include "DemoCommands.h"

namespace vx::demo {

void AddAllCommandGroups(CommandTable& table) {
    AddOutpatientCommands(table);
    AddInpatientCommands(table);
    AddInpatientFeeCommands(table);
    AddInpatientRecordCommands(table);
    AddMatchingCommands(table);
    AddCatalogueCommands(table);
    AddDiseaseCommands(table);
    AddDictionaryCommands(table);
    AddTransactionCommands(table);
}

} // namespace vx::demo
