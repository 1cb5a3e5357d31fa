/*
 * Turns the catalogue list's filter choices into SQL. FilterCondition builds the class conditions,
 * and FilterStatement checks both dates and combines them with the institution into the list's
 * statement.
 */
#include "windows/catalogue/CatalogueFilter.h"

#include "data/SqlArg.h"
#include "db/SqlLiteral.h"
#include "errors/VxError.h"
#include "windows/catalogue/CatalogueSupport.h"

namespace vx::catalogue {

namespace {

// An empty value adds nothing, and NotSet matches rows whose column is null or empty. Any other
// value is compared as a quoted text literal, so feeClass "A1" appends " and IAH1.IAF03 = 'A1'".
void AddCondition(std::string& condition, const char* column, const std::string& value) {
    if (value.empty())
        return;
    if (value == NotSet)
        condition += std::string(" and IsNull(IAH1.") + column + ", '') = ''";
    else
        condition += std::string(" and IAH1.") + column + " = " + db::QuoteText(value);
}

} // namespace

std::string FilterCondition(const FilterChoice& choice) {
    std::string condition;
    AddCondition(condition, "IAW03", choice.repayClass);
    AddCondition(condition, "IAF03", choice.feeClass);
    AddCondition(condition, "IAE03", choice.payType);
    return condition;
}

std::string FilterStatement(const windows::ClerkContext& context, int institution,
                            const FilterChoice& choice) {
    // The boxes are checked from then to, and the first empty one is focused before the throw, so
    // when both are empty only edtDate1 gets focus.
    for (const auto& [date, box] :
         {std::pair{&choice.from, "edtDate1"}, {&choice.to, "edtDate2"}}) {
        if (date->has_value())
            continue;
        context.Focus(box);
        throw VxError("请选择保险收费项目更新的起止日期");
    }
    // The end date is advanced one day so that the range covers the whole last day; choosing the
    // 5th to the 5th passes the 5th and the 6th. The condition goes in as a raw fragment, not as a
    // quoted value.
    const SqlArg args[] = {institution, choice.from->DatePart().ToDateText(),
                           choice.to->DatePart().AddDays(1).ToDateText(),
                           SqlArg::Fragment(FilterCondition(choice))};
    return context.Data().StatementText(SqlFilter, args);
}

} // namespace vx::catalogue
