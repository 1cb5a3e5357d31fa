/*
 * Supplies the production collaborators a window hands to its logic. One is an InsuranceCentre
 * that forwards every call to the module's SIAdapter(), translating command enums to adapter codes
 * and adapter results back. The other is a CoreDataPort whose picking goes through the host's
 * VxDataPicker().
 */
#include "windows/WindowPorts.h"

#include "data/CoreDataPort.h"
#include "insurance/TVXSIAdapter.h"
#include "services/TVXDataPicker.h"

namespace vx::windows {
namespace {

// Holds no state of its own and fetches SIAdapter() on every call, so the last error and the
// parameter reader are the adapter's, shared with the rest of the module.
class AdapterCentre final : public InsuranceCentre {
public:
    core::CommandResult Execute(core::InsuranceCommand command, int institution,
                                std::string& xml) override {
        // CodeOf turns the command into the adapter's numeric code and ResultOf maps the adapter's
        // answer back; xml goes through by reference in both directions.
        return core::ResultOf(SIAdapter().Execute(core::CodeOf(command), institution, xml));
    }
    std::string LastError() const override { return SIAdapter().LastError(); }
    int DefaultInstitution(vx::MemTable& institutions) override {
        return SIAdapter().DefaultInstitution(&institutions);
    }
    bool Implements(core::InsuranceCommand command, int institution) override {
        // The adapter takes the institution first and the code second, the reverse of Execute's
        // order.
        return SIAdapter().IsImplemented(institution, core::CodeOf(command));
    }
    TIAJ1Reader* Params(int institution) override { return SIAdapter().GetParams(institution); }
};

bool PickWithHostPicker(const data::PickRequest& request, data::PickedRow& row) {
    TVXDataPicker& picker = VxDataPicker();
    std::vector<TPickArg> args(request.args.begin(), request.args.end());
    // Only the statement number, the search text and the arguments are passed; every other picker
    // parameter is null, empty or zero. A cancelled or failed pick returns false and leaves row
    // untouched.
    if (!picker.Pick(/*control*/ nullptr, request.sqlNumber, request.text,
                     /*initialValue*/ vx::Variant(), args, /*arguments2*/ {}, /*caption*/ {},
                     /*mode*/ 0, /*extra*/ {}))
        return false;
    // Copies the picked text of each requested field into row under the same name; fields not
    // requested are not copied.
    for (const std::string& field : request.fields)
        row[field] = picker.PickedText(field);
    return true;
}

} // namespace

std::unique_ptr<InsuranceCentre> MakeAdapterCentre() {
    return std::make_unique<AdapterCentre>();
}

std::unique_ptr<data::DataPort> MakeHostDataPort() {
    return std::make_unique<data::CoreDataPort>(PickWithHostPicker);
}

} // namespace vx::windows
