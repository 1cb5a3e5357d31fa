#pragma once
// The module's data access for the catalogue table helpers: statements by SQL number through
// the data module, documents from the host. Installed while the host library is attached.
#include "tables/TableStore.h"

#include <cstdint>

namespace vx {

class ModuleTableStore final : public vx::core::ITableStore {
public:
    std::string StatementText(int sqlNumber) override;
    /// Texts go through SqlArg: their quotes are doubled inside the statement's own quotes.
    void Execute(int sqlNumber, const std::vector<vx::Variant>& args) override;
    void Open(int sqlNumber, const std::vector<vx::Variant>& args, vx::MemTable& into) override;
    /// Every parameter must appear in the statement text (a missing one is refused before
    /// anything runs); texts are cut to their declared size.
    void ExecuteNamed(int sqlNumber, const std::vector<vx::core::TStoreParam>& params,
                      vx::MemTable* result, const std::string& logCaption) override;
    vx::ComPtr<vx::hostapi::TVXXMLDocument> CreateXmlDocument() override;
};

/// The lifecycle listener: installs the store on 0, removes it on 1.
void TableStoreListener(std::uint8_t event);

} // namespace vx
